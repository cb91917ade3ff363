#include "fsmodel/HcmJson.h"
#include "fsmodel/HcmLentList.h"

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

void HcmPack::Jsonize(QByteArray& out) const {
    out.reserve(out.size() + 1024 + qsizetype(GetCount()) * 2048);
    out += "{\"Header\":";
    header.Jsonize(out);
    out += ",\"Entry\":[";
    bool firstEntry = true;
    for (const HcmEntry& e : entries) {
        if (!firstEntry)
            out += ',';
        firstEntry = false;
        e.Jsonize(out);
    }
    out += "]}";
}

// ---------------------------------------------------------------------------------------------
// Reading. A JSON reader that walks the text once and puts the values straight into the
// records. A general document tree (QJsonDocument) costs a container per field object and per
// value list, more than a second for ten thousand entries; this reader accepts the same texts as
// QJsonDocument (which is a little more lenient than RFC 8259) and skips members it does not know.

namespace {
enum class Tok {
    End,
    ObjectBegin,
    ObjectEnd,
    ArrayBegin,
    ArrayEnd,
    Comma,
    Colon,
    String,
    Number,
    True,
    False,
    Null
};

using base::SameBytes; // beside the overload for views
[[gnu::always_inline]] inline bool SameBytes(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && SameBytes(a.data(), b.data(), size_t(a.size()));
}

struct JsonStr {
    const char* raw = nullptr; // plain ASCII without escapes: the bytes (len >= 0)
    qsizetype len = -1;
    QString text; // otherwise the decoded text

    template <size_t N> bool Is(const char (&literal)[N]) const {
        if (len >= 0)
            return len == qsizetype(N - 1) && SameBytes(raw, literal, N - 1);
        return text == QLatin1String(literal, qsizetype(N - 1));
    }
    QString ToString() const { return len >= 0 ? QString::fromLatin1(raw, len) : text; }
};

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

class Reader {
public:
    // The same bound as Qt's JSON parser.
    static constexpr size_t kMaxNesting = 1024;

    explicit Reader(const QByteArray& text) : p_(text.constData()), begin_(p_), end_(p_ + text.size()) {
        if (text.startsWith("\xEF\xBB\xBF"))
            p_ += 3; // a byte-order mark before the document is allowed
    }
    // A reader of the same text from `at` on (a piece of the document).
    Reader(const QByteArray& text, const char* at)
        : p_(at), begin_(text.constData()), end_(begin_ + text.size()) {}

    const char* Pos() const { return p_; }
    const char* End() const { return end_; }
    // Reads no further than `end` (the bytes of a file that have arrived so far).
    void SetEnd(const char* end) { end_ = end; }
    // Takes the exact bytes of `literal` at the reading place, nothing else (no blanks first).
    template <size_t N> bool Take(const char (&literal)[N]) {
        if (size_t(end_ - p_) < N - 1 || memcmp(p_, literal, N - 1) != 0)
            return false;
        p_ += N - 1;
        return true;
    }
    void MoveTo(const char* at) { p_ = at; }

    QString error;

    // The kind of the next token without taking it; End at the end of the text.
    Tok Peek() {
        SkipBlanks();
        if (p_ >= end_)
            return Tok::End;
        switch (*p_) {
        case '{':
            return Tok::ObjectBegin;
        case '}':
            return Tok::ObjectEnd;
        case '[':
            return Tok::ArrayBegin;
        case ']':
            return Tok::ArrayEnd;
        case ',':
            return Tok::Comma;
        case ':':
            return Tok::Colon;
        case '"':
            return Tok::String;
        case 't':
            return Tok::True;
        case 'f':
            return Tok::False;
        case 'n':
            return Tok::Null;
        default:
            return (*p_ == '-' || *p_ == '.' || (*p_ >= '0' && *p_ <= '9')) ? Tok::Number : Tok::End;
        }
    }

    // Called for every punctuation mark of the text: the message is made out of line.
    bool Expect(char c) {
        SkipBlanks();
        if (p_ < end_ && *p_ == c) {
            p_++;
            return true;
        }
        return Missing(c);
    }
    [[gnu::noinline]] bool Missing(char c) { return Fail(tr_("'%1' expected").arg(QLatin1Char(c))); }

