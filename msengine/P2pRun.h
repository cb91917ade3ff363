#pragma once
// The point-to-point run and what the three calculation runs share: the debug file of each engine
// call, the comment of a row, the rows of the result table and the result lines for the map.
// Core code: the window gathers the options and shows the outcome.
#include "engines/include/MsEngineRecords.h"
#include "mapview/MapResultLine.h"
#include "msengine/ResultTable.h"
#include "msstation/StationLists.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace base {
class Progress;
}

namespace velantra {

// The options of the point-to-point tab, as its controls hold them.
struct P2pOptions {
    int modeIndex = 0; // index of the chosen mode entry; -1 when none is chosen
    QString permFsText;
    QString depolLossText;
    bool annex1 = false;
};

// What every run takes from the settings.
struct RunSettings {
    QString topoPath;
    QString morphoPath;
    QString borderPath;
    int maxCalcDistKm = 0;
    QString debugFolder; // with its trailing separator
};

// The debug files of a run that the engine could not write (a full disk, the file-size limit): by
// their index in the run's debug files, the system's reason. The calculations themselves are whole.
struct LostTraces {
    QMap<int, QString> reasons;
    bool isEmpty() const { return reasons.isEmpty(); }
    int Count() const { return int(reasons.size()); }
};

// What a run leaves for the window: the table rows, the map's lines, one debug file per engine
// call with those that could not be written, and whether any call succeeded.
struct RunResults {
    ResultTableModel& table;
    QList<mapview::MapResultLine>& lines;
    QStringList& debugFiles;
    bool& hasResults;
    LostTraces& lostTraces;
};

enum class RunEnd {
    Done,
    EntryMissing,  // the engine entry is not there; nothing was calculated
    FolderTooLong, // a folder path does not fit its field of the engine record
    NoStations,
};

struct RunOutcome {
    RunEnd end = RunEnd::Done;
    QString message; // for FolderTooLong: the text to show
};

// Sets `progress` (may be null) to `total` steps from 0 and shows it, as every run starts.
void ShowRunProgress(base::Progress* progress, int total);

// The debug folder beside the program: "debug/" in the program's folder.
QString DebugFolderPath();

// The engine's calculation mode for the point-to-point mode list's index.
int P2pEngineMode(int modeIndex);

// Reads the time into `when`, creates a new empty debug file in `folder` named
// day_month_year_hour_minute_second_N.txt (N a free number from 0 to 999, above 999 only when a
// second has no free one left; the file is created exclusively, so two calls never share it), stores its path
// in `path`, appends it to `debugFiles` and copies it into the record's debug-path field. A file that cannot
// be created is left out silently; the path is still used.
void MakeDebugFile(QDateTime& when, QString& path, const QString& folder, QStringList& debugFiles,
                   MsEngineInput& in);

// What a result row shows beside the record and the engine's output: the receiver's name and
// azimuth column (the pair runs), the line distance (the Line and CBR runs), and a correction added
// to the permissible field strength and taken from the margin.
struct RowExtras {
    QString rxName;
    QVariant rxAzimuth;
    QString km;
    double correctionDb = 0;
};

// Columns 0 to 20 of a result row: the record as it stands after the call, the extras and the
// output values.
QList<QVariant> ResultRowValues(int rowNumber, const QString& txName, const MsEngineInput& in,
                                const MsEngineOutput& out, const RowExtras& extras);

// Why the run cannot hand these folders to the engine ("" when every one fits its field).
QString CheckRunFolders(const RunSettings& settings);

// Every Test station as transmitter against every Reference station as receiver, one engine call
// through `entry` per pair (a null entry ends the run at once). `progress` may be null; a cancel
// stops before the next pair and keeps the rows made.
RunOutcome RunP2p(const QList<msstation::StationItem>& stationItems, const RunSettings& settings,
                  const P2pOptions& options, MsEngineEntry entry, RunResults results,
                  base::Progress* progress);

// Notes the debug file just made (the last of `debugFiles`) as lost when the engine's call could not
// write it.
void NoteLostTrace(const MsEngineOutput& out, const QStringList& debugFiles, LostTraces& lost);

// The one text a run ends with when some of its `calls` debug files in `folder` could not be
// written: how many, the folder and the system's reasons; "" when every one was written.
QString LostTracesText(const LostTraces& lost, int calls, const QString& folder);

// What a double click on row `row` says instead of opening its debug file when the run could not
// write that file; "" when it was written (or the row has none).
QString LostTraceText(const LostTraces& lost, const QStringList& debugFiles, int row);

// The debug file that row `row` of a result table opens: entry `row` of `debugFiles` when there is
// one and it is an existing file inside `folder` (links resolved); "" otherwise.
QString DebugFileToOpen(const QStringList& debugFiles, int row, const QString& folder);

} // namespace velantra
