#include "fsmodel/HcmJson.h"
#include "fsmodel/HcmValuePool.h"
#include "fsmodel/JsonScan.h"

#include "base/Bytes.h"
#include "base/Json.h"
#include "base/Parallel.h"
#include "base/SaveFile.h"
#include "base/Tr.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace base;

using namespace HCMFS;
using namespace fsmodel;

namespace fsmodel {

// ---------------------------------------------------------------------------------------------
// Writing. Records are streamed straight into the text rather than built as a JsonValue tree: a
// file of ten thousand entries would otherwise make over a million nodes.

namespace {
// Plain printable ASCII without quote or backslash is copied as it is; anything else goes through
// the common escaping writer.
void AppendString(QByteArray& out, const QString& s) {
    const qsizetype n = s.size();
    const QChar* c = s.constData();
    for (qsizetype i = 0; i < n; i++) {
        const char16_t u = c[i].unicode();
        if (u < 0x20 || u > 0x7E || u == u'"' || u == u'\\') {
            AppendJsonString(out, s);
            return;
        }
    }
    const qsizetype at = out.size();
    out.resize(at + n + 2);
    char* p = out.data() + at;
    *p++ = '"';
    for (qsizetype i = 0; i < n; i++)
        *p++ = char(c[i].unicode());
    *p = '"';
}

// The bytes of a text that AppendString copies as it is; -1 when it needs escaping.
qsizetype PlainLength(const QString& s) {
    const QChar* c = s.constData();
    for (qsizetype i = 0; i < s.size(); i++) {
        const char16_t u = c[i].unicode();
        if (u < 0x20 || u > 0x7E || u == u'"' || u == u'\\')
            return -1;
    }
    return s.size();
}

char* PutPlain(char* p, const QString& s) {
    const QChar* c = s.constData();
    *p++ = '"';
    for (qsizetype i = 0; i < s.size(); i++)
        *p++ = char(c[i].unicode());
    *p++ = '"';
    return p;
}

// A field whose code and values are all plain is written in one piece, without growing the text
// once per punctuation mark; false (nothing written) otherwise.
bool AppendPlainField(QByteArray& out, const HcmFld& fld, bool comma) {
    static constexpr char kCode[] = "{\"code\":";
    static constexpr char kVal[] = ",\"val\":[";
    const QString& code = fld.code();
    const qsizetype codeLen = PlainLength(code);
    if (codeLen < 0)
        return false;
    qsizetype need =
        (comma ? 1 : 0) + qsizetype(sizeof kCode - 1) + codeLen + 2 + qsizetype(sizeof kVal - 1) + 2;
    for (const QString& v : fld.val) {
        const qsizetype n = PlainLength(v);
        if (n < 0)
            return false;
        need += n + 3; // quotes and the comma
    }
    const qsizetype at = out.size();
    out.resize(at + need);
    char* p = out.data() + at;
    if (comma)
        *p++ = ',';
    p = std::copy_n(kCode, sizeof kCode - 1, p);
    p = PutPlain(p, code);
    p = std::copy_n(kVal, sizeof kVal - 1, p);
    bool first = true;
    for (const QString& v : fld.val) {
        if (!first)
            *p++ = ',';
        first = false;
        p = PutPlain(p, v);
    }
    *p++ = ']';
    *p++ = '}';
    out.truncate(p - out.constData()); // one comma fewer than values
    return true;
}
} // namespace

} // namespace fsmodel

namespace HCMFS {

void HcmData::Jsonize(QByteArray& out) const {
    out += "{\"Data\":[";
    bool firstField = true;
    for (const HcmFld& fld : flds) {
        if (AppendPlainField(out, fld, !firstField)) {
            firstField = false;
            continue;
        }
        if (!firstField)
            out += ',';
        firstField = false;
        out += "{\"code\":";
        AppendString(out, fld.code());
        out += ",\"val\":[";
        bool firstValue = true;
        for (const QString& v : fld.val) {
            if (!firstValue)
                out += ',';
            firstValue = false;
            AppendString(out, v);
        }
        out += "]}";
    }
    out += "]}";
}

void HcmEntry::Jsonize(QByteArray& out) const {
    HcmData::Jsonize(out);
}

} // namespace HCMFS

