#pragma once
// A fast scanner for the big parts of a workbook (the sheets, the shared strings). QXmlStreamReader
// needs seconds for a sheet of a million cells; this reads the same subset of XML in a fraction of
// that. UTF-8 only; a DTD or any other declaration is refused; only the predefined and numeric
// entities exist; the nesting of elements is checked, so a cut-off part is a failure.
#include <QIODevice>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace base::xlsx {

// A part of a text whose bounds the caller has checked: substr's own check and its call are
// measurable in the scanner's inner loops.
inline std::string_view Sub(std::string_view s, size_t pos, size_t n) {
    return std::string_view(s.data() + pos, n);
}

// Short names compared without a library call; `p` holds at least `s.size()` bytes.
inline bool Same(const char* p, std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (p[i] != s[i])
            return false;
    return true;
}

// A name compared with a short literal without a library call.
template <size_t N> inline bool Is(std::string_view s, const char (&lit)[N]) {
    return s.size() == N - 1 && std::memcmp(s.data(), lit, N - 1) == 0; // inlined for a known size
}

// Names and attribute values are a few characters long: plain loops, not a library call each.
inline size_t FindChar(std::string_view s, char c, size_t from = 0) {
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] == c)
            return i;
    return std::string_view::npos;
}

[[gnu::always_inline]] inline std::string_view LocalName(std::string_view qname) {
    size_t colon = std::string_view::npos;
    for (size_t i = 0; i < qname.size(); ++i)
        if (qname[i] == ':') {
            colon = i;
            break;
        }
    return colon == std::string_view::npos ? qname : Sub(qname, colon + 1, qname.size() - colon - 1);
}

inline bool IsXmlSpace(char c) {
    // One test for the usual bytes: every space is below '!'.
    return uchar(c) <= ' ' && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
}

// Steps over the next attribute's name, its '=' and opening quote in the raw attribute text of a
// tag, from `i`: its qualified name and quote are set and `i` left at the first byte of its value.
// False at the end of the text or where it is malformed.
[[gnu::always_inline]] inline bool NextAttr(std::string_view attrs, size_t& i, std::string_view& name,
                                            char& quote) {
    while (i < attrs.size() && IsXmlSpace(attrs[i]))
        ++i;
    const size_t nameStart = i;
    while (i < attrs.size() && attrs[i] != '=' && !IsXmlSpace(attrs[i]))
        ++i;
    name = Sub(attrs, nameStart, i - nameStart);
    while (i < attrs.size() && IsXmlSpace(attrs[i]))
        ++i;
    if (i >= attrs.size() || attrs[i] != '=')
        return false;
    ++i;
    while (i < attrs.size() && IsXmlSpace(attrs[i]))
        ++i;
    if (i >= attrs.size() || (attrs[i] != '"' && attrs[i] != '\''))
        return false;
    quote = attrs[i++];
    return true;
}

// Character data with entities resolved and line ends normalised; false on an unknown entity.
bool AppendDecoded(std::string& out, std::string_view in);
// The decoded value of attribute `name` (local name) in the raw attribute text of a tag.
bool FindAttr(std::string_view attrs, std::string_view name, std::string& out);
// "AB12" -> column 27, row 11 (from 0).
bool ParseRef(std::string_view ref, int& row, int& col);
int ToInt(std::string_view s, bool* ok);
bool ToDouble(std::string_view s, double& v);
// "_x000D_" escapes of characters XML cannot hold.
QString DecodeEscapes(const QString& s);
// True when `s` holds "_x" and exactly four hex digits of either case at `i`, the value in `ch`:
// followed by "_", that is the escape of the character. The writer escapes every text that would
// read as one.
bool EscapeStartAt(QStringView s, qsizetype i, char16_t* ch = nullptr);
// A text as stored (UTF-8, entities resolved) with its "_xHHHH_" escapes decoded.
QString StoredText(std::string_view utf8, bool escaped);
bool HasEscapes(std::string_view utf8);

