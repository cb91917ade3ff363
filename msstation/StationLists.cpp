/*
 * Turns fixed-width station files into list items and table text, and copies, checks, extends or
 * deletes the files behind those lists. A text file is a header record followed by station records
 * of the same length, so record n starts at (n + 1) record lengths and a header alone means no
 * stations. Items keep their file and record number, which lets ListRecordOfRow lead from a table
 * row back to the bytes on disk. Adding stations runs in a fixed order: the chosen file is checked
 * or converted in full, the target is examined, and only then does AppendToStationFile write. File
 * operations report failure through a Result carrying display text, while the list readers simply
 * add fewer items.
 */
#include "msstation/StationLists.h"

#include "base/Format.h"
#include "base/Program.h"
#include "base/SaveFile.h"
#include "base/Scan.h"
#include "base/Text.h"
#include "msstation/StationConvert.h"
#include "msstation/StationFile.h"
#include "msstation/StationJson.h"
#include "msstation/StationRecordOps.h"
#include "msstation/StationXlsx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

using namespace base;

namespace msstation {

QString RefListFolderPath() {
    return AppendFileName(ProgramFolder(), QStringLiteral("Stations/RefList/"));
}
QString TestListFolderPath() {
    return AppendFileName(ProgramFolder(), QStringLiteral("Stations/TestList/"));
}
// Plain concatenation, so the folder must end in a separator: "RefList" without one would give
// "RefListstations.txt".
QString ListWorkingFile(const QString& listFolder) {
    return listFolder + QStringLiteral("stations.txt");
}

namespace {
// The fields a list row shows, sliced straight from the record: a list of 100,000 stations must not
// split every record into all of its fields.
struct ItemFields {
    const StationFieldDef *f4A, *f4B, *f4C, *f1A, *f1Y, *f9A, *f9Y, *f4D;
};

// The field table is searched by code once, on the first call, and the pointers are reused for
// each later record. The codes stand in the order of the members of ItemFields, because the
// initialisation goes by position.
const ItemFields& ListedFields() {
    static const ItemFields f{FindStationField("4A"), FindStationField("4B"), FindStationField("4C"),
                              FindStationField("1A"), FindStationField("1Y"), FindStationField("9A"),
                              FindStationField("9Y"), FindStationField("4D")};
    return f;
}

// Takes exactly the field's width in bytes and checks no bounds, so `record` must point at a
// complete record.
QByteArray Cut(const char* record, const StationFieldDef* f) {
    return QByteArray(record + f->offset, f->width);
}

// Shared by the single-record and bulk paths. It reads by offset without looking for a terminator,
// so `record` may point into the middle of a larger buffer, but a full record must follow it.
void FillStationItem(const char* record, bool isRef, const QString& file, int index, StationItem& item) {
    const ItemFields& f = ListedFields();
    item.name = TrimBoth(QString::fromUtf8(Cut(record, f.f4A)));
    // The position comes back as a point with longitude in x and latitude in y.
    const QPointF pos = HcmToLonLat(Cut(record, f.f4C));
    item.lon = pos.x();
    item.lat = pos.y();
    item.txFreqMHz = FreqToMHz(Cut(record, f.f1A));
    item.rxFreqMHz = FreqToMHz(Cut(record, f.f1Y));
    item.azimuth = ScanDouble(Cut(record, f.f9A));
    item.antHeight = ScanDouble(Cut(record, f.f9Y));
    item.radiusKm = ScanDouble(Cut(record, f.f4D));
    item.isRef = isRef;
    item.file = file;
    item.country = QString::fromUtf8(Cut(record, f.f4B));
    item.index = index;
}
} // namespace

bool MakeStationItem(const QByteArray& record, bool isRef, const QString& file, int index, StationItem& out) {
    // This size check is what makes the unchecked slicing in FillStationItem valid. On failure
    // `out` keeps its former value.
    if (record.size() != StationTxtRecordSize)
        return false;
    StationItem item;
    FillStationItem(record.constData(), isRef, file, index, item);
    out = item;
    return true;
}

// `fromRecord` counts stations, not the header, and a negative value means from the start. Items
// already in the list stay, and the new ones go after them.
void AddStationItems(QList<StationItem>& items, const QString& file, bool isRef, int fromRecord) {
    // One read of the records asked for: a list of thousands must not reread the file per record,
    // and records appended to a large file are read without the ones before them.
    QFile f(file);
    if (!OpenRegularFile(f))
        return;
    const qint64 size = f.size();
    if (size % StationTxtRecordSize != 0)
        return;
    // One record is the header. With 219-byte records, 876 bytes give 4 - 1 = 3 stations; an empty
    // file passes the size test above but gives -1, which the next check turns away.
    const int count = int(size / StationTxtRecordSize) - 1;
    const int from = std::max(fromRecord, 0);
    // The extra 1 steps over the header: starting from station 2 seeks to 219 * 3 = 657.
    if (from >= count || !f.seek(qint64(StationTxtRecordSize) * (from + 1)))
        return;
    items.reserve(items.size() + (count - from));
    // Read in pieces into one buffer: a file of 100,000 records is never held whole.
    constexpr int kPiece = 4096;
    // Left uninitialised because only bytes that a read has just filled are looked at.
    QByteArray bytes(qsizetype(StationTxtRecordSize) * kPiece, Qt::Uninitialized);
    for (int at = from; at < count;) {
        const qint64 want = qint64(StationTxtRecordSize) * std::min(kPiece, count - at);
        const qint64 read = f.read(bytes.data(), want);
        // A failed read counts as no records, and a short one yields just its whole records, so a
        // partial record never becomes an item.
        const int got = read > 0 ? int(read / StationTxtRecordSize) : 0;
        for (int i = 0; i < got; ++i) {
            StationItem item;
            // The index is the position in the file, not in this read, so it stays right when
            // reading starts at a later record.
            FillStationItem(bytes.constData() + qsizetype(StationTxtRecordSize) * i, isRef, file, at + i,
                            item);
            items.append(std::move(item));
        }
        // Ends the loop on a failed or short read, which might otherwise repeat without progress.
        // Items appended before that stay in the list.
        if (read != want)
            return;
        at += got;
    }
}

QList<StationItem> BuildStationItems(const QStringList& refFiles, const QStringList& testFiles) {
    QList<StationItem> items;
    for (const QString& f : refFiles)
        AddStationItems(items, f, true);
    for (const QString& f : testFiles)
        AddStationItems(items, f, false);
    return items;
}

// The order must match the cases of StationListCell and the entries of StationListWidths, and the
// length must equal kStationListColumns.
const QStringList& StationListHeaders() {
    static const QStringList headers = {QStringLiteral("№"),
                                        QStringLiteral("Station name"),
                                        QStringLiteral("Coordinates"),
                                        QStringLiteral("Country"),
                                        QStringLiteral("Tx freq [MHz]"),
                                        QStringLiteral("Rx freq [MHz]"),
                                        QStringLiteral("Azimuth [grad]"),
                                        QStringLiteral("Ant. height [m]"),
                                        QStringLiteral("Radius [km]")};
    return headers;
}

const QList<int>& StationListWidths() {
    static const QList<int> widths = {20, 120, 120, 30, 40, 40, 40, 40, 40};
    return widths;
}

QString StationCoordinatesText(double lon, double lat) {
    QString hcm = QString::fromLatin1(LonLatToHcm(lon, lat));
    // The longitude part DDDEMMSS takes eight characters, so the blank goes in at index 8, before
    // the latitude. The guard matters because QString::insert past the end would pad a shorter
    // text with blanks.
    if (hcm.size() >= 8)
        hcm.insert(8, u' ');
    return FormatFixed(lon, 6) + QStringLiteral("   ") + FormatFixed(lat, 6) + QStringLiteral("\t\t") + hcm;
}

QString StationListCell(const StationItem& item, int number, int column) {
    // A frequency of zero or less gives an empty cell, whereas azimuth, height and radius show
    // their zero.
    auto freq = [](double f) { return f > 0 ? FormatDouble(f) : QString(); };
    switch (column) {
    case 0:
        return QString::number(number);
    case 1:
        return item.name;
    case 2:
        return StationCoordinatesText(item.lon, item.lat);
    case 3:
        return item.country;
    case 4:
        return freq(item.txFreqMHz);
    case 5:
        return freq(item.rxFreqMHz);
    case 6:
        return FormatDouble(item.azimuth);
    case 7:
        return FormatDouble(item.antHeight);
    case 8:
        return FormatDouble(item.radiusKm);
    default:
        return {};
    }
}

QStringList StationListRow(const StationItem& item, int number) {
    QStringList cells;
    for (int c = 0; c < kStationListColumns; ++c)
        cells << StationListCell(item, number, c);
    return cells;
}

// Canonical paths resolve links and dot segments, but Qt returns an empty one for a file that does
// not exist. If either is empty, the absolute paths are compared as text instead, so a file yet to
// be created can still be matched: "x/../a.txt" equals "a.txt".
bool SameFilePath(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(QDir::current().absoluteFilePath(a)) ==
           QDir::cleanPath(QDir::current().absoluteFilePath(b));
}

int ListRecordOfRow(const QList<StationItem>& items, bool isRef, int row, const QString& stationsTxt) {
    if (row < 0)
        return -1;
    int r = 0;
    for (const StationItem& item : items) {
        if (item.isRef != isRef)
            continue;
        // Only items of the wanted list advance the counter. With two Reference items followed by
        // Test items A and B, Test row 1 is B. The search ends at that row even if it belongs to
        // another file, because no later item can stand for the same row.
        if (r++ == row)
            return SameFilePath(item.file, stationsTxt) ? item.index : -1;
    }
    return -1;
}

// Only the part after the last dot counts, so "a.json.txt" is Text, as is a name with no
// extension.
StationFileForm StationFileFormOf(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == QLatin1String("JSON"))
        return StationFileForm::Json;
    if (ext == QLatin1String("XLSX"))
        return StationFileForm::Xlsx;
    return StationFileForm::Text;
}