namespace fsmodel {

bool HcmPack::Jsonize(QByteArray& out, Progress* progress) const {
    out.reserve(out.size() + 1024 + qsizetype(GetCount()) * 2048);
    out += "{\"Header\":";
    header.Jsonize(out);
    out += ",\"Entry\":[";
    if (progress)
        progress->SetTotal(int(entries.size()));
    for (qsizetype k = 0; k < entries.size(); k++) {
        if (progress && k % kEntriesPerStep == 0 && k > 0 && StepTo(progress, int(k))) {
            out.clear();
            return false;
        }
        if (k > 0)
            out += ',';
        entries.valueAt(k).Jsonize(out);
    }
    out += "]}";
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading. A JSON reader that walks the text once and puts the values straight into the
// records. A general document tree (QJsonDocument) costs a container per field object and per
// value list, more than a second for ten thousand entries; this reader accepts the same texts as
// QJsonDocument (which is a little more lenient than RFC 8259) and skips members it does not know.

namespace {
// The values of one field, read into slots kept from field to field: a pattern of many values
// after fields of one costs nothing to set up again.
class FieldValues {
public:
    size_t size() const { return n_; }
    const JsonStr& operator[](size_t i) const { return items_[i]; }
    const JsonStr* begin() const { return items_.data(); }
    const JsonStr* end() const { return items_.data() + n_; }
    void clear() { n_ = 0; }
    // A value made afresh at the end.
    JsonStr& emplace_back() {
        JsonStr& v = Next();
        v = JsonStr();
        return v;
    }
    JsonStr& back() { return items_[n_ - 1]; }
    // The slot at the end as it was left: the caller sets what it reads of it.
    JsonStr& Next() {
        if (n_ == items_.size())
            items_.emplace_back();
        return items_[n_++];
    }

private:
    std::vector<JsonStr> items_;
    size_t n_ = 0;
};

// A field object in the compact form the program writes, {"code":"..","val":[".."|null,..]}
// with plain ASCII texts, read without the general token machinery. Anything else (blanks,
// escapes, other members or order) gives false with nothing taken, for the general reading.
// `head`: the bytes at the reading place are known to begin with those of a field of this form
// up to its values' opening bracket, `head` bytes long; the code, already known, is not read.
[[gnu::always_inline]] inline bool CompactField(JsonScan& r, JsonStr& code, FieldValues& values,
                                                size_t head = 0) {
    const char* const end_ = r.End();
    static constexpr char kHead[] = "{\"code\":\"";
    static constexpr char kVal[] = ",\"val\":[";
    const char* p = r.Pos() + head;
    // The literal's bytes, of a length known here, so the comparison is a load or two.
    auto take = [&]<size_t N>(const char(&literal)[N]) {
        if (size_t(end_ - p) < N - 1 || memcmp(p, literal, N - 1) != 0)
            return false;
        p += N - 1;
        return true;
    };
    auto one = [&](char c) {
        if (p >= end_ || *p != c)
            return false;
        p++;
        return true;
    };
    // A plain text up to its closing quote; `p` is just after the opening one.
    auto text = [&](JsonStr& out) {
        const char* start = p;
#ifdef __SSE2__
        // Sixteen bytes a step: the closing quote, and no escape or non-ASCII byte before it.
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
        while (end_ - p >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const unsigned q = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, quote)));
            const unsigned bad =
                unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, backslash)) | _mm_movemask_epi8(x));
            if (q) {
                if (bad & ((q & (0u - q)) - 1))
                    return false;
                p += std::countr_zero(q);
                out.raw = start;
                out.len = p - start;
                p++;
                return true;
            }
            if (bad)
                return false;
            p += 16;
        }
#endif
        while (p < end_ && *p != '"') {
            if (*p == '\\' || uchar(*p) >= 0x80)
                return false;
            p++;
        }
        if (p >= end_)
            return false;
        out.raw = start;
        out.len = p - start;
        p++;
        return true;
    };
    if (!head && (!take(kHead) || !text(code) || !take(kVal)))
        return false;
    values.clear();
    if (p < end_ && *p == ']') {
        p++;
    } else {
        while (true) {
            // Only raw and len are read of a value read here: it is never escaped.
            JsonStr& v = values.Next();
            v.raw = nullptr;
            v.len = 0;
            // A text first, the usual value, and the end of the list, the usual next byte.
            if (one('"') ? !text(v) : !take("null"))
                return false;
            if (one(']'))
                break;
            if (!one(','))
                return false;
        }
    }
    if (!one('}'))
        return false;
    r.MoveTo(p);
    return true;
}

