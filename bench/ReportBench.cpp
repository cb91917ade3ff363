// The detailed report of a list-run row: four station tables and the passive "Output values" with
// two profiles of 1,001 points (100 km at 100 m), as CalcResultRow::FromPassive builds it for
// every row it keeps.
#include "fscalc/CalcResultRow.h"
#include "fscalc/CalcStation.h"
#include "fscalc/EngineRecords.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace fscalc;
using namespace fsmodel;

namespace {

CalcStation Station(bool tx, bool passive) {
    CalcStation s;
    s.isTx = tx;
    s.isPassive = passive;
    s.frequency = passive ? CalcStation::kNotApplicable : 13.0;
    s.name_of_station = QStringLiteral("Bench station");
    s.country = QStringLiteral("HRV");
    s.longitude = 15.5;
    s.latitude = 45.5;
    s.mask = {{0, 0}, {14, 45}, {70, 45}, {98, 50}};
    for (int a = 0; a <= 180; a += 5)
        s.cpData.push_back({a, std::min(55.0, a * 1.5)});
    s.xpData = {{0, 30}, {10, 30}, {48, 55}, {180, 55}};
    s.tError = GetHcmError(0);
    return s;
}

void BM_PassiveReportRow_2x1001points(benchmark::State& state) {
    const CalcStation tx = Station(true, false), prx = Station(false, true), ptx = Station(true, true),
                      rx = Station(false, false);
    EngineResult r;
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= 1000; ++i)
        profile.push_back({i * 0.1, 150 + 300 * std::sin(i * 0.01), i % 7 == 0 ? 4 : 0, 0});
    EngineResult::SetProfile(r.profileTxPRx, profile);
    EngineResult::SetProfile(r.profilePTxRx, profile);
    CalcResultRow row;
    for (auto _ : state) {
        row.FromPassive(1, 2, r, tx, prx, ptx, rx);
        benchmark::DoNotOptimize(row.report.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * row.report.size() * 2);
}
BENCHMARK(BM_PassiveReportRow_2x1001points)->Unit(benchmark::kMicrosecond);

} // namespace
