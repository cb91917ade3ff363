// The text form of an HCM data file: one ";"-separated record a line, the header line first.
#include "base/Bytes.h"
#include "base/Coord.h"
#include "fsmodel/HcmEntryCells.h"
#include "fsmodel/HcmPack.h"
#include "fsmodel/HcmValuePool.h"

#include "base/Parallel.h"
#include "base/SaveFile.h"
#include "base/Text.h"
#include "base/Tr.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace base;
using namespace HCMFS;
using namespace fsmodel;

namespace fsmodel {

namespace {

// One line of the text form into its values (the rules of SplitCsvLine). The values are views into
// the line (true), or into `scratch` when quotes or CRs had to be taken out (false).
bool SplitHcmLine(QStringView line, std::vector<QStringView>& out, QStringList& scratch) {
    out.clear();
    // Plain lines (no quote, no CR) are cut into views in one pass, eight characters a step.
    const QChar* d = line.data();
    const qsizetype size = line.size();
    qsizetype start = 0;
    bool plain = true;
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i semi = _mm_set1_epi16(';'), quote = _mm_set1_epi16('"'), cr = _mm_set1_epi16('\r');
    for (; plain && i + 8 <= size; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(x, quote), _mm_cmpeq_epi16(x, cr)))) {
            plain = false;
            break;
        }
        // Two mask bits a character: keep the lower one.
        unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(x, semi))) & 0x5555u;
        while (m) {
            const qsizetype at = i + qsizetype(std::countr_zero(m) / 2);
            out.emplace_back(d + start, at - start);
            start = at + 1;
            m &= m - 1;
        }
    }
#endif
    for (; plain && i < size; i++) {
        const char16_t c = d[i].unicode();
        if (c == u';') {
            out.emplace_back(d + start, i - start);
            start = i + 1;
        } else if (c == u'"' || c == u'\r') {
            plain = false;
        }
    }
    if (plain) {
        if (start < size)
            out.emplace_back(d + start, size - start);
        return true;
    }
    out.clear();
    scratch = SplitCsvLine(line.toString());
    for (const QString& v : scratch)
        out.push_back(v);
    return false;
}

// The values of a plain ASCII line as views into its bytes, kept as the positions of the
// separators: one number stored a value while the line is split. There is room for as many values
// as the line has bytes, so that the split stores each value without checking for room.
class ByteCells {
public:
    using size_type = size_t;
    size_t size() const { return n_; }
    QLatin1String operator[](size_t i) const {
        return QLatin1String(line_ + ends_[i] + 1, qsizetype(ends_[i + 1] - ends_[i] - 1));
    }

    // Room for the values of `line`, `n` bytes long; the values held before are gone. Returns
    // where the end of the first value goes, the one before it being the start of the line.
    std::int32_t* Prepare(const char* line, size_t n) {
        if (n + 2 > cap_) {
            cap_ = std::max(n + 2, 2 * cap_);
            ends_ = std::make_unique<std::int32_t[]>(cap_);
        }
        line_ = line;
        n_ = 0;
        ends_[0] = -1;
        return ends_.get() + 1;
    }
    void SetSize(size_t n) { n_ = n; }

private:
    const char* line_ = nullptr;
    std::unique_ptr<std::int32_t[]> ends_; // ends_[i + 1]: where value i ends
    size_t cap_ = 0, n_ = 0;
};

// A plain ASCII line (no quote, no CR, no byte above 127) into views of its values, sixteen bytes a
// step; false when the line is anything else, which the general reader then takes.
bool SplitAsciiLine(const char* d, qsizetype size, ByteCells& cells) {
    if (size >= std::numeric_limits<std::int32_t>::max())
        return false;
    std::int32_t* ends = cells.Prepare(d, size_t(size));
    size_t n = 0;
    std::int32_t i = 0;
    const std::int32_t length = std::int32_t(size);
#ifdef __SSE2__
    const __m128i semi = _mm_set1_epi8(';'), quote = _mm_set1_epi8('"'), cr = _mm_set1_epi8('\r');
    for (; i + 16 <= length; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // A byte above 127 has its top bit set, as have the matches of the two compares.
        if (_mm_movemask_epi8(_mm_or_si128(x, _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, cr)))))
            return false;
        for (unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, semi))); m; m &= m - 1)
            ends[n++] = i + std::countr_zero(m);
    }
