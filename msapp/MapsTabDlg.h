#pragma once
// Velantra's "Maps" tab: the map, a tree of the stations and results beside it, the layer options
// and a status bar that follows the mouse.
#include "mapview/GisMap.h"
#include "mapview/MapResultLine.h"
#include "msstation/StationLists.h"
#include "uikit/TreeNodeIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

namespace velantra {

// A tree node and the map position that selecting it shows.
struct MapNode {
    int node = -1;
    double lon = 0;
    double lat = 0;
    int zoom = 12;
};

class MapsTabDlg : public QWidget {
    Q_OBJECT
public:
    explicit MapsTabDlg(QWidget* parent = nullptr);
    ~MapsTabDlg() override;

    // Copies the layer options into the map's layers and repaints.
    void OnLayerOption();
    // Shows or hides the result lines (the results option belongs to the main window).
    void ShowResults(bool on);
    // The status fields from the map's last cursor readouts.
    void RefreshStatus();

    // Rebuilds the tree, the map's markers and result lines and `nodes` together, so that a node id
    // is only ever looked up in the table of the same build.
    void RebuildTree(const QList<msstation::StationItem>& items, const QList<mapview::MapResultLine>& lines,
                     QList<MapNode>& nodes);
    // The node id of a tree item (-1 for none); ids count in the order the nodes were added.
    int NodeId(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* NodeItem(int id) const;

    // The layout's controls, then the map and the status bar with its fields.
    QWidget content;
    QTreeWidget mapTree;
    QWidget dv___2;
    QCheckBox optionTopo;
    QCheckBox optionMorpho;
    QCheckBox optionDegLines;
    QCheckBox optionGoogle;
    QCheckBox optionResults;
    QCheckBox optionGoogleHybrid;
    mapview::GisMap map;
    QStatusBar statusBar;
    QLabel cursorField;
    QLabel zoomField;
    QLabel heightField;
    QLabel morphoField;
    QLabel hint;
    QLabel tileField; // where the online tiles come from, while a tile layer is ticked
    QTimer statusTimer;

private:
    uikit::TreeNodeIds nodes_; // 0 is the root
};

} // namespace velantra
