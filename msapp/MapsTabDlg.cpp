#include "msapp/MapsTabDlg.h"

#include "base/Format.h"
#include "msstation/StationConvert.h"
#include "uikit/Layout.h"

#include <QVBoxLayout>

using namespace mapview;
using namespace uikit;
using namespace base;
using namespace msstation;

namespace velantra {

namespace {
constexpr int kNodeZoom = 12;
}

QString CursorFieldText(QPointF lonLat) {
    QString hcm = QString::fromLatin1(LonLatToHcm(lonLat));
    hcm.insert(8, u' ');
    auto degrees = [](double v) {
        const QString t = FormatDouble(v, 8);
        return t.isEmpty() ? QStringLiteral("0") : t;
    };
    return hcm + QStringLiteral("  ") + degrees(lonLat.x()) + u' ' + degrees(lonLat.y());
}

MapsTabDlg::MapsTabDlg(QWidget* parent) : QWidget(parent), map(MapBuild::Velantra) {
    optionTopo.setText(QStringLiteral("TopoTile"));
    optionMorpho.setText(QStringLiteral("MorphoTile"));
    optionDegLines.setText(QStringLiteral("Degree Lines"));
    // The online layers come from the tile server the map is configured with, not a named vendor.
    optionGoogle.setText(QStringLiteral("Map"));
    optionResults.setText(QStringLiteral("Show Calculation results"));
    optionGoogleHybrid.setText(QStringLiteral("Hybrid map"));
    mapTree.setFrameShape(QFrame::NoFrame);
    mapTree.setHeaderHidden(true);

    auto* lay = new LayoutPlacer(&content, 672, 428, LayoutPlacer::SizeOnly);
    lay->Add(&map, HSizePos(172, 0), VSizePos(0, 0));
    lay->Add(&mapTree, LeftPos(0, 172), VSizePos(0, 24));
    lay->Add(&dv___2, RightPos(0, 100), TopPos(0, 107));
    lay->Add(&optionTopo, RightPos(12, 80), TopPos(4, 16));
    lay->Add(&optionMorpho, RightPos(12, 80), TopPos(24, 16));
    lay->Add(&optionDegLines, RightPos(12, 80), TopPos(44, 16));
    lay->Add(&optionGoogle, RightPos(12, 80), TopPos(64, 16));
    lay->Add(&optionResults, LeftPos(4, 164), BottomPos(4, 16));
    lay->Add(&optionGoogleHybrid, RightPos(4, 88), TopPos(84, 16));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(&content, 1);
    column->addWidget(&statusBar);
    cursorField.setFixedWidth(250);
    zoomField.setFixedWidth(90);
    heightField.setFixedWidth(110);
    morphoField.setFixedWidth(90);
    statusBar.addWidget(&cursorField);
    statusBar.addWidget(&zoomField);
    statusBar.addWidget(&heightField);
    statusBar.addWidget(&morphoField);
    hint.setText(QStringLiteral("[ctrl] to show Height at point. [shift] to Distance. [double click][+ctrl] "
                                "generate Heigth/Morpho Map"));
    statusBar.addWidget(&hint, 1);
    statusBar.addPermanentWidget(&tileField);

    // The fields only read what the map's mouse handling computed last, whichever tab is shown.
    statusTimer.setInterval(100);
    connect(&statusTimer, &QTimer::timeout, this, [this] { RefreshStatus(); });
    statusTimer.start();

    for (QCheckBox* option :
         {&optionGoogleHybrid, &optionDegLines, &optionGoogle, &optionMorpho, &optionTopo})
        connect(option, &QCheckBox::toggled, this, [this] { OnLayerOption(); });
    RefreshStatus();
}

void MapsTabDlg::ShowResults(bool on) {
    MapLayers layers = map.Layers();
    layers.results = on;
    map.SetLayers(layers);
}

MapsTabDlg::~MapsTabDlg() {
    statusTimer.stop();
}

void MapsTabDlg::OnLayerOption() {
    MapLayers layers = map.Layers();
    layers.topoTiles = optionTopo.isChecked();
    layers.morphoTiles = optionMorpho.isChecked();
    layers.degreeLines = optionDegLines.isChecked();
    layers.hybrid = optionGoogleHybrid.isChecked();
    layers.map = optionGoogle.isChecked();
    map.SetLayers(layers);
    // Without a tile server the online layers stay blank; the status line says why.
    tileField.setText(layers.map || layers.hybrid ? map.TileStatusText() : QString());
    update();
}

void MapsTabDlg::RefreshStatus() {
    cursorField.setText(CursorFieldText(map.CursorGeo()));
    zoomField.setText(QStringLiteral("Zoom = ") + QString::number(map.Zoom()));
    heightField.setText(QStringLiteral("Height = ") + QString::number(map.CursorHeight()));
    morphoField.setText(QStringLiteral("Morpho = ") + QString::number(map.CursorMorpho()));
}

QTreeWidgetItem* MapsTabDlg::AddNode(QTreeWidgetItem* parent, const QString& text) {
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    nodeIds_.insert(item, int(nodeItems_.size()));
    nodeItems_.append(item);
    return item;
}

int MapsTabDlg::NodeId(const QTreeWidgetItem* item) const {
    // A table rather than a search: the tree holds a node for each of 100,000 stations.
    return item ? nodeIds_.value(item, -1) : -1;
}

QTreeWidgetItem* MapsTabDlg::NodeItem(int id) const {
    return id >= 0 && id < nodeItems_.size() ? nodeItems_[id] : nullptr;
}

void MapsTabDlg::RebuildTree(const QList<StationItem>& items, const QList<MapResultLine>& lines,
                             QList<MapNode>& nodes) {
    const QSignalBlocker quiet(mapTree);
    mapTree.clear();
    nodeItems_.clear();
    nodeIds_.clear();
    auto* root = new QTreeWidgetItem(QStringList{QString()});
    mapTree.addTopLevelItem(root);
    nodeIds_.insert(root, 0);
    nodeItems_.append(root);
    root->setExpanded(true);
    QTreeWidgetItem* stationsNode = AddNode(root, QStringLiteral("Stations"));
    nodes.clear();

    QList<StationRec> stations;
    for (const StationItem& it : items) {
        StationRec rec;
        rec.name = it.name;
        rec.longitude = it.lon;
        rec.latitude = it.lat;
        rec.azimut = it.azimuth;
        rec.radius = it.radiusKm;
        rec.isRef = it.isRef;
        stations.append(rec);
    }
    map.SetStations(stations);
    map.SetResultLines(lines);

    QTreeWidgetItem* refNode = AddNode(stationsNode, QStringLiteral("Reference list"));
    QTreeWidgetItem* testNode = AddNode(stationsNode, QStringLiteral("Test list"));
    for (const StationItem& it : items) {
        const QTreeWidgetItem* n = AddNode(it.isRef ? refNode : testNode, it.name);
        nodes.append({NodeId(n), it.lon, it.lat, kNodeZoom});
    }
    QTreeWidgetItem* resultsNode = AddNode(root, QStringLiteral("Results"));
    for (const MapResultLine& line : lines) {
        const QTreeWidgetItem* n = AddNode(resultsNode, line.name);
        // A line without vertices gets its node but nothing to centre on.
        if (!line.points.isEmpty())
            nodes.append({NodeId(n), line.points.first().x(), line.points.first().y(), kNodeZoom});
    }
    for (QTreeWidgetItem* n : {stationsNode, refNode, testNode, resultsNode})
        n->setExpanded(true);
}

} // namespace velantra