#endif
    for (; i < length; i++) {
        const uchar c = uchar(d[i]);
        if (c == ';')
            ends[n++] = i;
        else if (c == '"' || c == '\r' || c >= 0x80)
            return false;
    }
    // A last value after the last separator; a line ending with one has none.
    if ((n ? ends[n - 1] : -1) + 1 < length)
        ends[n++] = length;
    cells.SetSize(n);
    return true;
}

// Builds a line of the text form; remembers the first field whose value cannot be stored.
class LineWriter {
public:
    explicit LineWriter(QString& out) : line(out) {}

    void Put(const QString& v, const HcmFld* from) {
        // A mark at the very start of a file is read as the file's byte-order mark, not as text:
        // a first value that begins with one is quoted, so that it comes back.
        bool quote = atFileStart && v.startsWith(QChar(0xFEFF));
        atFileStart = false;
        for (QChar c : v) {
            const char16_t u = c.unicode();
            if (u == u';' || u == u'"')
                quote = true;
            else if ((u == u'\n' || u == u'\r') && !broken)
                broken = from;
        }
        // A value with the separator or a quote goes in the reader's quoted form.
        if (quote) {
            line += u'"';
            line += QString(v).replace(u'"', QStringLiteral("\"\""));
            line += u'"';
        } else
            line += v;
        line += u';';
    }

    QString& line;
    const HcmFld* broken = nullptr;
    bool atFileStart = false; // the next value starts the file
};

// The pattern count as written: the number of pairs that follow, so that a stale count cannot
// shift the values after it; a count never filled stays empty when no pair follows.
QString PairCount(const HcmFld& size, qsizetype pairs) {
    if (pairs == 0 && size.GetTxt().isEmpty())
        return QString();
    return QString::number(pairs);
}

// Writes a line's values as UTF-8 straight into the file's bytes while every value is plain ASCII
// that needs no quoting; at the first other value it stops (`failed`) and the caller writes the
// line again through LineWriter, whose output it then is exactly.
class PlainByteWriter {
public:
    explicit PlainByteWriter(QByteArray& out) : out_(out), pos_(out.size()) {}

    void Put(const QString& v, const HcmFld*) {
        if (failed)
            return;
        const qsizetype n = v.size();
        if (pos_ + n + 1 > out_.size()) {
            const qsizetype want = pos_ + n + 1 + 1024;
            if (want > out_.capacity())
                out_.reserve(std::max(want, out_.capacity() * 2));
            out_.resize(want);
        }
        char* p = out_.data() + pos_;
        const QChar* c = v.constData();
        for (qsizetype i = 0; i < n; i++) {
            const char16_t u = c[i].unicode();
            if (u >= 0x80 || u == u';' || u == u'"' || u == u'\n' || u == u'\r') {
                failed = true;
                return;
            }
            p[i] = char(u);
        }
        p[n] = ';';
        pos_ += n + 1;
    }
    // The bytes end with the line (or where it began, when it failed).
    void Finish(qsizetype lineStart) { out_.truncate(failed ? lineStart : pos_); }

    bool failed = false;

private:
    QByteArray& out_;
    qsizetype pos_;
};

template <class Writer>
void PutPattern(Writer& w, const HcmFld& name, const HcmFld& size, const HcmFld& angles,
                const HcmFld& attenuations) {
    const qsizetype pairs = qMin(angles.val.size(), attenuations.val.size());
    w.Put(name.GetTxt(), &name);
    w.Put(PairCount(size, pairs), &size);
    for (qsizetype k = 0; k < pairs; k++) {
        w.Put(angles.val[k], &angles);
        w.Put(attenuations.val[k], &attenuations);
    }
}

