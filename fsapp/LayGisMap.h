#pragma once
// Korvessa's map panel: the map with a tree of the shown stations, the layer options and a status
// bar that follows the cursor; and the window without owner that holds one.
#include "base/StationRec.h"
#include "mapview/GisMap.h"
#include "uikit/TreeNodeIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QPointF>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <vector>

namespace uikit {
class WindowState;
}

namespace korvessa {

// A tree node and the map position that selecting it shows.
struct MapNodeTarget {
    int node;
    QPointF position; // x longitude, y latitude, degrees
    int zoom;
};

class LayGisMap : public QWidget {
    Q_OBJECT
public:
    explicit LayGisMap(QWidget* parent = nullptr);
    ~LayGisMap() override;

    // Rebuilds the tree, `nodeTargets` and the map's markers from `stations`.
    void FillMapTree();
    // Hands the configured folders to the map; reloads the map data under a progress window when
    // they differ from the loaded ones.
    void LoadMapData();
    // Copies the options into the map's layers; a data layer loads the map data first.
    void OnLayerOption();
    // Binds the tree's selection to centring the map on the selected station.
    void PrepareMapTree();
    // The status fields from the map's last cursor readouts.
    void RefreshStatus();
    // Centres the map on the station of a tree node; nothing for the root, the lists or none.
    void CentreOnNode(int node);

    mapview::GisMap& Map() { return map; }
    // The node id of a tree item (-1 for none) and the other way round; ids count in the order
    // the nodes were added, the root being 0.
    int NodeId(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* NodeItem(int id) const;

    QList<base::StationRec> stations; // owners fill it, then FillMapTree()
    std::vector<MapNodeTarget> nodeTargets;

    // The layout's controls, then the map and the status bar with its fields.
    QWidget content;
    QTreeWidget mapTree;
    QWidget dv___2;
    QCheckBox optionTopo;
    QCheckBox optionMorpho;
    QCheckBox optionDegLines;
    QCheckBox optionGoogle;
    QCheckBox optionGoogleHybrid;
    mapview::GisMap map;
    QStatusBar statusBar;
    QLabel positionField;
    QLabel zoomField;
    QLabel heightField;
    QLabel morphoField;
    QLabel hintField;
    QTimer statusTimer;

private:
    void OnTreeCursor(QTreeWidgetItem* current);
    void ClearTree();
    uikit::TreeNodeIds nodes_;
};

// Whether the map's loaded folders are those of the configuration: paths compared normalised and
// without regard to case.
bool SameMapFolder(const QString& a, const QString& b);

class FormMap : public QWidget {
    Q_OBJECT
public:
    FormMap();
    ~FormMap() override;

    LayGisMap panel;
    // Set by the owner when it opens the window, cleared by the window's close request.
    bool shown = false;

    // The placement, behind the version 3.
    void Serialize(uikit::WindowState& state, const QString& key);

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace korvessa
