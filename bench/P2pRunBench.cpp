// Velantra's point-to-point run, 100 Reference x 100 Test stations through the real engine module:
// the run's whole time and the engine's own time, measured in the same run. The engine's writing of
// its debug files is the run's, not the engine's: engine_s is timed on a repeat of each call
// without its debug file, and debug_writes_s is what the calls took beyond that. P2pPairsPerSecond
// gives the pairs a second of whole runs, 100 x 100 and 1 x 100,000, debug files on the disk and in
// memory, beside a build of the code before a change when HCM_BENCH_OLD_OMBRELMS names one.
#include "engines/include/MsEngineRecords.h"
#include "msengine/P2pRun.h"
#include "tests/msengine/EngineTestRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <dlfcn.h>
#include <string>

using namespace mapview;
using namespace msstation;
using namespace velantra;

namespace {

using Clock = std::chrono::steady_clock;

MsEngineEntry realEntry = nullptr;
Clock::duration inEngine{}, debugWrites{}, repeats{};

// The run's call, debug file and all, then the same call on copies without a debug file: the
// engine's own time. The repeat is taken off the run's time; what the first call took beyond it
// is the debug file's writing, counted outside the engine.
void TimedEntry(MsEngineInput* in, MsEngineOutput* out) {
    const auto start = Clock::now();
    realEntry(in, out);
    const auto mid = Clock::now();
    MsEngineInput quiet = *in;
    quiet.debugPath[0] = '\0';
    MsEngineOutput scratch = *out;
    realEntry(&quiet, &scratch);
    const auto end = Clock::now();
    inEngine += end - mid;
    repeats += end - mid;
    debugWrites += std::max(Clock::duration{}, (mid - start) - (end - mid));
}

// An engine that answers at once: what is left is the run's own time.
void NoEngine(MsEngineInput*, MsEngineOutput* out) {
    out->error = 0;
}

void WriteTile(const QString& path, bool heights) {
    QByteArray bytes(144 * 101 * 101 * 2, '\0');
    for (qsizetype i = 0; i < bytes.size() / 2; ++i)
        qToLittleEndian<qint16>(heights ? qint16(300 + 200 * std::sin(i * 0.0007) * std::cos(i * 0.00013))
                                        : 2,
                                bytes.data() + 2 * i);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// `n` stations spread over the cell 12..13 E, 45..46 N.
QString WriteStations(const QString& path, int n, int seed) {
    QList<QByteArray> records;
    for (int i = 0; i < n; ++i) {
        const int lonMin = 3 + (i * 7 + seed) % 54, latMin = 3 + (i * 13 + seed * 3) % 54;
        const QByteArray coord = QString::asprintf("012E%02d0045N%02d00", lonMin, latMin).toLatin1();
        records.append(GoodStation("S" + QByteArray::number(seed) + "_" + QByteArray::number(i), coord));
    }
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(StationFileBytes(records));
    return path;
}

// `refs` Reference stations against `tests` Test stations, with their terrain, in a temporary
// folder. The debug files go on the disk, or in memory where the system has a memory file system,
// so the disk's share can be told apart from the run's work.
struct P2pSetup {
    P2pSetup(int refs, int tests, bool inMemory)
        : dir(inMemory && QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/p2p-XXXXXX") : QString()) {
        WriteTile(dir.filePath("topo/e012/e012n45.33E"), true);
        WriteTile(dir.filePath("morpho/e012/e012n45.33M"), false);
        QDir().mkpath(dir.filePath("border"));
        const QString ref = WriteStations(dir.filePath("ref.txt"), refs, 1);
        const QString test = WriteStations(dir.filePath("test.txt"), tests, 2);
        for (int i = 0; i < refs + tests; ++i) {
            StationItem s;
            s.isRef = i < refs;
            s.file = s.isRef ? ref : test;
            s.index = s.isRef ? i : i - refs;
            items.append(s);
        }
        settings.topoPath = dir.filePath("topo") + "/";
        settings.morphoPath = dir.filePath("morpho") + "/";
        settings.borderPath = dir.filePath("border") + "/";
        settings.maxCalcDistKm = 999;
        settings.debugFolder = dir.filePath("debug") + "/";
    }
    QTemporaryDir dir;
    QList<StationItem> items;
    RunSettings settings;
};

MsEngineEntry LoadPointToPoint(const char* module) {
    void* lib = module ? dlopen(module, RTLD_NOW | RTLD_LOCAL) : nullptr;
    return lib ? reinterpret_cast<MsEngineEntry>(dlsym(lib, "PointToPoint")) : nullptr;
}

// `refs` Reference stations against `tests` Test stations; `pair_us` is the time of one pair.
void P2pRun(benchmark::State& state, int refs, int tests, bool real, bool inMemory) {
    realEntry = real ? LoadPointToPoint(OMBRELMS_MODULE) : &NoEngine;
    if (!realEntry) {
        state.SkipWithError("ombrelms.so not loadable");
        return;
    }
    P2pSetup setup(refs, tests, inMemory);
    const QList<StationItem>& items = setup.items;
    const RunSettings& settings = setup.settings;
    P2pOptions options;

    ResultTableModel table;
    QList<MapResultLine> lines;
    QStringList debugFiles;
    LostTraces lostTraces;
    bool hasResults = false;
    Clock::duration total{};
    inEngine = {};
    debugWrites = {};
    repeats = {};
    for (auto _ : state) {
        const auto start = Clock::now();
        RunP2p(items, settings, options, &TimedEntry, {table, lines, debugFiles, hasResults, lostTraces},
               nullptr);
        total += Clock::now() - start;
        state.PauseTiming();
        QDir(settings.debugFolder).removeRecursively();
        state.ResumeTiming();
    }
    if (table.rowCount() != refs * tests || !hasResults)
        state.SkipWithError("the run did not calculate every pair");
    const double totalS = std::chrono::duration<double>(total - repeats).count();
    const double engineS = std::chrono::duration<double>(inEngine).count();
    state.counters["engine_s"] = engineS / double(state.iterations());
    state.counters["debug_writes_s"] =
        std::chrono::duration<double>(debugWrites).count() / double(state.iterations());
    state.counters["run_s"] = totalS / double(state.iterations());
    state.counters["outside_engine_pct"] = totalS > 0 ? 100.0 * (totalS - engineS) / totalS : 0;
    state.counters["pair_us"] = 1e6 * totalS / double(state.iterations()) / double(refs * tests);
}
void BM_P2pRun100x100(benchmark::State& state) {
    P2pRun(state, 100, 100, true, false);
}
BENCHMARK(BM_P2pRun100x100)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_P2pRun100x100InMemory(benchmark::State& state) {
    P2pRun(state, 100, 100, true, true);
}
BENCHMARK(BM_P2pRun100x100InMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
// The run's own work alone: an engine that answers at once.
void BM_P2pRun100x100NoEngine(benchmark::State& state) {
    P2pRun(state, 100, 100, false, false);
}
BENCHMARK(BM_P2pRun100x100NoEngine)->Unit(benchmark::kMillisecond)->Iterations(3);
// A 100,000-station Test list against four Reference stations: a pair costs what it costs in the
// 100 x 100 run (compare pair_us), so nothing a pair does grows with the list.
void BM_P2pRun100000x4NoEngine(benchmark::State& state) {
    P2pRun(state, 4, 100000, false, false);
}
BENCHMARK(BM_P2pRun100000x4NoEngine)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_P2pRun100x100NoEngineInMemory(benchmark::State& state) {
    P2pRun(state, 100, 100, false, true);
}
BENCHMARK(BM_P2pRun100x100NoEngineInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_P2pRun100000x4NoEngineInMemory(benchmark::State& state) {
    P2pRun(state, 4, 100000, false, true);
}
BENCHMARK(BM_P2pRun100000x4NoEngineInMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Pairs a second of a whole run through the real module, every call with its debug file, the files on
// the disk or in memory (the goal: on the disk at least half the figure in memory). The module
// beside the program is measured, or with `old` the one HCM_BENCH_OLD_OMBRELMS names: a build of
// the code before a change, so both are measured in one process on one machine state.
void P2pPairsPerSecond(benchmark::State& state, int refs, int tests, bool inMemory, bool old) {
    const QByteArray oldModule = qgetenv("HCM_BENCH_OLD_OMBRELMS");
    const MsEngineEntry entry =
        LoadPointToPoint(old ? (oldModule.isEmpty() ? nullptr : oldModule.constData()) : OMBRELMS_MODULE);
    if (!entry) {
        state.SkipWithError(old ? "HCM_BENCH_OLD_OMBRELMS names no loadable module"
                                : "ombrelms.so not loadable");
        return;
    }
    P2pSetup setup(refs, tests, inMemory);
    ResultTableModel table;
    QList<MapResultLine> lines;
    QStringList debugFiles;
    LostTraces lostTraces;
    bool hasResults = false;
    Clock::duration total{};
    for (auto _ : state) {
        const auto start = Clock::now();
        RunP2p(setup.items, setup.settings, P2pOptions(), entry,
               {table, lines, debugFiles, hasResults, lostTraces}, nullptr);
        total += Clock::now() - start;
        state.PauseTiming();
        const bool written = debugFiles.size() == refs * tests && QFileInfo(debugFiles.last()).size() > 0;
        QDir(setup.settings.debugFolder).removeRecursively();
        state.ResumeTiming();
        if (!written) {
            state.SkipWithError("a debug file is missing or empty");
            return;
        }
    }
    if (table.rowCount() != refs * tests || !hasResults)
        state.SkipWithError("the run did not calculate every pair");
    const double seconds = std::chrono::duration<double>(total).count();
    state.counters["pairs_per_s"] =
        seconds > 0 ? double(refs) * tests * double(state.iterations()) / seconds : 0;
}
// Each size with its files on the disk and in memory, through the module beside the program and
// the older one.
const bool registeredPairsPerSecond = [] {
    struct Size {
        const char* name;
        int refs, tests, iterations;
    };
    for (const Size& size : {Size{"100x100", 100, 100, 3}, Size{"1x100000", 1, 100000, 1}})
        for (bool inMemory : {false, true})
            for (bool old : {false, true}) {
                const std::string name = std::string("P2pPairsPerSecond/") + size.name +
                                         (inMemory ? "_memory" : "_disk") + (old ? "_old" : "");
                benchmark::RegisterBenchmark(name.c_str(),
                                             [size, inMemory, old](benchmark::State& state) {
                                                 P2pPairsPerSecond(state, size.refs, size.tests, inMemory,
                                                                   old);
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(size.iterations);
            }
    return true;
}();

} // namespace
