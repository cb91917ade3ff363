// Loading and saving an HCM text file of 10,000 entries with antenna patterns.
#include "base/SaveFile.h"
#include "bench/BenchData.h"
#include "bench/Floor.h"
#include "fsmodel/HcmPack.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

using namespace fsmodel;
using namespace base;

namespace {

constexpr int kEntries = 10000;

struct BenchFile {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;
    BenchFile() {
        const QByteArray data = bench::HcmTextFile(kEntries);
        path = dir.path() + "/bench.txt";
        if (const Result saved = SaveFileAtomic(path, data); !saved)
            qFatal("cannot write the benchmark's file: %s", qPrintable(saved.Reason()));
        bytes = data.size();
    }
};

const BenchFile& File() {
    static BenchFile f;
    return f;
}

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

double HeapMb() {
    return bench::HeapInUseMb();
}

// Argument: the reader's worker count (0: chosen by file size and cores, 1: one thread, 2: as on a
// machine of two cores).
void BM_HcmTxtLoad(benchmark::State& state) {
    const HcmReadOptions options{int(state.range(0))};
    const BenchFile& f = File();
    double floor = bench::ReadMemchrMs(f.path);
    double held = 0, loadMs = 0;
    for (auto _ : state) {
        const double before = HeapMb();
        const auto t0 = std::chrono::steady_clock::now();
        auto p = std::make_unique<HcmPack>();
        if (!p->LoadTxt(f.path, nullptr, options) || p->GetCount() != kEntries)
            state.SkipWithError("load failed");
        // Freeing the pack is the business of whoever replaces it, not of the load.
        state.PauseTiming();
        loadMs += bench::Ms(t0);
        held = HeapMb() - before;
        p.reset();
        state.ResumeTiming();
    }
    const double fileMb = f.bytes / (1024.0 * 1024.0);
    state.counters["entries"] = kEntries;
    state.counters["file_MB"] = fileMb;
    state.counters["pack_heap_MB"] = held;
    state.counters["heap_per_file_MB"] = held / fileMb;
    // Measured again once the file has surely been read: the lower of the two counts.
    floor = std::min(floor, bench::ReadMemchrMs(f.path));
    state.counters["floor_ms"] = floor;
    state.counters["x_floor"] = loadMs / double(state.iterations()) / floor;
    state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_HcmTxtLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Opening the file again into the pack that holds it, as a user opens one file after another:
// the entries read and the entries let go. `free_ms`: letting go of a pack of the file alone.
void BM_HcmTxtOpenAgain(benchmark::State& state) {
    const BenchFile& f = File();
    HcmPack pack;
    if (!pack.LoadTxt(f.path))
        state.SkipWithError("load failed");
    for (auto _ : state)
        if (!pack.LoadTxt(f.path) || pack.GetCount() != kEntries)
            state.SkipWithError("load failed");
    double freeMs = 1e300;
    for (int i = 0; i < 5; i++) {
        auto p = std::make_unique<HcmPack>();
        static_cast<void>(p->LoadTxt(f.path));
        const auto t0 = std::chrono::steady_clock::now();
        p.reset();
        freeMs = std::min(freeMs, bench::Ms(t0));
    }
    state.counters["free_ms"] = freeMs;
}
BENCHMARK(BM_HcmTxtOpenAgain)->Unit(benchmark::kMillisecond);

void BM_HcmTxtSave(benchmark::State& state) {
    const BenchFile& f = File();
    HcmPack p;
    if (!p.LoadTxt(f.path))
        state.SkipWithError("load failed");
    const QString out = f.dir.path() + "/saved.txt";
    for (auto _ : state) {
        if (!p.SaveTxt(out))
            state.SkipWithError("save failed");
    }
    QFile a(f.path), b(out);
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    if (a.readAll() != b.readAll())
        state.SkipWithError("saved file differs from the loaded one");
    state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_HcmTxtSave)->Unit(benchmark::kMillisecond);

} // namespace
