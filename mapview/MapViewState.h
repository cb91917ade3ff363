#pragma once
// Where a map looks and what the pointer does on it: centre, zoom and size, the drag, the distance
// tool, the height patch and the cursor readout. The pointer's steps work in control pixels and
// say whether the picture changed, so the widget only forwards its events and repaints.
#include "mapview/MapModel.h"
#include "mapview/MapProjection.h"

#include <QPoint>
#include <QPointF>
#include <QSize>

namespace mapview {

class MapViewState {
public:
    MapViewState();

    double maxLat = 85.05;
    double maxLon = 180.0;
    int maxZoom = 20;

    // The view: the centre drawn at the anchor pixel, the zoom and its scale, the control's size
    // at the last frame.
    QPointF centre;
    QPoint screenAnchor;
    int zoom = 5;
    double metresPerPixel = 0;
    QSize viewSize{0, 0};

    // The drag of the map with the left button.
    bool dragging = false;
    QPoint dragBase;
    QPointF dragStart;

    // The distance tool (Shift) from its start to the cursor, and the height patch around the
    // double-clicked point.
    bool distanceTool = false;
    QPoint distanceStart;
    bool heightPatch = false;
    QPoint patchPoint;

    // The cursor and its readout.
    QPoint cursor;
    QPointF cursorGeo;
    int cursorHeight = 0;
    int cursorMorpho = 0;

    MapViewport Viewport() const;
    QPointF GeoToScreen(QPointF lonLat) const;
    QPointF ScreenToGeo(QPointF pixel) const;

    void SetCenter(double lon, double lat, int zoom);
    void SetZoom(int z);
    void ResetDrag();
    void CheckLimits();
    // Takes the control's size before a frame is painted; false when there is nothing to paint.
    bool BeginFrame(QSize size);

    // The pointer's steps; each returns whether the map needs a repaint. MouseWheel returns
    // whether the zoom changed (the map then repaints and the zoom readout changes).
    bool MouseMove(const MapModel& model, QPoint p, Qt::KeyboardModifiers keys);
    void LeftDrag(QPoint p);
    bool LeftUp(QPoint p);
    bool LeftDouble(const MapModel& model, QPoint p);
    bool MouseWheel(QPoint p, int zdelta);

private:
    // Before the first frame the size is unknown: that frame puts the centre in the middle.
    bool anchorPending_ = false;
};

} // namespace mapview
