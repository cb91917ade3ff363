// The engine library as a list run calls it: OMBRELFS_A on a 100 km path of 1,001 profile points,
// one core. Target: at least 10,000 calls a second.
#include "fscalc/EngineDll.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace fscalc;

namespace {

void FillStation(EngineStation& s, bool tx, double lon) {
    s.isTx = tx;
    s.frequency = 13.0;
    s.latitude = 45.0;
    s.longitude = lon;
    s.h_asl = 200;
    s.channel_spacing = 28;
    s.power = -10;
    // The stations lie on one parallel with the transmitter to the west, so 90 and 270 point them
    // at each other.
    s.azimuth = tx ? 90 : 270;
    s.noise = -130;
    s.losses = 1;
    s.h_ant = 30;
    s.gain = 38;
    SetEngineText(s.name_of_station, tx ? QStringLiteral("Bench Tx") : QStringLiteral("Bench Rx"));
    SetEngineText(s.polarization, QStringLiteral("H"));
    SetEnginePoints(s.mask, {{0, 0}, {14, 45}, {70, 45}, {98, 50}});
    SetEnginePoints(s.cpData, {{0, 0}, {1, 3}, {2, 12}, {10, 30}, {48, 55}, {180, 55}});
    SetEnginePoints(s.xpData, {{0, 30}, {10, 30}, {48, 55}, {180, 55}});
}

void BM_OmbrelfsA_100km_1001points(benchmark::State& state) {
    EngineDll& dll = GetEngineDll();
    if (!dll.IsBound()) {
        state.SkipWithError(kEngineLoadError);
        return;
    }
    EngineStation tx, rx;
    FillStation(tx, true, 15.0);
    // 1.2716 degrees x 111.2 km x cos 45 is about 100 km, which has to agree with distTxRx and
    // with the profile's last distance.
    FillStation(rx, false, 16.2716); // about 100 km east at 45 N
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= 1000; ++i) {
        const double d = 0.1 * i;
        // Distances run from 0 to 100.0 km in steps of 0.1, and the two waves keep heights within
        // -30 to 330. The third value is 4 for the first five of every 97 points, 55 points in
        // all, and 0 elsewhere.
        profile.push_back({d, 150 + 120 * std::sin(d / 7.0) + 60 * std::sin(d / 2.3), i % 97 < 5 ? 4 : 0, 0});
    }
    CalcParams params;
    const auto* rec = reinterpret_cast<const CalcParamsRec*>(params.EngineRecord());
    for (auto _ : state) {
        // Each call gets a fresh result with the profile set again, so this preparation is part of
        // the measured time.
        EngineResult r;
        r.distTxRx = 100.0;
        r.hDirTxRx = 90;
        r.hDirRxTx = 270;
        EngineResult::SetProfile(r.profileTxRx, profile);
        dll.ombrelfsA(&r, &tx, &rx, rec);
        benchmark::DoNotOptimize(r.I);
    }
    state.SetItemsProcessed(state.iterations());
    dll.Free();
}
BENCHMARK(BM_OmbrelfsA_100km_1001points)->Unit(benchmark::kMicrosecond);

} // namespace
