/*
 * Shows a map beside a tree of stations, with layer options and a status bar, and puts it in a
 * window whose geometry can be saved. A new current item in the tree leads through its node id to
 * a target position, on which the map is centred. A toggled option changes the map's layers and
 * may load map data. The cursor fields are polled from the map by a timer. Tree, node ids and
 * targets describe the same stations and are rebuilt together, so FillMapTree has to run again
 * after the station list changes.
 */
#include "fsapp/LayGisMap.h"

#include "base/Format.h"
#include "base/Program.h"
#include "base/QtStates.h"
#include "base/Tr.h"
#include "fsapp/LoadCodeLists.h"
#include "fsmodel/AppCFG.h"
#include "mapview/MapPanelParts.h"
#include "mapview/MapProjection.h"
#include "uikit/Layout.h"
#include "uikit/ProgressDialog.h"
#include "uikit/ScreenFit.h"
#include "uikit/WindowState.h"

#include <QCloseEvent>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

using namespace mapview;
using namespace uikit;
using namespace base;

namespace korvessa {

namespace {

// Zoom the map gets when a station is chosen in the tree, whatever zoom it had before.
constexpr int kNodeZoom = 10;
// Written first in the saved state; a state with another number is refused, so it has to change
// whenever the stored fields do.
constexpr qint32 kMapStateVersion = 3;

// An empty path stays empty, so an unset folder equals only another unset one.
QString NormalisedPath(const QString& path) {
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

} // namespace

bool SameMapFolder(const QString& a, const QString& b) {
    // Case is ignored on every platform. On Windows "C:\Maps\Topo\" and "c:/maps/topo" both become
    // the same text, apart from case, and count as one folder.
    return NormalisedPath(a).compare(NormalisedPath(b), Qt::CaseInsensitive) == 0;
}

LayGisMap::LayGisMap(QWidget* parent) : QWidget(parent), map(MapBuild::Korvessa) {
    optionTopo.setText(tr_("TopoTile"));
    optionMorpho.setText(tr_("MorphoTile"));
    optionDegLines.setText(tr_("Degree Lines"));
    // The online layers come from the tile server the map is configured with, as in Velantra.
    optionGoogle.setText(tr_("Map"));
    optionGoogleHybrid.setText(tr_("Hybrid map"));
    mapTree.setFrameShape(QFrame::NoFrame);
    mapTree.setHeaderHidden(true);

    auto* lay = new LayoutPlacer(&content, 860, 436, LayoutPlacer::SizeOnly);
    // The map's left margin and the tree's width are the same 172, so the two have to change
    // together.
    lay->Add(&map, HSizePos(172, 0), VSizePos(0, 0));
    lay->Add(&mapTree, LeftPos(0, 172), VSizePos(0, 0));
    lay->Add(&dv___2, RightPos(0, 100), TopPos(0, 107));
    lay->Add(&optionTopo, RightPos(12, 80), TopPos(4, 16));
    lay->Add(&optionMorpho, RightPos(12, 80), TopPos(24, 16));
    lay->Add(&optionDegLines, RightPos(12, 80), TopPos(44, 16));
    lay->Add(&optionGoogle, RightPos(12, 80), TopPos(64, 16));
    lay->Add(&optionGoogleHybrid, RightPos(4, 88), TopPos(84, 16));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(&content, 1);
    column->addWidget(&statusBar);
    const std::pair<QLabel*, int> fields[] = {
        {&positionField, 250}, {&zoomField, 70}, {&heightField, 90}, {&morphoField, 70}, {&hintField, 300}};
    for (const auto& [field, width] : fields) {
        field->setFixedWidth(width);
        statusBar.addWidget(field);
    }
    FitCursorField(positionField, 250);
    hintField.setText(QStringLiteral("Push [ctrl] to show Height/Morpho, [shift] to Distance"));
    // A larger font than the layout's would cut the hint.
    hintField.setFixedWidth(std::max(300, hintField.fontMetrics().horizontalAdvance(hintField.text()) +
                                              2 * hintField.margin() + 8));

    // The fields only read what the map's mouse handling stored last, also while hidden.
    statusTimer.setInterval(100);
    connect(&statusTimer, &QTimer::timeout, this, [this] { RefreshStatus(); });
    statusTimer.start();

    for (QCheckBox* option :
         {&optionTopo, &optionMorpho, &optionDegLines, &optionGoogle, &optionGoogleHybrid})
        connect(option, &QCheckBox::toggled, this, [this] { OnLayerOption(); });
    PrepareMapTree();
    FillMapTree();
    RefreshStatus();
}

LayGisMap::~LayGisMap() {
    // Stopped first, so that no refresh can run while the map and the fields are being destroyed.
    statusTimer.stop();
}

void LayGisMap::RefreshStatus() {
    const QPointF geo = map.CursorGeo();
    positionField.setText(CursorFieldText(LonLatToHcmText(geo.x(), geo.y()), geo));
    ShowCursorReadouts(map, zoomField, heightField, morphoField);
}

void LayGisMap::OnLayerOption() {
    const MapLayers layers =
        SetLayerOptions(map, optionTopo, optionMorpho, optionDegLines, optionGoogle, optionGoogleHybrid);
    // Tests the layers as they are after the toggle, not the option that changed: switching an
    // online layer while topo tiles are on also comes through here. This stays cheap because
    // LoadMapData reads the folders again only when a path differs.
    if (layers.topoTiles || layers.morphoTiles || layers.degreeLines)
        LoadMapData();
    else
        update();
}

void LayGisMap::LoadMapData() {
    const fsmodel::AppCFG& cfg = fsmodel::GetAppCFG();
    // A copy: changes to it reach the map only through SetFolders at the end.
    MapFolders folders = map.Folders();
    // Has to be worked out before the configured paths overwrite the old ones below.
    const bool changed = !SameMapFolder(folders.borderFolder, cfg.paths.border_path) ||
                         !SameMapFolder(folders.morphoFolder, cfg.paths.morpho_path) ||
                         !SameMapFolder(folders.topoFolder, cfg.paths.topo_path);
    folders.borderFolder = cfg.paths.border_path;
    folders.morphoFolder = cfg.paths.morpho_path;
    folders.topoFolder = cfg.paths.topo_path;
    // The countries list lives with the other code lists in the data folder beside the program.
    const QString countries = cfg.edit.Countries.isEmpty() ? QStringLiteral("Countries") : cfg.edit.Countries;
    folders.countriesFile =
        AppendFileName(ProgramFolder(), QString::fromLatin1(DataFolderName) + u'/' + countries);
    if (changed) {
        auto progress = MakeProgress();
        folders.LoadWithProgress(*progress);
        progress->Close();
    }
    map.SetFolders(folders);
}

int LayGisMap::NodeId(const QTreeWidgetItem* item) const {
    return nodes_.Id(item);
}

QTreeWidgetItem* LayGisMap::NodeItem(int id) const {
    return nodes_.Item(id);
}

void LayGisMap::ClearTree() {
    mapTree.clear();
    // Clearing the tree deletes its items, so the ids and targets that refer to them have to go
    // with them.
    nodes_.Clear();
    nodeTargets.clear();
}

void LayGisMap::FillMapTree() {
    // Without this, clearing and refilling the tree could change its current item and move the map
    // through OnTreeCursor.
    const QSignalBlocker quiet(mapTree);
    ClearTree();
    // Done before the check for an empty list, so that stations removed from the list also leave
    // the map.
    map.SetStations(stations);
    QTreeWidgetItem* root = nodes_.Add(nullptr, QStringLiteral("Stations"));
    mapTree.addTopLevelItem(root);
    if (stations.isEmpty())
        return;

    QTreeWidgetItem* refNode = nodes_.Add(root, QStringLiteral("Reference list"));
    QTreeWidgetItem* testNode = nodes_.Add(root, QStringLiteral("Test list"));
    nodeTargets.reserve(size_t(stations.size()));
    // The 3 are the root and the two group nodes: 10 stations reserve room for 13.
    nodes_.Reserve(stations.size() + 3);
    // The children are built apart and added at once: the view lays out once, not per station.
    QList<QTreeWidgetItem*> refs, tests;
    for (const StationRec& s : stations) {
        QTreeWidgetItem* n = nodes_.Add(nullptr, s.name);
        (s.isRef ? refs : tests).append(n);
        // The point holds longitude as x and latitude as y, the order SetCenter is given them in.
        nodeTargets.push_back({nodes_.Id(n), QPointF(s.longitude, s.latitude), kNodeZoom});
    }
    // Until here the station items have no parent; addChildren hands them to the group nodes,
    // which delete them along with the tree.
    refNode->addChildren(refs);
    testNode->addChildren(tests);
    for (QTreeWidgetItem* n : {root, refNode, testNode})
        n->setExpanded(true);
}

// The slot is a member function because Qt::UniqueConnection does not work with lambdas.
void LayGisMap::PrepareMapTree() {
    // Bound once however often it is called.
    connect(&mapTree, &QTreeWidget::currentItemChanged, this, &LayGisMap::OnTreeCursor, Qt::UniqueConnection);
}

void LayGisMap::OnTreeCursor(QTreeWidgetItem* current) {
    CentreOnNode(NodeId(current));
}

void LayGisMap::CentreOnNode(int node) {
    if (node < 0)
        return;
    // Only station nodes have a target, so it is looked up by id and not by index. For the root
    // and the group nodes nothing is found and the map stays where it is.
    const auto found = std::find_if(nodeTargets.begin(), nodeTargets.end(),
                                    [node](const MapNodeTarget& t) { return t.node == node; });
    if (found == nodeTargets.end())
        return;
    map.SetCenter(found->position.x(), found->position.y(), found->zoom);
}

FormMap::FormMap() {
    // Naming the hints one by one gives the title bar a close button but none to minimise or
    // maximise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr_(""));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(&panel);
    setMinimumSize(LayoutPx(QSize(400, 200)));
    // The first size is the panel's own, so the tree, the options and the status fields all show.
    resize(panel.sizeHint().expandedTo(LayoutPx(QSize(860, 436))));
    panel.setMinimumSize(0, 0);
    // That size may be wider than a small screen.
    FitFirstPlacement(*this);
}

FormMap::~FormMap() = default;

void FormMap::closeEvent(QCloseEvent* event) {
    shown = false;
    event->accept();
}

// Registers a writer and a reader under the key. Both hold this form's pointer, so the form has to
// outlive their use by the state.
void FormMap::Serialize(WindowState& state, const QString& key) {
    state.AddCustom(
        key,
        [this] {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The reader takes the fields in this same order.
            out << kMapStateVersion << saveGeometry();
            return bytes;
        },
        [this](const QByteArray& bytes) {
            QDataStream in(bytes);
            qint32 version = 0;
            QByteArray geometry;
            in >> version >> geometry;
            // Data that is cut off, has bytes left over, carries another version or fails the
            // geometry check is refused before restoreGeometry, so the window keeps its present
            // place.
            if (in.status() != QDataStream::Ok || !in.atEnd() || version != kMapStateVersion ||
                !GeometryStateFits(geometry))
                return false;
            return restoreGeometry(geometry);
        });
}

} // namespace korvessa