    bool AtEnd() {
        SkipBlanks();
        return p_ >= end_;
    }

    // A field object in the compact form the program writes, {"code":"..","val":[".."|null,..]}
    // with plain ASCII texts, read without the general token machinery. Anything else (blanks,
    // escapes, other members or order) gives false with nothing taken, for the general reading.
    // `head`: the bytes at the reading place are known to begin with those of a field of this form
    // up to its values' opening bracket, `head` bytes long; the code, already known, is not read.
    [[gnu::always_inline]] bool CompactField(JsonStr& code, FieldValues& values, size_t head = 0) {
        static constexpr char kHead[] = "{\"code\":\"";
        static constexpr char kVal[] = ",\"val\":[";
        const char* p = p_ + head;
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
        p_ = p;
        return true;
    }

    // A string token. Plain ASCII without escapes (by far the common case) is handed out as its
    // bytes, so keys and codes are compared without making a text.
    bool ReadStr(JsonStr& out) {
        SkipBlanks();
        if (p_ >= end_ || *p_ != '"')
            return NoString();
        const char* start = ++p_;
        bool ascii = true;
#ifdef __SSE2__
        // Sixteen bytes a step up to the closing quote or an escape.
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
        while (end_ - p_ >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
            const unsigned stop = unsigned(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash))));
            const unsigned high = unsigned(_mm_movemask_epi8(x)); // bytes from 0x80
            if (stop) {
                const int k = std::countr_zero(stop);
                if (high & ((1u << k) - 1))
                    ascii = false;
                p_ += k;
                break;
            }
            if (high)
                ascii = false;
            p_ += 16;
        }
#endif
        while (p_ < end_ && *p_ != '"' && *p_ != '\\') {
            if (uchar(*p_) >= 0x80)
                ascii = false;
            p_++;
        }
        if (p_ >= end_)
            return Unterminated();
        if (*p_ == '"') {
            const qsizetype len = p_ - start;
            p_++;
            if (ascii) {
                out.raw = start;
                out.len = len;
                return true;
            }
            out.len = -1;
            return DecodeUtf8(start, len, out.text, true);
        }
        return ReadEscaped(start, out);
    }

    // The rest of a string with escapes, from its first character at `start`.
    [[gnu::noinline]] bool ReadEscaped(const char* start, JsonStr& out) {
        // Escapes: decode the plain runs between them and append the escaped characters.
        out.len = -1;
        QString& text = out.text;
        text.clear();
        const char* run = start;
        while (true) {
            if (p_ >= end_)
                return Fail(tr_("unterminated string"));
            if (*p_ != '"' && *p_ != '\\') {
                p_++;
                continue;
            }
            if (p_ > run) {
                QString part;
                if (!DecodeUtf8(run, p_ - run, part, false))
                    return false;
                text += part;
            }
            if (*p_ == '"') {
                p_++;
                break;
            }
            if (++p_ >= end_)
                return Fail(tr_("unterminated string"));
            const char e = *p_++;
            switch (e) {
            case 'b':
                text += u'\b';
                break;
            case 'f':
                text += u'\f';
                break;
            case 'n':
                text += u'\n';
                break;
            case 'r':
                text += u'\r';
                break;
            case 't':
                text += u'\t';
                break;
            case 'u': {
                char32_t unit = 0;
                if (!ReadHex4(unit))
                    return false;
                // Surrogates are kept as the units they are, paired or not, as QString holds them.
                text += QChar(char16_t(unit));
                break;
            }
            default:
                // '"', '\\', '/' and any other ASCII character stand for themselves.
                if (uchar(e) >= 0x80)
                    return Fail(tr_("invalid escape in a string"));
                text += QLatin1Char(e);
                break;
            }
            run = p_;
        }
        return true;
    }

    // Any value, skipped without recursion, so deep nesting cannot exhaust the stack.
    bool SkipValue() {
        std::vector<bool> open; // the containers entered; true for an object
        while (true) {
            switch (Peek()) {
            case Tok::ObjectBegin:
                p_++;
                if (Peek() != Tok::ObjectEnd) {
                    if (open.size() >= kMaxNesting)
                        return Fail(tr_("too deeply nested"));
                    open.push_back(true);
                    if (!SkipKey())
                        return false;
                    continue; // the member's value follows
                }
                p_++;
                break;
            case Tok::ArrayBegin:
                p_++;
                if (Peek() != Tok::ArrayEnd) {
                    if (open.size() >= kMaxNesting)
                        return Fail(tr_("too deeply nested"));
                    open.push_back(false);
                    continue; // the first item follows
                }
                p_++;
                break;
            case Tok::String: {
                JsonStr str;
                if (!ReadStr(str))
                    return false;
                break;
            }
            case Tok::Number:
                if (!SkipNumber())
                    return false;
                break;
            case Tok::True:
                if (!Literal("true"))
                    return false;
                break;
            case Tok::False:
                if (!Literal("false"))
                    return false;
                break;
            case Tok::Null:
                if (!Literal("null"))
                    return false;
                break;
            default:
                return Fail(tr_("value expected"));
            }
            // A value is complete: close the containers it ends, or go on to the next item.
            while (true) {
                if (open.empty())
                    return true;
                const Tok t = Peek();
                if (t == Tok::Comma) {
                    p_++;
                    if (open.back() && !SkipKey())
                        return false;
                    break;
                }
                if ((t == Tok::ObjectEnd && open.back()) || (t == Tok::ArrayEnd && !open.back())) {
                    p_++;
                    open.pop_back();
                    continue;
                }
                return Fail(tr_("',' or the end of a container expected"));
            }
        }
    }

    bool Literal(const char* word) {
        SkipBlanks();
        const qsizetype n = qsizetype(strlen(word));
        if (end_ - p_ < n || memcmp(p_, word, size_t(n)) != 0)
            return Fail(tr_("invalid literal"));
        p_ += n;
        return true;
    }

    // Messages made out of line keep the frames of the scanning functions small.
    [[gnu::noinline]] bool NoString() {
        return Fail(tr_("string expected"));
    }
    [[gnu::noinline]] bool Unterminated() {
        return Fail(tr_("unterminated string"));
    }

    bool Fail(const QString& what) {
        if (error.isEmpty())
            error = tr_("Invalid JSON at byte %1: %2").arg(p_ - begin_).arg(what);
        return false;
    }