QString PathWithFilterExtension(const QString& path, const QString& filter) {
    // Whatever follows the last dot counts as an extension, so "plan.v2" is returned unchanged.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    // The lookahead wants a separator or the end after the extension. "*.*" therefore never
    // matches, nor does "*.tar.gz", where a dot follows "tar"; the path then stays without an
    // extension.
    static const QRegularExpression firstMask(QStringLiteral("\\*\\.([A-Za-z0-9_]+)(?=[\\s;,)]|$)"));
    const QRegularExpressionMatch m = firstMask.match(filter);
    if (!m.hasMatch())
        return path;
    return path + u'.' + m.captured(1);
}

QString StationTextFileProblem(const QString& path) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read file: ") + path +
               (f.errorString().isEmpty() ? QString() : QStringLiteral("\n") + f.errorString());
    const qint64 size = f.size();
    // Tested on its own because zero is a multiple of the record size and would pass the next
    // check. A file holding just a header passes both, so callers that need stations must count
    // them.
    if (size == 0)
        return QStringLiteral("The file is empty: ") + path;
    if (size % StationTxtRecordSize != 0)
        return QStringLiteral("The file is not a station file: ") + path + QStringLiteral("\nIts size of ") +
               QString::number(size) + QStringLiteral(" bytes is not a multiple of ") +
               QString::number(StationTxtRecordSize) + QStringLiteral(" bytes.");
    return {};
}