// TagEnd one byte at a time; `quote` is the quote character open at `from`, 0 for none.
inline size_t TagEndPlain(const char* data, size_t from, size_t size, char quote = 0) {
    for (size_t i = from; i < size; ++i) {
        const char c = data[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

// The first '>' at or after `from` that is outside quoted attribute values, or npos. Sixteen bytes
// at a time where SSE2 exists (tags are most of a sheet's bytes), the last few bytes as TagEndPlain.
[[gnu::always_inline]] inline size_t TagEnd(const char* data, size_t from, size_t size) {
    size_t i = from;
    char quote = 0;
#ifdef __SSE2__
    const __m128i gt = _mm_set1_epi8('>'), dq = _mm_set1_epi8('"'), sq = _mm_set1_epi8('\'');
    while (i + 16 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const unsigned mGt = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, gt)));
        const unsigned mDq = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, dq)));
        const unsigned mSq = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sq)));
        if (!mSq) {
            if (quote == '\'') {
                i += 16;
                continue;
            }
            // Only double quotes: bit k of `odd` tells whether an odd number of them lie at or
            // before k, which is what is inside a value (or outside, when one was open before).
            unsigned odd = mDq;
            odd ^= odd << 1;
            odd ^= odd << 2;
            odd ^= odd << 4;
            odd ^= odd << 8;
            const unsigned inside = (quote ? ~odd : odd) & 0xFFFFu;
            if (const unsigned outside = mGt & ~inside)
                return i + unsigned(__builtin_ctz(outside));
            if (__builtin_parity(mDq))
                quote = quote ? 0 : '"';
            i += 16;
            continue;
        }
        unsigned done = 0; // the bits at or before the last special byte handled
        for (;;) {
            const unsigned open = quote == '"' ? mDq : quote == '\'' ? mSq : (mGt | mDq | mSq);
            const unsigned left = open & ~done;
            if (!left)
                break;
            const unsigned bit = unsigned(__builtin_ctz(left));
            const char c = data[i + bit];
            if (quote)
                quote = 0;
            else if (c == '>')
                return i + bit;
            else
                quote = c;
            done = (2u << bit) - 1;
        }
        i += 16;
    }
#endif
    return TagEndPlain(data, i, size, quote);
}

class FastXml {
public:
    FastXml(QIODevice& dev, size_t chunkBytes) : dev_(&dev), chunkBytes_(std::max<size_t>(1, chunkBytes)) {}
    // A run of whole rows held in memory, read as a part of the sheet data: several elements side
    // by side, and nothing but elements and text (no declaration, comment or section).
    explicit FastXml(std::string&& rows)
        : chunkBytes_(1), buf_(std::move(rows)), eof_(true), fragment_(true) {}
    std::string TakeBuffer() { return std::move(buf_); }

    // When set, the rows of the sheet data after the one on whose end the handler sets `cutHere`
    // are not read here but handed to `cut` in runs of whole rows, each cut at the first row end
    // from `cutBytes` on; false from it stops.
    std::function<bool(std::string_view rows, qint64 end)> cut; // `end`: where the run ends in the part
    size_t cutBytes = 32 * 1024;