private:
    void SkipBlanks() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            p_++;
    }

    bool SkipKey() {
        JsonStr key;
        return ReadStr(key) && Expect(':');
    }

    // "-"?, then "0" or digits not starting with 0, and/or "." with digits; at least one digit;
    // then an optional exponent with digits. "1." and ".5" pass, as general JSON parsers take them.
    bool SkipNumber() {
        auto digits = [this]() {
            const char* s = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
                p_++;
            return p_ > s;
        };
        bool any = false;
        if (p_ < end_ && *p_ == '-')
            p_++;
        if (p_ < end_ && *p_ == '0') {
            p_++;
            any = true;
        } else {
            any = digits();
        }
        if (p_ < end_ && *p_ == '.') {
            p_++;
            any = digits() || any;
        }
        if (!any)
            return Fail(tr_("invalid number"));
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            p_++;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
                p_++;
            if (!digits())
                return Fail(tr_("invalid number"));
        }
        return true;
    }

    bool ReadHex4(char32_t& v) {
        if (end_ - p_ < 4)
            return Fail(tr_("invalid \\u escape"));
        for (int i = 0; i < 4; i++) {
            const char c = *p_++;
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= char32_t(c - 'A' + 10);
            else
                return Fail(tr_("invalid \\u escape"));
        }
        return true;
    }

    // `whole`: the run is a whole string without escapes, whose leading U+FEFF is dropped as a
    // general parser drops it. In a string with escapes it is a character of the value wherever it
    // stands, just after an escape too.
    bool DecodeUtf8(const char* s, qsizetype len, QString& out, bool whole) {
        QStringDecoder decoder(QStringDecoder::Utf8, whole ? QStringDecoder::Flag::Stateless
                                                           : QStringDecoder::Flag::Stateless |
                                                                 QStringDecoder::Flag::ConvertInitialBom);
        out = decoder(QByteArrayView(s, len));
        if (decoder.hasError())
            return Fail(tr_("invalid UTF-8 in a string"));
        return true;
    }

    const char* p_;
    const char* begin_;
    const char* end_;
};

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

