#pragma once
// Korvessa's calculation runs: one data file's single path, the trigger check of a file's stations,
// and the three list-to-list runs of a Testing file against a Reference file. They run without
// windows: error boxes go through `showError`, progress through a Progress the caller passes (either
// may be empty). The list runs need the engine library bound by the caller; the others bind it
// themselves and release it on every way out.
#include "base/Progress.h"
#include "fscalc/CalcLists.h"
#include "fscalc/CalcParams.h"
#include "fscalc/CalcResultRow.h"

#include <QString>
#include <cstdint>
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

using ErrorBox = std::function<void(const QString& text)>;

// What names a station whose reading stopped a run: the file, the entry's place in it (counted from
// 1, as the tables number the entries), its name of station (4A) and the error.
QString StationFaultText(const QString& file, int entryNo, const QString& name,
                         const fsmodel::HcmError& error);

// The single-entry calculation of a pack of one TX and one RX, or of a chain TX, PRX, PTX, RX. When
// a station's reading failed, the row carries its error and `stationFault` (when given) the text
// that names the entry.
void CalcSingle(SingleCalcResultRow& row, const fsmodel::HcmPack& pack, const CalcParams& params,
                const fsmodel::AppCFG& cfg, const ErrorBox& showError = {}, QString* stationFault = nullptr);

// One row per station the library names countries for, or reports an error for: transmitters,
// the chains' PRx, the chains' PTx, receivers, in this order.
void CalcTrigger(std::vector<TriggerResultRow>& rows, const CalcLists& lists, const fsmodel::AppCFG& cfg,
                 base::Progress* progress = nullptr, const ErrorBox& showError = {});

// What a list run measured: the engine share of the processor time and the threads it used.
struct ListRunStats {
    std::int64_t paths = 0;      // engine calls made
    double wallSeconds = 0;      // the run from start to end
    double cpuSeconds = 0;       // processor time of the run's threads
    double pathCpuSeconds = 0;   // of that, inside the one-path calls (records, profiles, library)
    double engineCpuSeconds = 0; // of that, inside the library
    int threads = 0;
};

// The list runs append to `rows`, in the order of their loops. `threads` 0 uses every core. The rows
// keep no report (see ListRowReport).
void CalcPassiveList(std::vector<CalcResultRow>& rows, const CalcLists& test, const CalcLists& ref,
                     const CalcParams& params, const fsmodel::AppCFG& cfg, base::Progress* progress = nullptr,
                     ListRunStats* stats = nullptr, int threads = 0);
void CalcTxList(std::vector<CalcResultRow>& rows, const CalcLists& test, const CalcLists& ref,
                const CalcParams& params, const fsmodel::AppCFG& cfg, base::Progress* progress = nullptr,
                ListRunStats* stats = nullptr, int threads = 0);
void CalcRxList(std::vector<CalcResultRow>& rows, const CalcLists& test, const CalcLists& ref,
                const CalcParams& params, const fsmodel::AppCFG& cfg, base::Progress* progress = nullptr,
                ListRunStats* stats = nullptr, int threads = 0);

// What a list run's rows were made from, kept with them: the two files' lists, the parameters and
// the terrain and morphology folders in force at the run, and the Testing file. A row's report is
// made again from it, so it stays the run's own whatever the configuration says later.
struct ListRunBasis {
    CalcLists test, ref;
    CalcParams params; // the engine's record only: the ini file is not part of a run
    QString topoPath, morphoPath;
    QString testPath;

    // Empty lists; the parameters and folders in force now.
    void Start(const CalcParams& now, const fsmodel::AppCFG& cfg, const QString& testFile);
};

// The detailed report of a row of a list run over `basis`, made again for its path: the text the
// row's path gave in the run. Needs the library bound by the caller; rows not made by a list run
// give their own report.
QString ListRowReport(const CalcResultRow& row, const ListRunBasis& basis,
                      const std::shared_ptr<terrain::TileCache>& tiles = nullptr);

// What a list run's rows with the terrain error lacked, said once for the run: the TOPO or MORPHO
// folder that cannot be read, else the first tile the first such row's path could not read; "" when
// no row has that error.
QString ListTerrainNotice(const std::vector<CalcResultRow>& rows, const ListRunBasis& basis);

// The list runs' distance between two positions (degrees), km; not a number for some equal ones.
double StationDistanceKm(double lon1, double lat1, double lon2, double lat2);
// The list runs' keep rule for one result.
bool KeepListResult(double td, double i, int error, const CalcParams& params);

// Processor time this thread spent inside the library's path calls while measuring was on, ns.
std::int64_t ThreadEngineCpuNs();
void MeasureThreadEngineCpu(bool on);

} // namespace fscalc
