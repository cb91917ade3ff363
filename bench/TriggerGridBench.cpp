// The trigger window after a national run: 10,000 rows into the grid and the map's station tree,
// painted once, against the floor of a bare table view showing as many rows of fixed texts.
#include "fsapp/FormHTrigCalc.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>

using korvessa::FormHTrigCalc;

namespace {

constexpr int kRows = 10000;

std::vector<fscalc::TriggerResultRow> Rows(int count) {
    std::vector<fscalc::TriggerResultRow> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        fscalc::TriggerResultRow& r = rows[size_t(i)];
        r.id = i;
        r.name = QStringLiteral("Station %1").arg(i);
        r.longitude = 13 + (i % 100) * 0.01;
        r.latitude = 45 + (i / 100) * 0.01;
        r.h_asl = i % 900;
        r.reference = QStringLiteral("REF%1").arg(i);
        r.countries = i % 4 ? QStringLiteral("HRV, SVN, ITA") : QString();
        r.error = i % 7 ? 0 : 1000;
    }
    return rows;
}

void BM_TriggerFill(benchmark::State& state) {
    FormHTrigCalc window;
    window.resize(1000, 700);
    window.show();
    const auto rows = Rows(int(state.range(0)));
    for (auto _ : state) {
        window.panel.Fill(rows, QStringLiteral("/data/north.txt"));
        window.panel.grid.viewport()->repaint();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriggerFill)->Arg(kRows)->Unit(benchmark::kMillisecond);

class FixedModel : public QAbstractTableModel {
public:
    int rows = 0;
    void Reset(int n) {
        beginResetModel();
        rows = n;
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return rows; }
    int columnCount(const QModelIndex& = {}) const override { return 5; }
    QVariant data(const QModelIndex& i, int role) const override {
        return role == Qt::DisplayRole ? QVariant(i.row()) : QVariant();
    }
};

// The floor: a bare view over a model of as many rows, reset and painted.
void BM_TriggerFillFloor(benchmark::State& state) {
    FixedModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(1000, 650);
    view.show();
    for (auto _ : state) {
        model.Reset(0);
        model.Reset(int(state.range(0)));
        view.viewport()->repaint();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriggerFillFloor)->Arg(kRows)->Unit(benchmark::kMillisecond);

} // namespace
