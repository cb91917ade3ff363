#pragma once
// A JSON tokenizer over a text held in memory: the tokens and values in the order they stand,
// without building a document. It accepts the same texts as QJsonDocument (which is a little more
// lenient than RFC 8259); plain ASCII strings without escapes are handed out as their bytes.
#include "base/Bytes.h"
#include "base/Tr.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <bit>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace fsmodel {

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

class JsonScan {
public:
    // The same bound as Qt's JSON parser.
    static constexpr size_t kMaxNesting = 1024;

    explicit JsonScan(const QByteArray& text) : p_(text.constData()), begin_(p_), end_(p_ + text.size()) {
        if (text.startsWith("\xEF\xBB\xBF"))
            p_ += 3; // a byte-order mark before the document is allowed
    }
    // A reader of the same text from `at` on (a piece of the document).
    JsonScan(const QByteArray& text, const char* at)
        : p_(at), begin_(text.constData()), end_(begin_ + text.size()) {}

    const char* Pos() const { return p_; }
    const char* End() const { return end_; }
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
    [[gnu::noinline]] bool Missing(char c);

    bool AtEnd() {
        SkipBlanks();
        return p_ >= end_;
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
    [[gnu::noinline]] bool ReadEscaped(const char* start, JsonStr& out);

    // Any value, skipped without recursion, so deep nesting cannot exhaust the stack.
    bool SkipValue();

    bool Literal(const char* word);

    // Messages made out of line keep the frames of the scanning functions small.
    [[gnu::noinline]] bool NoString();
    [[gnu::noinline]] bool Unterminated();

    bool Fail(const QString& what);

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
    bool SkipNumber();

    bool ReadHex4(char32_t& v);

    // `whole`: the run is a whole string without escapes, whose leading U+FEFF is dropped as a
    // general parser drops it. In a string with escapes it is a character of the value wherever it
    // stands, just after an escape too.
    bool DecodeUtf8(const char* s, qsizetype len, QString& out, bool whole);

    const char* p_;
    const char* begin_;
    const char* end_;
};

// A string, or null for the empty text.
inline bool ReadStrOrNull(JsonScan& r, JsonStr& out) {
    if (r.Peek() == Tok::Null) {
        out = JsonStr();
        out.len = 0;
        return r.Literal("null");
    }
    if (r.Peek() != Tok::String)
        return r.Fail(base::tr_("a string or null expected"));
    return r.ReadStr(out);
}

// Walks the members of an object; `member` reads the value of each key (or skips it).
template <class F> bool ReadObject(JsonScan& r, F member) {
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

template <class F> bool ReadArray(JsonScan& r, F item) {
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

} // namespace fsmodel
