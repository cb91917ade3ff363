#pragma once
// The Reference and Test station lists: every text station file under a list folder, one item per
// record, and the operations of the list buttons on the list's working file stations.txt.
// Logic only; the main window wires the list tabs to these.
#include "base/Result.h"

#include "base/FileScan.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace msstation {

struct StationItem {
    QString name;         // 4A, trimmed
    double lon = 0;       // degrees, east positive
    double lat = 0;       // degrees, north positive
    double txFreqMHz = 0; // 1A
    double rxFreqMHz = 0; // 1Y
    double azimuth = 0;   // 9A
    double antHeight = 0; // 9Y
    double radiusKm = 0;  // 4D
    bool isRef = false;   // Reference list (true) or Test list
    QString file;         // path of the station file, as found (case kept)
    QString country;      // 4B as it stands
    int index = 0;        // record number in `file`, from 0
};

// ProgramFolder()/Stations/RefList/ and .../TestList/, each with its closing separator.
QString RefListFolderPath();
QString TestListFolderPath();
// The list's working file: the folder (ending in a separator) followed by "stations.txt".
QString ListWorkingFile(const QString& listFolder);

// The station files of a list: every file under `folder` matching the mask (base/FileScan.h),
// taken in name order so the lists read the same on every file system.
inline bool FileNameMatchesMask(const QString& name, const QString& mask) {
    return base::MatchesFileMask(name, mask);
}
inline void FindStationFiles(const QString& folder, const QString& mask, QStringList& out) {
    base::FindFilesRecursive(folder, mask, base::FileScanOrder::ByName, out);
}

// Builds an item from one 219-byte record; false when the record is not 219 bytes long.
bool MakeStationItem(const QByteArray& record, bool isRef, const QString& file, int index, StationItem& out);
// Appends one item per record of `file`, from record `fromRecord` on; nothing when the file is
// unreadable or not whole records.
void AddStationItems(QList<StationItem>& items, const QString& file, bool isRef, int fromRecord = 0);
// All items: the Reference files' first, then the Test files', each file by record number.
QList<StationItem> BuildStationItems(const QStringList& refFiles, const QStringList& testFiles);

// The table of a list.
const QStringList& StationListHeaders();
const QList<int>& StationListWidths();
// "lon   lat\t\tDDDEMMSS DDNMMSS" with six decimals.
QString StationCoordinatesText(double lon, double lat);
// The nine cells of a table row; `number` is the running row number from 1.
constexpr int kStationListColumns = 9;
QStringList StationListRow(const StationItem& item, int number);
// One of them: a view asks for each cell on its own.
QString StationListCell(const StationItem& item, int number, int column);

// The record of the working file behind row `row` of a list's table (rows count the items of that
// list in order): the item's index when its file is `stationsTxt`, else -1.
int ListRecordOfRow(const QList<StationItem>& items, bool isRef, int row, const QString& stationsTxt);
// Whether two paths name the same file (the same existing file, or the same clean path).
bool SameFilePath(const QString& a, const QString& b);

// The station-file forms, chosen by the upper-cased extension of a chosen file.
enum class StationFileForm { Text, Json, Xlsx };
StationFileForm StationFileFormOf(const QString& path);
// A saved name typed without an extension takes the first extension of the chosen file-type filter
// ("JSON files (*.json)" gives ".json"), so the file is written in the form the user picked.
QString PathWithFilterExtension(const QString& path, const QString& filter);
// Empty when `path` reads as a text station file (readable, not empty, a whole number of 219-byte
// records); otherwise why it does not.
QString StationTextFileProblem(const QString& path);
// Ok when `path` reads as a text station file: as above, and every record is text (no control byte
// but the tab), so a workbook or other packed file of the right size is no station file; otherwise
// the reason to show, naming the file and where the first such byte stands.
base::Result CheckStationTextFile(const QString& path);
// The folder of a file, as the next station-file dialogs start in it.
QString FolderOfFile(const QString& path);

// Byte copy for Open and Save. Refuses to copy a file onto itself and leaves the target as it was
// on failure, with the text to show.
base::Result CopyStationFileBytes(const QString& from, const QString& to);
// Add stations from file: the stations of `chosen`, read by its form as Open reads it (JSON and
// workbooks converted, fields as the conversion writes them; any other extension as a text station
// file), appended to stationsTxt (a missing or empty one gets a blank header first). A file that is
// no station file of its form (unreadable, not whole 219-byte records, bytes that are no station's
// text, a JSON or workbook that does not read, no stations at all) appends nothing, leaves
// stationsTxt byte for byte as it was, and fails with the text to show, which names the file.
base::Result AddStationsFromFile(const QString& chosen, const QString& stationsTxt);
// Delete All: removes stations.txt; a missing file is no error.
base::Result DeleteListFile(const QString& stationsTxt);

} // namespace msstation
