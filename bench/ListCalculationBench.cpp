// The list run as the calculation window starts it, against the three runs alone, over the hills of
// the list-run benchmarks; and a row's report made again at the end of a large run.
//   BM_ListCalculation/<n>  n Testing transmitters against n Reference receivers (n x n paths) from
//                           two data files of n TX and n RX each (the Testing receivers and the
//                           Reference transmitters lie on bands apart, so they add no paths).
//                           Each iteration times, in alternating order, RunListCalculation (bind,
//                           lists from the packs, checks, the three runs under progress windows,
//                           release) and the three runs called directly over lists built
//                           beforehand with the library bound, no progress.
// Counters: core_s and runs_s (means), added_pct (the core function's time over the runs' alone),
// added_cpu_pct (the same in processor time of the process),
// max_step_gap_s (the longest the progress windows stood still: shown to first step, step to step,
// last step to close), rows (every path gives one), threads. Neither side measures its engine share,
// which costs time of its own.
//   BM_ListCalculationOwnSteps/<n>  what the core function adds to the runs, timed alone.
//   BM_ListReport  the report of the last of 100,000 rows through one ListReportMaker: the first
//                  (tiles read) and the slowest of the next ten (tiles held).
#include "base/Parallel.h"
#include "bench/BenchData.h"
#include "fscalc/CalcLists.h"
#include "fscalc/CalcRuns.h"
#include "fscalc/EngineDll.h"
#include "fscalc/ListCalculation.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/HcmPack.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

using namespace fscalc;
using namespace fsmodel;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The two data files of a 1 x n run over the hills: Testing TX at the positions of the list-run
// benchmarks' Testing transmitters, Reference RX at those of their Reference receivers.
struct PackPair {
    HcmPack test, ref;
    QString testPath, refPath;
    bool ok = false;
    PackPair(const bench::HillsTerrain& t, int n) {
        CalcLists tx, rx;
        bench::MakeHillsLists(n, tx, rx);
        QByteArray testText = bench::HcmHeaderLine() + "\r\n", refText = testText;
        for (int i = 0; i < n; ++i) {
            const CalcStation& a = tx.txList[std::size_t(i)];
            const CalcStation& b = rx.rxList[std::size_t(i)];
            testText += bench::HcmEntryLineAt(2 * i, "TX", 13.0, a.longitude, a.latitude) + "\r\n";
            testText += bench::HcmEntryLineAt(2 * i + 1, "RX", 13.0, b.longitude, b.latitude) + "\r\n";
            refText += bench::HcmEntryLineAt(2 * i, "TX", 7.5, a.longitude, a.latitude) + "\r\n";
            refText += bench::HcmEntryLineAt(2 * i + 1, "RX", 13.0, b.longitude, b.latitude) + "\r\n";
        }
        testPath = t.dir.filePath(QString("test_%1.txt").arg(n));
        refPath = t.dir.filePath(QString("ref_%1.txt").arg(n));
        for (const auto& [path, text] : {std::pair{testPath, testText}, std::pair{refPath, refText}}) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
                return;
        }
        ok = bool(test.LoadTxt(testPath)) && bool(ref.LoadTxt(refPath));
    }
};

