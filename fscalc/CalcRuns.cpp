/*
 * Runs the engine for a single path, for the trigger check and for the three list calculations,
 * and builds reports and terrain notices from list rows afterwards. The list calculations share
 * ListRun: their loops offer station combinations, ListRun drops those too far apart in distance
 * or frequency, collects the rest as jobs and calculates them in batches on several threads. A
 * kept row stores the places of its stations instead of a report, so ListRowReport and
 * ListTerrainNotice need the lists just as they stood during the run.
 */
#include "fscalc/CalcRuns.h"

#include "base/Log.h"
#include "base/Parallel.h"
#include "base/Tr.h"
#include "fscalc/CalcLists.h"
#include "fscalc/CalcStation.h"
#include "fscalc/EngineDll.h"
#include "fscalc/EngineRecords.h"
#include "fscalc/ReportText.h"
#include "fscalc/StdAnt.h"
#include "fscalc/TerrainProfile.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/ErrorCodes.h"
#include "fsmodel/HcmPack.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

using namespace fsmodel;
using namespace base;

namespace fscalc {

using HCMFS::HcmEntity;
using HCMFS::HcmEntry;

namespace {

// Releases the library however the run ends.
struct FreeEngineAtEnd {
    ~FreeEngineAtEnd() { GetEngineDll().Free(); }
};

// An empty box means that the caller wants no message.
void ShowError(const ErrorBox& box, const QString& text) {
    if (box)
        box(text);
}

// Puts a station's error where the engine would leave its own, so the row methods work the same
// whether or not the library was called.
void SetResultError(EngineResult& r, const HcmError& e) {
    r.error = e.code;
    SetEngineText(r.errorText, e.text);
}

// The error code of a pack that is not one path, by the first rule that applies.
int ShapeError(int n, int tx, int rx, int ptx, int prx) {
    // A missing kind has the place -1. The product for two entries is therefore negative when one
    // of TX and RX is missing and the other is not at place 0: a PTX followed by a TX gives 1 * -1
    // and code 998. A TX followed by a PTX gives 0 * -1 = 0, passes this rule and ends at 1001 for
    // the missing RX. An empty pack gives 1000.
    if (n >= 5)
        return 998;
    if (n == 2 && tx * rx < 0)
        return 998;
    if (n == 4 && tx * rx * ptx * prx < 0)
        return 998;
    if (tx < 0)
        return 1000;
    if (rx < 0)
        return 1001;
    if (ptx < 0)
        return 1077;
    if (prx < 0)
        return 1090;
    return 998;
}

// A failed first profile of a single run: logged, shown, and the row stays cleared.
void ReportProfileFailure(int code, const ErrorBox& showError) {
    LogLine(QStringLiteral("terr.Error() = %1").arg(code));
    ShowError(showError, tr_("Error opening topo data file (no data)"));
}

// A station error skips both the terrain and the engine but still fills the row, with names and
// report. A failed profile leaves before FromActive, so that row carries nothing.
void RunSingleActive(EngineResult& result, SingleCalcResultRow& row, const CalcStation& tx,
                     const CalcStation& rx, const CalcParams& params, TerrainProfile& terr,
                     const ErrorBox& showError) {
    const EngineStation etx(tx), erx(rx);
    // The transmitter's error goes before the receiver's; NameFaultyStation is given the stations
    // in the same order.
    if (tx.tError.code != 0 || rx.tError.code != 0) {
        SetResultError(result, tx.tError.code != 0 ? tx.tError : rx.tError);
    } else {
        terr.Build(tx.longitude, tx.latitude, rx.longitude, rx.latitude);
        if (terr.Error() != 0) {
            ReportProfileFailure(terr.Error(), showError);
            return;
        }
        result.distTxRx = terr.distance;
        result.hDirTxRx = terr.azimuth12;
        result.hDirRxTx = terr.azimuth21;
        EngineResult::SetProfile(result.profileTxRx, terr.points);
        GetEngineDll().CallActive(result, etx, erx, params);
    }
    row.FromActive(result, tx, rx);
}

// Two profiles are needed, Tx to PRx and PTx to Rx; none is built between the two repeater
// stations.
void RunSinglePassive(EngineResult& result, SingleCalcResultRow& row, const CalcStation& tx,
                      const CalcStation& prx, const CalcStation& ptx, const CalcStation& rx,
                      const CalcParams& params, TerrainProfile& terr, const ErrorBox& showError) {
    const EngineStation etx(tx), eprx(prx), eptx(ptx), erx(rx);
    const CalcStation* faulty = nullptr;
    // The order Tx, Rx, PRx, PTx must stay that of the list CalcSingle hands to NameFaultyStation,
    // or the message would name another station than the row's error belongs to.
    for (const CalcStation* s : {&tx, &rx, &prx, &ptx})
        if (!faulty && s->tError.code != 0)
            faulty = s;
    if (faulty) {
        SetResultError(result, faulty->tError);
    } else {
        terr.Build(tx.longitude, tx.latitude, prx.longitude, prx.latitude);
        // On the first leg any profile error ends the run without a row, while on the second only
        // a terrain failure keeps the engine from being called.
        if (terr.Error() != 0) {
            ReportProfileFailure(terr.Error(), showError);
            return;
        }
        // The first leg's values are copied out before the second Build, as both legs use the same
        // terr.
        result.distTxPRx = terr.distance;
        result.hDirTxPRx = terr.azimuth12;
        result.hDirPRxTx = terr.azimuth21;
        EngineResult::SetProfile(result.profileTxPRx, terr.points);
        terr.Build(ptx.longitude, ptx.latitude, rx.longitude, rx.latitude);
        // Equal positions go to the library with the first leg's azimuths and points; missing
        // terrain does not go at all.
        if (TerrainProfile::IsTerrainFailure(terr.Error())) {
            result.SetTerrainError();
        } else {
            result.distPTxRx = terr.distance;
            result.hDirPTxRx = terr.azimuth12;
            result.hDirRxPTx = terr.azimuth21;
            EngineResult::SetProfile(result.profilePTxRx, terr.points);
            GetEngineDll().CallPassive(result, etx, eprx, eptx, erx, params);
        }
    }
    // Reached after a terrain failure on the second leg too, so that row has its names and a
    // report along with the error.
    row.FromPassive(result, tx, prx, ptx, rx);
}

QString EntryName(const HcmEntry& entry) {
    const HCMFS::HcmFld* name = entry.FindFld(HCMFS::EntryFld::F4A);
    return name ? name->GetText() : QString();
}

// The station whose error a single run's row carries, in the order the runs above take them, named
// with its entry (places in the pack, from 0).
void NameFaultyStation(QString* text, const HcmPack& pack, const std::vector<const HcmEntry*>& entries,
                       std::initializer_list<std::pair<const CalcStation*, int>> stations) {
    // A null text means that the caller did not ask for the name of the station.
    if (!text)
        return;
    // The first faulty station ends the search, and place 2 is shown as entry 3. With no faulty
    // station the text is not touched, so the caller should hand in an empty one.
    for (const auto& [station, place] : stations)
        if (station->tError.code != 0) {
            *text = StationFaultText(pack.fileName, place + 1, EntryName(*entries[size_t(place)]),
                                     station->tError);
            return;
        }
}

} // namespace

QString StationFaultText(const QString& file, int entryNo, const QString& name, const HcmError& error) {
    // The three texts go in with one arg call, which replaces all its markers in a single pass.
    // With separate calls a station name containing "%3" would have the file name put into it.
    return tr_("Entry %1 \"%2\" of the file \"%3\" cannot be calculated:\n%4")
        .arg(entryNo)
        .arg(name, file, error.ToString());
}

void CalcSingle(SingleCalcResultRow& row, const HcmPack& pack, const CalcParams& params, const AppCFG& cfg,
                const ErrorBox& showError, QString* stationFault) {
    // Cleared before anything can fail, so an early return leaves a row of undelivered values and
    // not those of the previous run.
    row.Clear();
    EngineResult result;
    TerrainProfile terr(cfg.paths.topo_path, cfg.paths.morpho_path);
    // Made before the IsBound test, so the library is also released on the early return.
    const FreeEngineAtEnd freeAtEnd;
    if (!GetEngineDll().IsBound()) {
        ShowError(showError, QString::fromLatin1(kEngineLoadError));
        return;
    }
    int tx = -1, rx = -1, ptx = -1, prx = -1, n = 0;
    std::vector<const HcmEntry*> entries;
    for (const HcmEntry& e : pack.entries) {
        int* first = e.type == HcmEntity::TX    ? &tx
                     : e.type == HcmEntity::RX  ? &rx
                     : e.type == HcmEntity::PTX ? &ptx
                     : e.type == HcmEntity::PRX ? &prx
                                                : nullptr;
        // The first entry of a kind gives its place, but n goes on counting repeated and other
        // kinds. A second TX thus makes n too large for the shapes accepted below.
        if (first && *first < 0)
            *first = n;
        // These are pointers into the pack, which must not change while the run lasts.
        entries.push_back(&e);
        ++n;
    }
    // Two entries with both kinds found can only be one TX and one RX; their order in the pack
    // does not matter.
    if (n == 2 && tx >= 0 && rx >= 0) {
        const TStdAnt stdAnt;
        const CalcStation stx(stdAnt, *entries[tx]), srx(stdAnt, *entries[rx]);
        NameFaultyStation(stationFault, pack, entries, {{&stx, tx}, {&srx, rx}});
        RunSingleActive(result, row, stx, srx, params, terr, showError);
        return;
    }
    // Likewise four entries with all four kinds found leave no room for a repeated one.
    if (n == 4 && tx >= 0 && rx >= 0 && ptx >= 0 && prx >= 0) {
        const TStdAnt stdAnt;
        const CalcStation stx(stdAnt, *entries[tx]), sprx(stdAnt, *entries[prx]), sptx(stdAnt, *entries[ptx]),
            srx(stdAnt, *entries[rx]);
        NameFaultyStation(stationFault, pack, entries, {{&stx, tx}, {&srx, rx}, {&sprx, prx}, {&sptx, ptx}});
        RunSinglePassive(result, row, stx, sprx, sptx, srx, params, terr, showError);
        return;
    }
    const HcmError e = GetHcmError(ShapeError(n, tx, rx, ptx, prx));
    // A pack of the wrong shape gives a row with just the code and its text; date, names and
    // report stay empty.
    row.error = e.code;
    row.msgError = e.text;
}

// Asks the engine about each station on its own, in the order Tx, PRx, PTx, Rx, and writes a row
// for those that reach a country or fail. A null progress runs without a window.
void CalcTrigger(std::vector<TriggerResultRow>& rows, const CalcLists& lists, const AppCFG& cfg,
                 Progress* progress, const ErrorBox& showError) {
    rows.clear();
    const FreeEngineAtEnd freeAtEnd;
    EngineDll& dll = GetEngineDll();
    if (!dll.IsBound()) {
        ShowError(showError, QString::fromLatin1(kEngineLoadError));
        return;
    }
    if (progress) {
        progress->SetText(tr_("Triger calculation ..."));
        progress->SetTotal(int(lists.txList.size()));
        progress->SetPos(0);
        progress->Show();
    }
    // Kept in a variable because each engine call below is given a pointer into it.
    QByteArray border = cfg.paths.border_path.toUtf8();
    if (const qsizetype nul = border.indexOf('\0'); nul >= 0)
        border.truncate(nul);
    char buffer[200];
    std::vector<const CalcStation*> group;
    // Handles one group of stations and empties it for the next. The progress bar starts again
    // with each group, so it runs through four times.
    auto visit = [&] {
        if (progress) {
            progress->SetPos(0);
            progress->SetTotal(int(group.size()));
        }
        for (const CalcStation* s : group) {
            if (progress)
                progress->Step(); // the check always visits every station
            // One buffer for the run, cleared before every call and read only up to its end.
            std::fill(std::begin(buffer), std::end(buffer), '\0');
            std::int32_t flag = 0, error = 0;
            dll.ombrelfsAnnex11(s->longitude, s->latitude, s->frequency, s->h_asl, border.constData(), buffer,
                                &flag, &error);
            // A set flag gives a row with the countries even when there is an error as well. An
            // error without the flag gives a row with no countries, and when both are 0 the
            // station leaves no row. The length is limited to the buffer, in case the library
            // fills all 200 bytes without an end mark.
            if (flag != 0)
                rows.emplace_back(
                    *s, QString::fromUtf8(buffer, qsizetype(strnlen(buffer, sizeof buffer))).trimmed(),
                    error);
            else if (error != 0)
                rows.emplace_back(*s, QString(), error);
        }
        group.clear();
    };
    for (const CalcStation& s : lists.txList)
        group.push_back(&s);
    visit();
    // The second of a chain is its PRx, the first its PTx.
    for (const auto& chain : lists.ptrList)
        group.push_back(&chain.second);
    visit();
    for (const auto& chain : lists.ptrList)
        group.push_back(&chain.first);
    visit();
    for (const CalcStation& s : lists.rxList)
        group.push_back(&s);
    visit();
    if (progress)
        progress->Close();
}

// Great-circle distance from the spherical law of cosines on a sphere of radius 6371 km. Two
// points on the equator one degree apart give about 111.2 km. For equal positions rounding can
// push the cosine just above 1, and acos then returns NaN, so callers have to expect that as well
// as 0.
double StationDistanceKm(double lon1, double lat1, double lon2, double lat2) {
    constexpr double kPi = 3.1415926;
    const double p1 = lat1 * kPi / 180, p2 = lat2 * kPi / 180, l1 = lon1 * kPi / 180, l2 = lon2 * kPi / 180;
    return std::acos(std::cos(l1 - l2) * std::cos(p1) * std::cos(p2) + std::sin(p1) * std::sin(p2)) * 6371.0;
}

bool KeepListResult(double td, double i, int error, const CalcParams& params) {
    // A TD that is not a number fails the comparison, so it counts as below minTD.
    return (td >= params.minTD || error != 0) && (i != OMBREL_NOT_CALCULATED || params.isShowUnCalc);
}

namespace {

using Chain = std::pair<CalcStation, CalcStation>; // (PTx, PRx)

// The engine records of one file's stations, made once for a run.
struct FileRecords {
    // Each record is allocated on its own, so pointers to it stay good when the vectors grow.
    std::vector<std::unique_ptr<EngineStation>> tx, rx, ptx, prx;