// Where each code sits in a record of one table: the first field with that code, as the records
// are looked up by code. Codes are also kept as bytes so the usual case (the objects in table
// order) needs no text conversion and no hashing.
struct CodeIndex {
    QHash<QString, qsizetype> pos;
    std::vector<QByteArray> bytes;     // by position; empty where a later field repeats a code
    QStringList codes;                 // the table's codes in order
    std::vector<QByteArrayView> views; // of `bytes`, looked at once a field

    explicit CodeIndex(const HcmData& table) {
        for (const HcmFld& fld : table.flds) {
            const bool first = !pos.contains(fld.code());
            if (first)
                pos.insert(fld.code(), qsizetype(bytes.size()));
            bytes.push_back(first ? fld.code().toUtf8() : QByteArray());
            codes.append(fld.code());
        }
        for (const QByteArray& b : bytes)
            views.emplace_back(b);
    }

    // True when `record` has exactly this table's codes in this order. Records of one table share
    // their code texts (a field's code is kept once for the program), so the usual test is a
    // comparison of addresses.
    bool Fits(const HcmData& record) const {
        if (record.flds.size() != codes.size())
            return false;
        qsizetype i = 0;
        for (const HcmFld& fld : record.flds) {
            const QString& c = codes[i++];
            if (!(fld.code().constData() == c.constData() && fld.code().size() == c.size()) &&
                fld.code() != c)
                return false;
        }
        return true;
    }

    [[gnu::always_inline]] qsizetype Find(const JsonStr& code, qsizetype hint) const {
        if (code.len >= 0 && size_t(hint) < views.size()) {
            const QByteArrayView b = views[size_t(hint)];
            if (!b.isEmpty() && b.size() == code.len && SameBytes(b.data(), code.raw, size_t(code.len)))
                return hint;
        }
        return Look(code);
    }
    qsizetype Look(const JsonStr& code) const { return pos.value(code.ToString(), -1); }
};

// The same value as plain text: equal bytes, and null apart from "" (they make different texts).
[[gnu::always_inline]] inline bool SameValue(QByteArrayView a, const JsonStr& v) {
    return v.len == 0 ? a.isEmpty() && (a.data() == nullptr) == (v.raw == nullptr)
                      : SameBytes(a, QByteArrayView(v.raw, v.len));
}

// The bytes of a plain value (len >= 0), null for null.
inline QLatin1String Bytes(const JsonStr& v) {
    return QLatin1String(v.raw, v.len);
}

// Plain values met anywhere before in the text, by their bytes, each with the one-value list made
// for it. Files repeat most values across fields and entries (numbers, codes, dates), so a value
// met again costs no allocation and no memory of its own. Bounded, so a file of distinct values
// costs no more than a fixed table.
class ValueTable {
public:
    // The list holding `v` alone (plain, len >= 0), kept for the table's life; made and kept
    // when new. A value the table cannot keep goes into `spare`.
    HcmLentList* One(const JsonStr& v, HcmLentList& spare) {
        if (HcmLentList* kept = pool_.Keep(Bytes(v), [&] { return HcmValues(v.ToString()); }))
            return kept;
        spare = HcmLentList(HcmValues(v.ToString()));
        return &spare;
    }
    // The list kept for the bytes `key` (plain, len >= 0), made by `make` when new; null when the
    // table can keep no more.
    template <class Make> HcmLentList* Keep(const JsonStr& key, Make make) {
        return pool_.Keep(Bytes(key), make);
    }
    // The text of `v` when it was met before, else null.
    const QString* Text(const JsonStr& v) {
        const HcmLentList* kept = pool_.Kept(Bytes(v));
        return kept ? &kept->list().first() : nullptr;
    }

private:
    HcmValuePool<QLatin1String> pool_;
};

// The values last read for each field position. Data files repeat many values from entry to entry
// (units, kinds, countries, masks, dates); an equal value reuses the text already made, which
// saves an allocation per value and the memory of the copies.
struct LastValues {
    std::vector<QByteArrayView> raw; // the values' bytes in the text, when all were plain ASCII
    // The field object, in our writer's compact form, that made `list` last, and the length of its
    // head (up to the values); empty when the place was last set otherwise.
    QByteArrayView field;
    size_t head = 0;
    HcmLentList* list = nullptr; // kept by the table or in `own`; set while `plain`
    HcmLentList own;
    bool plain = false;
};

