/*
 * Turns a station file into workbook rows and back. On the way out HeadRows gives 14 header rows
 * and a code row, and StationRow gives one row of 31 cells per station; a TableXlsxStream writes
 * them from a StationFile or straight from a StationTextReader. On the way in, cells are found
 * purely by position, so row order, column order and the split of composite fields must stay the
 * same in both directions. Field widths are applied last, when the right-justified text is built.
 */
#include "msstation/StationXlsx.h"
#include "base/Tr.h"

#include "base/Progress.h"
#include "base/SaveFile.h"
#include "base/Text.h"
#include "base/XlsxReader.h"
#include "base/XlsxWriter.h"
#include "msstation/StationJson.h"
#include "msstation/TableExport.h"

#include <QFileInfo>

#include <cerrno>

using namespace base;

namespace msstation {

namespace {

// Parallel to StationHeaderFields(): HeadRows uses one index for both, so the order and the count
// of 14 must match that table.
const char* const kHeaderNames[14] = {
    "File number on media",
    "File contents",
    "File contents code",
    "Originating Country",
    "E-mail address",
    "Phone",
    "Telefax",
    "Name of responsible person",
    "Number of records",
    "Writing date",
    "Destination country",
    "Unique file number",
    "File version",
    "Reserved for future use",
};

// These follow the cell order of StationRow and the t[] indexes in StationFileFromXlsxSheet; a
// column moved in one place must move in all three.
const char* const kColumnCodes[31] = {
    "1A1", "1A2", "1Z", "6A", "6B", "6Z", "10Z", "2C",  "4A",  "4B",  "4C1", "4C2", "4D", "4Z", "7A",  "8B1",
    "8B2", "9A",  "9B", "9D", "9G", "9Y", "9XH", "9XV", "1Y1", "1Y2", "13Z", "13Y", "2W", "2Z", "13X",
};

QString Trimmed(const QByteArray& field) {
    return TrimBoth(QString::fromUtf8(field));
}
// Keeps blanks, unlike Trimmed. It serves the split fields, where a blank holds a position: a 1A
// ending in a blank gives a second cell of one blank, not an empty one.
QString Raw(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

// Composite fields are cut by bytes: 1A and 1Y into all but the last byte and the last byte, 4C
// into bytes 0-7 and 8-14. So a 1A of "1234T" fills two cells, "1234" and "T". The size tests
// cover an empty field, which gives two empty cells.
QStringList StationRow(const StationRecord& s) {
    return {
        Raw(s.f1A.left(std::max<qsizetype>(0, s.f1A.size() - 1))),
        Raw(s.f1A.right(s.f1A.isEmpty() ? 0 : 1)),
        Trimmed(s.f1Z),
        Trimmed(s.f6A),
        Trimmed(s.f6B),
        Trimmed(s.f6Z),
        Trimmed(s.f10Z),
        FormatStationDate(s.f2C),
        Trimmed(s.f4A),
        Trimmed(s.f4B),
        Raw(s.f4C.left(8)),
        Raw(s.f4C.mid(8, 7)),
        Trimmed(s.f4D),
        Trimmed(s.f4Z),
        Trimmed(s.f7A),
        Trimmed(s.f8B1),
        Trimmed(s.f8B2),
        Trimmed(s.f9A),
        Trimmed(s.f9B),
        Trimmed(s.f9D),
        Trimmed(s.f9G),
        Trimmed(s.f9Y),
        Trimmed(s.f9XH),
        Trimmed(s.f9XV),
        Raw(s.f1Y.left(std::max<qsizetype>(0, s.f1Y.size() - 1))),
        Raw(s.f1Y.right(s.f1Y.isEmpty() ? 0 : 1)),
        Trimmed(s.f13Z),
        Trimmed(s.f13Y),
        TrimBoth(FormatStationDate(s.f2W)),
        FormatStationDate(s.f2Z),
        Trimmed(s.f13X),
    };
}

// Undoes FormatStationDate: "31.01.2025" becomes "31012025". Text without dots passes unchanged.
QByteArray WithoutDots(const QString& text) {
    return text.toUtf8().replace('.', QByteArray());
}

} // namespace

// Only the length is tested, not the characters: "31012025" gives "31.01.2025", and an empty field
// gives an empty cell. With two dots the result is not a plain number to ScanTableNumber, so it is
// stored as a text cell.
QString FormatStationDate(const QByteArray& field) {
    const QByteArray t = TrimBoth(field);
    if (t.size() != 8)
        return QString();
    return QString::fromUtf8(field.left(2) + '.' + field.mid(2, 2) + '.' + field.mid(4, 4));
}

QByteArray FitFieldRight(const QByteArray& text, int width) {
    return Utf8FitRight(text, width);
}

namespace {
// The 14 labelled header rows, then the row of column codes.
QList<QStringList> HeadRows(const StationFileHeader& header) {
    // The value goes in column 1, between code and label, which is where StationFileFromXlsxSheet
    // looks for it. Index 9 is the writing date, the one header field shown with dots.
    QList<QStringList> rows;
    const auto& headerFields = StationHeaderFields();
    for (size_t i = 0; i < headerFields.size(); ++i) {
        const StationHeaderFieldDef& f = headerFields[i];
        const QByteArray& value = header.*f.member;
        rows.append({QString::fromLatin1(f.code), i == 9 ? FormatStationDate(value) : Trimmed(value),
                     QString::fromLatin1(kHeaderNames[i])});
    }
    QStringList codes;
    for (const char* code : kColumnCodes)
        codes << QString::fromLatin1(code);
    rows.append(codes);
    return rows;
}
} // namespace

QList<QStringList> StationFileXlsxRows(const StationFile& file) {
    QList<QStringList> rows = HeadRows(file.header);
    rows.reserve(rows.size() + file.stations.size());
    for (const StationRecord& s : file.stations)
        rows.append(StationRow(s));
    return rows;
}

Result WriteStationFileXlsx(const QString& xlsxPath, const StationFile& file) {
    // With no titles the stream starts at row 0, so the header takes rows 0-13, the codes row 14
    // and the stations start at row 15, as the reading side expects.
    TableXlsxStream table(xlsxPath, QStringList(), true);
    for (const QStringList& row : HeadRows(file.header))
        table.AddRow(row);
    for (const StationRecord& s : file.stations)
        table.AddRow(StationRow(s));
    return table.Save();
}

Result WriteStationFileXlsx(const QString& xlsxPath, StationTextReader& reader, Progress* progress) {
    TableXlsxStream table(xlsxPath, QStringList(), true);
    for (const QStringList& row : HeadRows(reader.Header()))
        table.AddRow(row);
    // Rounded down because the loop steps only after a full group of kStationsPerStep; a shorter
    // last group takes no step.
    if (progress)
        progress->SetTotal(int(reader.Count() / kStationsPerStep));
    StationRecord rec;
    // ok() is tested first, so once the workbook has failed no more stations are read; Save() then
    // returns the outcome.
    for (qsizetype n = 0; table.ok() && reader.Next(rec); ++n) {
        table.AddRow(StationRow(rec));
        // Step() returning true is a cancel. Returning here skips Save().
        if (progress && (n + 1) % kStationsPerStep == 0 && progress->Step())
            return Result::Fail(tr_("The file was not saved: ") + xlsxPath);
    }
    // Next() also returns false when reading fails; without this test a list cut short would be
    // saved as if it were complete.
    if (reader.ReadFailed())
        return Result::Fail(WorkbookFailureText(xlsxPath, SystemErrorText(EIO)));
    return table.Save();
}

// Cells that are missing or not numeric give their displayed text. A number goes through
// TableNumberText so that a narrow format loses nothing: 145.5125 under "0.00" would show 145.51,
// and comes back as "145.5125".
QString StationXlsxCellText(const XlsxSheet& sheet, int row, int col) {
    const XlsxCell* cell = sheet.Cell(row, col);
    if (!cell || cell->type != XlsxCell::Number)
        return sheet.DisplayText(row, col);
    // The writer stores a number only when this gives its text back.
    return TableNumberText(cell->number, sheet.NumberFormatCode(row, col));
}

// The labels and codes in the sheet are not compared with anything; a row inserted above the
// stations shifts what is read. Values are stored at whatever length the cells have, since fitting
// to width is left to the saving step.
StationFile StationFileFromXlsxSheet(const XlsxSheet& sheet) {
    StationFile file;
    const auto& headerFields = StationHeaderFields();
    for (size_t i = 0; i < headerFields.size(); ++i) {
        const QString text = StationXlsxCellText(sheet, int(i), 1);
        file.header.*headerFields[i].member = i == 9 ? WithoutDots(text) : text.toUtf8();
    }
    // Row 15 holds the column codes and is not looked at.
    for (int row = 15;; ++row) {
        // Here rows count from 0, so 15 is the sheet's sixteenth row, just below the codes.
        QStringList t;
        t.reserve(31);
        for (int col = 0; col < 31; ++col)
            t << StationXlsxCellText(sheet, row, col);
        // The list ends at the first row whose 1A and 1Z cells are all empty; rows below such a
        // gap are not read.
        if ((t[0] + t[1] + t[2]).isEmpty())
            break;
        StationRecord s;
        s.f1A = (t[0] + t[1]).toUtf8();
        s.f1Z = t[2].toUtf8();
        s.f6A = t[3].toUtf8();
        s.f6B = t[4].toUtf8();
        s.f6Z = t[5].toUtf8();
        s.f10Z = t[6].toUtf8();
        s.f2C = WithoutDots(t[7]);
        s.f4A = t[8].toUtf8();
        s.f4B = t[9].toUtf8();
        // Joined without padding, so the second part starts at byte 8 only when the first cell has
        // its full 8 bytes.
        s.f4C = (t[10] + t[11]).toUtf8();
        s.f4D = t[12].toUtf8();
        s.f4Z = t[13].toUtf8();
        s.f7A = t[14].toUtf8();
        s.f8B1 = t[15].toUtf8();
        s.f8B2 = t[16].toUtf8();
        s.f9A = t[17].toUtf8();
        s.f9B = t[18].toUtf8();
        s.f9D = t[19].toUtf8();
        s.f9G = t[20].toUtf8();
        s.f9Y = t[21].toUtf8();
        s.f9XH = t[22].toUtf8();
        s.f9XV = t[23].toUtf8();
        s.f1Y = (t[24] + t[25]).toUtf8();
        s.f13Z = t[26].toUtf8();
        s.f13Y = t[27].toUtf8();
        s.f2W = WithoutDots(t[28]);
        s.f2Z = WithoutDots(t[29]);
        s.f13X = t[30].toUtf8();
        file.stations.append(s);
    }
    return file;
}

// `file` is assigned only after the sheet has been read, so a failure leaves the caller's data as
// it was.
Result LoadStationFileXlsx(const QString& xlsxPath, StationFile& file) {
    if (!QFileInfo::exists(xlsxPath))
        return Result::Fail(tr_("There is no excel file"));
    XlsxSheet sheet;
    // The reader's reason (a damaged part, a part that unpacks too large) says what to mend; the
    // file is named once.
    if (const Result read = ReadXlsxActiveSheet(xlsxPath, sheet); !read)
        return Result::Fail(tr_("Error while open excel file") + u'\n' +
                            (read.Reason().contains(xlsxPath)
                                 ? read.Reason()
                                 : xlsxPath + QStringLiteral(": ") + read.Reason()));
    file = StationFileFromXlsxSheet(sheet);
    return Result::Ok();
}

// Fields are laid end to end in StationRecordFields() order with no separators. Each must come out
// at exactly its width, or every later field would shift.
QByteArray StationRecordToTextRightJustified(const StationRecord& rec) {
    QByteArray bytes;
    bytes.reserve(StationTxtRecordSize);
    for (const StationFieldDef& f : StationRecordFields())
        bytes += FitFieldRight(rec.*f.member, f.width);
    return bytes;
}

// The header takes the space of one record, hence 1 + the station count: two stations reserve 3 *
// 219 = 657 bytes. Everything is built in memory before the file is touched.
Result SaveStationFileRightJustified(const QString& txtPath, const StationFile& file) {
    QByteArray bytes;
    bytes.reserve(StationTxtRecordSize * (1 + file.stations.size()));
    for (const StationHeaderFieldDef& f : StationHeaderFields())
        bytes += FitFieldRight(file.header.*f.member, f.width);
    for (const StationRecord& s : file.stations)
        bytes += StationRecordToTextRightJustified(s);
    const Result saved = SaveFileAtomic(txtPath, bytes);
    if (!saved)
        return Result::Fail(tr_("Не удалось открыть файл для записи: ") + txtPath + u'\n' + saved.Reason());
    return Result::Ok();
}

} // namespace msstation
