// The one-path engine calls of the list runs.
#include "fscalc/CalcRuns.h"
#include "fscalc/CalcStation.h"
#include "fscalc/EngineDll.h"
#include "fscalc/EngineRecords.h"
#include "fscalc/TerrainProfile.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/ErrorCodes.h"

#include <ctime>

using namespace fsmodel;

namespace fscalc {

namespace {

// Both are per thread, so parallel runs count separately and without locks.
thread_local std::int64_t engineNs = 0;
thread_local bool measuring = false;

std::int64_t ThreadCpuNs() {
    timespec t{};
    // This clock advances only while the calling thread is on a processor, so time spent waiting
    // is not counted.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Counts the processor time of one library call towards this thread's engine time.
struct EngineClock {
    // The flag is read here and again in the destructor. It must not change in between: switched
    // on midway, the start would be 0 and the thread's whole past time would be added.
    std::int64_t start = measuring ? ThreadCpuNs() : 0;
    ~EngineClock() {
        if (measuring)
            engineNs += ThreadCpuNs() - start;
    }
};

} // namespace

// A running total that nothing here resets; the cost of a stretch of work is the difference
// between two readings.
std::int64_t ThreadEngineCpuNs() {
    return engineNs;
}

// Affects only the calling thread, so each worker has to switch it on for itself.
void MeasureThreadEngineCpu(bool on) {
    measuring = on;
}

void EngineResult::SetTerrainError() {
    const HcmError e = GetHcmError(kTerrainErrorCode);
    error = e.code;
    SetEngineText(errorText, e.text);
}

// For a single path: makes the records and the profile for this one call, then goes through the
// overload that takes them ready made.
void EngineResult::RunActive(const CalcStation& tx, const CalcStation& rx, const CalcParams& params,
                             const AppCFG& cfg, const std::shared_ptr<terrain::TileCache>& tiles) {
    const EngineStation etx(tx), erx(rx);
    TerrainProfile terr(cfg.paths.topo_path, cfg.paths.morpho_path, tiles);
    RunActive(tx, etx, rx, erx, params, terr);
}

void EngineResult::RunPassive(const CalcStation& tx, const CalcStation& prx, const CalcStation& ptx,
                              const CalcStation& rx, const CalcParams& params, const AppCFG& cfg,
                              const std::shared_ptr<terrain::TileCache>& tiles) {
    const EngineStation etx(tx), eprx(prx), eptx(ptx), erx(rx);
    TerrainProfile terr(cfg.paths.topo_path, cfg.paths.morpho_path, tiles);
    RunPassive(tx, etx, prx, eprx, ptx, eptx, rx, erx, params, terr);
}

void EngineResult::RunActive(const CalcStation& tx, const EngineStation& etx, const CalcStation& rx,
                             const EngineStation& erx, const CalcParams& params, TerrainProfile& terr) {
    // The profile object is reused from path to path. Forgetting first keeps the previous path's
    // azimuths and points from showing up when this path's positions are equal.
    terr.Forget();
    terr.Build(tx.longitude, tx.latitude, rx.longitude, rx.latitude);
    // The library gets a path without its terrain only for equal positions, which it judges itself.
    if (TerrainProfile::IsTerrainFailure(terr.Error())) {
        SetTerrainError();
        return;
    }
    // The distance, both azimuths and the profile have to be in the result before the call, since
    // the library receives them through it.
    distTxRx = terr.distance;
    hDirTxRx = terr.azimuth12;
    hDirRxTx = terr.azimuth21;
    SetProfile(profileTxRx, terr.points);
    // Started only now, so reading the terrain is not counted. Being a named object, it lives
    // until the function ends and so spans the call.
    const EngineClock clock;
    GetEngineDll().CallActive(*this, etx, erx, params);
}

// Handles the two legs around the passive station, TX to PRX and PTX to RX, and calls the library
// once for both. A terrain failure on either leg ends the path before that call.
void EngineResult::RunPassive(const CalcStation& tx, const EngineStation& etx, const CalcStation& prx,
                              const EngineStation& eprx, const CalcStation& ptx, const EngineStation& eptx,
                              const CalcStation& rx, const EngineStation& erx, const CalcParams& params,
                              TerrainProfile& terr) {
    terr.Forget();
    terr.Build(tx.longitude, tx.latitude, prx.longitude, prx.latitude);
    if (TerrainProfile::IsTerrainFailure(terr.Error())) {
        SetTerrainError();
        return;
    }
    distTxPRx = terr.distance;
    hDirTxPRx = terr.azimuth12;
    hDirPRxTx = terr.azimuth21;
    SetProfile(profileTxPRx, terr.points);
    // The same object: equal positions on this leg leave the first leg's azimuths and points.
    terr.Build(ptx.longitude, ptx.latitude, rx.longitude, rx.latitude);
    // The first leg's distance, azimuths and profile are already in the result and stay there
    // beside the terrain error.
    if (TerrainProfile::IsTerrainFailure(terr.Error())) {
        SetTerrainError();
        return;
    }
    distPTxRx = terr.distance;
    hDirPTxRx = terr.azimuth12;
    hDirRxPTx = terr.azimuth21;
    SetProfile(profilePTxRx, terr.points);
    const EngineClock clock;
    GetEngineDll().CallPassive(*this, etx, eprx, eptx, erx, params);
}

} // namespace fscalc