    // The records stand in the order of the lists: tx[i] belongs to txList[i], and ptx[i] and
    // prx[i] both to ptrList[i]. Place relies on this to find a record by the station's index.
    explicit FileRecords(const CalcLists& lists) {
        for (const CalcStation& s : lists.txList)
            tx.push_back(std::make_unique<EngineStation>(s));
        for (const CalcStation& s : lists.rxList)
            rx.push_back(std::make_unique<EngineStation>(s));
        for (const Chain& c : lists.ptrList) {
            ptx.push_back(std::make_unique<EngineStation>(c.first));
            prx.push_back(std::make_unique<EngineStation>(c.second));
        }
    }
};

// The stations of a list row's path in the run's two files, with their records.
struct PathStations {
    // The chain pointers stay null on an active path.
    const CalcStation *tx = nullptr, *prx = nullptr, *ptx = nullptr, *rx = nullptr;
    const EngineStation *etx = nullptr, *eprx = nullptr, *eptx = nullptr, *erx = nullptr;
};

// Finds the index by address, not by value, so two equal stations keep different places and a copy
// of a station is not found. std::less_equal orders pointers into different arrays too, which the
// plain operator does not promise; an item outside the list gives -1.
template <class T> std::int32_t PlaceIn(const std::vector<T>& list, const T* item) {
    const std::less_equal<const T*> le;
    if (list.empty() || !le(list.data(), item) || !le(item, &list.back()))
        return -1;
    return std::int32_t(item - list.data());
}

// One path's result, the same whether made during the run or again for the row's report.
void CalculatePath(EngineResult& r, const HcmError& firstError, ListRowPath::Kind kind, const PathStations& p,
                   const CalcParams& params, TerrainProfile& terr) {
    // The station errors depend only on the two files: one outcome for every path of the runs.
    if (firstError.code != 0)
        SetResultError(r, firstError);
    else if (kind == ListRowPath::Passive)
        r.RunPassive(*p.tx, *p.etx, *p.prx, *p.eprx, *p.ptx, *p.eptx, *p.rx, *p.erx, params, terr);
    else
        r.RunActive(*p.tx, *p.etx, *p.rx, *p.erx, params, terr);
}

// An error in the Testing file hides any in the Reference file.
HcmError FirstFileError(const CalcLists& test, const CalcLists& ref) {
    const HcmError e = test.FirstError();
    return e.code != 0 ? e : ref.FirstError();
}

// One path picked for calculation. It holds pointers into the lists and records, so both must stay
// unchanged until the batch is done.
struct PathJob {
    PathStations stations;
    ListRowPath path;
    int uid;
};

std::int64_t CpuNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// One list run: picks the paths in loop order, has them calculated in batches over several threads,
// and appends the kept rows in the order the paths were picked.
class ListRun {
public:
    // The lists, rows, params and stats are kept by reference or pointer and must outlive the run.
    // A thread count of 0 or less means all usable cores.
    ListRun(std::vector<CalcResultRow>& rows, const CalcLists& test, const CalcLists& ref,
            const CalcParams& params, const AppCFG& cfg, ListRunStats* stats, int threads)
        : rows_(rows), test_(test), ref_(ref), params_(params), stats_(stats),
          threads_(threads > 0 ? threads : base::UsableCores()), maxDistTxRx_(cfg.calc.maxDistTxRX),
          maxDistPtxRx_(cfg.calc.maxDistPtxRX), maxDeltaFreq_(cfg.calc.maxDeltaFreqTxRx), testRecords_(test),
          refRecords_(ref) {
        firstError_ = FirstFileError(test, ref);
        // All profiles share this one cache, but each worker has a profile of its own because
        // Build writes its result into it.
        const auto tiles = std::make_shared<terrain::TileCache>();
        for (int t = 0; t < threads_; ++t)
            profiles_.push_back(
                std::make_unique<TerrainProfile>(cfg.paths.topo_path, cfg.paths.morpho_path, tiles));
        // Taken after the records and profiles are made, so wallSeconds leaves that preparation
        // out.
        start_ = std::chrono::steady_clock::now();
    }