// A string, or null for the empty text.
bool ReadStrOrNull(Reader& r, JsonStr& out) {
    if (r.Peek() == Tok::Null) {
        out = JsonStr();
        out.len = 0;
        return r.Literal("null");
    }
    if (r.Peek() != Tok::String)
        return r.Fail(tr_("a string or null expected"));
    return r.ReadStr(out);
}

// Walks the members of an object; `member` reads the value of each key (or skips it).
template <class F> bool ReadObject(Reader& r, F member) {
    if (!r.Expect('{'))
        return false;
    if (r.Peek() == Tok::ObjectEnd)
        return r.Expect('}');
    while (true) {
        JsonStr key;
        if (!r.ReadStr(key) || !r.Expect(':') || !member(key))
            return false;
        if (r.Peek() == Tok::Comma) {
            r.Expect(',');
            continue;
        }
        return r.Expect('}');
    }
}

template <class F> bool ReadArray(Reader& r, F item) {
    if (!r.Expect('['))
        return false;
    if (r.Peek() == Tok::ArrayEnd)
        return r.Expect(']');
    while (true) {
        if (!item())
            return false;
        if (r.Peek() == Tok::Comma) {
            r.Expect(',');
            continue;
        }
        return r.Expect(']');
    }
}

// The same value as plain text: equal bytes, and null apart from "" (they make different texts).
[[gnu::always_inline]] inline bool SameValue(QByteArrayView a, const JsonStr& v) {
    return v.len == 0 ? a.isEmpty() && (a.data() == nullptr) == (v.raw == nullptr)
                      : SameBytes(a, QByteArrayView(v.raw, v.len));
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
        if (HcmLentList* kept = Keep(v, [&] { return HcmValues(v.ToString()); }))
            return kept;
        spare = HcmLentList(HcmValues(v.ToString()));
        return &spare;
    }

    // The list kept for the bytes `key` (plain, len >= 0), made by `make` when new; null when the
    // table can keep no more.
    template <class Make> HcmLentList* Keep(const JsonStr& key, Make make) {
        if (key.len > kMaxBytes)
            return nullptr;
        const std::uint64_t h = Hash(key);
        if (const Slot* s = Find(key, h))
            return s->list;
        if (lists_.size() >= kMaxValues)
            return nullptr;
        if ((lists_.size() + 1) * 2 > slots_.size())
            Grow();
        Slot& s = Place(h);
        s.raw = key.raw;
        s.len = std::uint32_t(key.len);
        s.tag = Tag(h);
        lists_.emplace_back(make());
        s.list = &lists_.back();
        return s.list;
    }

    // The text of `v` when it was met before, else null.
    const QString* Text(const JsonStr& v) {
        if (v.len > kMaxBytes)
            return nullptr;
        const Slot* s = Find(v, Hash(v));
        return s ? &s->list->list().first() : nullptr;
    }

