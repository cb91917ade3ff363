// The entry editor on an entry with 1,000 points in each antenna pattern: built, shown on its
// Antenna page, stored without edits and closed, as one opening costs the user. The floor is the
// same entry without patterns.
#include "fsmodel/HcmData.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/EntryPages.h"

#include <QApplication>
#include <QStringList>
#include <benchmark/benchmark.h>

using namespace fsviews;

namespace {

HCMFS::HcmEntry MakeEntry(int points) {
    HCMFS::HcmEntry e;
    e.FromTxt("TX;7.5;G;A;FX;CO;P;01032025;Voi Hill;KEN;038E340003S2400;1139;28M0D7W;Maker;Type-1;STM-1");
    QStringList an, at;
    for (int i = 0; i < points; ++i) {
        an << QString::number(-180 + 360.0 * i / points, 'f', 2);
        at << QString::number(i % 60 + 0.5);
    }
    for (const char* code : {"9XCPan", "9XXPan"})
        e.SetValues(code, an);
    for (const char* code : {"9XCPat", "9XXPat"})
        e.SetValues(code, at);
    for (int i = 1; i <= 6; ++i) {
        e.SetValue(QString("7Gf%1").arg(i), QString::number(i * 7));
        e.SetValue(QString("7Ga%1").arg(i), QString::number(i * 10));
    }
    return e;
}

void OpenShowStore(benchmark::State& state) {
    const HCMFS::HcmEntry entry = MakeEntry(int(state.range(0)));
    for (auto _ : state) {
        HCMFS::HcmEntry copy = entry;
        EntryEditDlg dlg(true);
        dlg.ShowEntry(copy);
        dlg.tab.setCurrentWidget(dlg.ant);
        dlg.show();
        dlg.repaint();
        dlg.StoreRecord(copy);
        benchmark::DoNotOptimize(dlg.IsModified());
        dlg.hide();
    }
    state.counters["points"] = double(state.range(0));
}
BENCHMARK(OpenShowStore)
    ->Name("BM_EntryEditDlgOpenShowStore")
    ->Arg(0)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

} // namespace
