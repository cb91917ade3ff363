/*
 * Converts between 219-byte fixed-width texts and structs of raw byte fields, for single records,
 * headers and whole files. Two tables give each field's offset, width and member, and the parsing,
 * building and streaming code walks them, so a layout change belongs in the tables. Building
 * starts from a buffer of spaces and copies the fitted fields over it; parsing copies the bytes
 * out untrimmed. LoadStationFile and SaveStationFile hold the whole file in memory, while
 * StationTextReader needs Open first and then hands out one record per Next call from a buffered
 * piece.
 */
#include "msstation/StationFile.h"
#include "base/Tr.h"

#include "base/SaveFile.h"
#include "base/Text.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

using namespace base;

namespace msstation {

// The rows leave no gap: each offset is the previous offset plus width, so 4A at 28 with width 20
// puts 4B at 48, and the last row ends at 204 + 15 = 219, the record size. PutFields and the
// whole-file parser rely on this and do not check a row against the record's end.
const std::array<StationFieldDef, 28>& StationRecordFields() {
    static const std::array<StationFieldDef, 28> fields = {{
        {"1A", 0, 12, &StationRecord::f1A},    {"1Z", 12, 1, &StationRecord::f1Z},
        {"6A", 13, 2, &StationRecord::f6A},    {"6B", 15, 2, &StationRecord::f6B},
        {"6Z", 17, 2, &StationRecord::f6Z},    {"10Z", 19, 1, &StationRecord::f10Z},
        {"2C", 20, 8, &StationRecord::f2C},    {"4A", 28, 20, &StationRecord::f4A},
        {"4B", 48, 3, &StationRecord::f4B},    {"4C", 51, 15, &StationRecord::f4C},
        {"4D", 66, 5, &StationRecord::f4D},    {"4Z", 71, 4, &StationRecord::f4Z},
        {"7A", 75, 9, &StationRecord::f7A},    {"8B1", 84, 6, &StationRecord::f8B1},
        {"8B2", 90, 1, &StationRecord::f8B2},  {"9A", 91, 5, &StationRecord::f9A},
        {"9B", 96, 5, &StationRecord::f9B},    {"9D", 101, 2, &StationRecord::f9D},
        {"9G", 103, 4, &StationRecord::f9G},   {"9Y", 107, 4, &StationRecord::f9Y},
        {"9XH", 111, 7, &StationRecord::f9XH}, {"9XV", 118, 7, &StationRecord::f9XV},
        {"1Y", 125, 12, &StationRecord::f1Y},  {"13Z", 137, 50, &StationRecord::f13Z},
        {"13Y", 187, 1, &StationRecord::f13Y}, {"2W", 188, 8, &StationRecord::f2W},
        {"2Z", 196, 8, &StationRecord::f2Z},   {"13X", 204, 15, &StationRecord::f13X},
    }};
    return fields;
}

// These rows must fill the same 219 bytes as a record (H14 ends at 212 + 7), because the first
// station starts one record size into the file.
const std::array<StationHeaderFieldDef, 14>& StationHeaderFields() {
    static const std::array<StationHeaderFieldDef, 14> fields = {{
        {"H01", 0, 2, &StationFileHeader::H01},
        {"H02", 2, 80, &StationFileHeader::H02},
        {"H03", 82, 1, &StationFileHeader::H03},
        {"H04", 83, 3, &StationFileHeader::H04},
        {"H05", 86, 40, &StationFileHeader::H05},
        {"H06", 126, 20, &StationFileHeader::H06},
        {"H07", 146, 20, &StationFileHeader::H07},
        {"H08", 166, 20, &StationFileHeader::H08},
        {"H09", 186, 6, &StationFileHeader::H09},
        {"H10", 192, 8, &StationFileHeader::H10},
        {"H11", 200, 3, &StationFileHeader::H11},
        {"H12", 203, 6, &StationFileHeader::H12},
        {"H13", 209, 3, &StationFileHeader::H13},
        {"H14", 212, 7, &StationFileHeader::H14},
    }};
    return fields;
}

// The code must match exactly, letter case included. The pointer leads into the static table, so
// it stays valid and is not the caller's to free.
const StationFieldDef* FindStationField(const QByteArray& code) {
    for (const StationFieldDef& f : StationRecordFields())
        if (code == f.code)
            return &f;
    return nullptr;
}

const StationHeaderFieldDef* FindStationHeaderField(const QByteArray& code) {
    for (const StationHeaderFieldDef& f : StationHeaderFields())
        if (code == f.code)
            return &f;
    return nullptr;
}

namespace {
// Writes the field fitted to its width at `out` (width bytes, already spaces).
void PutFitted(char* out, const QByteArray& text, int width) {
    // A shorter field leaves the spaces already at `out` standing as its right padding, which is
    // why callers fill the buffer with spaces first.
    if (text.size() <= width) {
        std::memcpy(out, text.constData(), size_t(text.size()));
    } else {
        // The cut can come out shorter than the width: two 2-byte letters in a 3-byte field give 2
        // bytes, and the third byte stays a space.
        const QByteArray cut = Utf8CutBytes(text, width);
        std::memcpy(out, cut.constData(), size_t(cut.size()));
    }
}

// A field as a substring of the record; bytes beyond the end leave it short or empty.
QByteArray Slice(const char* data, qsizetype size, int offset, int width) {
    // Returning here keeps size - offset below positive. With a 210-byte record, 13X at 204 gets
    // min(15, 6) = 6 bytes.
    if (offset >= size)
        return QByteArray();
    return QByteArray(data + offset, int(std::min<qsizetype>(width, size - offset)));
}

// Records and the header are both fixed-width fields at byte offsets, described by a table.
template <class Rec, class Defs> Rec FieldsFromText(const QByteArray& bytes, const Defs& defs) {
    Rec rec;
    for (const auto& f : defs)
        rec.*f.member = Slice(bytes.constData(), bytes.size(), f.offset, f.width);
    return rec;
}

// Fills the 219 bytes at `out` (already spaces).
template <class Rec, class Defs> void PutFields(char* out, const Rec& rec, const Defs& defs) {
    for (const auto& f : defs)
        PutFitted(out + f.offset, rec.*f.member, f.width);
}

template <class Rec, class Defs> QByteArray FieldsToText(const Rec& rec, const Defs& defs) {
    QByteArray out(StationTxtRecordSize, ' ');
    PutFields(out.data(), rec, defs);
    return out;
}
} // namespace

QByteArray FitFieldLeft(const QByteArray& text, int width) {
    return Utf8FitLeft(text, width);
}

StationRecord StationRecordFromText(const QByteArray& bytes) {
    return FieldsFromText<StationRecord>(bytes, StationRecordFields());
}

QByteArray StationRecordToText(const StationRecord& rec) {
    return FieldsToText(rec, StationRecordFields());
}

StationFileHeader StationHeaderFromText(const QByteArray& bytes) {
    return FieldsFromText<StationFileHeader>(bytes, StationHeaderFields());
}

QByteArray StationHeaderToText(const StationFileHeader& header) {
    return FieldsToText(header, StationHeaderFields());
}

// One slot more than the stations, for the header. H09 is written as the header holds it, not
// counted from the list.
QByteArray StationFileToText(const StationFile& file) {
    QByteArray out(qsizetype(StationTxtRecordSize) * (file.stations.size() + 1), ' ');
    char* p = out.data();
    PutFields(p, file.header, StationHeaderFields());
    for (const StationRecord& rec : file.stations) {
        p += StationTxtRecordSize;
        PutFields(p, rec, StationRecordFields());
    }
    return out;
}

namespace {
// Station files repeat most of their column values (codes, dates, blank fields). Recent values of
// each column are kept, and an equal field shares one of them instead of a fresh allocation.
class ColumnValues {
public:
    // Looks through the last four distinct values of the column; a hit returns a QByteArray
    // sharing the stored bytes. The slots start empty and so cannot match a field of one byte or
    // more.
    QByteArray Take(const char* data, int width) {
        for (const QByteArray& v : recent_)
            if (v.size() == width && std::memcmp(v.constData(), data, size_t(width)) == 0)
                return v;
        QByteArray v(data, width);
        // Slots are replaced in turn, whatever their recent use: the fifth distinct value
        // overwrites the first.
        recent_[next_] = v;
        next_ = (next_ + 1) % int(recent_.size());
        return v;
    }

private:
    std::array<QByteArray, 4> recent_;
    int next_ = 0;
};
} // namespace

bool StationFileFromText(const QByteArray& bytes, StationFile& file) {
    const qsizetype size = bytes.size();
    // Tested before Clear(), so a wrong size leaves `file` untouched. It also guarantees that the
    // unchecked offsets below stay inside `bytes`.
    if (size < StationTxtRecordSize || size % StationTxtRecordSize != 0)
        return false;
    file.Clear();
    const char* data = bytes.constData();
    for (const StationHeaderFieldDef& f : StationHeaderFields())
        file.header.*f.member = QByteArray(data + f.offset, f.width);
    // The header takes one slot: 657 bytes are 3 slots and give 2 stations, and 219 bytes give an
    // empty list.
    const qsizetype count = size / StationTxtRecordSize - 1;
    file.stations.resize(count);
    const auto& fields = StationRecordFields();
    // One cache per table row, indexed by the row number, so this size must follow the table's.
    std::array<ColumnValues, 28> columns;
    for (qsizetype n = 0; n < count; n++) {
        const char* rec = data + StationTxtRecordSize * (n + 1);
        StationRecord& r = file.stations[n];
        for (size_t i = 0; i < fields.size(); i++)
            r.*fields[i].member = columns[i].Take(rec + fields[i].offset, fields[i].width);
    }
    return true;
}

Result LoadStationFile(const QString& path, StationFile& file) {
    if (!QFileInfo::exists(path))
        return Result::Fail(tr_("Файл не найден: ") + path);
    // The whole file is the data: a line-feed byte inside a field is a byte of that field.
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes, kDataFileLimit))
        return Result::Fail(tr_("Не удалось открыть файл: ") + path);
    // Parsed into a local and moved over only on success, so the caller's data survives a failure.
    StationFile parsed;
    if (!StationFileFromText(bytes, parsed))
        return Result::Fail(tr_("Некорректный размер файла. Должен быть кратен 219 байт."));
    file = std::move(parsed);
    return Result::Ok();
}