QString FolderOfFile(const QString& path) {
    return QFileInfo(path).absolutePath();
}

Result CopyStationFileBytes(const QString& from, const QString& to) {
    // Also catches two different spellings of, or links to, one existing file.
    if (SameFilePath(from, to))
        return Result::Fail(QStringLiteral("A file cannot be copied onto itself: ") + to);
    QFile source(from);
    if (const Result opened = OpenRegularFile(source, QIODevice::Unbuffered); !opened)
        return Result::Fail(QStringLiteral("Cannot read file: ") + from + QStringLiteral("\n") +
                            opened.Reason());
    // Copied file to file: a list of 100,000 stations is not held in memory on its way.
    const qint64 size = source.size();
    // The copy reads through the source's descriptor, so `source` must stay open until this call
    // returns. The contents are not checked here; CheckStationTextFile does that.
    const Result saved =
        SaveFileAtomicWith(to, [&](int fd) { return CopyFileBytes(source.handle(), 0, size, fd); });
    if (!saved)
        return Result::Fail(QStringLiteral("Cannot write file: ") + to + QStringLiteral("\n") +
                            saved.Reason());
    return Result::Ok();
}

namespace {
constexpr int R = StationTxtRecordSize;

QString NotAStationFileText(const QString& path) {
    return QStringLiteral("The file is not a station file: ") + path;
}

// No station text holds a control character other than the tab: a line break, a NUL or the bytes of
// a packed file mean the bytes are no station's. The first such byte, or -1.
qsizetype FirstControlByte(const char* bytes, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and fall below 0x20, so
        // accented letters would be taken for control bytes.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return i;
    }
    return -1;
}

