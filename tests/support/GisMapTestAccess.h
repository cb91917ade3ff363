#pragma once
// The tests' way into the map control: its model and view state, the scripted keyboard, a frame
// on any painter and the pointer's steps without events.
#include "mapview/GisMap.h"
#include "mapview/TileLoader.h"

namespace mapview {

struct GisMapTestAccess {
    GisMap& m;

    MapModel& model() { return m.model_; }
    MapViewState& view() { return m.view_; }
    std::function<Qt::KeyboardModifiers()>& keyboard() { return m.keyboard_; }

    void Paint(QPainter& p) { m.Paint(p); }
    void MouseMove(QPoint p) { m.MouseMove(p); }
    void LeftDrag(QPoint p) { m.LeftDrag(p); }
    void LeftUp(QPoint p) { m.LeftUp(p); }
    void LeftDouble(QPoint p) { m.LeftDouble(p); }
    void MouseWheel(QPoint p, int zdelta) { m.MouseWheel(p, zdelta); }
    QImage GetTileImage(int col, int row, int zoom, bool hybrid) {
        return m.tiles_->GetTileImage(col, row, zoom, hybrid);
    }
};

inline GisMapTestAccess Access(GisMap& m) {
    return {m};
}

} // namespace mapview