template <class Writer> void PutEntryValues(const HcmEntry& e, Writer& w) {
    for (int p = 0; p <= 48; p++) {
        if (p == EntryFld::F4C)
            w.Put(e.Get4CText(), &FieldOrEmpty(e, EntryFld::F4C1));
        else
            w.Put(FieldOrEmpty(e, p).GetTxt(), &FieldOrEmpty(e, p));
    }
    PutPattern(w, FieldOrEmpty(e, EntryFld::F9Xptcp), FieldOrEmpty(e, EntryFld::F9Xcpsize),
               FieldOrEmpty(e, EntryFld::F9XCPan), FieldOrEmpty(e, EntryFld::F9XCPat));
    PutPattern(w, FieldOrEmpty(e, EntryFld::F9Xptxp), FieldOrEmpty(e, EntryFld::F9Xxpsize),
               FieldOrEmpty(e, EntryFld::F9XXPan), FieldOrEmpty(e, EntryFld::F9XXPat));
}

// Appends the entry's line (without line end) to `out`.
void AppendEntryLine(const HcmEntry& e, QString& out, const HcmFld** broken) {
    LineWriter w(out);
    PutEntryValues(e, w);
    if (broken)
        *broken = w.broken;
}

void AppendHeaderLine(const HcmHeader& h, QString& out, const HcmFld** broken) {
    if (h.flds.isEmpty()) {
        out += u';';
        return;
    }
    LineWriter w(out);
    w.atFileStart = out.isEmpty();
    for (const HcmFld& f : h.flds)
        w.Put(f.GetTxt(), &f);
    if (broken)
        *broken = w.broken;
}

// Files written by older tools in a legacy code page are not valid UTF-8. Their bytes must come
// back unchanged when the file is saved, so a byte that starts no valid UTF-8 sequence is kept as
// the lone surrogate U+DC00 + byte and turned back into that byte by the writer.
constexpr char16_t kRawByteBase = 0xDC00;

// A low surrogate of the kept range that is not the second half of a pair.
bool IsRawByteChar(const QChar* d, qsizetype i) {
    const char16_t c = d[i].unicode();
    if (c < 0xDC80 || c > 0xDCFF)
        return false;
    return i == 0 || !QChar::isHighSurrogate(d[i - 1].unicode());
}

QString DecodeKeepingBytes(const char* s, qsizetype n) {
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const uchar b = uchar(s[i]);
        if (b < 0x80) {
            out += QChar(b);
            i++;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2, cp = b & 0x1F, minimum = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3, cp = b & 0x0F, minimum = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4, cp = b & 0x07, minimum = 0x10000;
        }
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; k++) {
            const uchar c = uchar(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        ok = ok && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            out += QChar(char16_t(kRawByteBase + b));
            i++;
            continue;
        }
        if (cp > 0xFFFF) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(char16_t(cp));
        }
        i += len;
    }
    return out;
}

// UTF-8 of a line, with the kept bytes of a legacy file put back as they were read.
// The UTF-8 that toUtf8() gives, written straight into `out` without a text of its own.
void AppendUtf8(QByteArray& out, QStringView s) {
    const qsizetype at = out.size();
    out.resize(at + 3 * s.size()); // a UTF-16 unit never takes more than three bytes
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const char* end = encoder.appendToBuffer(out.data() + at, s);
    out.truncate(end - out.constData());
}

void AppendEncoded(QByteArray& out, const QString& line) {
    const QChar* d = line.constData();
    const qsizetype size = line.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; i++) {
        if (!IsRawByteChar(d, i))
            continue;
        AppendUtf8(out, QStringView(d + start, i - start));
        out += char(d[i].unicode() - kRawByteBase);
        start = i + 1;
    }
    AppendUtf8(out, QStringView(d + start, size - start));
}

} // namespace

bool IsEntryKind(const QString& text) {
    return IsEntryKind(ParseHcmEntity(text));
}

bool IsEntryKind(HcmEntity k) {
    return k == HcmEntity::TX || k == HcmEntity::RX || k == HcmEntity::PRX || k == HcmEntity::PTX;
}

} // namespace fsmodel

