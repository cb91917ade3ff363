// A user's list run through the real library: Testing transmitters against Reference receivers
// spread over 20 tiles of generated hills, valleys and coast (paths of 5 to 500 km, about 190 km
// on average), default parameters, so every row is kept.
//   BM_ListRun/<n>/<workers>  n x n stations on 1, 2 or 4 workers (0: every core)
// Counters: paths_per_s (wall), paths_per_cpu_s (processor time of the whole process), engine_pct
// (share of the run's processor time inside the library), outside_per_engine (time outside the
// library over time inside it), bytes_per_row (heap the kept rows hold), peak_rss_mb (the process's
// peak so far: run the 1000 x 1000 case alone for its own).
//   BM_ListRowReport  the report of a kept row made again, slowest and mean over 40 rows, each
//                     with a tile cache of its own, and the slowest with one cache held for all.
#include "fscalc/CalcLists.h"
#include "fscalc/CalcRuns.h"
#include "fscalc/EngineDll.h"
#include "fsmodel/AppCFG.h"
#include "terrain/TileCache.h"
#include "terrain/TileFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <random>
#include <sys/resource.h>

using namespace fscalc;
using namespace fsmodel;

namespace {

constexpr int kLon0 = 14, kLon1 = 19, kLat0 = 43, kLat1 = 47; // the cells written, west and south edges

// A whole tile of row width 101 for the cell (lonI, latI); value() takes seconds east of kLon0 and
// north of kLat0.
void WriteTile(const QString& path, int lonI, int latI, std::int16_t (*value)(int, int)) {
    QDir().mkpath(QFileInfo(path).path());
    std::string b(std::size_t(terrain::TileBytes(101)), '\0');
    std::size_t at = 0;
    const int x0 = (lonI - kLon0) * 3600, y0 = (latI - kLat0) * 3600;
    for (int k = 0; k < terrain::kBlocks; ++k)
        for (int r = 0; r < terrain::kRows; ++r)
            for (int c = 0; c < 101; ++c) {
                const auto v = std::uint16_t(value(x0 + (k % 12) * 300 + c * 3, y0 + (k / 12) * 300 + r * 3));
                b[at++] = char(v & 0xff);
                b[at++] = char(v >> 8);
            }
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary)
        .write(b.data(), std::streamsize(b.size()));
}

std::int16_t Height(int xs, int ys) {
    const double h = 350 + 300 * std::sin(xs / 9000.0) * std::cos(ys / 7000.0) + 80 * std::sin(xs / 800.0) +
                     40 * std::cos((xs + ys) / 300.0);
    return std::int16_t(std::max(h - 150, 0.0));
}

// Sea in the south-west, a coastal band along it, inland elsewhere.
std::int16_t Morpho(int xs, int ys) {
    const int d = xs + ys - 9000;
    return std::int16_t(d < 0 ? 1 : d < 1500 ? 4 : 0);
}

// The terrain folders, written once for every benchmark of the program.
struct Terrain {
    QTemporaryDir dir;
    Terrain() {
        for (int lon = kLon0; lon < kLon1; ++lon)
            for (int lat = kLat0; lat < kLat1; ++lat) {
                const QString rel = QString::fromStdString(terrain::ProfileTileName(0, lon + 0.5, lat + 0.5));
                WriteTile(dir.filePath("TOPO/" + rel), lon, lat, &Height);
                const QString relM =
                    QString::fromStdString(terrain::ProfileTileName(1, lon + 0.5, lat + 0.5));
                WriteTile(dir.filePath("MORPHO/" + relM), lon, lat, &Morpho);
            }
    }
};

const Terrain& TheTerrain() {
    static const Terrain t;
    return t;
}

CalcStation Station(bool tx, double lon, double lat, int n, double ghz) {
    CalcStation s;
    s.isTx = tx;
    s.frequency = ghz;
    s.name_of_station = QStringLiteral("Bench %1").arg(n);
    s.country = QStringLiteral("HRV");
    s.longitude = lon;
    s.latitude = lat;
    s.h_asl = 200;
    s.channel_spacing = 28;
    s.power = -10;
    s.azimuth = double((n * 37) % 360);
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

// n transmitters and n receivers inside the written cells, all on 13 GHz.
void MakeLists(int n, CalcLists& test, CalcLists& ref) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> lon(kLon0 + 0.2, kLon1 - 0.2), lat(kLat0 + 0.2, kLat1 - 0.2);
    for (int i = 0; i < n; ++i) {
        test.txList.push_back(Station(true, lon(rng), lat(rng), i, 13.0));
        ref.rxList.push_back(Station(false, lon(rng), lat(rng), i, 13.0));
    }
}

