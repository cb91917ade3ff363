/*
 * Turns raw bytes of a workbook part into values: entities, attribute values, numbers, cell
 * references and "_xHHHH_" escapes, and feeds the scanner its buffer. The helpers report bad input
 * by their result, so the caller decides whether the reading ends. Of the scanner's own methods,
 * Fill alone reads the device; More and CutRows go through it, and each call moves the unread
 * bytes to the front of the buffer, so earlier positions and views are void afterwards.
 */
#include "base/xlsx/Scan.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace base::xlsx {

// Refuses zero, surrogates and anything above 0x10FFFF, leaving `out` untouched. Otherwise the
// leading byte tells the length and each later byte carries six bits: 0x20AC becomes E2 82 AC.
static bool AppendUtf8(std::string& out, uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return true;
}

// The first '&' or CR from `from`: a plain loop, as find_first_of calls memchr once a character.
static size_t FindAmpOrCr(std::string_view in, size_t from) {
    size_t i = from;
    for (; i < in.size(); ++i)
        if (in[i] == '&' || in[i] == '\r')
            return i;
    return std::string_view::npos;
}

// Copies the stretches between special characters whole and resolves only '&' and CR. On failure
// `out` keeps what was appended before the bad entity, so the caller has to drop it.
bool AppendDecoded(std::string& out, std::string_view in) {
    size_t i = 0;
    while (i < in.size()) {
        const size_t amp = FindAmpOrCr(in, i);
        if (amp == std::string_view::npos) {
            out.append(Sub(in, i, in.size() - i));
            return true;
        }
        out.append(Sub(in, i, amp - i));
        if (in[amp] == '\r') {
            out += '\n';
            i = amp + 1;
            // CR LF counts as one line end and a lone CR as one too: "a\r\nb" and "a\rb" both give
            // "a", LF, "b".
            if (i < in.size() && in[i] == '\n')
                ++i;
            continue;
        }
        const size_t semi = in.find(';', amp);
        // At most eleven characters may stand between '&' and ';', so a stray '&' is refused
        // instead of being paired with a semicolon far away.
        if (semi == std::string_view::npos || semi - amp > 12)
            return false;
        const std::string_view name = in.substr(amp + 1, semi - amp - 1);
        if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "amp")
            out += '&';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            uint32_t cp = 0;
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            if (digits.empty())
                return false;
            for (char c : digits) {
                int d;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                else
                    return false;
                cp = cp * (hex ? 16 : 10) + uint32_t(d);
                // Checked after each digit, so the next multiplication starts from at most
                // 0x10FFFF and cannot overflow 32 bits, however many digits follow.
                if (cp > 0x10FFFF)
                    return false;
            }
            if (!AppendUtf8(out, cp))
                return false;
        } else {
            return false;
        }
        i = semi + 1;
    }
    return true;
}

// The first attribute whose local name matches wins, so "id" also finds "r:id". Values passed on
// the way are skipped undecoded. False means absent, malformed or not decodable; `out` is changed
// only once the name has matched.
bool FindAttr(std::string_view attrs, std::string_view name, std::string& out) {
    size_t i = 0;
    while (i < attrs.size()) {
        std::string_view an;
        char q = 0;
        if (!NextAttr(attrs, i, an, q))
            return false;
        const size_t end = FindChar(attrs, q, i);
        if (end == std::string_view::npos)
            return false;
        if (LocalName(an) == name) {
            out.clear();
            return AppendDecoded(out, attrs.substr(i, end - i));
        }
        i = end + 1;
    }
    return false;
}

// Surrounding XML spaces are allowed, but the rest must be a number to its last character. The
// result counts only when `ok` is true: "12a" returns 12 with `ok` false, and an overflowing
// number returns 0 with `ok` false.
int ToInt(std::string_view s, bool* ok) {
    while (!s.empty() && IsXmlSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back()))
        s.remove_suffix(1);
    int v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    *ok = r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
    return v;
}

bool ToDouble(std::string_view s, double& v) {
    while (!s.empty() && IsXmlSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back()))
        s.remove_suffix(1);
    // from_chars takes a minus sign but no plus.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also reads "inf" and "nan", which the last test refuses. `v` may have been
    // written even when the result is false, as with "1.5x".
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty() && std::isfinite(v);
}

QString StoredText(std::string_view utf8, bool escaped) {
    const QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return escaped ? DecodeEscapes(s) : s;
}

// A cheap test on the raw bytes that may say yes to a text without a real escape, such as "a_xb";
// DecodeEscapes then leaves that text as it is.
bool HasEscapes(std::string_view utf8) {
    return utf8.find("_x") != std::string_view::npos;
}

