/*
 * Reads entity names and dates from record text, keeps one copy of each distinct field definition,
 * and implements the value lists that fields share. A list is one counted block: Make returns it
 * with a single hold, SetRep swaps it into a store, and whichever Release drops the last hold
 * destroys it. A store's pointer leads either straight to that block or to an Extra holding both
 * block and message, so code here must test msg_ before using it. Definitions are interned under a
 * mutex and then read by index without one.
 */
#include "fsmodel/HcmFld.h"

#include "base/Text.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <deque>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>

using namespace base;

namespace HCMFS {

QString HcmEntityName(HcmEntity kind) {
    switch (kind) {
    case HcmEntity::None:
        return QStringLiteral("None");
    case HcmEntity::HEADER:
        return QStringLiteral("HEADER");
    case HcmEntity::TX:
        return QStringLiteral("TX");
    case HcmEntity::PRX:
        return QStringLiteral("PRX");
    case HcmEntity::PTX:
        return QStringLiteral("PTX");
    case HcmEntity::RX:
        return QStringLiteral("RX");
    }
    return QString::number(int(kind));
}

HcmEntity ParseHcmEntity(const QString& text) {
    // These limits are the lengths of the shortest and longest names; the upper one also keeps the
    // loop below inside ascii[6].
    if (text.size() < 2 || text.size() > 6)
        return HcmEntity::None;
    // Every record of a file is read through here: ASCII is upper-cased without a text of its own.
    char ascii[6];
    // The first non-ASCII character ends the loop with the array partly filled, so ascii may be
    // read only while plain is still true.
    bool plain = true;
    for (qsizetype i = 0; i < text.size() && plain; i++) {
        const char16_t c = text[i].unicode();
        plain = c < 0x80;
        ascii[i] = char(c >= u'a' && c <= u'z' ? c - 32 : c);
    }
    if (plain) {
        const std::string_view a(ascii, size_t(text.size()));
        if (a == "HEADER")
            return HcmEntity::HEADER;
        if (a == "TX")
            return HcmEntity::TX;
        if (a == "RX")
            return HcmEntity::RX;
        if (a == "PRX")
            return HcmEntity::PRX;
        if (a == "PTX")
            return HcmEntity::PTX;
        return HcmEntity::None;
    }
    const QString u = text.toUpper();
    if (u == u"HEADER")
        return HcmEntity::HEADER;
    if (u == u"TX")
        return HcmEntity::TX;
    if (u == u"RX")
        return HcmEntity::RX;
    if (u == u"PRX")
        return HcmEntity::PRX;
    if (u == u"PTX")
        return HcmEntity::PTX;
    return HcmEntity::None;
}

// A decimal integer from the start of a part: leading blanks, an optional sign, digits up to the
// first other character; 0 when the part does not begin with a number.
static int LeadingInt(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && IsTrimChar(s[i]))
        i++;
    bool neg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        neg = s[i++] == u'-';
    long long v = 0;
    // The bound on v stops the loop after a ninth significant digit at the latest, so v is at most
    // 999999999 and fits an int.
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9' && v < 100000000)
        v = v * 10 + (s[i++].unicode() - u'0');
    return int(neg ? -v : v);
}

// "07032024" and "07.03.2024" both give 7, 3, 2024; the characters at positions 2 and 5 of the
// longer form are skipped whatever they are. A part without a number becomes 0 and the result is
// still true, so true vouches for the length only. On false, out is untouched.
bool DateFromHcmText(const QString& text, Date& out) {
    QStringView s(text);
    if (s.size() == 8) {
        out.day = LeadingInt(s.mid(0, 2));
        out.month = LeadingInt(s.mid(2, 2));
        out.year = LeadingInt(s.mid(4, 4));
        return true;
    }
    if (s.size() == 10) {
        out.day = LeadingInt(s.mid(0, 2));
        out.month = LeadingInt(s.mid(3, 2));
        out.year = LeadingInt(s.mid(6, 4));
        return true;
    }
    return false;
}

// ---- interned field parts

namespace detail {
const FldInfo* fldInfos[kMaxFldInfos];
}

namespace {
// A deque keeps its elements in place when it grows at the end, which the pointers in byCode and
// fldInfos depend on. The hash allows several entries per code because one code may come with
// different names or definitions.
struct InfoPool {
    QMutex mutex;
    std::deque<FldInfo> infos; // never shrinks: fields refer into it for the life of the program
    QMultiHash<QString, const FldInfo*> byCode;
};
InfoPool& Pool() {
    static InfoPool* pool = new InfoPool; // outlives every static record
    return *pool;
}
const FldInfo& EmptyInfo() {
    static const FldInfo* info = InternFldInfo(QString(), QString(), FldDef());
    return *info;
}
} // namespace

