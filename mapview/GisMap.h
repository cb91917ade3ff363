#pragma once
// The map control of both programs: a Web-Mercator view with online tiles, borders, graticule,
// terrain tile outlines, stations, result lines, the height patch, the profile chart and the
// distance tool. Hosts set the public members and read the cursor readouts.
#include "base/StationRec.h"
#include "mapview/MapFolders.h"
#include "mapview/MapProjection.h"
#include "mapview/MapResultLine.h"
#include "mapview/TerrainReader.h"

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

namespace mapview {

class TileLoader;

// Which program's map: Korvessa's has no terrain layers, no result lines and no double click, a
// 5-degree graticule, unthinned borders, swapped station colours and a readout under Ctrl only.
enum class MapBuild { Velantra, Korvessa };

class GisMap : public QWidget {
    Q_OBJECT
public:
    explicit GisMap(MapBuild build = MapBuild::Velantra, QWidget* parent = nullptr);
    ~GisMap() override;

    const MapBuild build;
    double maxLat = 85.05;
    double maxLon = 180.0;
    int maxZoom = 20;
    bool dragging = false;
    bool distanceTool = false;
    bool heightPatch = false;
    QPoint screenAnchor;
    QPoint dragBase;
    QPoint patchPoint;
    QPoint cursor;
    QPoint distanceStart;
    double metresPerPixel = 0;
    QSize viewSize{0, 0};
    QDateTime lastTileRefresh = QDateTime::currentDateTime();
    QPointF dragStart;
    QPointF centre;
    QPointF cursorGeo;
    QList<base::StationRec> stations;
    QList<MapResultLine> resultLines;
    int zoom = 5;
    int cursorHeight = 0;
    int cursorMorpho = 0;
    bool showTopoTiles = false;
    bool showMorphoTiles = false;
    bool showDegreeLines = false;
    bool showHybrid = false;
    bool showMap = false;
    MapFolders mapData;
    TerrainReader terrain;
    bool showResults = false;

    // The keyboard state as the system has it now; tests script it.
    std::function<Qt::KeyboardModifiers()> keyboard;

    void SetCenter(double lon, double lat, int zoom);
    void SetZoom(int z);
    void ResetDrag();
    void CheckLimits();
    QPointF GeoToScreen(QPointF lonLat) const;
    QPointF ScreenToGeo(QPointF pixel) const;

    // The paint entry and its layers, on any painter (the widget, an image in tests and benches).
    void Paint(QPainter& w);
    void PaintLayers(QPainter& w);
    void PaintBorders(QPainter& w);
    void PaintTiles(QPainter& w);
    void PaintDegreeLines(QPainter& w);
    void PaintTileOutlines(QPainter& w, bool topo);
    void PaintHeightPatch(QPainter& w);
    void PaintProfile(QPainter& w);
    void PaintStations(QPainter& w);
    void PaintResults(QPainter& w);
    void PaintDistance(QPainter& w);

    // Mouse handling in control pixels, as the widget's events call it.
    void MouseMove(QPoint p);
    void LeftDrag(QPoint p);
    void LeftUp(QPoint p);
    void LeftDouble(QPoint p);
    void MouseWheel(QPoint p, int zdelta);

    // The online tiles: server address (from "tiles.ini" beside the program at construction),
    // cache and downloads.
    TileLoader& Tiles() { return *tiles_; }
    // Tile image of the cache, starting its download when it is missing.
    QImage GetTileImage(int col, int row, int zoom, bool hybrid);

    // The status line's texts: position, zoom and readout; and the tile source.
    QString PositionText() const;
    QString TileStatusText() const;

    // Number of paints so far (tests watch the tile repaints with it).
    int PaintCount() const { return paintCount_; }

signals:
    // The cursor's position or readout changed; hosts refresh their status lines.
    void cursorChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    MapViewport Viewport() const;
    void OnTileDone();
    // Border outlines in Mercator metres with their bounds, rebuilt when the border list changes.
    struct ProjectedShape {
        std::vector<QPointF> metres;
        QRectF bounds;
        MapColour fill;
    };
    void ProjectBorders();

    TileLoader* tiles_;
    std::vector<ProjectedShape> projected_;
    size_t bordersSignature_ = 0;
    bool anchorPending_ = false;
    bool leftArmed_ = false;
    QPoint pressPoint_;
    int paintCount_ = 0;
};

} // namespace mapview
