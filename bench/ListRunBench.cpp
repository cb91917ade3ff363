// A user's list run through the real library: Testing transmitters against Reference receivers
// spread over 20 tiles of generated hills, valleys and coast (paths of 5 to 500 km, about 190 km
// on average), default parameters, so every row is kept.
//   BM_ListRun/<n>/<workers>  n x n stations on 1, 2 or 4 workers (0: every core)
// Counters: paths_per_s (wall), paths_per_cpu_s (processor time of the whole process), engine_pct
// (share of the run's processor time inside the library), outside_per_engine (time outside the
// library over time inside it), bytes_per_row (heap the kept rows hold), peak_rss_mb (the process's
// peak so far: run the 1000 x 1000 case alone for its own), maxGapMs (the longest wall time between
// two movements of the run's progress while shown, Step or Refresh: the window's stillest moment).
//   BM_ListRowReport  the report of a kept row made again, slowest and mean over 40 rows, each
//                     with a tile cache of its own, and the slowest with one cache held for all.
#include "bench/BenchData.h"
#include "fscalc/CalcLists.h"
#include "fscalc/CalcRuns.h"
#include "fscalc/EngineDll.h"
#include "fsmodel/AppCFG.h"
#include "terrain/TileCache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>

using namespace fscalc;
using namespace fsmodel;

namespace {

// Heap in use, the blocks mapped on their own (a large vector) included.
double HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

void BM_ListRun(benchmark::State& state) {
    const bench::HillsSetup s(bench::TheHillsTerrain());
    CalcLists test, ref;
    bench::MakeHillsLists(int(state.range(0)), test, ref);
    EngineDll& dll = GetEngineDll();
    if (!dll.IsBound()) {
        state.SkipWithError(kEngineLoadError);
        return;
    }
    ListRunStats stats;
    double cpu = 0, rowBytes = 0, rowCount = 0, maxGapMs = 0;
    for (auto _ : state) {
        std::vector<CalcResultRow> rows;
        double gap = 0;
        bench::GapProgress progress(gap);
        const double heap0 = HeapBytes();
        const double cpu0 = bench::ProcessCpuSeconds();
        CalcTxList(rows, test, ref, s.params, s.cfg, &progress, &stats, int(state.range(1)));
        cpu += bench::ProcessCpuSeconds() - cpu0;
        rows.shrink_to_fit();
        rowBytes += HeapBytes() - heap0;
        rowCount += double(rows.size());
        maxGapMs = std::max(maxGapMs, gap * 1000.0);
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
    state.counters["maxGapMs"] = maxGapMs;
}
BENCHMARK(BM_ListRun)
    ->Args({100, 1})
    ->Args({100, 2})
    ->Args({100, 4})
    ->Args({100, 0})
    ->Args({300, 1})
    ->Args({300, 2})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
// The national scale: run it alone (--benchmark_filter=BM_ListRun/1000) for its peak memory.
BENCHMARK(BM_ListRun)->Args({1000, 0})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_ListRowReport(benchmark::State& state) {
    const bench::HillsSetup s(bench::TheHillsTerrain());
    ListRunBasis basis;
    basis.Start(s.params, s.cfg, {});
    const CalcLists& test = basis.test;
    const CalcLists& ref = basis.ref;
    bench::MakeHillsLists(20, basis.test, basis.ref);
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
                const QString text = ListRowReport(rows[i], basis, own ? nullptr : held);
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
