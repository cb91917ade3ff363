#pragma once
// One coded field of an HCM record: its definition, code, name, last check message and values.
#include "base/Date.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace HCMFS {

enum class FldType : std::int32_t { STR = 0, INT = 1, FLOAT = 2, DATE = 3, VEC = 4 };
enum class FldMandat : std::int32_t { OFF = 0, ON = 1, TX = 2, RX = 3, IF = 4 };
enum class FldEditType : std::int32_t { NONE = 0, STR = 1, INT = 2, FLOAT = 3, DATE = 4, LIST = 5, BTN = 6 };
enum class HcmEntity : std::int32_t { None = 0, HEADER = 1, TX = 2, PRX = 3, PTX = 4, RX = 5 };

// "None", "HEADER", "TX", "PRX", "PTX", "RX"; the number for a value outside the enumeration.
QString HcmEntityName(HcmEntity kind);

// Upper-cased whole-text comparison; anything else (blanks included) is None.
HcmEntity ParseHcmEntity(const QString& text);

struct FldDef {
    FldType type = FldType::STR;
    FldMandat mandat = FldMandat::OFF;
    FldEditType fldEditType = FldEditType::NONE;
    QString mask;
    QString lst;
    std::int32_t length = 0;
    double max = 0;
    double min = 0;

    FldDef() = default;
    FldDef(FldType type_, FldMandat mandat_, FldEditType editType, const QString& mask_, const QString& lst_,
           std::int32_t length_, double max_, double min_)
        : type(type_), mandat(mandat_), fldEditType(editType), mask(mask_), lst(lst_), length(length_),
          max(max_), min(min_) {}

    QString GetLst() const { return lst; }
    bool operator==(const FldDef&) const = default;
};

// A date read from the 8-character DDMMYYYY or the 10-character DD?MM?YYYY form; false ("no
// date") for any other length. Parts are read positionally without a range check.
bool DateFromHcmText(const QString& text, base::Date& out);
// What a DATE field stores for a text: the date as FormatDateDMY writes it (07.03.2024), "" when
// the text is no date, and a text of blanks only (an empty date) as it is.
QString HcmDateValue(const QString& text);

// The unchanging part of a field (definition, code, name). Thousands of records carry the same
// few dozen fields, so each distinct part is kept once for the life of the program and every field
// refers to it.
struct FldInfo {
    FldDef def;
    QString code;
    QString name;
    std::uint16_t index = 0; // its place among all interned parts: what a field stores
};
// At most kMaxFldInfos distinct parts (the program's own tables hold a few hundred); one more
// throws std::length_error.
const FldInfo* InternFldInfo(const QString& code, const QString& name, const FldDef& def);
constexpr unsigned kMaxFldInfos = 1u << 15;
namespace detail {
extern const FldInfo* fldInfos[kMaxFldInfos]; // filled once a part is interned, never changed
}
inline const FldInfo& FldInfoAt(unsigned index) {
    return *detail::fldInfos[index];
}

// The values of a field and its last check message. Equal values are shared between fields (a
// file's values repeat a great deal), so the values are immutable once made and every change
// builds them anew; the message, rare (only after a failed check), lives out of line and belongs
// to the field alone. Reads like a QStringList.
// Beside the address, in the second word, a 16-bit tag belongs to the store itself (a field keeps
// its definition there): copies, moves and swaps of the values never take it along.
class HcmValues {
public:
    using value_type = QString;
    using const_iterator = const QString*;
    using iterator = const QString*;

    HcmValues() = default;
    explicit HcmValues(const QStringList& values) { *this = values; }
    // One value: no list of its own.
    explicit HcmValues(const QString& value);
    explicit HcmValues(QString&& value);
    // A copy shares the values and never carries the message; a move takes both.
    // Empty stores are copied without looking further: every record a reader makes starts as a
    // copy of an empty one.
    HcmValues(const HcmValues& o) : p_(o.p_ == nullptr ? nullptr : Retain(o.rep())) {}
    HcmValues(HcmValues&& o) noexcept
        : p_(std::exchange(o.p_, nullptr)), msg_(std::exchange(o.msg_, false)) {}
    // A copy that takes the tag too (a field copied whole).
    struct WithTag {};
    HcmValues(const HcmValues& o, WithTag) : HcmValues(o) { tag_ = o.tag_; }
    // Assignments replace the values only; the message and the tag stay with this store.
    [[gnu::always_inline]] HcmValues& operator=(const HcmValues& o) {
        if (p_ == nullptr) // nothing to release: most stores are filled once, as a file is read
            p_ = Retain(o.rep());
        else
            SetRep(Retain(o.rep()));
        return *this;
    }
    HcmValues& operator=(HcmValues&& o) noexcept {
        if (this != &o) {
            Rep* r = o.TakeRep();
            SetRep(r);
        }
        return *this;
    }
    HcmValues& operator=(const QStringList& values);
    // `n` values made by `item(i)`, without a list in between.
    template <class F> static HcmValues Build(qsizetype n, F&& item) {
        HcmValues out;
        if (n <= 0)
            return out;
        Rep* r = Make(n);
        out.p_ = r;
        QString* items = Items(r);
        for (qsizetype i = 0; i < n; i++) {
            new (items + i) QString(item(i));
            r->n = std::int32_t(i + 1);
        }
        return out;
    }
    HcmValues& operator=(std::initializer_list<QString> values) { return *this = QStringList(values); }
    // Inline for the empty store: temporaries and moved-from stores are destroyed by the million.
    ~HcmValues() {
        if (p_)
            Drop();
    }