// Looks at six characters only; a caller that needs the closing "_" tests it itself. `ch` is
// written on success alone.
bool EscapeStartAt(QStringView s, qsizetype i, char16_t* ch) {
    if (i < 0 || i + 6 > s.size() || s[i] != u'_' || s[i + 1] != u'x')
        return false;
    // Exactly four hex digits: a number parse would take "0xee", "+0ee" or " 0ee" as well.
    char16_t code = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const char16_t c = s[k].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return false;
        code = char16_t(code * 16 + digit);
    }
    if (ch)
        *ch = code;
    return true;
}

QString DecodeEscapes(const QString& s) {
    if (!s.contains(QStringLiteral("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t code = 0;
        // The bound makes sure that the closing "_" at `i + 6` exists. Six characters are skipped
        // here and the seventh by the loop, and decoded output is not looked at again:
        // "_x005F_x000D_" gives the literal text "_x000D_".
        if (i + 6 < s.size() && s[i + 6] == u'_' && EscapeStartAt(s, i, &code)) {
            out += QChar(code);
            i += 6;
            continue;
        }
        out += s[i];
    }
    return out;
}

// Letters count in base 26 with A as 1, so "XFD" is (24 * 26 + 6) * 26 + 4 = 16384, the last
// column allowed, returned as 16383. The limits are tested inside the loops, which also keeps long
// input from overflowing. `row` and `col` are set only on success.
bool ParseRef(std::string_view ref, int& row, int& col) {
    size_t i = 0;
    int c = 0, r = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        c = c * 26 + ((ref[i] & ~0x20) - 'A' + 1);
        if (c > 16384)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9')
            return false;
        r = r * 10 + (ref[i] - '0');
        if (r > 1048576)
            return false;
    }
    if (r < 1)
        return false;
    row = r - 1;
    col = c - 1;
    return true;
}

// Entered with `pos_` just behind a row's end tag. `start` is where the pending run begins and
// `from` where the searches resume. On success `pos_` is left at the parent's end tag, which Run
// then reads and checks as usual. The view given to `cut` lies in the buffer and holds only during
// the call.
bool FastXml::CutRows(std::string_view parent, QString& error) {
    const std::string endTag = "</" + std::string(parent);
    size_t start = pos_, from = pos_;
    for (;;) {
        const size_t hit = buf_.find("</row>", from);
        if (hit != std::string::npos) {
            from = hit + 6;
            // A run ends at the first row end that makes it long enough: with a limit of 32768 and
            // rows of 10000 bytes, it holds four rows.
            if (from - start >= cutBytes) {
                if (!cut(Sub(buf_, start, from - start), base_ + qint64(from)))
                    return Fail(error, "stopped");
                start = from;
            }
            continue;
        }
        const size_t end = buf_.find(endTag, from);
        if (end != std::string::npos) {
            // The last run may be shorter than `cutBytes`; with no rows left, nothing is handed
            // over.
            if (end > start && !cut(Sub(buf_, start, end - start), base_ + qint64(end)))
                return Fail(error, "stopped");
            pos_ = end;
            return true;
        }
        if (eof_)
            return Fail(error, "the part ends early");
        // The run so far is kept; the searches go on where they stopped, less what may be the
        // beginning of a match.
        const size_t oldEnd = buf_.size();
        // With "</sheetData" (11 bytes) and 100 bytes in the buffer, the search resumes at 89, so
        // a tag split by the fill is still found. It never goes back before `from`, or a row end
        // already passed would be met twice.
        from = std::max(from, oldEnd - std::min(oldEnd, std::max<size_t>(endTag.size(), 6)));
        // Fill drops everything before `pos_`, so this keeps the pending run; `from` is then
        // shifted by the same amount.
        pos_ = start;
        if (!Fill(error))
            return false;
        from -= start;
        start = 0;
    }
}

// Fill succeeds at the end of the part without adding anything, so a caller waiting for the rest
// of a token would loop forever without this test.
bool FastXml::More(QString& error) {
    if (eof_)
        return Fail(error, "the part ends early");
    return Fill(error);
}

bool FastXml::Fill(QString& error) {
    // A scanner over rows in memory starts with `eof_` set and has no device, so it must return
    // here.
    if (eof_)
        return true;
    // `base_ + pos_` stays the same position in the part across the erase.
    base_ += qint64(pos_);
    buf_.erase(0, pos_);
    pos_ = 0;
    // An unfinished token is scanned again after each fill: growing the fill with the pending
    // bytes keeps a huge token linear instead of quadratic. Read beside and appended, as
    // growing the string itself would clear the room first.
    const size_t chunk = std::max(chunkBytes_, buf_.size());
    if (raw_.size() < chunk)
        raw_.resize(chunk);
    const qint64 n = dev_->read(raw_.data(), qint64(chunk));
    if (n > 0)
        buf_.append(raw_.data(), size_t(n));
    if (n < 0)
        return Fail(error, "the part cannot be unpacked");
    // A read of zero bytes is taken as the end of the part for good.
    if (n == 0)
        eof_ = true;
    return true;
}

} // namespace base::xlsx