    ~ListRun() {
        // Calculates what is left of the last batch. Of 2500 picked paths, 2048 were done in two
        // full batches and the remaining 452 are done here.
        Flush();
        if (stats_) {
            stats_->wallSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
            // The statistics can add up several runs, so times are summed while the thread count
            // is the largest seen.
            stats_->threads = std::max(stats_->threads, threads_);
        }
    }

    void Active(const CalcStation& tx, const CalcStation& rx, int rowType, const CalcStation& uid) {
        // The frequency test comes first because it is far cheaper than the distance.
        if (!FrequencyClose(tx, rx))
            return;
        const double d = StationDistanceKm(tx.longitude, tx.latitude, rx.longitude, rx.latitude);
        // Written as a negation so that a NaN distance is turned away as well. Stations at the
        // same position give no path.
        if (!(d > 0 && d < maxDistTxRx_))
            return;
        // The three places in the path are still -1 here; Place fills them.
        PathJob job{{}, {ListRowPath::Active, std::int8_t(rowType)}, int(uid.GetHashValue())};
        Place(job, &tx, nullptr, &rx);
        Add(job);
    }

    void Passive(const CalcStation& tx, const Chain& chain, const CalcStation& rx, int rowType,
                 const CalcStation& uid) {
        // Compares the two ends of the path; the repeater's own frequencies are not looked at.
        if (!FrequencyClose(tx, rx))
            return;
        const CalcStation& ptx = chain.first;
        const double dPtx = StationDistanceKm(ptx.longitude, ptx.latitude, rx.longitude, rx.latitude);
        const double dTx = StationDistanceKm(tx.longitude, tx.latitude, rx.longitude, rx.latitude);
        // The direct distance from Tx to Rx is limited as well as the last leg from PTx to Rx. The
        // leg from Tx to PRx has no limit here.
        if (!(dPtx > 0 && dTx > 0 && dPtx < maxDistPtxRx_ && dTx < maxDistTxRx_))
            return;
        PathJob job{{}, {ListRowPath::Passive, std::int8_t(rowType)}, int(uid.GetHashValue())};
        Place(job, &tx, &chain, &rx);
        Add(job);
    }

