/*
 * Shows the map with a tree of stations and results beside it, layer check boxes and a status bar.
 * RebuildTree takes the data in and fills the tree, the map and the caller's node table in one
 * pass. The layer boxes reach the map through OnLayerOption, while ShowResults switches the result
 * lines separately. A timer polls the map for the cursor readouts. Tree selection is not handled
 * here: the owner turns the selected item into an id with NodeId and finds its position in the
 * node table.
 */
#include "msapp/MapsTabDlg.h"

#include "mapview/MapPanelParts.h"
#include "msstation/StationConvert.h"
#include "uikit/Layout.h"

#include <QVBoxLayout>

using namespace mapview;
using namespace uikit;
using namespace base;
using namespace msstation;

namespace velantra {

namespace {
// One zoom for stations and result lines alike, equal to the default in MapNode.
constexpr int kNodeZoom = 12;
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

    // Only `content` gets a stretch factor, so it takes the spare height and the status bar stays
    // a strip below it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(&content, 1);
    column->addWidget(&statusBar);
    mapview::FitCursorField(cursorField, 250);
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

    // optionResults is left out because OnLayerOption does not read it; its layer is switched
    // through ShowResults.
    for (QCheckBox* option :
         {&optionGoogleHybrid, &optionDegLines, &optionGoogle, &optionMorpho, &optionTopo})
        connect(option, &QCheckBox::toggled, this, [this] { OnLayerOption(); });
    // Fills the fields at once instead of leaving them blank until the first tick after 100 ms.
    RefreshStatus();
}

void MapsTabDlg::ShowResults(bool on) {
    // The current layers are read, changed in one flag and written back, so the other layers keep
    // their state.
    MapLayers layers = map.Layers();
    layers.results = on;
    map.SetLayers(layers);
}

MapsTabDlg::~MapsTabDlg() {
    // Ends the polling before the map and the labels that RefreshStatus uses are destroyed.
    statusTimer.stop();
}

void MapsTabDlg::OnLayerOption() {
    const MapLayers layers =
        SetLayerOptions(map, optionTopo, optionMorpho, optionDegLines, optionGoogle, optionGoogleHybrid);
    // Without a tile server the online layers stay blank; the status line says why.
    tileField.setText(layers.map || layers.hybrid ? map.TileStatusText() : QString());
    update();
}

void MapsTabDlg::RefreshStatus() {
    // The cursor field gets the position in both forms, as longitude and latitude and converted by
    // LonLatToHcm.
    const QPointF geo = map.CursorGeo();
    cursorField.setText(CursorFieldText(LonLatToHcm(geo), geo));
    ShowCursorReadouts(map, zoomField, heightField, morphoField);
}

int MapsTabDlg::NodeId(const QTreeWidgetItem* item) const {
    return nodes_.Id(item);
}

QTreeWidgetItem* MapsTabDlg::NodeItem(int id) const {
    return nodes_.Item(id);
}

void MapsTabDlg::RebuildTree(const QList<StationItem>& items, const QList<MapResultLine>& lines,
                             QList<MapNode>& nodes) {
    // Clearing and filling the tree can change its current item. Without the blocker a
    // currentItemChanged handler would run in the middle of the rebuild and look up ids in a
    // half-built table.
    const QSignalBlocker quiet(mapTree);
    mapTree.clear();
    // clear() has deleted the items, so the ids kept for them must go as well before new ones are
    // given out.
    nodes_.Clear();
    QTreeWidgetItem* root = nodes_.Add(nullptr, QString());
    mapTree.addTopLevelItem(root);
    root->setExpanded(true);
    QTreeWidgetItem* stationsNode = nodes_.Add(root, QStringLiteral("Stations"));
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

    QTreeWidgetItem* refNode = nodes_.Add(stationsNode, QStringLiteral("Reference list"));
    QTreeWidgetItem* testNode = nodes_.Add(stationsNode, QStringLiteral("Test list"));
    for (const StationItem& it : items) {
        const QTreeWidgetItem* n = nodes_.Add(it.isRef ? refNode : testNode, it.name);
        // Only stations and lines with points enter `nodes`. The root and the group nodes have ids
        // but no position, so selecting one finds nothing to centre on.
        nodes.append({NodeId(n), it.lon, it.lat, kNodeZoom});
    }
    QTreeWidgetItem* resultsNode = nodes_.Add(root, QStringLiteral("Results"));
    for (const MapResultLine& line : lines) {
        const QTreeWidgetItem* n = nodes_.Add(resultsNode, line.name);
        // A line without vertices gets its node but nothing to centre on.
        if (!line.points.isEmpty())
            nodes.append({NodeId(n), line.points.first().x(), line.points.first().y(), kNodeZoom});
    }
    for (QTreeWidgetItem* n : {stationsNode, refNode, testNode, resultsNode})
        n->setExpanded(true);
}

} // namespace velantra