Result SaveStationFile(const QString& path, const StationFile& file) {
    const Result saved = SaveFileAtomic(path, StationFileToText(file));
    if (!saved)
        return Result::Fail(tr_("Error cant open file to write: ") + path + u'\n' + saved.Reason());
    return Result::Ok();
}

Result StationTextReader::Open(const QString& path) {
    if (!QFileInfo::exists(path))
        return Result::Fail(tr_("Файл не найден: ") + path);
    file_.setFileName(path);
    if (!OpenRegularFile(file_))
        return Result::Fail(tr_("Не удалось открыть файл: ") + path);
    const qint64 size = file_.size();
    if (size < StationTxtRecordSize || size % StationTxtRecordSize != 0)
        return Result::Fail(tr_("Некорректный размер файла. Должен быть кратен 219 байт."));
    const QByteArray head = file_.read(StationTxtRecordSize);
    if (head.size() != StationTxtRecordSize)
        return Result::Fail(tr_("Не удалось открыть файл: ") + path);
    header_ = StationHeaderFromText(head);
    // Set only after the header has been read, which leaves the file position at the first record,
    // where Next() goes on reading.
    count_ = size / StationTxtRecordSize - 1;
    taken_ = inPiece_ = next_ = 0;
    failed_ = false;
    return Result::Ok();
}