void BM_ListCalculation(benchmark::State& state) {
    const int n = int(state.range(0));
    const bench::HillsSetup s(bench::TheHillsTerrain());
    const PackPair packs(bench::TheHillsTerrain(), n);
    CalcLists test, ref;
    if (!packs.ok || !test.LoadPack(packs.test) || !ref.LoadPack(packs.ref) || test.FirstError().code != 0 ||
        ref.FirstError().code != 0) {
        state.SkipWithError("the generated files do not give clean lists");
        return;
    }
    GetEngineDll().Free();
    if (!GetEngineDll().IsBound()) {
        state.SkipWithError(kEngineLoadError);
        return;
    }
    {
        // Tiles into the system's file cache before either side is timed.
        CalcLists warmTest, warmRef;
        bench::MakeHillsLists(30, warmTest, warmRef);
        std::vector<CalcResultRow> rows;
        CalcTxList(rows, warmTest, warmRef, s.params, s.cfg);
    }
    GetEngineDll().Free();
    double maxGap = 0, core = 0, runs = 0, coreCpu = 0, runsCpu = 0, rowCount = 0, errors = 0;
    const ProgressMaker maker = [&maxGap](const QString&) {
        return std::make_unique<bench::GapProgress>(maxGap);
    };
    const ListRunInput in{&packs.test, &packs.ref, packs.testPath, packs.refPath};
    int iteration = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            std::vector<CalcResultRow> rows;
            if ((k + iteration) % 2 == 0) {
                ListRunBasis basis;
                const Clock::time_point t0 = Clock::now();
                const double c0 = bench::ProcessCpuSeconds();
                const ListRunEnd end = RunListCalculation(rows, basis, in, s.params, s.cfg, maker, {});
                coreCpu += bench::ProcessCpuSeconds() - c0;
                core += Seconds(t0, Clock::now());
                if (end != ListRunEnd::Done) {
                    state.SkipWithError("the list run did not end as Done");
                    return;
                }
                rowCount = double(rows.size());
                errors =
                    double(std::count_if(rows.begin(), rows.end(), [](auto& r) { return r.error != 0; }));
            } else {
                GetEngineDll();
                const Clock::time_point t0 = Clock::now();
                const double c0 = bench::ProcessCpuSeconds();
                CalcPassiveList(rows, test, ref, s.params, s.cfg);
                CalcTxList(rows, test, ref, s.params, s.cfg);
                CalcRxList(rows, test, ref, s.params, s.cfg);
                runsCpu += bench::ProcessCpuSeconds() - c0;
                runs += Seconds(t0, Clock::now());
                GetEngineDll().Free();
            }
            benchmark::DoNotOptimize(rows.data());
        }
        ++iteration;
    }
    core /= iteration;
    runs /= iteration;
    state.counters["core_s"] = core;
    state.counters["runs_s"] = runs;
    state.counters["added_pct"] = 100.0 * (core - runs) / runs;
    state.counters["added_cpu_pct"] = 100.0 * (coreCpu - runsCpu) / runsCpu;
    state.counters["max_step_gap_s"] = maxGap;
    state.counters["rows"] = rowCount;
    state.counters["error_rows"] = errors;
    state.counters["threads"] = base::UsableCores();
}
BENCHMARK(BM_ListCalculation)->Arg(300)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
// The national scale; two iterations, so each side runs once first.
BENCHMARK(BM_ListCalculation)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// What the core function does besides the runs, alone: bind, both lists from their packs, both
// checks, release. The share of the runs' time is this over BM_ListCalculation's runs_s.
void BM_ListCalculationOwnSteps(benchmark::State& state) {
    const PackPair packs(bench::TheHillsTerrain(), int(state.range(0)));
    if (!packs.ok) {
        state.SkipWithError("the generated files do not load");
        return;
    }
    GetEngineDll().Free();
    for (auto _ : state) {
        CalcLists test, ref;
        const bool bound = GetEngineDll().IsBound();
        test.LoadPack(packs.test);
        ref.LoadPack(packs.ref);
        const bool valid = test.IsValid() && ref.IsValid();
        GetEngineDll().Free();
        if (!bound || !valid) {
            state.SkipWithError("not bound or not valid");
            return;
        }
        benchmark::DoNotOptimize(test.txList.data());
    }
}
BENCHMARK(BM_ListCalculationOwnSteps)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ListReport(benchmark::State& state) {
    constexpr std::size_t kRows = 100000;
    const bench::HillsSetup s(bench::TheHillsTerrain());
    ListRunBasis basis;
    basis.Start(s.params, s.cfg, {});
    const CalcLists& test = basis.test;
    const CalcLists& ref = basis.ref;
    bench::MakeHillsLists(317, basis.test, basis.ref); // 100,489 paths, every row kept
    GetEngineDll().Free();
    if (!GetEngineDll().IsBound()) {
        state.SkipWithError(kEngineLoadError);
        return;
    }
    std::vector<CalcResultRow> rows;
    CalcTxList(rows, test, ref, s.params, s.cfg);
    GetEngineDll().Free();
    if (rows.size() < kRows) {
        state.SkipWithError("the run kept fewer rows than wanted");
        return;
    }
    rows.resize(kRows);
    double first = 0, slowestHeld = 0;
    for (auto _ : state) {
        ListReportMaker maker;
        for (int k = 0; k <= 10; ++k) {
            const Clock::time_point t0 = Clock::now();
            const QString text = maker.Report(rows.back(), basis);
            const double ms = 1000.0 * Seconds(t0, Clock::now());
            benchmark::DoNotOptimize(text.size());
            if (text.isEmpty() || text == QString(kEngineLoadError)) {
                state.SkipWithError("no report");
                return;
            }
            if (k == 0)
                first = std::max(first, ms);
            else
                slowestHeld = std::max(slowestHeld, ms);
        }
    }
    state.counters["first_ms"] = first;
    state.counters["slowest_held_ms"] = slowestHeld;
}
BENCHMARK(BM_ListReport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
