// Loading and saving a 10,000-entry data file in the JSON form.
#include "bench/Floor.h"
#include "fsmodel/HcmJson.h"
#include "fsmodel/HcmPack.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace fsmodel;

namespace {
HcmPack MakeBenchPack(int count) {
    using namespace HCMFS;
    HcmPack pack;
    for (HcmFld& f : pack.header.flds)
        f.val = {QStringLiteral("header value")};
    HcmEntry proto;
    for (HcmFld& f : proto.flds)
        f.val = {f.def().type == FldType::DATE ? QStringLiteral("01.02.2024") : QStringLiteral("12.5")};
    QStringList angles, atten;
    for (int i = 0; i < 12; i++) {
        angles << QString::number(i * 15);
        atten << QString::number(-i * 2.5);
    }
    proto.SetValues(QStringLiteral("9XCPan"), angles);
    proto.SetValues(QStringLiteral("9XCPat"), atten);
    proto.SetValues(QStringLiteral("9XXPan"), angles);
    proto.SetValues(QStringLiteral("9XXPat"), atten);
    proto.SetValues(QStringLiteral("0A"), {QStringLiteral("TX")});
    proto.type = HcmEntity::TX;
    proto.Set4CText(QStringLiteral("030E153050N4030"));
    pack.entries.reserve(count);
    for (int i = 0; i < count; i++) {
        // Code-list fields, dates, kinds and patterns repeat from entry to entry as in real files;
        // the other values differ.
        HcmEntry e = proto;
        int n = 0;
        for (HcmFld& f : e.flds) {
            n++;
            if (f.def().fldEditType != FldEditType::LIST && f.def().type != FldType::DATE &&
                f.val.size() == 1 && f.code() != u"4C" && f.code() != u"4C1" && f.code() != u"4C2")
                f.val = {QString::number(i * 0.25 + n, 'f', 2)};
        }
        e.SetValues(QStringLiteral("4A"), {QStringLiteral("STATION %1").arg(i)});
        pack.entries.insert(i, std::move(e));
    }
    return pack;
}

void BM_HcmJsonSave10k(benchmark::State& state) {
    QTemporaryDir dir;
    const HcmPack pack = MakeBenchPack(10000);
    const QString path = dir.filePath(QStringLiteral("bench.json"));
    for (auto _ : state) {
        bool ok = pack.SaveJson(path).IsOk();
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_HcmJsonSave10k)->Unit(benchmark::kMillisecond);

void BM_HcmJsonLoad10k(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.json"));
    if (!MakeBenchPack(10000).SaveJson(path))
        state.SkipWithError("save failed");
    double floor = bench::ReadMemchrMs(path);
    double loadMs = 0, held = 0;
    for (auto _ : state) {
        // Opening a file into a fresh pack; freeing the pack afterwards is not part of it.
        const double before = bench::HeapInUseMb();
        const auto t0 = std::chrono::steady_clock::now();
        auto pack = std::make_unique<HcmPack>();
        bool ok = pack->LoadJson(path).IsOk();
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        loadMs += bench::Ms(t0);
        held = bench::HeapInUseMb() - before;
        if (!ok || pack->GetCount() != 10000)
            state.SkipWithError("load failed");
        pack.reset();
        state.ResumeTiming();
    }
    const double fileMb = double(QFile(path).size()) / (1024.0 * 1024.0);
    state.counters["file_MB"] = fileMb;
    state.counters["pack_heap_MB"] = held;
    state.counters["heap_per_file_MB"] = held / fileMb;
    // Measured again once the file has surely been read: the lower of the two counts.
    floor = std::min(floor, bench::ReadMemchrMs(path));
    state.counters["floor_ms"] = floor;
    state.counters["x_floor"] = loadMs / double(state.iterations()) / floor;
}
BENCHMARK(BM_HcmJsonLoad10k)->Unit(benchmark::kMillisecond);

// The text already in memory, read with a given count of workers (0: the one pass), to show the
// cost of one thread and how the pieces scale.
void BM_HcmJsonRead10kWorkers(benchmark::State& state) {
    QByteArray text;
    MakeBenchPack(10000).Jsonize(text);
    const int workers = int(state.range(0));
    int pieces = 0;
    for (auto _ : state) {
        auto pack = std::make_unique<HcmPack>();
        HcmJsonIn in(text);
        bool ok = ReadJsonPack(*pack, in, workers, &pieces);
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        if (!ok || pack->GetCount() != 10000)
            state.SkipWithError("read failed");
        pack.reset();
        state.ResumeTiming();
    }
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_HcmJsonRead10kWorkers)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