    // The progress window kept alive after every batch.
    void KeepAlive(Progress* progress) { progress_ = progress; }

private:
    // About half a second of paths on one core: the progress window moves between batches.
    static constexpr std::size_t kBatch = 1024;

    bool FrequencyClose(const CalcStation& tx, const CalcStation& rx) const {
        // The difference is multiplied by 1000 before the comparison. With a limit of 500, a
        // difference of 0.25 gives 250 and passes, while 0.5 gives 500 and does not, as the limit
        // itself is excluded.
        return std::fabs(tx.frequency - rx.frequency) * 1000.0 < maxDeltaFreq_;
    }

    // The stations' places in the files their row type names, and their records.
    void Place(PathJob& job, const CalcStation* tx, const Chain* chain, const CalcStation* rx) const {
        bool txTest = false, repeaterTest = false, rxTest = false;
        // The result is not tested because the list loops pass only row types that the tables
        // hold.
        RowSources(job.path.kind, job.path.rowType, txTest, repeaterTest, rxTest);
        const CalcLists& txFile = txTest ? test_ : ref_;
        const CalcLists& rxFile = rxTest ? test_ : ref_;
        const FileRecords& txRecs = txTest ? testRecords_ : refRecords_;
        const FileRecords& rxRecs = rxTest ? testRecords_ : refRecords_;
        PathStations& p = job.stations;
        // The row type must name the very lists the caller is walking. A station from the other
        // file would not be found, and its place of -1 cannot index the records.
        job.path.tx = PlaceIn(txFile.txList, tx);
        job.path.rx = PlaceIn(rxFile.rxList, rx);
        p.tx = tx;
        p.rx = rx;
        p.etx = txRecs.tx[std::size_t(job.path.tx)].get();
        p.erx = rxRecs.rx[std::size_t(job.path.rx)].get();
        if (chain) {
            const CalcLists& chainFile = repeaterTest ? test_ : ref_;
            const FileRecords& chainRecs = repeaterTest ? testRecords_ : refRecords_;
            job.path.chain = PlaceIn(chainFile.ptrList, chain);
            p.ptx = &chain->first;
            p.prx = &chain->second;
            p.eptx = chainRecs.ptx[std::size_t(job.path.chain)].get();
            p.eprx = chainRecs.prx[std::size_t(job.path.chain)].get();
        }
    }

