// The result grids: 100,000 list rows into the list-result grid and 10,000 trigger rows into a grid
// of the trigger table, each up to the grid's first paint; the floor is the table's fill alone.
#include "fsapp/ResultGrids.h"
#include "fscalc/ResultTableModels.h"
#include "uikit/Layout.h"

#include <QApplication>
#include <QEvent>
#include <QTableView>
#include <benchmark/benchmark.h>

using namespace fscalc;
using namespace korvessa;

namespace {

// Builds the row vectors ahead of the timed loops and measures what it costs to hand them to a
// table model alone, to a grid already on screen and to a newly built one. In the grid benchmarks
// Paint runs inside the timed loop, so work the fill defers to the event loop is charged to it. A
// PaintCounter on the grid's viewport then decides whether the time stands: with too few paints
// the run ends as an error instead of a figure.
constexpr int kListRows = 100000;
constexpr int kTriggerRows = 10000;

// Rows as a list run leaves them: half active, half passive, a few with errors.
std::vector<CalcResultRow> ListRows() {
    std::vector<CalcResultRow> rows(static_cast<size_t>(kListRows));
    for (int k = 0; k < kListRows; ++k) {
        CalcResultRow& r = rows[size_t(k)];
        r.id = k;
        // Seven neighbouring rows share a uid and a test name: k 0 to 6 give 0, k 7 gives 1.
        r.uid = k / 7;
        r.txTestName = QStringLiteral("Test Tx %1").arg(k / 7);
        r.rxRefName = QStringLiteral("Ref Rx %1").arg(k % 997);
        if (k % 2) {
            r.prxTestName = QStringLiteral("Test Prx %1").arg(k / 7);
            r.ptxRefName = QStringLiteral("Ref Ptx %1").arg(k % 991);
            r.prCountry = QStringLiteral("SVN");
        }
        r.txCountry = QStringLiteral("HRV");
        r.rxCountry = QStringLiteral("AUT");
        r.td = 0.001 * k;
        r.i = -150 - 0.01 * k;
        r.o_area = 0.5;
        r.nfd = 12.25;
        r.md = 3;
        r.a_tot = 170 + 0.001 * k;
        // One row in fifty fails, with one of three codes: k 0 gives 1000, k 50 gives 1002, k 100
        // gives 1001. Since k is even there, the failing rows are active ones.
        r.error = k % 50 == 0 ? 1000 + k % 3 : 0;
    }
    return rows;
}

std::vector<TriggerResultRow> TriggerRows() {
    std::vector<TriggerResultRow> rows(static_cast<size_t>(kTriggerRows));
    for (int k = 0; k < kTriggerRows; ++k) {
        TriggerResultRow& r = rows[size_t(k)];
        r.id = k;
        r.name = QStringLiteral("Station %1").arg(k);
        // Pads k to twelve digits, so k 42 ends in Z000000000042 and the references keep one
        // length.
        r.reference = QStringLiteral("HRV2024Z%1").arg(k, 12, 10, QLatin1Char('0'));
        r.countries = k % 3 ? QStringLiteral("AUT, SVN, HUN") : QString();
        r.error = k % 3 ? 0 : 1000;
    }
    return rows;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The base filter returns false, so the counted paint still reaches the widget.
        return QObject::eventFilter(watched, event);
    }
};

// Whatever the fill left for the event loop (the delayed layout, the update), then a paint of the
// whole window.
void Paint(QWidget& window) {
    // The order matters: repaint draws at once and could show the old layout if the queued events
    // were still waiting.
    QApplication::processEvents();
    window.repaint();
}

void BM_ListModelSetRows100k(benchmark::State& state) {
    const std::vector<CalcResultRow> rows = ListRows();
    ListResultModel model;
    for (auto _ : state) {
        model.SetRows(rows);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = kListRows;
}
BENCHMARK(BM_ListModelSetRows100k)->Unit(benchmark::kMillisecond);

void BM_ListGridFill100k(benchmark::State& state) {
    const std::vector<CalcResultRow> rows = ListRows();
    HMultCalcCtrl ctrl;
    ctrl.resize(1200, 800);
    ctrl.show();
    // Takes the first paint before the counter is installed, so neither the count nor the time
    // includes showing the window.
    Paint(ctrl);
    PaintCounter counter;
    ctrl.grid().viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        ctrl.Fill(rows);
        Paint(ctrl);
    }
    state.counters["rows"] = kListRows;
    // Shown per iteration: 30 paints over 10 iterations are reported as 3.
    state.counters["paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
    if (ctrl.RowCount() != kListRows || counter.paints < state.iterations())
        state.SkipWithError("the grid was not filled and painted");
}
BENCHMARK(BM_ListGridFill100k)->Unit(benchmark::kMillisecond);

// A new control each time: built, filled, shown and painted for the first time.
void BM_ListGridFirstShow100k(benchmark::State& state) {
    const std::vector<CalcResultRow> rows = ListRows();
    int paints = 0;
    for (auto _ : state) {
        // Construction and destruction both fall inside the timed loop.
        HMultCalcCtrl ctrl;
        PaintCounter counter;
        ctrl.grid().viewport()->installEventFilter(&counter);
        ctrl.resize(1200, 800);
        ctrl.Fill(rows);
        ctrl.show();
        Paint(ctrl);
        // Adds at most one per iteration, however many paint events came, so the check below
        // compares iterations with iterations.
        paints += counter.paints > 0;
    }
    state.counters["rows"] = kListRows;
    if (paints < state.iterations())
        state.SkipWithError("the grid was not painted");
}
BENCHMARK(BM_ListGridFirstShow100k)->Unit(benchmark::kMillisecond);

void BM_TriggerGridFill10k(benchmark::State& state) {
    const std::vector<TriggerResultRow> rows = TriggerRows();
    QWidget window;
    auto* placer = new uikit::LayoutPlacer(&window, 564, 464);
    QTableView grid;
    TriggerResultModel model;
    SetUpResultGrid(grid, model, placer);
    window.resize(900, 700);
    window.show();
    Paint(window);
    PaintCounter counter;
    grid.viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        model.SetRows(rows);
        Paint(window);
    }
    state.counters["rows"] = kTriggerRows;
    state.counters["paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
    if (model.rowCount() != kTriggerRows || counter.paints < state.iterations())
        state.SkipWithError("the grid was not filled and painted");
}
BENCHMARK(BM_TriggerGridFill10k)->Unit(benchmark::kMillisecond);

} // namespace