namespace HCMFS {

void HcmEntry::Set4CText(const QString& text) {
    QString lon, lat;
    const QString joined = Split4C(text, lon, lat);
    HcmFld* f4c = FindFld(EntryFld::F4C);
    HcmFld* f4c1 = FindFld(EntryFld::F4C1);
    HcmFld* f4c2 = FindFld(EntryFld::F4C2);
    if (!joined.isEmpty()) {
        if (f4c1)
            f4c1->SetValue(lon);
        if (f4c2)
            f4c2->SetValue(lat);
        if (f4c)
            f4c->SetValue(joined);
        return;
    }
    // Not a co-ordinate the program understands: keep the text whole rather than half of it, so
    // that saving gives it back; validation reports the empty longitude and latitude.
    if (f4c1)
        f4c1->SetValue(QString());
    if (f4c2)
        f4c2->SetValue(QString());
    if (f4c)
        f4c->SetValue(text);
}

QString HcmEntry::Get4CText() const {
    const QString lonLat =
        FieldOrEmpty(*this, EntryFld::F4C1).GetTxt() + FieldOrEmpty(*this, EntryFld::F4C2).GetTxt();
    if (!lonLat.isEmpty())
        return lonLat;
    const QString kept = FieldOrEmpty(*this, EntryFld::F4C).GetTxt();
    QString lon, lat;
    // A 4C that splits is the stale whole of longitude and latitude that were emptied since.
    return Split4C(kept, lon, lat).isEmpty() ? kept : QString();
}

} // namespace HCMFS

namespace fsmodel {

namespace {

template <class View>
[[gnu::always_inline]] inline void SetOne(HcmFld& f, int number, View v, HcmValuePool<View>* pool) {
    if (f.def().type == FldType::DATE) {
        auto date = [](View raw) { return HcmDateValue(CellString(raw)); };
        if (pool)
            pool->One(f.val, number, v, date);
        else
            f.val = HcmValues(date(v));
    } else {
        auto same = [](View raw) { return CellString(raw); };
        if (pool)
            pool->One(f.val, number, v, same);
        else
            f.val = HcmValues(CellString(v));
    }
}

// `fresh`: the entry holds no value yet.
void ReadEntryLine(HcmEntry& e, QStringView line, HcmValuePool<QStringView>* pool, bool fresh = false) {
    if (!fresh)
        e.ClearValues();
    thread_local std::vector<QStringView> v;
    thread_local QStringList scratch;
    const bool inLine = SplitHcmLine(line, v, scratch);
    ReadEntryCells(
        e, v, [pool](HcmFld& f, int number, QStringView text) { SetOne(f, number, text, pool); },
        [&](HcmFld& an, HcmFld& at, qint64 first, qint64 n) {
            if (pool)
                pool->Pairs(v, size_t(first), n, an.val, at.val, inLine);
            else
                HcmValuePool<QStringView>::MakePairs(v, size_t(first), n, an.val, at.val);
        },
        [pool](HcmEntry& entry, QStringView text) {
            if (pool)
                pool->Coord(entry, text);
            else
                entry.Set4CText(text.toString());
        });
}

// Stores one cell of a plain ASCII line: inlined into the loop over the cells, most of the read.
struct SetByteCell {
    HcmValuePool<QLatin1String>& pool;
    template <class Text>
    [[gnu::always_inline]] void operator()(HcmFld& f, int number, const Text& text) const {
        if constexpr (std::is_same_v<Text, QLatin1String>)
            SetOne(f, number, text, &pool);
        else
            f.val = HcmValues(text); // a pattern count given in a form of its own, written anew
    }
};

// A plain ASCII line read straight from its bytes into a fresh entry, as ReadEntryLine reads its
// text; false, with the entry untouched, for any other line.
bool ReadAsciiEntryLine(HcmEntry& e, const char* line, qsizetype size, HcmValuePool<QLatin1String>& pool,
                        ByteCells& v) {
    if (!SplitAsciiLine(line, size, v))
        return false;
    ReadEntryCells(
        e, v, SetByteCell{pool},
        [&](HcmFld& an, HcmFld& at, qint64 first, qint64 n) {
            pool.Pairs(v, size_t(first), n, an.val, at.val, true);
        },
        [&pool](HcmEntry& entry, QLatin1String text) { pool.Coord(entry, text); });
    return true;
}

} // namespace

} // namespace fsmodel