    void Add(const PathJob& job) {
        jobs_.push_back(job);
        if (jobs_.size() >= kBatch)
            Flush();
    }

    // One sum for each thread, so workers add to it without locking. It is never set back; Flush
    // therefore works with the difference over its batch.
    static inline thread_local std::int64_t pathNs = 0;

    // Changes nothing shared but what the given terr uses, so workers can run it side by side. An
    // empty result means that the row is not kept.
    std::optional<CalcResultRow> Calculate(const PathJob& job, TerrainProfile& terr) const {
        EngineResult r;
        const std::int64_t t0 = stats_ ? CpuNs(CLOCK_THREAD_CPUTIME_ID) : 0;
        CalculatePath(r, firstError_, job.path.kind, job.stations, params_, terr);
        if (stats_)
            pathNs += CpuNs(CLOCK_THREAD_CPUTIME_ID) - t0;
        // Decided before the row is made, which spares copying the names for paths that are
        // dropped.
        if (!KeepListResult(r.TD, r.I, r.error, params_))
            return std::nullopt;
        std::optional<CalcResultRow> row(std::in_place);
        const PathStations& p = job.stations;
        if (job.path.kind == ListRowPath::Passive)
            row->SetPassive(job.uid, job.path.rowType, r, *p.tx, *p.prx, *p.ptx, *p.rx);
        else
            row->SetActive(job.uid, job.path.rowType, r, *p.tx, *p.rx);
        // Has to follow SetPassive or SetActive, since both reset the whole row and its path with
        // it.
        row->path = job.path;
        return row;
    }

