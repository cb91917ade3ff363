// Calculation lists of a 10,000-entry HCM text file: the file's load and the building of the
// lists, measured apart in the same run, and the straight text loader of the trigger check.
#include "bench/BenchData.h"
#include "fscalc/CalcLists.h"
#include "fsmodel/HcmPack.h"

#include "base/SaveFile.h"

#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace fscalc;
using namespace fsmodel;
using namespace base;

namespace {

constexpr int kEntries = 10000;

struct BenchFile {
    QTemporaryDir dir;
    QString path;
    BenchFile() {
        bench::EntryShape shape;
        shape.calculable = true;
        const QByteArray data = bench::HcmTextFile(kEntries, shape);
        path = dir.path() + "/calc.txt";
        if (const Result saved = SaveFileAtomic(path, data); !saved)
            qFatal("cannot write the benchmark's file: %s", qPrintable(saved.Reason()));
    }
};

const BenchFile& File() {
    static BenchFile f;
    return f;
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The list-to-list road: the pack is loaded, then its lists are built; the time of the lists alone
// is what the benchmark reports, the load beside it.
void BM_CalcListsFromPack(benchmark::State& state) {
    const BenchFile& f = File();
    double loadMs = 0, listsMs = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        HcmPack pack;
        const bool loaded = pack.LoadTxt(f.path).IsOk();
        const auto t1 = std::chrono::steady_clock::now();
        CalcLists lists;
        lists.Clear();
        lists.LoadPack(pack);
        const auto t2 = std::chrono::steady_clock::now();
        if (!loaded || pack.GetCount() != kEntries || !lists.IsValid() || lists.FirstError().code != 0 ||
            lists.txList.size() + lists.rxList.size() + 2 * lists.ptrList.size() != size_t(kEntries))
            state.SkipWithError("lists not as built");
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        loadMs += Ms(t1 - t0);
        listsMs += Ms(t2 - t1);
        runs++;
    }
    state.counters["entries"] = kEntries;
    state.counters["file_load_ms"] = runs ? loadMs / runs : 0;
    state.counters["lists_ms"] = runs ? listsMs / runs : 0;
}
BENCHMARK(BM_CalcListsFromPack)->UseManualTime()->Unit(benchmark::kMillisecond);

// The trigger road: the lists straight from the text file, load included.
void BM_CalcListsLoadTxt(benchmark::State& state) {
    const BenchFile& f = File();
    for (auto _ : state) {
        CalcLists lists;
        if (!lists.LoadTxt(f.path) || !lists.IsValid())
            state.SkipWithError("lists not as built");
    }
    state.counters["entries"] = kEntries;
}
BENCHMARK(BM_CalcListsLoadTxt)->Unit(benchmark::kMillisecond);

} // namespace