QString ByteText(char c) {
    // Going through unsigned char keeps a high byte to two digits instead of a sign-extended
    // number; a line feed reads "0x0A".
    return QStringLiteral("0x") +
           QString::number(uint(static_cast<unsigned char>(c)), 16).rightJustified(2, u'0').toUpper();
}

// Why a header (`station` < 0) or station `station` (from 1) of 219 bytes is no station's; empty
// when it is.
QString RecordProblem(const char* bytes, int station) {
    // Only the first offending byte is reported; its offset within the record then picks the field
    // to name.
    const qsizetype at = FirstControlByte(bytes, R);
    if (at < 0)
        return {};
    QString field;
    // Header and stations have separate field tables, so the same offset may belong to differently
    // coded fields.
    if (station < 0) {
        for (const StationHeaderFieldDef& f : StationHeaderFields())
            if (at >= f.offset && at < f.offset + f.width)
                field = QString::fromLatin1(f.code);
    } else {
        for (const StationFieldDef& f : StationRecordFields())
            if (at >= f.offset && at < f.offset + f.width)
                field = QString::fromLatin1(f.code);
    }
    const QString where =
        station < 0 ? QStringLiteral("Its header") : QStringLiteral("Its station %1").arg(station);
    return where +
           QStringLiteral(" holds a byte that is not text (%1 in field %2).").arg(ByteText(bytes[at]), field);
}

// The records of a text station file, checked before anything is written: the file is left open
// for the copy, so the bytes checked are the bytes appended.
Result CheckTextStations(const QString& path, QFile& file, qsizetype& count) {
    // Settles readability and size first, so the division below leaves no remainder and the count
    // cannot fall below zero for the size tested. A file with only a header succeeds with a count
    // of 0.
    if (const QString problem = StationTextFileProblem(path); !problem.isEmpty())
        return Result::Fail(problem);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Result::Fail(QStringLiteral("Cannot read file: ") + path + u'\n' + file.errorString());
    const qint64 size = file.size();
    count = qsizetype(size / R - 1);
    // In pieces: a list of 100,000 stations is not held whole to be checked.
    constexpr qint64 kPiece = qint64(R) * 4096;
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        const qint64 want = std::min(kPiece, size - at);
        // A short read is a failure here, unlike in AddStationItems: unchecked bytes must not go
        // on to be appended.
        if (file.read(piece.data(), want) != want)
            return Result::Fail(QStringLiteral("Cannot read file: ") + path + u'\n' + file.errorString());
        for (qint64 r = 0; r < want; r += R) {
            // The second record of the second piece gives (897024 + 219) / 219 = 4097. Record 0 is
            // passed on as -1 so that the message speaks of the header.
            const int station = int((at + r) / R); // 0 is the header
            if (const QString why = RecordProblem(piece.constData() + r, station == 0 ? -1 : station);
                !why.isEmpty())
                return Result::Fail(NotAStationFileText(path) + u'\n' + why);
        }
        at += want;
    }
    return Result::Ok();
}

// The records of a JSON or workbook station file as Open writes them into stations.txt.
Result ConvertedStations(const QString& path, StationFileForm form, QByteArray& records) {
    StationFile file;
    if (form == StationFileForm::Json) {
        if (const Result r = LoadStationFileJson(path, file); !r)
            return Result::Fail(QStringLiteral("The file does not convert to a station file: ") + path +
                                u'\n' + r.Reason());
    } else if (const Result r = LoadStationFileXlsx(path, file); !r) {
        return r; // it names the file
    }
    records.reserve(qsizetype(R) * file.stations.size());
    for (qsizetype i = 0; i < file.stations.size(); ++i) {
        const StationRecord& s = file.stations[i];
        // An object of other members than a station's gives a record of no field at all.
        const bool none = std::all_of(StationRecordFields().cbegin(), StationRecordFields().cend(),
                                      [&](const StationFieldDef& f) { return (s.*f.member).isEmpty(); });
        if (none)
            return Result::Fail(
                NotAStationFileText(path) + u'\n' +
                QStringLiteral("Its station %1 holds none of the station fields.").arg(i + 1));
        // The two forms use different text writers: JSON fields go through StationRecordToText,
        // workbook fields through the right-justifying one.
        const QByteArray bytes =
            form == StationFileForm::Json ? StationRecordToText(s) : StationRecordToTextRightJustified(s);
        // Checked after conversion, since JSON strings and workbook cells can hold line breaks
        // that would end up inside the record.
        if (const QString why = RecordProblem(bytes.constData(), int(i + 1)); !why.isEmpty())
            return Result::Fail(NotAStationFileText(path) + u'\n' + why);
        // Records are joined without a header, which is why AddStationsFromFile counts them by
        // plain division.
        records += bytes;
    }
    return Result::Ok();
}
} // namespace