    qsizetype size() const {
        const Rep* r = rep();
        return r ? r->n : 0;
    }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    const QString* begin() const { return Items(rep()); }
    const QString* end() const { return begin() + size(); }
    const QString& operator[](qsizetype i) const { return begin()[i]; }
    const QString& at(qsizetype i) const { return begin()[i]; }
    const QString& first() const { return begin()[0]; }
    const QString& constFirst() const { return begin()[0]; }
    const QString& last() const { return begin()[size() - 1]; }
    QString value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : QString(); }
    QString join(QChar sep) const;
    QString join(const QString& sep) const;
    QStringList toList() const;
    operator QStringList() const { return toList(); }

    void clear() { SetRep(nullptr); }
    void append(const QString& value);

    // How many stores share these values (0 without values); more while a reader still lends
    // them (fsmodel::HcmLentList).
    int UseCount() const;
    // For HcmLentList, which gives one list to many fields: `n` counts more (or fewer) on the
    // shared values; and `dst`, which must hold no values, sharing them without a count of its
    // own, which the giver must have added (false, nothing done, when `dst` holds values).
    void AddRefs(int n) const;
    [[gnu::always_inline]] bool ShareUncounted(HcmValues& dst) const {
        if (dst.p_ != nullptr)
            return false;
        dst.p_ = rep();
        return true;
    }

    // Lets go of the values of many stores at once; defined below.
    class ReleaseBatch;

    const QString& Msg() const;
    void SetMsg(const QString& text);
    // Values and message of both stores change places; each keeps its tag.
    void SwapAll(HcmValues& o) noexcept {
        std::swap(p_, o.p_);
        std::swap(msg_, o.msg_);
    }

    std::uint16_t Tag() const { return tag_; }
    void SetTag(std::uint16_t tag) { tag_ = tag; }

    bool operator==(const HcmValues& o) const;
    bool operator==(const QStringList& o) const;

private:
    // Sixteen bytes, so that a one-value list (most of a file's distinct values) with its QString
    // fits the allocator's 48-byte chunk instead of the 64-byte one. Counts fit 32 bits: Make()
    // refuses more.
    struct Rep {
        QAtomicInt ref;
        std::int32_t n;
        std::int32_t cap;
        std::int32_t spare; // keeps the values after it aligned as a QString wants
    };
    static_assert(sizeof(Rep) == 16 && sizeof(Rep) % alignof(QString) == 0);
    struct Extra {
        Rep* rep = nullptr;
        QString msg;
    };
    Extra* extra() const { return static_cast<Extra*>(p_); }

    static QString* Items(const Rep* r) {
        return r ? reinterpret_cast<QString*>(const_cast<Rep*>(r) + 1) : nullptr;
    }
    static Rep* Make(qsizetype cap);
    static Rep* Retain(Rep* r) {
        if (r)
            r->ref.ref();
        return r;
    }
    static void Release(Rep* r);
    // Lets go of `count` holds of `r` at once.
    static void Release(Rep* r, int count);
    static void Destroy(Rep* r);
    void Drop();
    Rep* rep() const { return msg_ ? extra()->rep : static_cast<Rep*>(p_); }
    // Takes over `r` (already counted) and releases the values held before.
    void SetRep(Rep* r);
    // Hands the values over to the caller, with their count; this store is left without values.
    Rep* TakeRep() {
        Rep* r = rep();
        if (msg_)
            extra()->rep = nullptr;
        else
            p_ = nullptr;
        return r;
    }

    void* p_ = nullptr;     // Rep*, or Extra* while there is a message
    std::uint16_t tag_ = 0; // the holder's
    bool msg_ = false;      // p_ is an Extra*
};

