// The entries view of a 10,000-entry data file: filling the table and painting what it shows.
#include "bench/BenchData.h"
#include "fsmodel/HcmPack.h"
#include "fsviews/HcmViews.h"
#include "fsviews/LayGridViewH.h"

#include <QStringList>
#include <QTableView>
#include <benchmark/benchmark.h>

using namespace fsviews;
using namespace fsmodel;

namespace {

constexpr int kEntries = 10000;

HcmPack MakePack() {
    static const char* kinds[] = {"TX", "RX", "PTX", "PRX"};
    HcmPack pack;
    for (int i = 0; i < kEntries; ++i) {
        HCMFS::HcmEntry& e = pack.GetEntry(pack.AddEntry());
        QStringList v;
        v << kinds[i % 4] << QString::number(7100 + (i % 50) * 10) << "M"
          << "A"
          << "FX"
          << "CO"
          << "P"
          << "01022024" << QString("Station %1").arg(i) << "HRV" << bench::SiteCoords(i)
          << QString::number(100 + i % 900) << "28M0D7W"
          << "Maker"
          << "Radio-18"
          << "STM-1";
        e.FromTxt(v.join(';'));
        e.SetValues("9XCPan", {"0", "10", "20", "30"});
        e.SetValues("9XCPat", {"0", "3", "12", "25"});
    }
    return pack;
}

void BM_EntriesViewShow10k(benchmark::State& state) {
    const HcmPack pack = MakePack();
    LayViewEntrisH view;
    view.resize(1200, 800);
    view.show();
    for (auto _ : state) {
        view.ShowEntries(pack);
        view.table->grid->viewport()->repaint();
        benchmark::DoNotOptimize(view.GetCursorEntry());
    }
    state.counters["entries"] = kEntries;
}
BENCHMARK(BM_EntriesViewShow10k)->Unit(benchmark::kMillisecond);

} // namespace