struct Setup {
    AppCFG cfg;
    CalcParams params;
    explicit Setup(const Terrain& t) : cfg(t.dir.filePath("k.ini")), params(t.dir.filePath("k.ini")) {
        cfg.paths.topo_path = t.dir.filePath("TOPO");
        cfg.paths.morpho_path = t.dir.filePath("MORPHO");
    }
};

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Heap in use, the blocks mapped on their own (a large vector) included.
double HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

void BM_ListRun(benchmark::State& state) {
    const Setup s(TheTerrain());
    CalcLists test, ref;
    MakeLists(int(state.range(0)), test, ref);
    EngineDll& dll = GetEngineDll();
    if (!dll.IsBound()) {
        state.SkipWithError(kEngineLoadError);
        return;
    }
    ListRunStats stats;
    double cpu = 0, rowBytes = 0, rowCount = 0;
    for (auto _ : state) {
        std::vector<CalcResultRow> rows;
        const double heap0 = HeapBytes();
        const double cpu0 = ProcessCpuSeconds();
        CalcTxList(rows, test, ref, s.params, s.cfg, nullptr, &stats, int(state.range(1)));
        cpu += ProcessCpuSeconds() - cpu0;
        rows.shrink_to_fit();
        rowBytes += HeapBytes() - heap0;
        rowCount += double(rows.size());
        benchmark::DoNotOptimize(rows.data());
    }
    dll.Free();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double engine = stats.engineCpuSeconds;
    state.counters["paths"] = double(stats.paths);
    state.counters["rows"] = rowCount;
    state.counters["paths_per_s"] = double(stats.paths) / stats.wallSeconds;
    state.counters["paths_per_cpu_s"] = double(stats.paths) / cpu;
    state.counters["engine_pct"] = 100.0 * engine / cpu;
    state.counters["outside_per_engine"] = (cpu - engine) / engine;
    state.counters["bytes_per_row"] = rowCount > 0 ? rowBytes / rowCount : 0;
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["threads"] = stats.threads;
}
BENCHMARK(BM_ListRun)
    ->Args({100, 1})
    ->Args({100, 2})
    ->Args({100, 4})
    ->Args({100, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
// The national scale: run it alone (--benchmark_filter=BM_ListRun/1000) for its peak memory.
BENCHMARK(BM_ListRun)->Args({1000, 0})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_ListRowReport(benchmark::State& state) {
    const Setup s(TheTerrain());
    CalcLists test, ref;
    MakeLists(20, test, ref);
    EngineDll& dll = GetEngineDll();
    if (!dll.IsBound()) {
        state.SkipWithError(kEngineLoadError);
        return;
    }
    std::vector<CalcResultRow> rows;
    CalcTxList(rows, test, ref, s.params, s.cfg);
    if (rows.empty()) {
        state.SkipWithError("the run kept no row");
        return;
    }
    // Each report with a tile cache of its own, then all with the one cache a window would keep.
    double slowest = 0, total = 0, slowestHeld = 0;
    int made = 0;
    const auto held = std::make_shared<terrain::TileCache>();
    for (auto _ : state) {
        for (std::size_t i = 0; i < rows.size(); i += std::max<std::size_t>(1, rows.size() / 40)) {
            for (const bool own : {true, false}) {
                const auto t0 = std::chrono::steady_clock::now();
                const QString text = ListRowReport(rows[i], test, ref, s.params, s.cfg, own ? nullptr : held);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                benchmark::DoNotOptimize(text.size());
                if (own) {
                    slowest = std::max(slowest, ms);
                    total += ms;
                    ++made;
                } else {
                    slowestHeld = std::max(slowestHeld, ms);
                }
            }
        }
    }
    dll.Free();
    state.counters["slowest_ms"] = slowest;
    state.counters["mean_ms"] = total / made;
    state.counters["slowest_held_tiles_ms"] = slowestHeld;
}
BENCHMARK(BM_ListRowReport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