namespace HCMFS {

void HcmEntry::FromTxt(const QString& line) {
    ReadEntryLine(*this, line, nullptr);
}

QString HcmEntry::ToTxt() const {
    QString line;
    AppendEntryLine(*this, line, nullptr);
    return line;
}

void HcmHeader::FromTxt(const QString& line) {
    ClearValues();
    std::vector<QStringView> v;
    QStringList scratch;
    SplitHcmLine(line, v, scratch);
    for (size_t p = 0; p < v.size(); p++)
        if (HcmFld* f = FindFld(int(p)))
            f->SetValue(v[p].toString());
}

QString HcmHeader::ToTxt() const {
    QString line;
    AppendHeaderLine(*this, line, nullptr);
    return line;
}

} // namespace HCMFS

namespace fsmodel {

// ---- the whole file

namespace {

constexpr qsizetype kTxtBytesPerWorker = 512 * 1024;
// The bytes are cut into pieces of about this size that the workers take one after the other: a
// worker that starts late, or a core busy with another program, leaves its pieces to the others.
constexpr qsizetype kTxtBytesPerPiece = 128 * 1024;

// The entry lines of one piece of a file, and the last other line before its first entry (a
// header candidate).
struct TxtPiece {
    qsizetype bytes = 0;
    std::vector<HcmEntry> entries;
    QString headerLine;
    bool hasHeaderLine = false;
    bool hasNul = false;
};

// What one worker keeps from piece to piece. The entries' fields take their room from its arena;
// `shell` is an entry without fields. Each worker has a key index of its own, which every entry
// copies and every lookup reads: shared between threads, its use count alone would keep them
// waiting on each other.
struct TxtWorker {
    explicit TxtWorker(const HcmEntry& fresh) : shell(fresh), table(fresh.flds) {
        shell.flds.clear();
        table.DetachKeys();
    }
    ~TxtWorker() { arena->Close(); }