struct RecordReader {
    JsonScan& r;
    const CodeIndex index;
    const size_t places; // of the table, as many as `last` has
    std::vector<LastValues> last;
    ValueTable table;
    ValueTable lists;   // lists of several values, by their bytes
    FieldValues values; // scratch for one field
    HcmLentList other;  // the values of a field beyond the table

    RecordReader(JsonScan& reader, const HcmData& record)
        : r(reader), index(record), places(index.bytes.size()), last(places) {}

    // The list of the values just read. Each value is the text of its own bytes, whichever list
    // it is shared from, so the result never depends on what was read before.
    HcmLentList& MakeList(qsizetype pos) {
        const qsizetype n = qsizetype(values.size());
        if (pos < 0 || size_t(pos) >= places) {
            other =
                HcmLentList(HcmValues::Build(n, [&](qsizetype i) { return values[size_t(i)].ToString(); }));
            return other;
        }
        LastValues& l = last[size_t(pos)];
        if (n == 1 && values[0].len >= 0) {
            // One plain value, the usual field: the same as the last at this place, or from the table.
            const JsonStr& v = values[0];
            if (l.plain && l.raw.size() == 1 && SameValue(l.raw[0], v))
                return *l.list;
            l.plain = true;
            if (l.raw.size() == 1)
                l.raw[0] = QByteArrayView(v.raw, v.len);
            else
                l.raw.assign(1, QByteArrayView(v.raw, v.len));
            l.list = table.One(v, l.own);
            return *l.list;
        }
        bool plain = true;   // no escaped value
        bool written = true; // and no null: every value a string as it stands in the text
        for (const JsonStr& v : values) {
            plain = plain && v.len >= 0;
            written = written && plain && v.raw;
        }
        if (plain && l.plain && qsizetype(l.raw.size()) == n) {
            bool same = true;
            for (qsizetype i = 0; i < n && same; i++)
                same = SameValue(l.raw[size_t(i)], values[size_t(i)]);
            if (same)
                return *l.list;
        }
        auto build = [&] {
            return HcmValues::Build(n, [&](qsizetype i) {
                const JsonStr& v = values[size_t(i)];
                if (v.len >= 0) {
                    if (l.plain && size_t(i) < l.raw.size() && SameValue(l.raw[size_t(i)], v))
                        return l.list->list()[i];
                    if (const QString* known = table.Text(v))
                        return *known;
                }
                return v.ToString();
            });
        };
        HcmLentList* kept = nullptr;
        if (written && n >= 2) {
            // Whole lists (antenna patterns) repeat from entry to entry, though rarely at once: kept
            // by their bytes as written, from the first value to the last. Equal bytes are equal
            // values, since a plain value holds no quote and no escape.
            JsonStr span;
            span.raw = values[0].raw;
            span.len = values[size_t(n - 1)].raw + values[size_t(n - 1)].len - span.raw;
            kept = lists.Keep(span, build);
        }
        HcmValues list = kept ? HcmValues() : build();
        l.plain = plain;
        l.raw.clear();
        if (plain)
            for (const JsonStr& v : values)
                l.raw.emplace_back(v.raw, v.len);
        if (kept) {
            l.list = kept;
            return *kept;
        }
        l.own = HcmLentList(std::move(list));
        l.list = &l.own;
        return l.own;
    }

    // One {"code":..,"val":[..]} object: the values replace those of the first field with the code.
    // Most fields of an entry stand as they stood in the entry before (codes, units, dates,
    // patterns): a field object byte for byte as the one that last set the place of its hint
    // reads as that one did, since a field's place depends on its code alone. That test is made
    // where the fields are walked; the rest of the reading is not.
    [[gnu::always_inline]] bool Field(HcmData& data, qsizetype hint) {
        if (size_t(hint) < places) {
            LastValues& l = last[size_t(hint)];
            const size_t n = size_t(l.field.size());
            const char* p = r.Pos();
            if (n >= 16 && size_t(r.End() - p) >= n &&
                SameEnds<std::uint64_t>(p + n - 16, l.field.data() + n - 16, 16) &&
                SameBytes(p, l.field.data(), n - 16)) {
                l.list->GiveTo(data.flds.valueAt(hint).val);
                r.MoveTo(p + n);
                return true;
            }
        }
        return ReadField(data, hint);
    }

