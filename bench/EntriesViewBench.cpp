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
    HcmPack pack;
    for (int i = 0; i < kEntries; ++i) {
        HCMFS::HcmEntry& e = pack.GetEntry(pack.AddEntry());
        e.FromTxt(QString::fromLatin1(bench::HcmEntryLine(i)));
        // The two lists pair up by position, angle with attenuation: 20 goes with 12. Keep them
        // equally long.
        e.SetValues("9XCPan", {"0", "10", "20", "30"});
        e.SetValues("9XCPat", {"0", "3", "12", "25"});
    }
    return pack;
}

void BM_EntriesViewShow10k(benchmark::State& state) {
    // The pack and the view are made once, outside the timing; each pass fills the same view
    // again, so all but the first also replace the rows already there.
    const HcmPack pack = MakePack();
    LayViewEntrisH view;
    view.resize(1200, 800);
    view.show();
    for (auto _ : state) {
        view.ShowEntries(pack);
        // Paints at once, so that the pass includes it.
        view.table->grid->viewport()->repaint();
        benchmark::DoNotOptimize(view.GetCursorEntry());
    }
    state.counters["entries"] = kEntries;
}
BENCHMARK(BM_EntriesViewShow10k)->Unit(benchmark::kMillisecond);

} // namespace