bool StationTextReader::Next(StationRecord& rec) {
    if (taken_ >= count_ || failed_)
        return false;
    // Both are 0 after Open(), so the first call reads a piece too.
    if (next_ == inPiece_) {
        constexpr qsizetype kPiece = 4096;
        // The last piece is smaller: 10,000 records are read as 4096, 4096 and 1808.
        const qsizetype want = std::min(kPiece, count_ - taken_);
        if (piece_.size() < want * StationTxtRecordSize)
            piece_.resize(kPiece * StationTxtRecordSize);
        const qint64 read = file_.read(piece_.data(), want * StationTxtRecordSize);
        // A short read, as when the file shrank after Open(), drops the whole piece. The flag
        // makes later calls return false as well, and `rec` is left unchanged.
        if (read != want * StationTxtRecordSize) {
            failed_ = true;
            return false;
        }
        inPiece_ = want;
        next_ = 0;
    }
    const char* data = piece_.constData() + next_ * StationTxtRecordSize;
    // The record's own buffers are filled again: no allocation per field and record.
    for (const StationFieldDef& f : StationRecordFields()) {
        // If the caller kept a copy of the previous record, resize() and data() detach from it
        // first, so the copy keeps its bytes.
        QByteArray& field = rec.*f.member;
        field.resize(f.width);
        std::memcpy(field.data(), data + f.offset, size_t(f.width));
    }
    ++next_;
    ++taken_;
    return true;
}

} // namespace msstation