Result CheckStationTextFile(const QString& path) {
    // Only the verdict is wanted: the opened file closes on return and the count is dropped, so a
    // file without stations is still Ok.
    QFile file;
    qsizetype count = 0;
    return CheckTextStations(path, file, count);
}

Result AddStationsFromFile(const QString& chosen, const QString& stationsTxt) {
    const StationFileForm form = StationFileFormOf(chosen);
    const QFileInfo info(chosen);
    if (!info.isFile())
        return Result::Fail(QStringLiteral("Cannot read file: ") + chosen + u'\n' +
                            SystemErrorText(info.isDir() ? EISDIR : ENOENT));
    // Declared out here so that the checked file is still open when the append callback copies
    // from its descriptor.
    QFile textSource;
    qsizetype count = 0;
    QByteArray converted;
    if (form == StationFileForm::Text) {
        if (const Result checked = CheckTextStations(chosen, textSource, count); !checked)
            return checked;
    } else {
        if (const Result read = ConvertedStations(chosen, form, converted); !read)
            return read;
        count = converted.size() / R;
    }
    if (count == 0)
        return Result::Fail(QStringLiteral("The file holds no stations: ") + chosen);

    // The list's own file, told with its name before anything is written.
    if (QFileInfo::exists(stationsTxt)) {
        if (QFileInfo(stationsTxt).isDir())
            return Result::Fail(QStringLiteral("Cannot write file: ") + stationsTxt + u'\n' +
                                SystemErrorText(EISDIR));
        QFile old(stationsTxt);
        if (!old.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return Result::Fail(QStringLiteral("Cannot read file: ") + stationsTxt + u'\n' +
                                old.errorString());
        // AppendToStationFile refuses such a size too, but with an empty reason, so the
        // explanation has to be made here. An empty file passes, as 0 is a multiple, and is given
        // a blank header by that call.
        if (const qint64 oldSize = old.size(); oldSize % R != 0)
            return Result::Fail(
                QStringLiteral("No stations were added: the list's file is not a station file: ") +
                stationsTxt + QStringLiteral("\nIts size of ") + QString::number(oldSize) +
                QStringLiteral(" bytes is not a multiple of ") + QString::number(R) +
                QStringLiteral(" bytes."));
    }
    const Result saved = AppendToStationFile(stationsTxt, [&](int fd) {
        // Starts one record in, so the source's header does not become a station in the list. A
        // 876-byte source has a count of 3 and gives 657 bytes from offset 219. Converted records
        // have no header and are written whole.
        if (form == StationFileForm::Text)
            return CopyFileBytes(textSource.handle(), R, qint64(R) * count, fd);
        return WriteAllTo(fd, converted.constData(), converted.size());
    });
    if (!saved)
        return Result::Fail(QStringLiteral("Cannot write file: ") + stationsTxt + u'\n' + saved.Reason());
    return Result::Ok();
}

Result DeleteListFile(const QString& stationsTxt) {
    QFileInfo info(stationsTxt);
    // exists() follows links and is false for a link whose target is gone. The second test lets
    // such a link reach remove(), which deletes the link itself.
    if (!info.exists() && !info.isSymLink())
        return Result::Ok();
    QFile f(stationsTxt);
    if (f.remove())
        return Result::Ok();
    return Result::Fail(QStringLiteral("Cannot delete file: ") + stationsTxt + QStringLiteral("\n") +
                        f.errorString());
}

} // namespace msstation
