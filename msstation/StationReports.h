#pragma once
// The station-file operations as the windows run them: the file code's results shown the way the
// user knows them, on standard output (the readers' diagnostics) or in a message box.
#include "msstation/StationFile.h"
#include "msstation/StationLists.h"

#include "base/Progress.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace msstation {

// Writes a line to the program's standard output.
void StationStdout(const QString& text);

// Reads a text station file. On failure prints the reason, leaves `file` as it was and fails with
// the same text.
base::Result ReadStationFile(const QString& path, StationFile& file);
// Writes a text station file atomically; a failure is shown in a box.
bool WriteStationFile(const QString& path, const StationFile& file);

// The JSON form. Writing prints "JSON saved to: " + path once the file is really written, the
// reason when it could not be; reading prints the reason of a failure.
bool WriteStationFileJson(const QString& path, const StationFile& file);
bool ReadStationFileJson(const QString& path, StationFile& file);
// Text form -> JSON form; false, writing nothing, when the text file cannot be read. The file is
// converted as it is read; `progress` (optional) steps through it (StationJson.h).
bool ConvertStationTxtToJson(const QString& txtPath, const QString& jsonPath,
                             base::Progress* progress = nullptr);
// JSON form -> text form; the result is that of WriteStationFile (which shows its own message).
bool ConvertStationJsonToTxt(const QString& jsonPath, const QString& txtPath);

// Text station file to workbook. An unreadable text file shows "Error while read Station File";
// a workbook that cannot be written shows why. True when the workbook was written. As for JSON, the
// file is converted as it is read, with an optional `progress`.
bool ConvertStationTxtToXlsx(const QString& txtPath, const QString& xlsxPath,
                             base::Progress* progress = nullptr);
// Workbook to text station file (fields right-justified). Every outcome is shown in a box.
bool ConvertStationXlsxToTxt(const QString& xlsxPath, const QString& txtPath);

// Asks for a file name ("Save as", starting in the program's folder, Excel files) and writes the
// table there; nothing when the user cancels. A failed save is shown in an error box.
void SaveTableAsXlsx(const QList<QStringList>& rows, const QStringList& titles);

// Open: replaces stations.txt from the chosen file, converting JSON and XLSX.
// Save: writes stations.txt to the chosen file in the form its extension names.
// A file that does not read as a station file (unreadable, empty, not whole 219-byte records, a
// JSON form that does not convert) leaves stations.txt as it was and the failure says why; the
// workbook converter and the writers show their own failures (which fail with no reason here).
base::Result OpenIntoListFile(const QString& chosen, const QString& stationsTxt);
base::Result SaveListFileAs(const QString& stationsTxt, const QString& chosen,
                            base::Progress* progress = nullptr);
// Lists of more stations than this take long enough to convert to the form (about 0.3 s) that
// Save shows a progress window; a workbook takes about ten times as long as JSON. A copy as text
// never shows one.
int StationsSavedWithProgress(StationFileForm form);

} // namespace msstation