const FldInfo* InternFldInfo(const QString& code, const QString& name, const FldDef& def) {
    InfoPool& pool = Pool();
    QMutexLocker lock(&pool.mutex);
    for (auto it = pool.byCode.constFind(code); it != pool.byCode.cend() && it.key() == code; ++it) {
        const FldInfo* info = it.value();
        if (info->name == name && info->def == def)
            return info;
    }
    // The last index handed out is 32767, which leaves bit 0x8000 of a field's tag free for its
    // flag.
    if (pool.infos.size() >= kMaxFldInfos)
        throw std::length_error("too many distinct field definitions");
    pool.infos.push_back(FldInfo{def, code, name, std::uint16_t(pool.infos.size())});
    const FldInfo* info = &pool.infos.back();
    // Published before the index can reach any field, so readers need no lock.
    detail::fldInfos[info->index] = info;
    pool.byCode.insert(code, info);
    return info;
}

// ---- HcmValues

HcmValues::Rep* HcmValues::Make(qsizetype cap) {
    if (cap < 0 || cap > std::numeric_limits<std::int32_t>::max())
        throw std::bad_alloc();
    // Header and strings share one allocation. The string slots are raw memory: a caller
    // constructs each in place and raises n to match.
    void* room = ::operator new(sizeof(Rep) + size_t(cap) * sizeof(QString));
    return new (room) Rep{QAtomicInt(1), 0, std::int32_t(cap), 0};
}

void HcmValues::Release(Rep* r) {
    if (!r || r->ref.deref())
        return;
    Destroy(r);
}

void HcmValues::Release(Rep* r, int count) {
    // fetchAndSubOrdered returns the count before the subtraction, so equality means these were
    // the last holds: 5 held and 5 released destroys the block, 6 held leaves 1.
    if (r && r->ref.fetchAndSubOrdered(count) == count)
        Destroy(r);
}

void HcmValues::Destroy(Rep* r) {
    QString* items = Items(r);
    // Only the first n slots hold constructed strings; those from n up to cap must not be
    // destroyed.
    for (qsizetype i = 0; i < r->n; i++)
        items[i].~QString();
    r->~Rep();
    ::operator delete(r);
}

// A negative n lowers the count but frees nothing, even when it reaches zero.
void HcmValues::AddRefs(int n) const {
    if (Rep* r = rep())
        r->ref.fetchAndAddOrdered(n);
}

int HcmValues::UseCount() const {
    const Rep* r = rep();
    return r ? r->ref.loadAcquire() : 0;
}

void HcmValues::SetRep(Rep* r) {
    Rep* old;
    if (msg_) {
        old = extra()->rep;
        extra()->rep = r;
    } else {
        old = static_cast<Rep*>(p_);
        p_ = r;
    }
    // Released last, once the store already points at r. Since r arrives with its own hold,
    // assigning a list the store already has does not destroy it.
    Release(old);
}

HcmValues::HcmValues(const QString& value) : HcmValues(QString(value)) {}

HcmValues::HcmValues(QString&& value) {
    Rep* r = Make(1);
    new (Items(r)) QString(std::move(value));
    r->n = 1;
    p_ = r;
}

void HcmValues::Drop() {
    if (msg_) {
        // Extra does not release its list when deleted, so the hold is dropped first, while the
        // pointer can still be read.
        Release(extra()->rep);
        delete extra();
    } else {
        Release(static_cast<Rep*>(p_));
    }
}

HcmValues& HcmValues::operator=(const QStringList& values) {
    Rep* r = nullptr;
    if (!values.isEmpty()) {
        r = Make(values.size());
        QString* items = Items(r);
        for (const QString& v : values)
            new (items + r->n++) QString(v);
    }
    SetRep(r);
    return *this;
}

void HcmValues::append(const QString& value) {
    Rep* old = rep();
    const qsizetype n = old ? old->n : 0;
    // Writing in place is allowed only for a sole holder, since other stores would see the new
    // value too.
    if (old && old->ref.loadRelaxed() == 1 && n < old->cap) {
        new (Items(old) + n) QString(value);
        old->n++;
        return;
    }
    // Room to grow: lists built one value at a time (workbook cells) are not rebuilt per value.
    Rep* r = Make(n == 0 ? 1 : n * 2);
    QString* items = Items(r);
    for (qsizetype i = 0; i < n; i++)
        new (items + i) QString(Items(old)[i]);
    new (items + n) QString(value);
    r->n = std::int32_t(n + 1);
    // The old list goes only now because value may refer to one of its strings. Capacities grow 1,
    // 2, 4, 8 as values are appended singly.
    SetRep(r);
}