    // Each result goes to the slot of its job and the slots are emptied in order afterwards, so
    // the rows come out in the same order however many threads there are.
    void Flush() {
        if (jobs_.empty())
            return;
        std::vector<std::optional<CalcResultRow>> out(jobs_.size());
        // Workers fetch the next job number from here, so each job is done once and a worker with
        // quick paths takes more of them.
        std::atomic<std::size_t> next{0};
        std::atomic<std::int64_t> cpu{0}, engine{0};
        std::atomic<std::int64_t> path{0};
        // Three jobs on eight threads start three workers. The number never exceeds threads_, so
        // each worker index has its profile.
        const int workers = int(std::min<std::size_t>(std::size_t(threads_), jobs_.size()));
        base::RunParallel(workers, [&](int worker) {
            TerrainProfile& terr = *profiles_[std::size_t(worker)];
            MeasureThreadEngineCpu(stats_ != nullptr);
            const std::int64_t cpu0 = CpuNs(CLOCK_THREAD_CPUTIME_ID), engine0 = ThreadEngineCpuNs(),
                               path0 = pathNs;
            for (std::size_t i; (i = next.fetch_add(1)) < jobs_.size();)
                out[i] = Calculate(jobs_[i], terr);
            cpu += CpuNs(CLOCK_THREAD_CPUTIME_ID) - cpu0;
            engine += ThreadEngineCpuNs() - engine0;
            path += pathNs - path0;
            MeasureThreadEngineCpu(false);
        });
        // The rows are appended here and not by the workers, so rows_ needs no lock.
        for (auto& row : out)
            if (row)
                rows_.push_back(std::move(*row));
        if (stats_) {
            // Counts the calculated paths, including those whose rows were not kept.
            stats_->paths += std::int64_t(jobs_.size());
            stats_->cpuSeconds += double(cpu.load()) * 1e-9;
            stats_->engineCpuSeconds += double(engine.load()) * 1e-9;
            stats_->pathCpuSeconds += double(path.load()) * 1e-9;
        }
        // With the jobs gone, the destructor's Flush does nothing when the last batch happened to
        // be full.
        jobs_.clear();
        if (progress_)
            progress_->Refresh();
    }