    HcmEntry shell;
    HcmFldMap table;
    std::shared_ptr<HcmBlockArena> arena = std::make_shared<HcmBlockArena>(64 * 1024);
    HcmValuePool<QStringView> pool;
    HcmValuePool<QLatin1String> bytePool; // plain ASCII lines, most of any file
    ByteCells byteCells;
    // One line buffer for all lines: a text allocated and freed per line leaves the heap
    // fragmented under the entries, which makes every later entry dearer to allocate.
    QString lineBuffer;
    QStringDecoder utf8Decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// Reads the lines in data[from, to); `from` starts a line and `to` is the end of the file or
// just after a line end.
void ReadTxtLines(const char* data, qsizetype from, qsizetype to, TxtWorker& w, TxtPiece& out) {
    if (std::memchr(data + from, '\0', size_t(to - from))) {
        out.hasNul = true; // not a text file: nothing of it is used
        return;
    }
    // Filled here and handed over at the end: the pieces' results lie side by side, and writing
    // into them line by line would make the threads fight over their cache lines.
    out.bytes = to - from;
    std::vector<HcmEntry> entries;
    entries.reserve(size_t((to - from) / 256 + 1));
    qsizetype start = from;
    while (start < to) {
        const void* nl = std::memchr(data + start, '\n', size_t(to - start));
        const qsizetype end = nl ? static_cast<const char*>(nl) - data : to;
        qsizetype len = end - start;
        if (len > 0 && data[end - 1] == '\r')
            len--;
        const char* raw = data + start;
        start = end + 1;
        HcmEntry entry(w.shell);
        entry.flds = HcmFldMap(w.table, w.arena);
        const bool ascii = ReadAsciiEntryLine(entry, raw, len, w.bytePool, w.byteCells);
        QString legacy;
        bool plainUtf8 = false;
        if (!ascii) {
            // A line that is not valid UTF-8 keeps its bytes (a legacy code page); a valid line
            // decodes alike either way, so each line is judged alone. Qt's decoder would also drop
            // a mark at the start of any later line; ours keeps it.
            const QByteArrayView text(raw, len);
            plainUtf8 = text.isValidUtf8() && !text.startsWith("\xEF\xBB\xBF");
            if (plainUtf8) {
                w.lineBuffer.resize(len); // UTF-16 never needs more units than UTF-8 has bytes
                const QChar* end = w.utf8Decoder.appendToBuffer(w.lineBuffer.data(), text);
                w.lineBuffer.truncate(end - w.lineBuffer.constData());
            } else {
                legacy = DecodeKeepingBytes(raw, len);
            }
            ReadEntryLine(entry, plainUtf8 ? w.lineBuffer : legacy, &w.pool, true);
        }
        if (IsEntryKind(entry.type)) { // the kind ReadEntryCells took from 0A
            entries.push_back(std::move(entry));
        } else if (entries.empty()) {
            out.headerLine = ascii ? QString::fromLatin1(raw, len) : plainUtf8 ? w.lineBuffer : legacy;
            out.hasHeaderLine = true;
        }
    }
    out.entries = std::move(entries);
}

enum class TxtRead { Done, NotText, Cancelled };

// Reads a text file's bytes (a byte-order mark skipped) in pieces cut at line ends, on up to
// `workers` threads, each taking the next piece until none is left. `join(piece)` takes the pieces
// in the file's order, each once, from whichever thread finds the next one read while the others
// still read theirs. The progress goes over the pieces on the calling thread, which alone may
// touch it; a cancel stops every worker at its next piece.
template <class Join>
TxtRead ReadTxtPieces(const char* data, qsizetype size, int workers, Progress* progress, Join join) {
    const qsizetype bom = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    const qsizetype span = size - bom;
    // One piece for one worker, unless a progress wants to hear of the reading as it goes.
    const qsizetype pieceCount =
        workers == 1 && !progress ? 1 : std::max<qsizetype>(workers, span / kTxtBytesPerPiece);
    // Each cut just after the first line end at or past its share of the file.
    std::vector<qsizetype> cuts(size_t(pieceCount) + 1, bom);
    for (qsizetype k = 1; k < pieceCount; k++) {
        const qsizetype from = std::max(bom + qsizetype(span * k / pieceCount), cuts[size_t(k - 1)]);
        const void* nl = from < size ? std::memchr(data + from, '\n', size_t(size - from)) : nullptr;
        cuts[size_t(k)] = nl ? static_cast<const char*>(nl) - data + 1 : size;
    }
    cuts[size_t(pieceCount)] = size;

    std::vector<TxtPiece> pieces(static_cast<size_t>(pieceCount));
    std::vector<std::atomic<bool>> read(static_cast<size_t>(pieceCount));
    std::atomic<qsizetype> next{0}, done{0};
    std::atomic<bool> nul{false}, cancelled{false};
    std::mutex joining;
    size_t joined = 0; // under `joining`
    auto joinRead = [&] {
        // A thread that finds another joining goes back to reading: the other, or the end, joins.
        std::unique_lock<std::mutex> lock(joining, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        for (; joined < pieces.size() && read[joined].load(std::memory_order_acquire); joined++) {
            join(pieces[joined]);
            pieces[joined] = {};
        }
    };
    if (progress)
        progress->SetTotal(int(pieceCount));
    const std::thread::id caller = std::this_thread::get_id();
    const HcmEntry fresh;
    RunParallel(workers, [&](int) {
        std::optional<TxtWorker> w; // made once this worker has a piece to read
        for (qsizetype k; !cancelled && !nul && (k = next++) < pieceCount;) {
            if (!w)
                w.emplace(fresh);
            TxtPiece& piece = pieces[size_t(k)];
            ReadTxtLines(data, cuts[size_t(k)], cuts[size_t(k) + 1], *w, piece);
            if (piece.hasNul)
                nul = true;
            read[size_t(k)].store(true, std::memory_order_release);
            const qsizetype now = ++done;
            if (progress && std::this_thread::get_id() == caller && StepTo(progress, int(now)))
                cancelled = true;
            if (!nul && !cancelled)
                joinRead();
        }
    });
    if (nul)
        return TxtRead::NotText;
    if (cancelled)
        return TxtRead::Cancelled;
    for (; joined < pieces.size(); joined++)
        join(pieces[joined]);
    return TxtRead::Done;
}

} // namespace

Result HcmPack::LoadTxt(const QString& name, Progress* progress, const HcmReadOptions& options) {
    // Nothing of the pack changes until the file has been read: a file that cannot be read must
    // not leave an empty pack that the next save would write over the user's data.
    const QFileInfo info(name);
    if (!info.exists() || info.isDir())
        return Result::Fail(tr_("File not found: %1").arg(name));
    QByteArray bytes;
    if (const Result read = ReadWholeFile(name, bytes); !read)
        return Result::Fail(tr_("Cannot read %1: %2").arg(name, read.Reason()));
    HcmHeader newHeader(header);
    newHeader.ClearValues();
    HcmEntryMap newEntries;
    int i = 0;
    const qsizetype fileBytes = bytes.size();
    auto join = [&](TxtPiece& p) {
        // Only lines before the first entry of the file can be its header; the last of them is.
        if (i == 0 && p.hasHeaderLine)
            newHeader.FromTxt(p.headerLine);
        if (newEntries.isEmpty() && !p.entries.empty()) {
            // Room for all, judged by the first piece's entries a byte (a little more than that);
            // a small piece says too little about the rest, which then takes room as it comes.
            const qsizetype n = qsizetype(p.entries.size());
            if (p.bytes >= fileBytes)
                newEntries.reserve(n);
            else if (p.bytes >= kTxtBytesPerPiece / 2)
                newEntries.reserve(n + n * 11 / 10 * (fileBytes - p.bytes) / p.bytes);
        }
        for (HcmEntry& e : p.entries)
            newEntries.insert(i++, std::move(e));
    };
    const int workers = WorkerCount(fileBytes, kTxtBytesPerWorker, options.workers);
    switch (ReadTxtPieces(bytes.constData(), fileBytes, workers, progress, join)) {
    case TxtRead::NotText:
        return Result::Fail(tr_("%1 is not a text file").arg(name));
    case TxtRead::Cancelled:
        return Result::Fail(tr_("Cancelled"));
    case TxtRead::Done:
        break;
    }

    header = std::move(newHeader);
    entries = std::move(newEntries);
    fileName = name;
    fileType = HcmFileType::TXT;
    if (i == 0)
        return Result::Fail(tr_("%1 holds no entries").arg(name));
    return Result::Ok();
}

Result HcmPack::ToTxtBytes(QByteArray& out, Progress* progress) const {
    out.clear();
    QString line;
    const HcmFld* broken = nullptr;
    AppendHeaderLine(header, line, &broken);
    if (broken)
        return Result::Fail(
            tr_("Header, field %1 \"%2\": a value with a line break cannot be saved in a text file.")
                .arg(broken->code(), broken->name()));
    out.reserve(qsizetype(entries.size()) * 520 + 256);
    AppendEncoded(out, line);
    out += "\r\n";
    if (progress)
        progress->SetTotal(int(entries.size()));
    for (qsizetype k = 0; k < entries.size(); k++) {
        if (progress && k % kEntriesPerStep == 0 && k > 0 && StepTo(progress, int(k))) {
            out.clear();
            return Result::Fail(tr_("Cancelled"));
        }
        const HcmEntry& e = entries.valueAt(k);
        const qsizetype lineStart = out.size();
        PlainByteWriter plain(out);
        PutEntryValues(e, plain);
        plain.Finish(lineStart);
        if (!plain.failed) {
            out += "\r\n";
            continue;
        }
        line.resize(0); // keeps the buffer for the next line
        AppendEntryLine(e, line, &broken);
        if (broken) {
            out.clear();
            const QString station = e.GetFld(QStringLiteral("4A")).GetText();
            const QString which =
                station.isEmpty() ? tr_("Entry %1").arg(k + 1) : tr_("Entry %1 (%2)").arg(k + 1).arg(station);
            return Result::Fail(
                tr_("%1, field %2 \"%3\": a value with a line break cannot be saved in a text file.")
                    .arg(which, broken->code(), broken->name()));
        }
        AppendEncoded(out, line);
        out += "\r\n";
    }
    return Result::Ok();
}

Result HcmPack::SaveTxt(const QString& name, Progress* progress) const {
    QByteArray bytes;
    if (Result made = ToTxtBytes(bytes, progress); !made)
        return made;
    if (const Result saved = SaveFileAtomic(name, bytes); !saved)
        return Result::Fail(tr_("Cannot write %1: %2").arg(name, saved.Reason()));
    return Result::Ok();
}

} // namespace fsmodel