    [[gnu::noinline]] bool ReadField(HcmData& data, qsizetype hint) {
        const char* start = r.Pos();
        // Other values under the same head as the field that last set the place of the hint: the
        // code is that place's own, and only the values are read.
        size_t head = 0;
        if (size_t(hint) < places) {
            const LastValues& l = last[size_t(hint)];
            if (!l.field.isEmpty() && size_t(r.End() - start) > l.head &&
                SameBytes(start, l.field.data(), l.head))
                head = l.head;
        }
        JsonStr code;
        if (start < r.End() && *start == '{' && CompactField(r, code, values, head)) {
            const qsizetype pos = head ? hint : index.Find(code, hint);
            if (pos >= 0) {
                MakeList(pos).GiveTo(data.flds.valueAt(pos).val);
                LastValues& l = last[size_t(pos)];
                l.field = QByteArrayView(start, r.Pos() - start);
                if (!head)
                    l.head = size_t(code.raw + code.len - start) + 9; // the quote and ,"val":[
            }
            return true;
        }
        if (r.Peek() != Tok::ObjectBegin)
            return r.Fail(tr_("a field object expected"));
        code = JsonStr();
        code.len = 0; // a missing "code" is the empty code
        values.clear();
        const bool ok = ReadObject(r, [&](const JsonStr& key) {
            if (key.Is("code"))
                return ReadStrOrNull(r, code);
            if (key.Is("val")) {
                values.clear();
                if (r.Peek() == Tok::Null)
                    return r.Literal("null");
                if (r.Peek() != Tok::ArrayBegin)
                    return r.Fail(tr_("a list of values expected"));
                return ReadArray(r, [&]() {
                    values.emplace_back();
                    return ReadStrOrNull(r, values.back());
                });
            }
            return r.SkipValue();
        });
        if (!ok)
            return false;
        const qsizetype pos = index.Find(code, hint);
        if (pos >= 0) {
            MakeList(pos).GiveTo(data.flds.valueAt(pos).val);
            last[size_t(pos)].field = QByteArrayView();
        }
        return true;
    }

    // A record object: its "Data" array (a repeated "Data" member reads afresh, as the last counts).
    bool Record(HcmData& data) {
        // The form the program writes, {"Data":[..]} without blanks, framed without the token
        // machinery. Anything else there (blanks, other members) reads again from the record's
        // start the general way: fields read twice take the same values.
        const char* start = r.Pos();
        if (r.Take("{\"Data\":[")) {
            bool framed = r.Take("]");
            for (qsizetype n = 0; !framed;) {
                if (r.Pos() == r.End() || *r.Pos() != '{')
                    break; // a blank, or no field object: the general way says which
                if (!Field(data, n++))
                    return false;
                if (!r.Take(","))
                    break;
            }
            if ((framed || r.Take("]")) && r.Take("}"))
                return true;
            r.MoveTo(start);
        }
        if (r.Peek() == Tok::Null)
            return r.Literal("null");
        if (r.Peek() != Tok::ObjectBegin)
            return r.Fail(tr_("a record object expected"));
        bool seen = false;
        return ReadObject(r, [&](const JsonStr& key) {
            if (!key.Is("Data"))
                return r.SkipValue();
            if (seen)
                data.ClearValues();
            seen = true;
            if (r.Peek() == Tok::Null)
                return r.Literal("null");
            if (r.Peek() != Tok::ArrayBegin)
                return r.Fail(tr_("\"Data\" must be a list"));
            qsizetype n = 0;
            return ReadArray(r, [&]() { return Field(data, n++); });
        });
    }
};

} // namespace

struct HcmJsonIn::Impl {
    QByteArray text; // held while the reader points into it
    JsonScan r;
    // One per table met (header, entry), kept for the whole text.
    std::vector<std::unique_ptr<RecordReader>> tables;

    explicit Impl(const QByteArray& t) : text(t), r(text) {}

    RecordReader& For(const HcmData& record) {
        for (const auto& t : tables)
            if (t->index.Fits(record))
                return *t;
        tables.push_back(std::make_unique<RecordReader>(r, record));
        return *tables.back();
    }
};

namespace {
// What reading an entry sets after its fields: the kind from 0A, and the co-ordinates from 4C
// (4C1 and 4C2 of the document are replaced).
bool FinishEntry(HCMFS::HcmEntry& e) {
    e.type = ParseHcmEntity(e.GetFld(EntryFld::F0A).GetText());
    e.Set4CText(e.GetFld(EntryFld::F4C).GetText());
    return true;
}
} // namespace

struct HcmJsonInAccess {
    static HcmJsonIn::Impl& Of(HcmJsonIn& in) { return *in.d_; }
};