    // Handler: bool Start(local name, raw attributes), void End(local name), member `capturing`
    // (character data wanted) and Sink() (where it goes); Start returns false to stop with `error`.
    template <class H> bool Run(H& h, QString& error) {
        // The open elements' names end to end, with their lengths: no string built per element.
        std::string names;
        size_t namesLen = 0;
        std::vector<uint32_t> lengths;
        bool sawRoot = false;
        bool first = true;
        for (;;) {
            if (pos_ + 9 > buf_.size() && !eof_) {
                if (!Fill(error))
                    return false;
                continue;
            }
            if (pos_ >= buf_.size())
                break;
            if (first) {
                first = false;
                if (fragment_)
                    continue;
                if (buf_.compare(pos_, 3, "\xEF\xBB\xBF") == 0)
                    pos_ += 3;
                else if (buf_[pos_] == '\xFF' || buf_[pos_] == '\xFE' || buf_[pos_] == '\0')
                    return Fail(error, "a workbook part that is not UTF-8");
                continue;
            }
            if (buf_[pos_] != '<') {
                const size_t lt = buf_.find('<', pos_);
                if (lt == std::string::npos) {
                    if (h.capturing && !eof_) {
                        if (!Fill(error))
                            return false;
                        continue;
                    }
                    if (h.capturing && !AppendDecoded(h.Sink(), Sub(buf_, pos_, buf_.size() - pos_)))
                        return Fail(error, "an unknown entity");
                    pos_ = buf_.size();
                    if (!eof_ && !Fill(error))
                        return false;
                    continue;
                }
                if (h.capturing && !AppendDecoded(h.Sink(), Sub(buf_, pos_, lt - pos_)))
                    return Fail(error, "an unknown entity");
                pos_ = lt;
                continue;
            }
            const std::string_view rest = Sub(buf_, pos_, buf_.size() - pos_);
            size_t end;
            const char second = rest.size() > 1 ? rest[1] : '\0';
            if (second != '!' && second != '?') {
                // the common case: a start or end tag
            } else if (fragment_) {
                return Fail(error, "not plain rows");
            } else if (rest.starts_with("<!--")) {
                end = buf_.find("-->", pos_ + 4);
                if (end == std::string::npos) {
                    if (!More(error))
                        return false;
                    continue;
                }
                pos_ = end + 3;
                continue;
            } else if (rest.starts_with("<![CDATA[")) {
                end = buf_.find("]]>", pos_ + 9);
                if (end == std::string::npos) {
                    if (!More(error))
                        return false;
                    continue;
                }
                if (h.capturing)
                    h.Sink().append(buf_, pos_ + 9, end - pos_ - 9);
                pos_ = end + 3;
                continue;
            } else if (second == '!') {
                return Fail(error, "a DTD or declaration in a workbook part");
            } else {
                end = buf_.find("?>", pos_ + 2);
                if (end == std::string::npos) {
                    if (!More(error))
                        return false;
                    continue;
                }
                std::string enc;
                const std::string_view pi = std::string_view(buf_).substr(pos_ + 2, end - pos_ - 2);
                if (pi.starts_with("xml ") && FindAttr(pi.substr(4), "encoding", enc)) {
                    for (char& c : enc)
                        c = char(std::tolower(static_cast<unsigned char>(c)));
                    if (enc != "utf-8" && enc != "utf8")
                        return Fail(error, "a workbook part that is not UTF-8");
                }
                pos_ = end + 2;
                continue;
            }
            // A tag: its end is the first '>' outside quoted attribute values.
            end = TagEnd(buf_.data(), pos_ + 1, buf_.size());
            if (end == std::string::npos) {
                if (!More(error))
                    return false;
                continue;
            }
            std::string_view tag = Sub(buf_, pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
            if (tag.starts_with('/')) {
                tag.remove_prefix(1);
                while (!tag.empty() && IsXmlSpace(tag.back()))
                    tag.remove_suffix(1);
                if (lengths.empty() || lengths.back() != tag.size() ||
                    !Same(names.data() + namesLen - tag.size(), tag))
                    return Fail(error, "mismatched elements");
                namesLen -= tag.size();
                lengths.pop_back();
                h.End(LocalName(tag));
                if (!h.error.isEmpty()) {
                    error = h.error;
                    return false;
                }
                if constexpr (requires { h.cutHere; }) {
                    if (h.cutHere && cut && lengths.size() == 2 && tag == "row") {
                        h.cutHere = false;
                        if (!CutRows(Sub(names, namesLen - lengths.back(), lengths.back()), error))
                            return false;
                    }
                }
                continue;
            }
            const bool empty = tag.ends_with('/');
            if (empty)
                tag.remove_suffix(1);
            // The name, its local part (after the first colon) and its copy on the stack in one pass.
            if (namesLen + tag.size() > names.size())
                names.resize(std::max(2 * names.size(), namesLen + tag.size() + 64));
            size_t n = 0, local = 0;
            char* const top = names.data() + namesLen;
            for (; n < tag.size() && !IsXmlSpace(tag[n]); ++n) {
                if (tag[n] == ':' && local == 0)
                    local = n + 1;
                top[n] = tag[n];
            }
            const std::string_view qname = Sub(tag, 0, n);
            if (qname.empty())
                return Fail(error, "a malformed tag");
            if (lengths.empty()) {
                if (sawRoot && !fragment_)
                    return Fail(error, "a second root element");
                sawRoot = true;
            }
            const std::string_view localName = Sub(qname, local, n - local);
            if (!h.Start(localName, Sub(tag, n, tag.size() - n))) {
                error = h.error;
                return false;
            }
            if (empty) {
                h.End(localName);
            } else {
                namesLen += n;
                lengths.push_back(uint32_t(n));
            }
            if (!h.error.isEmpty()) {
                error = h.error;
                return false;
            }
        }
        if ((!sawRoot && !fragment_) || !lengths.empty())
            return Fail(error, "the part ends early");
        return true;
    }

private:
    // Hands the rows from here to the end of the element `parent` (the sheet data) to `cut`, cut
    // at a "</row>", and goes on at that end. A cut that is not a row's real end (in
    // a comment, a section or an attribute) leaves a run that does not read as whole rows.
    bool CutRows(std::string_view parent, QString& error);
    // More data for an unfinished token; the end of the part there is a damage.
    bool More(QString& error);
    bool Fill(QString& error);

    bool Fail(QString& error, const char* why) {
        error = QString::fromLatin1(why);
        return false;
    }

    QIODevice* dev_ = nullptr;
    const size_t chunkBytes_;
    std::string buf_;
    std::vector<char> raw_;
    size_t pos_ = 0;
    qint64 base_ = 0; // where buf_ begins in the part
    bool eof_ = false;
    const bool fragment_ = false;
};

} // namespace base::xlsx
