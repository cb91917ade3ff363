// A list-to-list run of 1,000 Testing transmitters against 1,000 Reference receivers, every pair
// within the limits (1,000,000 engine calls over paths up to about 40 km of hilly ground), through
// the real library. Targets: under 10 % of the processor time outside the library, and every core
// busy. Counters: outside_engine_pct (process processor time not spent inside the library's path
// calls), outside_path_calls_pct (not spent inside the one-path calls: records, terrain profiles
// and library), cores_used (processor time over wall time) and paths.
#include "fscalc/CalcLists.h"
#include "fscalc/CalcRuns.h"
#include "fscalc/EngineDll.h"
#include "fsmodel/AppCFG.h"
#include "terrain/TileFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <random>

using namespace fscalc;
using namespace fsmodel;

namespace {

// A whole tile of row width 101 whose sample at (xs, ys) seconds from the cell's corner is value().
void WriteTile(const QString& path, const std::function<std::int16_t(int, int)>& value) {
    QDir().mkpath(QFileInfo(path).path());
    std::string b(std::size_t(terrain::TileBytes(101)), '\0');
    std::size_t at = 0;
    for (int k = 0; k < terrain::kBlocks; ++k)
        for (int r = 0; r < terrain::kRows; ++r)
            for (int c = 0; c < 101; ++c) {
                const auto v = std::uint16_t(value((k % 12) * 300 + c * 3, (k / 12) * 300 + r * 3));
                b[at++] = char(v & 0xff);
                b[at++] = char(v >> 8);
            }
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary)
        .write(b.data(), std::streamsize(b.size()));
}

CalcStation Station(bool tx, double lon, double lat, int n) {
    CalcStation s;
    s.isTx = tx;
    s.frequency = 13.0;
    s.name_of_station = QStringLiteral("Bench %1").arg(n);
    s.country = QStringLiteral("HRV");
    s.longitude = lon;
    s.latitude = lat;
    s.h_asl = 200;
    s.channel_spacing = 28;
    s.power = -10;
    s.azimuth = tx ? 90 : 270;
    s.noise = -130;
    s.losses = 1;
    s.h_ant = 30;
    s.gain = 38;
    s.polarization = QStringLiteral("H");
    s.mask = {{0, 0}, {14, 45}, {70, 45}, {98, 50}};
    s.cpData = {{0, 0}, {1, 3}, {2, 12}, {10, 30}, {48, 55}, {180, 55}};
    s.xpData = {{0, 30}, {10, 30}, {48, 55}, {180, 55}};
    return s;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_ListRun(benchmark::State& state) {
    QTemporaryDir dir;
    // Hills and valleys over the cell E015N45; the stations stand in its middle.
    WriteTile(dir.filePath("TOPO/E015/E015N45.33E"), [](int xs, int ys) {
        return std::int16_t(300 + 150 * std::sin(xs / 700.0) * std::cos(ys / 500.0) +
                            40 * std::sin(xs / 90.0));
    });
    WriteTile(dir.filePath("MORPHO/E015/E015N45.33M"),
              [](int xs, int) { return std::int16_t(xs < 400 ? 4 : 0); });
    AppCFG cfg(dir.filePath("k.ini"));
    cfg.paths.topo_path = dir.filePath("TOPO");
    cfg.paths.morpho_path = dir.filePath("MORPHO");
    CalcParams params(dir.filePath("k.ini"));
    params.minTD = 1e9; // the rows are not what is measured
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> lon(15.3, 15.7), lat(45.3, 45.6);
    CalcLists test, ref;
    for (int i = 0; i < int(state.range(0)); ++i) {
        test.txList.push_back(Station(true, lon(rng), lat(rng), i));
        ref.rxList.push_back(Station(false, lon(rng), lat(rng), i));
    }
    EngineDll& dll = GetEngineDll();
    if (!dll.IsBound()) {
        state.SkipWithError(kEngineLoadError);
        return;
    }
    ListRunStats stats;
    double cpu = 0;
    for (auto _ : state) {
        std::vector<CalcResultRow> rows;
        const double cpu0 = ProcessCpuSeconds();
        CalcTxList(rows, test, ref, params, cfg, nullptr, &stats);
        cpu += ProcessCpuSeconds() - cpu0;
        benchmark::DoNotOptimize(rows.data());
    }
    dll.Free();
    state.counters["paths"] = double(stats.paths);
    state.counters["outside_engine_pct"] = 100.0 * (1.0 - stats.engineCpuSeconds / cpu);
    state.counters["outside_path_calls_pct"] = 100.0 * (1.0 - stats.pathCpuSeconds / cpu);
    state.counters["cores_used"] = cpu / stats.wallSeconds;
    state.counters["threads"] = stats.threads;
}
BENCHMARK(BM_ListRun)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
// A quick look: --benchmark_filter=BM_ListRun/200
BENCHMARK(BM_ListRun)->Arg(200)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