QString HcmValues::join(QChar sep) const {
    return join(QString(sep));
}

QString HcmValues::join(const QString& sep) const {
    const qsizetype n = size();
    if (n == 0)
        return QString();
    if (n == 1)
        return first();
    // Three values of 2 characters with a one-character separator reserve 2 + 6 = 8.
    qsizetype total = sep.size() * (n - 1);
    for (const QString& v : *this)
        total += v.size();
    QString out;
    out.reserve(total);
    for (qsizetype i = 0; i < n; i++) {
        if (i)
            out += sep;
        out += at(i);
    }
    return out;
}

QStringList HcmValues::toList() const {
    return QStringList(begin(), end());
}

const QString& HcmValues::Msg() const {
    static const QString none;
    return msg_ ? extra()->msg : none;
}

void HcmValues::SetMsg(const QString& text) {
    if (msg_) {
        Extra* x = extra();
        if (!text.isEmpty()) {
            x->msg = text;
            return;
        }
        // The list moves back into p_ with its hold unchanged, and must be taken out before x is
        // deleted.
        p_ = x->rep;
        msg_ = false;
        delete x;
        return;
    }
    if (text.isEmpty())
        return;
    p_ = new Extra{static_cast<Rep*>(p_), text};
    msg_ = true;
}

bool HcmValues::operator==(const HcmValues& o) const {
    // Stores sharing one list, or both without values, are equal without comparing strings.
    // Messages and tags play no part.
    if (rep() == o.rep())
        return true;
    return size() == o.size() && std::equal(begin(), end(), o.begin());
}

bool HcmValues::operator==(const QStringList& o) const {
    return size() == o.size() && std::equal(begin(), end(), o.begin());
}

// ---- HcmFld

HcmFld::HcmFld() : HcmFld(&EmptyInfo(), false) {}

HcmFld::HcmFld(const QString& c, const QString& n, const FldDef& d) : HcmFld(InternFldInfo(c, n, d), false) {}

HcmFld::HcmFld(const QString& c, const QString& n, bool f, const FldDef& d)
    : HcmFld(InternFldInfo(c, n, d), f) {}

static bool BlanksOnly(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

// The blanks test must come first: eight blanks have the length of a date and would be read as
// day, month and year 0.
QString HcmDateValue(const QString& text) {
    // Blanks only is an empty date: kept as read so that it is written back unchanged.
    if (BlanksOnly(text))
        return text;
    Date d;
    if (!DateFromHcmText(text, d))
        return QString();
    return FormatDateDMY(d);
}

QString HcmFld::ConvertValue(const QString& text) const {
    return def().type == FldType::DATE ? HcmDateValue(text) : text;
}

void HcmFld::SetValue(const QString& text) {
    // Move assignment replaces the values only, so the field's definition, flag and check message
    // remain.
    val = HcmValues(ConvertValue(text));
}

void HcmFld::AddValue(const QString& text) {
    if (val.isEmpty())
        val = HcmValues(ConvertValue(text)); // exact size: thousands of records hold one value each
    else
        val.append(ConvertValue(text));
}

// Values are stored as given, without the date conversion that SetValue and AddValue apply.
void HcmFld::SetValues(const QStringList& values) {
    val = values;
}

QString HcmFld::GetText() const {
    if (val.isEmpty())
        return QString();
    if (val.size() == 1)
        return val.first();
    return u'[' + val.join(QStringLiteral(", ")) + u']';
}

QString HcmFld::GetTxt() const {
    if (val.isEmpty())
        return QString();
    if (val.size() == 1) {
        const QString& v = val.first();
        if (def().type != FldType::DATE || !v.contains(u'.'))
            return v;
        QString s;
        s.reserve(v.size());
        int removed = 0;
        for (QChar c : v) {
            // At most ten dots are dropped: "07.03.2024" becomes "07032024", and an eleventh dot
            // would stay.
            if (c == u'.' && removed < 10)
                removed++;
            else
                s += c;
        }
        return s;
    }
    // Several values are joined as stored, so dates in a list keep their dots.
    return val.join(u';');
}

bool HcmFld::IsEmpty() const {
    for (const QString& v : val)
        if (!v.isEmpty())
            return false;
    return true;
}

} // namespace HCMFS
