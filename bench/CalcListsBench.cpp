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
constexpr int kPairs = 18;

// TX, RX, TX, RX, PTX, PRX over and over; half with patterns of their own, half standard ones.
QByteArray Line(int i) {
    static const char* kinds[] = {"TX", "RX", "TX", "RX", "PTX", "PRX"};
    QStringList v;
    v << kinds[i % 6] << QString::number(7100 + (i % 50) * 10) << "M"
      << "A"
      << "FX"
      << "CO"
      << "P"
      << "01022024" << QString("Station %1").arg(i) << "HRV" << bench::SiteCoords(i)
      << QString::number(100 + i % 900) << "28M0D7W"
      << "Maker"
      << "Radio-18"
      << "STM-1"
      << "0"
      << "0"
      << "14"
      << "45"
      << "28"
      << "60"
      << ""
      << ""
      << ""
      << ""
      << ""
      << ""
      << "4H"
      << ""
      << "28"
      << "10.5"
      << "3" << QString::number((i * 37) % 3600 / 10.0) << "-1.5" << (i % 2 ? "V" : "H") << "-140"
      << "2.5"
      << "25"
      << "Remark"
      << "A"
      << "15012024"
      << "20022024"
      << "HRV2024Z000001001001"
      << "AntCo" << QString("ANT-%1").arg(i % 40) << "7.1"
      << "8.5" << QString::number(30 + (i % 40) * 0.25);
    if (i % 2) {
        v << "CP" << QString::number(kPairs);
        for (int k = 0; k < kPairs; k++)
            v << QString::number(k * 10) << QString::number(k * (2 + (i % 40) * 0.1));
        v << "XP" << QString::number(kPairs);
        for (int k = 0; k < kPairs; k++)
            v << QString::number(k * 10) << QString::number(30 + k);
    } else {
        v << ""
          << ""
          << ""
          << "";
    }
    return (v.join(';') + ';').toUtf8();
}

struct BenchFile {
    QTemporaryDir dir;
    QString path;
    BenchFile() {
        QByteArray data = "1;Benchmark;F;HRV;;;;;10000;07032024;\r\n";
        for (int i = 0; i < kEntries; i++)
            data += Line(i) + "\r\n";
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
        const bool loaded = pack.LoadTxt(f.path);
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