// Lets go of the values of many stores. Stores let go one after another at one place (a field of
// entry after entry) mostly share one list, whose count then falls once for all of them instead of
// once each: a locked operation a field, which was most of the time of freeing a file's entries.
// Counts are only ever lowered late, so no list goes while a store still holds it.
class HcmValues::ReleaseBatch {
public:
    ReleaseBatch() = default;
    ReleaseBatch(const ReleaseBatch&) = delete;
    ReleaseBatch& operator=(const ReleaseBatch&) = delete;
    ~ReleaseBatch() {
        for (Pending& p : pending_)
            Settle(p);
    }
    // `v` is left without values and message; its tag stays.
    void Release(size_t place, HcmValues& v) noexcept {
        if (v.p_ == nullptr)
            return;
        Rep* r = v.rep();
        if (v.msg_)
            delete v.extra();
        v.p_ = nullptr;
        v.msg_ = false;
        if (place >= kPlaces) {
            HcmValues::Release(r);
            return;
        }
        Pending& p = pending_[place];
        if (p.rep == r && p.count < kMaxCount) {
            p.count++;
            return;
        }
        Settle(p);
        p.rep = r;
        p.count = 1;
    }

private:
    static constexpr size_t kPlaces = 128; // more than a record has fields
    static constexpr int kMaxCount = 1 << 30;
    struct Pending {
        Rep* rep = nullptr;
        int count = 0;
    };
    static void Settle(Pending& p) noexcept {
        if (p.rep)
            HcmValues::Release(p.rep, p.count);
        p.rep = nullptr;
        p.count = 0;
    }
    Pending pending_[kPlaces];
};

// The field's definition, code and name are interned and kept as their index in the tag of its
// values, with the flag in the tag's top bit: a field is its values' two words.
class HcmFld {
public:
    // Shared with every field of the same definition, code and name.
    const FldInfo& info() const { return FldInfoAt(val.Tag() & ~kFlagTag); }
    const FldDef& def() const { return info().def; }
    const QString& code() const { return info().code; }
    const QString& name() const { return info().name; }
    bool flag() const { return val.Tag() & kFlagTag; }
    void SetFlag(bool on) { val.SetTag(std::uint16_t((val.Tag() & ~kFlagTag) | (on ? kFlagTag : 0))); }
    const QString& msg() const { return val.Msg(); }
    void SetMsg(const QString& text) { val.SetMsg(text); }

    HcmValues val;

    HcmFld();
    HcmFld(const QString& code, const QString& name, const FldDef& def);
    HcmFld(const QString& code, const QString& name, bool flag, const FldDef& def);
    HcmFld(const FldInfo* info, bool flag) { val.SetTag(std::uint16_t(info->index | (flag ? kFlagTag : 0))); }

    // A copy never carries the check message; a move keeps it (the record is the same, only moved).
    HcmFld(const HcmFld& o) : val(o.val, HcmValues::WithTag{}) {}
    HcmFld(HcmFld&& o) noexcept : val(std::move(o.val)) { val.SetTag(o.val.Tag()); }
    HcmFld& operator=(const HcmFld& o) {
        if (this != &o) {
            val.SetTag(o.val.Tag());
            val = o.val;
            val.SetMsg(QString());
        }
        return *this;
    }
    HcmFld& operator=(HcmFld&& o) noexcept {
        if (this != &o) {
            val.SetTag(o.val.Tag());
            HcmValues moved(std::move(o.val));
            val.SwapAll(moved);
        }
        return *this;
    }
    ~HcmFld() = default;

    // DATE fields store a date read from DDMMYYYY or DD?MM?YYYY as DD.MM.YYYY (empty when it is
    // neither); a text of blanks only is kept as it is, an empty date.
    void SetValue(const QString& text);
    void AddValue(const QString& text);
    void SetValues(const QStringList& values);

    // "" / the value / "[a, b, c]".
    QString GetText() const;
    // Text form: "" / the value (DATE: without its dots) / the values joined by ";".
    QString GetTxt() const;
    QStringList GetValues() const { return val; }
    QString GetCode() const { return code(); }
    QString GetName() const { return name(); }
    // No value, or every value the empty text (a blank is a value).
    bool IsEmpty() const;

    // Field checks; they set the message on failure and return false. Defined with the validation
    // rules.
    bool CheckMissing();
    bool CheckType();
    bool CheckList();
    bool CheckLength();
    bool CheckMask();
    bool Check();

private:
    static constexpr std::uint16_t kFlagTag = 0x8000;
    static_assert(kMaxFldInfos <= kFlagTag);
    QString ConvertValue(const QString& text) const;
};

// Records hold dozens of fields each, thousands of records a file: two words a field.
static_assert(sizeof(HcmFld) == 2 * sizeof(void*));

} // namespace HCMFS