HcmJsonIn::HcmJsonIn(const QByteArray& text) : d_(std::make_unique<Impl>(text)) {}

HcmJsonIn::~HcmJsonIn() = default;

QString HcmJsonIn::Error() const {
    return d_->r.error;
}

} // namespace fsmodel

namespace HCMFS {

bool HcmData::Jsonize(HcmJsonIn& in) {
    return in.d_->For(*this).Record(*this);
}

bool HcmEntry::Jsonize(HcmJsonIn& in) {
    return HcmData::Jsonize(in) && FinishEntry(*this);
}

} // namespace HCMFS

namespace fsmodel {

namespace {
// Takes the header and the entries read (in order, numbered 0, 1, 2 ...) over into the pack.
void TakeOver(HcmPack& pack, HcmHeader& header, std::span<std::vector<HcmEntry>> parts) {
    size_t count = 0;
    for (const std::vector<HcmEntry>& part : parts)
        count += part.size();
    pack.header = std::move(header);
    pack.entries.clear();
    pack.entries.reserve(qsizetype(count));
    int number = 0;
    for (std::vector<HcmEntry>& part : parts)
        for (HcmEntry& e : part)
            pack.entries.insert(number++, std::move(e));
}

// The document in one pass, member by member, whatever its form.
// `progress`, when given, hears of every kEntriesPerStep entries; a cancel there stops the reading
// with `*cancelled` set.
bool ReadWhole(HcmPack& pack, HcmJsonIn& in, JsonScan& r, Progress* progress = nullptr,
               bool* cancelled = nullptr) {
    // Read into a scratch header and entry list and take them over only when the whole document
    // fitted, so a damaged file never leaves a half-read pack behind.
    HcmHeader scratchHeader;
    const HcmEntry prototype;
    std::vector<HcmEntry> scratchEntries;
    // The entries' fields take their room from one arena; `shell` is an entry without fields.
    HcmEntry shell(prototype);
    shell.flds.clear();
    const auto arena = std::make_shared<HcmBlockArena>();
    if (progress)
        progress->SetTotal(0); // the entries are not known in advance

    if (r.Peek() != Tok::ObjectBegin) {
        if (r.error.isEmpty())
            r.error = tr_("The file is not an HCM data file in JSON form.");
        return false;
    }
    const bool ok = ReadObject(r, [&](const JsonStr& key) {
        if (key.Is("Header")) {
            scratchHeader.ClearValues();
            return scratchHeader.Jsonize(in);
        }
        if (key.Is("Entry")) {
            scratchEntries.clear();
            if (r.Peek() == Tok::Null)
                return r.Literal("null");
            if (r.Peek() != Tok::ArrayBegin)
                return r.Fail(tr_("\"Entry\" must be a list"));
            return ReadArray(r, [&]() {
                const size_t n = scratchEntries.size();
                if (progress && n % kEntriesPerStep == 0 && n > 0 &&
                    StepTo(progress, int(n / kEntriesPerStep))) {
                    *cancelled = true;
                    return false;
                }
                scratchEntries.push_back(shell);
                scratchEntries.back().flds = HcmFldMap(prototype.flds, arena);
                return scratchEntries.back().Jsonize(in);
            });
        }
        return r.SkipValue();
    });
    arena->Close();
    if (!ok)
        return false;
    if (!r.AtEnd())
        return r.Fail(tr_("text after the document"));
    TakeOver(pack, scratchHeader, std::span(&scratchEntries, 1));
    return true;
}

// A run of whole entries of the "Entry" list, read on a thread of its own. Everything it writes is
// its own; the text, the prototype and the shell are shared and only read.
struct Piece {
    const char* begin = nullptr;
    const char* next = nullptr; // where the next piece begins; null for the last piece
    std::vector<HcmEntry> entries;
};

// The co-ordinates an entry takes from its 4C text (Set4CText), kept for the next entry: entries
// in a row often share them, and the three fields then share the values instead of making them.
struct CoordCache {
    bool valid = false;
    QString text;
    HcmValues vals[3]; // 4C, 4C1, 4C2

