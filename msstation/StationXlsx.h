#pragma once
// The station file as a workbook a person can read and edit: the 14 header fields as labelled
// rows, a row of column codes, then one row per station with the composite fields split.
#include "msstation/StationFile.h"

#include <QString>

namespace msstation {

// "DDMMYYYY" (after trimming) to "DD.MM.YYYY"; anything else to "".
QString FormatStationDate(const QByteArray& field);

// The text cut to `width` bytes (at a character boundary) when longer, else padded with spaces on
// the left to exactly `width` bytes.
QByteArray FitFieldRight(const QByteArray& text, int width);

// The rows of the workbook (header rows, code row, station rows), as handed to WriteTableXlsx.
QList<QStringList> StationFileXlsxRows(const StationFile& file);

// Writes the workbook; fails with the reason when it could not be written (the old file then stays
// as it was).
base::Result WriteStationFileXlsx(const QString& xlsxPath, const StationFile& file);

// The same workbook written from a text station file as it is read, row by row, so a list of
// 100,000 stations is never held whole. A `progress` steps as the JSON writer's does; a cancel
// there stops the save and leaves any old file as it was.
class StationTextReader;

} // namespace msstation

namespace base {
class Progress;
}

namespace msstation {

base::Result WriteStationFileXlsx(const QString& xlsxPath, StationTextReader& reader,
                                  base::Progress* progress = nullptr);

// The station file held by the active sheet of a workbook: "There is no excel file" when there is
// none, "Error while open excel file" with the path and the reader's reason on the next line when
// it cannot be read ("<path>: <reason>", or the reason alone when it names the file).
base::Result LoadStationFileXlsx(const QString& xlsxPath, StationFile& file);
// One record's 219 bytes with every field right-justified, as the conversion below writes it.
QByteArray StationRecordToTextRightJustified(const StationRecord& rec);
// The text form with every field right-justified, as a workbook's fields come back; a failed write
// leaves the old file and gives "Не удалось открыть файл для записи: " + path.
base::Result SaveStationFileRightJustified(const QString& txtPath, const StationFile& file);
// The reading half without boxes or files: the station file held by an open sheet.

} // namespace msstation

namespace base {
class XlsxSheet;
}

namespace msstation {

StationFile StationFileFromXlsxSheet(const base::XlsxSheet& sheet);
// The text of a cell as the conversion reads it: a number as TableNumberText gives it.
QString StationXlsxCellText(const base::XlsxSheet& sheet, int row, int col);

} // namespace msstation