    std::vector<CalcResultRow>& rows_;
    const CalcLists& test_;
    const CalcLists& ref_;
    const CalcParams& params_;
    ListRunStats* stats_;
    int threads_;
    double maxDistTxRx_, maxDistPtxRx_, maxDeltaFreq_;
    FileRecords testRecords_, refRecords_;
    // One profile a worker: it holds its tiles from path to path.
    std::vector<std::unique_ptr<TerrainProfile>> profiles_;
    HcmError firstError_;
    std::vector<PathJob> jobs_;
    std::chrono::steady_clock::time_point start_;
    Progress* progress_ = nullptr;
};

// The run's progress window: made at the start with the outer list's length, closed at the end.
class RunProgress {
public:
    // With a null window all methods of this class do nothing.
    RunProgress(Progress* p, const char* text, std::size_t total) : p_(p) {
        if (!p_)
            return;
        p_->SetText(tr_(text));
        p_->SetTotal(int(total));
        p_->SetPos(0);
        p_->Show();
    }
    ~RunProgress() {
        if (p_)
            p_->Close();
    }
    // The runs go through all their loops whatever the window says.
    void Step() {
        if (p_)
            p_->Step();
    }

private:
    Progress* p_;
};

} // namespace

// Calculates the paths over the Testing file's repeaters, row types 0, 1 and 2. For 2 such chains,
// 10 Tx and 10 Rx in the Reference file and 3 of each in the Testing file, one chain offers 10 *
// (10 + 3) + 3 * 10 = 160 combinations, 320 in all, before the distance and frequency tests.
void CalcPassiveList(std::vector<CalcResultRow>& rows, const CalcLists& test, const CalcLists& ref,
                     const CalcParams& params, const AppCFG& cfg, Progress* progress, ListRunStats* stats,
                     int threads) {
    RunProgress bar(progress, "Passive calculation ...", test.ptrList.size());
    if (test.ptrList.empty())
        return;
    // Declared after bar and so destroyed before it: the last batch is calculated while the
    // progress window is still open. The other two list runs keep the same order.
    ListRun run(rows, test, ref, params, cfg, stats, threads);
    run.KeepAlive(progress);
    for (const Chain& chain : test.ptrList) {
        bar.Step();
        for (const CalcStation& tx : ref.txList) {
            // With both ends from the Reference file the row is about the repeater, so the uid is
            // that of its PTx.
            for (const CalcStation& rx : ref.rxList)
                run.Passive(tx, chain, rx, 0, chain.first);
            // The Rx is from the Testing file too, and the row is filed under it instead of the
            // repeater.
            for (const CalcStation& rx : test.rxList)
                run.Passive(tx, chain, rx, 1, rx);
        }
        for (const CalcStation& tx : test.txList)
            for (const CalcStation& rx : ref.rxList)
                run.Passive(tx, chain, rx, 2, tx);
    }
}

// Calculates the paths that start at a Testing transmitter and use no Testing repeater: direct
// ones as type 0, then those over Reference repeaters as types 3 and 5. Each row is filed under
// the transmitter.
void CalcTxList(std::vector<CalcResultRow>& rows, const CalcLists& test, const CalcLists& ref,
                const CalcParams& params, const AppCFG& cfg, Progress* progress, ListRunStats* stats,
                int threads) {
    RunProgress bar(progress, "TX calculation ...", test.txList.size());
    if (test.txList.empty())
        return;
    ListRun run(rows, test, ref, params, cfg, stats, threads);
    run.KeepAlive(progress);
    for (const CalcStation& tx : test.txList) {
        bar.Step();
        for (const CalcStation& rx : ref.rxList)
            run.Active(tx, rx, 0, tx);
        for (const Chain& chain : ref.ptrList)
            for (const CalcStation& rx : ref.rxList)
                run.Passive(tx, chain, rx, 3, tx);
        // Both ends are from the Testing file here and just the repeater is from the Reference
        // file. CalcRxList leaves this combination out, so running both gives no path twice.
        for (const Chain& chain : ref.ptrList)
            for (const CalcStation& rx : test.rxList)
                run.Passive(tx, chain, rx, 5, tx);
    }
}

// Calculates the paths from Reference transmitters to a Testing receiver, direct as type 1 and
// over Reference repeaters as type 4. Each row is filed under the receiver.
void CalcRxList(std::vector<CalcResultRow>& rows, const CalcLists& test, const CalcLists& ref,
                const CalcParams& params, const AppCFG& cfg, Progress* progress, ListRunStats* stats,
                int threads) {
    RunProgress bar(progress, "RX calculation ...", test.rxList.size());
    if (test.rxList.empty())
        return;
    ListRun run(rows, test, ref, params, cfg, stats, threads);
    run.KeepAlive(progress);
    for (const CalcStation& rx : test.rxList) {
        bar.Step();
        for (const CalcStation& tx : ref.txList)
            run.Active(tx, rx, 1, rx);
        for (const Chain& chain : ref.ptrList)
            for (const CalcStation& tx : ref.txList)
                run.Passive(tx, chain, rx, 4, rx);
    }
}

void ListRunBasis::Start(const CalcParams& now, const AppCFG& cfg, const QString& testFile) {
    test = CalcLists();
    ref = CalcLists();
    // Copies just the plain record, so params keeps its own ini object and not that of now.
    static_cast<CalcParamsRecord&>(params) = now;
    topoPath = cfg.paths.topo_path;
    morphoPath = cfg.paths.morpho_path;
    testPath = testFile;
}

namespace {

// The stations of a list row's path in the run's lists; false for a row not made by a list run
// over them. The engine records are left to the caller.
bool RowPathStations(const ListRowPath& path, const ListRunBasis& basis, PathStations& p) {
    bool txTest = false, repeaterTest = false, rxTest = false;
    // Also turns away a row that never got a path, whose kind is None.
    if (!RowSources(path.kind, path.rowType, txTest, repeaterTest, rxTest))
        return false;
    const CalcLists& txFile = txTest ? basis.test : basis.ref;
    const CalcLists& rxFile = rxTest ? basis.test : basis.ref;
    const CalcLists& chainFile = repeaterTest ? basis.test : basis.ref;
    const bool passive = path.kind == ListRowPath::Passive;
    auto within = [](std::int32_t i, std::size_t n) { return i >= 0 && std::size_t(i) < n; };
    // The chain's place is tested for passive rows alone; in an active row it is -1.
    if (!within(path.tx, txFile.txList.size()) || !within(path.rx, rxFile.rxList.size()) ||
        (passive && !within(path.chain, chainFile.ptrList.size())))
        return false;
    p.tx = &txFile.txList[std::size_t(path.tx)];
    p.rx = &rxFile.rxList[std::size_t(path.rx)];
    if (passive) {
        const Chain& chain = chainFile.ptrList[std::size_t(path.chain)];
        p.ptx = &chain.first;
        p.prx = &chain.second;
    }
    return true;
}

bool ReadableFolder(const QString& path) {
    const QFileInfo info(path);
    // For a folder, the right to execute is the right to enter it; without it the files inside
    // cannot be opened even if the folder can be listed.
    return !path.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace

// Calculates the row's path again, with the parameters and folders saved in the basis, and writes
// the report from that result. A row without a usable path returns the report it already holds.
QString ListRowReport(const CalcResultRow& row, const ListRunBasis& basis,
                      const std::shared_ptr<terrain::TileCache>& tiles) {
    const ListRowPath& path = row.path;
    PathStations p;
    if (!RowPathStations(path, basis, p))
        return row.report;
    const bool passive = path.kind == ListRowPath::Passive;
    const EngineStation etx(*p.tx), erx(*p.rx);
    p.etx = &etx;
    p.erx = &erx;
    // Filled for a passive path only, and declared out here so that the records live until the
    // calculation below is over.
    std::optional<EngineStation> eptx, eprx;
    if (passive) {
        p.eptx = &eptx.emplace(*p.ptx);
        p.eprx = &eprx.emplace(*p.prx);
    }
    const CalcLists& test = basis.test;
    const CalcLists& ref = basis.ref;
    TerrainProfile terr(basis.topoPath, basis.morphoPath, tiles);
    EngineResult r;
    // The first error of the two files is passed in as during the run, so a row that shows a
    // station error gets a report with that same error.
    CalculatePath(r, FirstFileError(test, ref), path.kind, p, basis.params, terr);
    return passive ? PathReportPassive(r, *p.tx, *p.prx, *p.ptx, *p.rx) : PathReport(r, *p.tx, *p.rx);
}

// Explains the terrain errors of a list run, with an empty text when no row has one. The causes
// are tried from the broadest down: an unreadable folder, then the tile that the first such row
// lacked, then a general sentence.
QString ListTerrainNotice(const std::vector<CalcResultRow>& rows, const ListRunBasis& basis) {
    const int terrainError = EngineResult::kTerrainErrorCode;
    const auto first = std::find_if(rows.begin(), rows.end(),
                                    [&](const CalcResultRow& r) { return r.error == terrainError; });
    if (first == rows.end())
        return QString();
    const QString rowsSay =
        u'\n' + tr_("The rows with error %1 are the paths that need it.").arg(terrainError);
    const struct {
        const char* name;
        const QString& path;
    } folders[] = {{"TOPO", basis.topoPath}, {"MORPHO", basis.morphoPath}};
    for (const auto& f : folders)
        if (!ReadableFolder(f.path))
            return tr_("The %1 folder \"%2\" cannot be read.").arg(QString::fromLatin1(f.name), f.path) +
                   rowsSay;
    // The folders are there: the first row's path, profiled again, names the tile it lacked.
    PathStations p;
    if (RowPathStations(first->path, basis, p)) {
        TerrainProfile terr(basis.topoPath, basis.morphoPath);
        if (first->path.kind == ListRowPath::Passive) {
            terr.Build(p.tx->longitude, p.tx->latitude, p.prx->longitude, p.prx->latitude);
            // The second leg is built only if the first had its terrain; otherwise the second
            // Build could replace the tile name that is wanted here.
            if (!TerrainProfile::IsTerrainFailure(terr.Error()))
                terr.Build(p.ptx->longitude, p.ptx->latitude, p.rx->longitude, p.rx->latitude);
        } else {
            terr.Build(p.tx->longitude, p.tx->latitude, p.rx->longitude, p.rx->latitude);
        }
        const int code = terr.Error();
        if (!terr.failedTile.isEmpty()) {
            // Tells a tile that could not be read from one that was read but has no data at a
            // point of the path.
            const bool unreadable =
                code == TerrainProfile::kNoHeightTile || code == TerrainProfile::kNoMorphoTile;
            return (unreadable ? tr_("The terrain tile \"%1\" cannot be read.")
                               : tr_("The terrain tile \"%1\" has no data for a point of a path."))
                       .arg(terr.failedTile) +
                   rowsSay;
        }
    }
    // Reached when the row's path is not in these lists or when profiling it again names no tile.
    return tr_("The terrain of a path could not be read.") + rowsSay;
}

} // namespace fscalc