    void Set(HcmEntry& e) {
        HcmFld* f[3] = {e.FindFld(EntryFld::F4C), e.FindFld(EntryFld::F4C1), e.FindFld(EntryFld::F4C2)};
        const QString t = f[0] ? f[0]->GetText() : QString();
        if (valid && t == text && t.isNull() == text.isNull()) {
            for (int i = 0; i < 3; i++)
                if (f[i])
                    f[i]->val = vals[i];
            return;
        }
        e.Set4CText(t);
        valid = true;
        text = t;
        for (int i = 0; i < 3; i++)
            vals[i] = f[i] ? f[i]->val : HcmValues();
    }
};

// What one worker keeps from piece to piece: its reader, value tables and field arena. Only the
// text, the prototype and the shell are shared, and only read.
struct Worker {
    const HcmEntry& shell;
    HcmFldMap fields;
    JsonScan r;
    RecordReader records;
    CoordCache coords;
    // Small blocks: the unused end of each worker's last block stays with the pack.
    std::shared_ptr<HcmBlockArena> arena = std::make_shared<HcmBlockArena>(64 * 1024);

    Worker(const QByteArray& text, const HcmEntry& proto, const HcmEntry& shellEntry)
        : shell(shellEntry), fields(proto.flds), r(text, text.constData()), records(r, proto) {
        // A key index of its own: the entries made from it count their references there rather
        // than all threads on one shared count.
        fields.DetachKeys();
    }
    ~Worker() { arena->Close(); }

