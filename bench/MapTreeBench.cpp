// Korvessa's map panel on a national list: the station tree and the map's markers rebuilt for
// 20,000 stations and shown, against the floor of the same number of plain tree items.
#include "fsapp/LayGisMap.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using korvessa::LayGisMap;

namespace {

constexpr int kStations = 20000;

QList<base::StationRec> Stations(int count) {
    QList<base::StationRec> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        base::StationRec s;
        s.name = QStringLiteral("Station %1").arg(i);
        s.longitude = 13 + (i % 200) * 0.01;
        s.latitude = 45 + (i / 200) * 0.01;
        s.isRef = i % 3 == 0;
        list.append(s);
    }
    return list;
}

// The list rebuilt from scratch each time, as after a new run; the tree is painted once.
void BM_FillMapTree(benchmark::State& state) {
    LayGisMap panel;
    panel.resize(1200, 800);
    panel.show();
    const QList<base::StationRec> stations = Stations(int(state.range(0)));
    for (auto _ : state) {
        panel.stations = stations;
        panel.FillMapTree();
        panel.mapTree.viewport()->repaint();
        QApplication::processEvents();
    }
    benchmark::DoNotOptimize(panel.nodeTargets.data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillMapTree)->Arg(kStations)->Unit(benchmark::kMillisecond);

// The floor: the same tree of plain items in a bare view, without node table or markers.
void BM_FillMapTreeFloor(benchmark::State& state) {
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.resize(172, 800);
    tree.show();
    const QList<base::StationRec> stations = Stations(int(state.range(0)));
    for (auto _ : state) {
        tree.clear();
        auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("Stations")});
        tree.addTopLevelItem(root);
        auto* ref = new QTreeWidgetItem(root, QStringList{QStringLiteral("Reference list")});
        auto* test = new QTreeWidgetItem(root, QStringList{QStringLiteral("Test list")});
        QList<QTreeWidgetItem*> refs, tests;
        for (const base::StationRec& s : stations)
            (s.isRef ? refs : tests).append(new QTreeWidgetItem(QStringList{s.name}));
        ref->addChildren(refs);
        test->addChildren(tests);
        for (QTreeWidgetItem* n : {root, ref, test})
            n->setExpanded(true);
        tree.viewport()->repaint();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillMapTreeFloor)->Arg(kStations)->Unit(benchmark::kMillisecond);

} // namespace
