#pragma once
// The list-to-list run and the trigger run without their windows: the library bound and released,
// the lists built and checked, the runs under their progress windows, the messages through the
// caller's box. The windows call these and show what they leave.
#include "base/Progress.h"
#include "fscalc/CalcLists.h"
#include "fscalc/CalcParams.h"
#include "fscalc/CalcResultRow.h"
#include "fscalc/CalcRuns.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace fsmodel {
class AppCFG;
class HcmPack;
} // namespace fsmodel

namespace terrain {
class TileCache;
}

namespace fscalc {

// Titles of the list runs' progress windows, in the order they open.
inline constexpr char kPassiveProgressTitle[] = "Passive calculation ...";
inline constexpr char kTxProgressTitle[] = "TX calculation ...";
inline constexpr char kRxProgressTitle[] = "RX calculation ...";
inline constexpr char kTriggerProgressTitle[] = "Trigger for Co-ordination";

enum class ListRunEnd { Done, LibraryMissing, TestNotValid, RefNotValid };

struct ListRunInput {
    const fsmodel::HcmPack* test = nullptr;
    const fsmodel::HcmPack* ref = nullptr;
    QString testPath, refPath;
};

// A new progress window with the given title; may give none.
using ProgressMaker = std::function<std::unique_ptr<base::Progress>(const QString& title)>;

// The message of a data file that gives no lists to calculate.
QString NoCalculationText(const QString& path);
// The message of a text file the trigger check cannot read.
QString TriggerFileErrorText(const QString& path);

// Binds the library, builds the lists into `basis` with the parameters and folders of the run (kept
// for the reports), checks them (message through showError naming the file), runs passive, TX, RX
// under their progress windows, releases the library on every way out. LibraryMissing:
// showError('Error load "ombrelfs.dll"'), no rows. The progress windows offer no way to stop: a run
// stopped half-way would leave the entries it never reached looking agreed in the answer.
// `notices` (when given) receives what a Done run tells once, after its rows: the entry whose
// reading stopped every path, the terrain folder or tile the rows with the terrain error lacked.
ListRunEnd RunListCalculation(std::vector<CalcResultRow>& rows, ListRunBasis& basis, const ListRunInput& in,
                              const CalcParams& params, const fsmodel::AppCFG& cfg,
                              const ProgressMaker& makeProgress, const ErrorBox& showError,
                              QStringList* notices = nullptr);

// The entry of either file whose reading failed first, as the list runs take it (the Testing file's
// first, else the Reference file's), named with its file; empty when both files read cleanly.
QString ListStationFault(const ListRunBasis& basis, const ListRunInput& in);

// The report of a row of the last run. One tile cache is held from report to report, so the
// reports after the first read no tile twice.
class ListReportMaker {
public:
    ListReportMaker();
    // Binds and releases the library; the load error's text when it cannot be bound.
    QString Report(const CalcResultRow& row, const ListRunBasis& basis);

private:
    std::shared_ptr<terrain::TileCache> tiles_;
};

enum class TriggerRunEnd { Done, NotLoaded, LibraryMissing };

// LoadTxt of the file into lists, CalcTrigger under a progress window. NotLoaded:
// showError('Error opening file: "<path>"\nThe selected file is not an hcm data file').
// LibraryMissing: CalcTrigger has shown its message and there are no rows.
TriggerRunEnd RunTriggerCalculation(std::vector<TriggerResultRow>& rows, const QString& path,
                                    const fsmodel::AppCFG& cfg, const ProgressMaker& makeProgress,
                                    const ErrorBox& showError);

} // namespace fscalc