private:
    static constexpr size_t kMaxValues = size_t(1) << 16;
    static constexpr qsizetype kMaxBytes = 1 << 20;
    struct Slot {
        const char* raw = nullptr;
        std::uint32_t len = 0;
        std::uint32_t tag = 0;       // bits of the hash, never 0 in a used slot
        HcmLentList* list = nullptr; // in lists_
    };
    static std::uint32_t Tag(std::uint64_t h) { return std::uint32_t(h >> 32) | 1u; }

    static std::uint64_t Hash(const JsonStr& v) {
        const char* p = v.raw;
        const size_t n = size_t(v.len);
        std::uint64_t a = 0, b = 0;
        if (n >= 8) {
            for (size_t i = 0; i + 8 < n; i += 8) { // every whole word but the last
                std::uint64_t w;
                memcpy(&w, p + i, 8);
                a = (a ^ w) * 0x9E3779B97F4A7C15ull;
            }
            memcpy(&b, p + n - 8, 8);
        } else if (n >= 4) {
            std::uint32_t x, y;
            memcpy(&x, p, 4);
            memcpy(&y, p + n - 4, 4);
            a = x;
            b = y;
        } else if (n > 0) {
            a = std::uint64_t(uchar(p[0])) | std::uint64_t(uchar(p[n / 2])) << 8 |
                std::uint64_t(uchar(p[n - 1])) << 16;
        }
        const unsigned __int128 m =
            (unsigned __int128)(a ^ 0x243F6A8885A308D3ull ^ (p ? n : ~n)) * (b ^ 0x13198A2E03707344ull);
        return std::uint64_t(m) ^ std::uint64_t(m >> 64);
    }

    [[gnu::always_inline]] Slot* Find(const JsonStr& v, std::uint64_t h) {
        if (!mask_)
            return nullptr;
        Slot* const at = slots_.data();
        for (size_t i = size_t(h) & mask_;; i = (i + 1) & mask_) {
            Slot& s = at[i];
            if (!s.tag)
                return nullptr;
            if (s.tag == Tag(h) && SameValue(QByteArrayView(s.raw, s.len), v))
                return &s;
        }
    }

    Slot& Place(std::uint64_t h) {
        const size_t mask = slots_.size() - 1;
        size_t i = size_t(h) & mask;
        while (slots_[i].tag)
            i = (i + 1) & mask;
        return slots_[i];
    }

    void Grow() {
        std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2));
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        const size_t mask = mask_;
        for (Slot& s : old) {
            if (!s.tag)
                continue;
            // The slot's place comes from the hash, which only the bytes give again.
            JsonStr v;
            v.raw = s.raw;
            v.len = s.len;
            size_t i = size_t(Hash(v)) & mask;
            while (slots_[i].tag)
                i = (i + 1) & mask;
            slots_[i] = std::move(s);
        }
    }

    std::vector<Slot> slots_;       // a power of two long, at most half used
    size_t mask_ = 0;               // its length less one, once it has slots
    std::deque<HcmLentList> lists_; // they stay where they are, so pointers hold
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
    Reader& r;
    const CodeIndex index;
    const size_t places; // of the table, as many as `last` has
    std::vector<LastValues> last;
    ValueTable table;
    ValueTable lists;   // lists of several values, by their bytes
    FieldValues values; // scratch for one field
    HcmLentList other;  // the values of a field beyond the table

    RecordReader(Reader& reader, const HcmData& record)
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
        if (start < r.End() && *start == '{' && r.CompactField(code, values, head)) {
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
    Reader r;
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
bool ReadWhole(HcmPack& pack, HcmJsonIn& in, Reader& r) {
    // Read into a scratch header and entry list and take them over only when the whole document
    // fitted, so a damaged file never leaves a half-read pack behind.
    HcmHeader scratchHeader;
    const HcmEntry prototype;
    std::vector<HcmEntry> scratchEntries;
    // The entries' fields take their room from one arena; `shell` is an entry without fields.
    HcmEntry shell(prototype);
    shell.flds.clear();
    const auto arena = std::make_shared<HcmBlockArena>();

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
    const char* next = nullptr;  // where the next piece begins; null for the last piece
    const char* limit = nullptr; // the end of the bytes there when the piece was made ready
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
    Reader r;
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
        r.SetEnd(piece.limit);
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

constexpr size_t kPiecesPerWorker = 4;
constexpr size_t kMinPieceBytes = 64 << 10;

// The compact form the program writes, {"Header":{...},"Entry":[{"Data":[..]},...]}, its entries
// cut into pieces read at once by up to `workers` threads while the text arrives: `fill(got)` reads
// on, sets how many bytes of `text` are final and returns false once no more will come; `text` has
// room for all of them. The first thread to start reads the text, its header and cuts the entries
// into pieces; every thread, that one too once the text is in, reads the pieces made ready. False,
// with the pack untouched, for any other form or any fault (the one pass then reads the document
// and says what is wrong); the text is read to its end either way. `*pieces` is set to the number
// of pieces read.
template <class Fill>
bool ReadArriving(HcmPack& pack, const QByteArray& text, int workers, Fill fill, int* pieces) {
    const char* const data = text.constData();
    const char* const most = data + text.size();
    HcmHeader header;
    std::vector<Piece> parts; // made at their greatest count before any is ready: never moved
    size_t madeCount = 0;
    std::atomic<bool> failed = false;
    PiecesInTurn turns;
    const HcmEntry prototype;
    HcmEntry shell(prototype);
    shell.flds.clear();

    auto readAndCut = [&] {
        qsizetype got = 0;
        bool more = true;
        try {
            // The header, tried again with more bytes while it may be cut short; each try with
            // twice the bytes of the last, so a long header is not read over and over.
            const char* begin = nullptr;
            for (qsizetype tryAt = std::min<qsizetype>(64 << 10, text.size()); !begin;) {
                while (more && (got < tryAt || got < 3))
                    more = fill(got);
                if (got < 3)
                    break; // too short for the form
                Reader r(text);
                r.SetEnd(data + got);
                header = HcmHeader();
                header.ClearValues();
                RecordReader headerReader(r, header);
                if (r.Take("{\"Header\":") && headerReader.Record(header) && r.Take(",\"Entry\":["))
                    begin = r.Pos();
                else if (!more)
                    break;
                else
                    tryAt = std::max(tryAt, got) * 2;
            }
            if (!begin) {
                failed = true;
                turns.Abandon();
                while (more)
                    more = fill(got);
                return;
            }

            // Cuts near equal shares of the bytes, each at the next "},{"Data":[": in valid JSON
            // those bytes are outside any string, so each begins a record object, though maybe
            // one nested deeper than the list; Worker::Read finds that out.
            static constexpr char kCut[] = "},{\"Data\":[";
            const size_t span = size_t(most - begin);
            // A few pieces a worker, none very small.
            const size_t full =
                std::clamp<size_t>(span / kMinPieceBytes, 1, size_t(workers) * kPiecesPerWorker);
            const PiecePlan plan = PiecePlan::For(qint64(span), workers, qint64(span / full), 1);
            const size_t count = size_t(plan.count);
            parts.resize(count);
            parts[0].begin = begin;
            size_t made = 1;                // pieces begun; all but the last are ready
            const char* searchFrom = begin; // no cut before there
            for (;;) {
                while (made < count) {
                    const char* from = std::max({begin + plan.End(0, qint64(span), qint64(made - 1)),
                                                 parts[made - 1].begin, searchFrom});
                    const char* end = data + got;
                    const void* hit =
                        from < end ? memmem(from, size_t(end - from), kCut, sizeof kCut - 1) : nullptr;
                    if (!hit) {
                        // A cut may stand across the end of what has arrived.
                        searchFrom = std::max(from, end - qsizetype(sizeof kCut - 2));
                        break;
                    }
                    const char* at = static_cast<const char*>(hit) + 2;
                    parts[made - 1].next = at;
                    parts[made - 1].limit = end;
                    parts[made++].begin = at;
                }
                if (!more)
                    break;
                turns.Publish(std::int64_t(made - 1));
                more = fill(got);
            }
            parts[made - 1].limit = data + got;
            madeCount = made;
            turns.Publish(std::int64_t(made), true);
        } catch (...) {
            failed = true;
            turns.Abandon();
            throw;
        }
    };

    // Each job is one worker taking pieces in turn, on the threads kept for readers. A failed
    // piece stops every thread.
    RunParallel(workers, [&](int) {
        if (turns.ClaimPublishing())
            readAndCut();
        try {
            std::optional<Worker> worker; // made once this thread has a piece to read
            for (std::int64_t k; !failed.load(std::memory_order_relaxed) && (k = turns.Take()) >= 0;) {
                if (!worker)
                    worker.emplace(text, prototype, shell);
                if (!worker->Read(parts[size_t(k)], failed))
                    failed.store(true, std::memory_order_relaxed);
            }
        } catch (...) {
            failed.store(true, std::memory_order_relaxed);
        }
    });
    if (failed)
        return false;

    std::vector<std::vector<HcmEntry>> lists;
    lists.reserve(madeCount);
    for (size_t k = 0; k < madeCount; k++)
        lists.push_back(std::move(parts[k].entries));
    TakeOver(pack, header, lists);
    if (pieces)
        *pieces = int(madeCount);
    return true;
}

// ReadArriving over a text that is all there. On success `main` (the one pass's reader, which must
// not have moved) is moved to the end, as the one pass leaves it.
bool ReadInPieces(HcmPack& pack, const QByteArray& text, Reader& main, int workers, int* pieces) {
    Reader r(text);
    if (r.Pos() != main.Pos() || !main.error.isEmpty())
        return false;
    if (!ReadArriving(
            pack, text, workers,
            [&](qsizetype& got) {
                got = text.size();
                return false;
            },
            pieces))
        return false;
    main.MoveTo(main.End());
    return true;
}

// More threads than this read no faster (the thread pool has no more).
constexpr int kMaxWorkers = 8;
} // namespace

bool ReadJsonPack(HcmPack& pack, HcmJsonIn& in, int workers, int* pieces) {
    if (pieces)
        *pieces = 0;
    if (workers >= 1 && ReadInPieces(pack, in.d_->text, in.d_->r, std::min(workers, kMaxWorkers), pieces))
        return true;
    return ReadWhole(pack, in, in.d_->r);
}

namespace {
std::atomic<int> jsonReadWorkers{0};

// Small texts are read in one pass: starting threads would cost more than they save. Larger
// ones by one worker per kPieceBytes, at most one a core, each taking pieces in turn; 0: one pass.
int JsonWorkers(qsizetype size) {
    static constexpr qsizetype kParallelBytes = 1 << 20;
    static constexpr qsizetype kPieceBytes = 256 << 10;
    if (const int forced = jsonReadWorkers.load(); forced > 0)
        return std::min(forced, kMaxWorkers);
    if (size < kParallelBytes)
        return 0;
    const int workers = WorkerCount(size, kPieceBytes);
    return workers < 2 ? 0 : workers;
}
} // namespace

int JsonReadWorkers() {
    return jsonReadWorkers.load();
}

void SetJsonReadWorkers(int n) {
    jsonReadWorkers.store(n);
}

bool HcmPack::Jsonize(HcmJsonIn& in) {
    return ReadJsonPack(*this, in, JsonWorkers(in.d_->text.size()));
}

bool HcmPack::LoadJson(const QString& name, QString* error) {
    FileInSteps file;
    if (const Result opened = file.Open(name); !opened) {
        if (error)
            *error = opened.Reason();
        return false;
    }
    // A large file's entries are read on several cores while the rest of it is still coming in.
    const int workers = JsonWorkers(file.size());
    if (workers > 0) {
        HcmPack read;
        const bool ok = ReadArriving(
            read, file.bytes(), workers,
            [&](qsizetype& got) {
                const bool more = file.Next(256 << 10);
                got = file.got();
                return more;
            },
            nullptr);
        if (ok && !file.failed() && !file.grew()) {
            header = std::move(read.header);
            entries = std::move(read.entries);
            fileType = HcmFileType::JSON;
            fileName = name;
            return true;
        }
    } else {
        while (file.Next(file.size())) {
        }
    }
    if (file.failed()) {
        if (error)
            *error = file.error();
        return false;
    }
    // Any other form, or a fault, is read in one pass, which says what is wrong; a file longer
    // than when it was opened (or one whose size the system does not give) is read again whole.
    QByteArray bytes;
    if (file.grew()) {
        if (const Result loaded = LoadFileBytes(name, bytes); !loaded) {
            if (error)
                *error = loaded.Reason();
            return false;
        }
    } else {
        bytes = file.Take();
    }
    // What was read in pieces above fails the same way again: read in one pass.
    const bool triedInPieces = workers > 0 && !file.grew();
    HcmJsonIn in(bytes);
    if (!ReadJsonPack(*this, in, triedInPieces ? 0 : JsonWorkers(bytes.size()))) {
        if (error)
            *error = in.Error();
        return false;
    }
    fileType = HcmFileType::JSON;
    fileName = name;
    return true;
}

bool HcmPack::SaveJson(const QString& name, QString* error) const {
    QByteArray out;
    Jsonize(out);
    const Result saved = SaveFileAtomic(name, out);
    if (!saved && error)
        *error = saved.Reason();
    return saved.IsOk();
}

} // namespace fsmodel
