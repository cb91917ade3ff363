/*
 * Moves one cursor, p_, through JSON text in memory. ReadStr hands a string to ReadEscaped at its
 * first backslash, and SkipValue passes over a whole value by looking at each token with Peek and
 * calling the reader for its kind. A refusal goes through Fail, which keeps the first message and
 * returns false, so callers just pass false upward; the cursor is not moved back.
 */
#include "fsmodel/JsonScan.h"

#include "base/Tr.h"

#include <QStringDecoder>

using namespace base;

namespace fsmodel {

// ReadStr calls this with p_ on the first backslash and start at the string's first character, so
// the first run covers the text already scanned. For ab\n the run ab is decoded and added, then
// the line feed, and the next run starts behind the escape. A len of -1 marks out.text as the
// valid form.
bool JsonScan::ReadEscaped(const char* start, JsonStr& out) {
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

// Keeps one flag per open container on its own stack. For {"a":[1]} the stack grows to true,
// false; after the 1, the ] and the } pop them, and the empty stack ends the skip. Text behind the
// value is left unread.
bool JsonScan::SkipValue() {
    std::vector<bool> open; // the containers entered; true for an object
    while (true) {
        switch (Peek()) {
        case Tok::ObjectBegin:
            p_++;
            if (Peek() != Tok::ObjectEnd) {
                // An empty container is never pushed, so with 1024 open {} still passes while
                // {"a":1} fails.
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
                // An object's next key and colon are taken here, so the outer loop always looks
                // for a value; a comma before a closing bracket fails.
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

// Does not look at what follows the word: in [nullx] the word passes and the x fails as the next
// token.
bool JsonScan::Literal(const char* word) {
    SkipBlanks();
    const qsizetype n = qsizetype(strlen(word));
    if (end_ - p_ < n || memcmp(p_, word, size_t(n)) != 0)
        return Fail(tr_("invalid literal"));
    p_ += n;
    return true;
}

bool JsonScan::Fail(const QString& what) {
    // The offset counts from begin_, so it includes a byte-order mark the constructor skipped.
    if (error.isEmpty())
        error = tr_("Invalid JSON at byte %1: %2").arg(p_ - begin_).arg(what);
    return false;
}

// Expects p_ on the number, as Peek leaves it. A leading 0 stands alone: 01 stops after the 0 and
// leaves the 1 to the caller.
bool JsonScan::SkipNumber() {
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

// Shifts each digit into v, so the caller must pass 0: 20AC gives 0x2, 0x20, 0x20A, then 0x20AC.
bool JsonScan::ReadHex4(char32_t& v) {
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

bool JsonScan::DecodeUtf8(const char* s, qsizetype len, QString& out, bool whole) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           whole ? QStringDecoder::Flag::Stateless
                                 : QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    out = decoder(QByteArrayView(s, len));
    // The decoder converts on the assignment to out, so errors can be asked for only after it. A
    // multi-byte character cut off at the end of a run counts as one.
    if (decoder.hasError())
        return Fail(tr_("invalid UTF-8 in a string"));
    return true;
}

bool JsonScan::Missing(char c) {
    return Fail(tr_("'%1' expected").arg(QLatin1Char(c)));
}

bool JsonScan::NoString() {
    return Fail(tr_("string expected"));
}

bool JsonScan::Unterminated() {
    return Fail(tr_("unterminated string"));
}

} // namespace fsmodel