    // Reads entries from the piece's start as the list's items, separated by commas. A piece
    // other than the last must end exactly where the next begins, just after a comma; the last
    // one at the list's end, which must close the document. Since the first piece starts at a
    // true entry, each piece that ends so hands the next a true entry start too, and together
    // they read what the one pass reads. False for anything else.
    bool Read(Piece& piece, const std::atomic<bool>& failed) {
        r.MoveTo(piece.begin);
        while (!failed.load(std::memory_order_relaxed)) {
            piece.entries.push_back(shell);
            HcmEntry& e = piece.entries.back();
            e.flds = HcmFldMap(fields, arena);
            if (!records.Record(e))
                return false;
            e.type = ParseHcmEntity(e.GetFld(EntryFld::F0A).GetText());
            coords.Set(e);
            if (r.Peek() == Tok::Comma) {
                r.Expect(',');
                if (piece.next && r.Pos() >= piece.next)
                    return r.Pos() == piece.next;
                continue;
            }
            return !piece.next && r.Expect(']') && r.Expect('}') && r.AtEnd();
        }
        return false;
    }
};

// Many pieces a worker: the workers then end within a small piece of each other.
constexpr size_t kPiecesPerWorker = 16;
constexpr size_t kMinPieceBytes = 64 << 10;

enum class JsonRead { Done, Failed, Cancelled };

// The compact form the program writes, {"Header":{...},"Entry":[{"Data":[..]},...]}, its entries
// cut into pieces read at once by up to `workers` threads, each taking the next piece until none is
// left. Failed, with the pack untouched, for any other form or any fault (the one pass then reads
// the document and says what is wrong). `*pieces` is set to the number of pieces read. The
// progress goes over the pieces on the calling thread, which alone may touch it.
JsonRead ReadInPieces(HcmPack& pack, const QByteArray& text, int workers, Progress* progress, int* pieces) {
    const char* const data = text.constData();
    const char* const end = data + text.size();
    HcmHeader header;
    header.ClearValues();
    JsonScan r(text);
    RecordReader headerReader(r, header);
    if (!r.Take("{\"Header\":") || !headerReader.Record(header) || !r.Take(",\"Entry\":["))
        return JsonRead::Failed;
    const char* const begin = r.Pos();

    // Cuts near equal shares of the bytes, each at the next "},{"Data":[": in valid JSON those
    // bytes are outside any string, so each begins a record object, though maybe one nested
    // deeper than the list; Worker::Read finds that out. A few pieces a worker, none very small.
    static constexpr char kCut[] = "},{\"Data\":[";
    const size_t span = size_t(end - begin);
    const size_t count = std::clamp<size_t>(span / kMinPieceBytes, 1, size_t(workers) * kPiecesPerWorker);
    std::vector<Piece> parts(1);
    parts[0].begin = begin;
    for (size_t k = 1; k < count; k++) {
        const char* from = std::max(begin + span * k / count, parts.back().begin);
        const void* hit = from < end ? memmem(from, size_t(end - from), kCut, sizeof kCut - 1) : nullptr;
        if (!hit)
            break;
        const char* at = static_cast<const char*>(hit) + 2;
        parts.back().next = at;
        parts.emplace_back().begin = at;
    }

    const HcmEntry prototype;
    HcmEntry shell(prototype);
    shell.flds.clear();
    std::atomic<size_t> next{0}, done{0};
    std::atomic<bool> failed{false}, cancelled{false};
    if (progress)
        progress->SetTotal(int(parts.size()));
    const std::thread::id caller = std::this_thread::get_id();
    // A failed piece stops every thread.
    RunParallel(std::min(workers, int(parts.size())), [&](int) {
        try {
            std::optional<Worker> worker; // made once this thread has a piece to read
            for (size_t k;
                 !failed.load(std::memory_order_relaxed) && !cancelled && (k = next++) < parts.size();) {
                if (!worker)
                    worker.emplace(text, prototype, shell);
                if (!worker->Read(parts[k], failed))
                    failed.store(true, std::memory_order_relaxed);
                const size_t now = ++done;
                if (progress && std::this_thread::get_id() == caller && StepTo(progress, int(now)))
                    cancelled = true;
            }
        } catch (...) {
            failed.store(true, std::memory_order_relaxed);
        }
    });
    if (failed)
        return JsonRead::Failed;
    if (cancelled)
        return JsonRead::Cancelled;

    std::vector<std::vector<HcmEntry>> lists;
    lists.reserve(parts.size());
    for (Piece& part : parts)
        lists.push_back(std::move(part.entries));
    TakeOver(pack, header, lists);
    if (pieces)
        *pieces = int(parts.size());
    return JsonRead::Done;
}

// More threads than this read no faster.
constexpr int kMaxWorkers = 8;

// The whole document, as ReadJsonPack reads it; Cancelled, with the pack untouched, when the
// progress was cancelled between pieces.
JsonRead ReadJson(HcmPack& pack, HcmJsonIn& in, int workers, Progress* progress, int* pieces) {
    if (pieces)
        *pieces = 0;
    auto& d = HcmJsonInAccess::Of(in);
    JsonScan& main = d.r;
    if (workers >= 1 && JsonScan(d.text).Pos() == main.Pos() && main.error.isEmpty()) {
        const JsonRead read = ReadInPieces(pack, d.text, std::min(workers, kMaxWorkers), progress, pieces);
        if (read == JsonRead::Done)
            main.MoveTo(main.End()); // as the one pass leaves it
        if (read != JsonRead::Failed)
            return read;
    }
    bool cancelled = false;
    if (ReadWhole(pack, in, main, progress, &cancelled))
        return JsonRead::Done;
    return cancelled ? JsonRead::Cancelled : JsonRead::Failed;
}

// Small texts are read in one pass: starting threads would cost more than they save. Larger
// ones by one worker per kPieceBytes, at most one a core, each taking pieces in turn; 0: one pass.
// A count asked for (`forced`) reads every text in pieces.
int JsonWorkers(qsizetype size, int forced) {
    static constexpr qsizetype kParallelBytes = 1 << 20;
    static constexpr qsizetype kPieceBytes = 256 << 10;
    if (forced > 0)
        return std::min(forced, kMaxWorkers);
    if (size < kParallelBytes)
        return 0;
    const int workers = WorkerCount(size, kPieceBytes);
    return workers < 2 ? 0 : workers;
}
} // namespace

bool ReadJsonPack(HcmPack& pack, HcmJsonIn& in, int workers, int* pieces) {
    return ReadJson(pack, in, workers, nullptr, pieces) == JsonRead::Done;
}

bool HcmPack::Jsonize(HcmJsonIn& in) {
    return ReadJsonPack(*this, in, JsonWorkers(in.d_->text.size(), 0));
}

Result HcmPack::LoadJson(const QString& name, Progress* progress, const HcmReadOptions& options) {
    QByteArray bytes;
    if (Result read = ReadWholeFile(name, bytes); !read)
        return read;
    HcmJsonIn in(bytes);
    switch (ReadJson(*this, in, JsonWorkers(bytes.size(), options.workers), progress, nullptr)) {
    case JsonRead::Failed:
        return Result::Fail(in.Error());
    case JsonRead::Cancelled:
        return Result::Fail(tr_("Cancelled"));
    case JsonRead::Done:
        break;
    }
    fileType = HcmFileType::JSON;
    fileName = name;
    return Result::Ok();
}

Result HcmPack::SaveJson(const QString& name, Progress* progress) const {
    QByteArray out;
    if (!Jsonize(out, progress))
        return Result::Fail(tr_("Cancelled"));
    return SaveFileAtomic(name, out);
}

} // namespace fsmodel
