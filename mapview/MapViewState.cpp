/*
 * Holds the view as a geographic centre tied to an anchor pixel, plus a scale, and lets the
 * pointer move them. A drag shifts the anchor while the centre stays; the release takes the point
 * under the pointer as the new centre, so the picture does not jump. Conversions use the fields as
 * they are at the call, so a position must be read before the anchor changes. BeginFrame comes
 * before painting, since it brings the size that the middle is computed from.
 */
#include "mapview/MapViewState.h"

#include <algorithm>

namespace mapview {

MapViewState::MapViewState() {
    ResetDrag();
    SetZoom(5);
}

MapViewport MapViewState::Viewport() const {
    MapViewport v;
    v.maxLat = maxLat;
    v.maxLon = maxLon;
    v.centre = centre;
    v.screenAnchor = screenAnchor;
    v.metresPerPixel = metresPerPixel;
    return v;
}

QPointF MapViewState::GeoToScreen(QPointF p) const {
    return Viewport().GeoToScreen(p);
}

QPointF MapViewState::ScreenToGeo(QPointF s) const {
    return Viewport().ScreenToGeo(s);
}

void MapViewState::SetCenter(double lon, double lat, int z) {
    centre = QPointF(lon, lat);
    // Without a size the middle would be pixel (0, 0); BeginFrame then sets the anchor once a real
    // size arrives.
    anchorPending_ = viewSize.width() <= 0 || viewSize.height() <= 0;
    screenAnchor = QPoint(viewSize.width() / 2, viewSize.height() / 2);
    SetZoom(z);
    ResetDrag();
}

void MapViewState::SetZoom(int z) {
    zoom = std::clamp(z, 1, maxZoom);
    // Taken at the equator whatever the centre, because MapViewport divides Mercator metres by it.
    metresPerPixel = MetresPerPixel(0, zoom);
}

void MapViewState::ResetDrag() {
    dragging = false;
    screenAnchor = dragBase = QPoint(viewSize.width() / 2, viewSize.height() / 2);
    dragStart = QPointF(0, 0);
}

void MapViewState::CheckLimits() {
    const QPointF g = ScreenToGeo(QPointF(viewSize.width() / 2, viewSize.height() / 2));
    // Exact comparison works because ScreenToGeo clamps to these very values. The reset draws the
    // centre in the middle again and also ends a running drag.
    if (g.x() == maxLon || g.x() == -maxLon || g.y() == maxLat || g.y() == -maxLat)
        ResetDrag();
}

bool MapViewState::BeginFrame(QSize size) {
    viewSize = size;
    if (viewSize.width() <= 0)
        return false;
    if (anchorPending_ && viewSize.height() > 0) {
        anchorPending_ = false;
        ResetDrag();
    }
    CheckLimits();
    return true;
}

bool MapViewState::MouseMove(const MapModel& model, QPoint p, Qt::KeyboardModifiers keys) {
    bool repaint = false;
    cursor = p;
    cursorGeo = ScreenToGeo(p);
    if (dragging) {
        // With the base at (400, 300) and the press at (100, 100), a move to (130, 90) puts the
        // anchor at (430, 290).
        screenAnchor =
            QPoint(int(dragBase.x() - dragStart.x() + p.x()), int(dragBase.y() - dragStart.y() + p.y()));
        centre = ScreenToGeo(screenAnchor);
        repaint = true;
    }
    // Velantra reads under Ctrl or past zoom 8; Korvessa only under Ctrl, where the cursor is.
    const bool read = model.build == MapBuild::Korvessa ? keys.testFlag(Qt::ControlModifier)
                                                        : keys.testFlag(Qt::ControlModifier) || zoom > 8;
    if (read) {
        cursorHeight = model.ReadoutHeight(cursorGeo);
        cursorMorpho = model.ReadoutMorpho(cursorGeo);
    }
    if (keys.testFlag(Qt::ShiftModifier)) {
        if (!distanceTool) {
            distanceStart = p;
            distanceTool = true;
        }
        repaint = true;
    } else {
        distanceTool = false;
    }
    return repaint;
}

// Relies on dragBase being the current anchor, as ResetDrag and LeftUp leave it.
void MapViewState::LeftDrag(QPoint p) {
    dragging = true;
    dragStart = p;
    heightPatch = false;
}

bool MapViewState::LeftUp(QPoint p) {
    if (!dragging)
        return false;
    dragging = false;
    dragBase = p;
    // Must come before the anchor moves, or the old centre would be read back instead of the place
    // under the pointer.
    const QPointF g = ScreenToGeo(p);
    screenAnchor = p;
    centre = g;
    dragStart = p;
    return true;
}

bool MapViewState::LeftDouble(const MapModel& model, QPoint p) {
    if (model.build == MapBuild::Korvessa)
        return false;
    patchPoint = p;
    heightPatch = true;
    return true;
}

bool MapViewState::MouseWheel(QPoint, int zdelta) {
    heightPatch = false;
    const int z = std::clamp(zoom + (zdelta > 0) - (zdelta < 0), 1, 20);
    if (z == zoom)
        return false;
    // The place last seen by MouseMove goes to the middle; a large delta still counts as one zoom
    // step.
    SetCenter(cursorGeo.x(), cursorGeo.y(), z);
    return true;
}

} // namespace mapview
