#pragma once
// Paints a map's model as a view state shows it, on any painter: the widget, an image in tests and
// benches. Needs QtGui only; it keeps the borders projected between paints.
#include "mapview/MapModel.h"
#include "mapview/MapViewState.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <functional>
#include <vector>

class QPainter;

namespace mapview {

// What a paint takes from where it happens besides the model and the view.
struct MapPaintContext {
    QColor ink = Qt::black;   // text and tile outlines
    QFont font;               // the profile's and the distance tool's texts
    bool morphoPatch = false; // the height patch shows morphology (Ctrl held) instead of heights
    // An online tile's image, empty while it is missing; null for a map without online tiles.
    std::function<QImage(int col, int row, int zoom, bool hybrid)> tiles;
};

class MapPainter {
public:
    // The whole frame over the view's size (taken by MapViewState::BeginFrame): the grey ground,
    // then the layers.
    void Paint(QPainter& w, const MapModel& model, const MapViewState& view, const MapPaintContext& ctx);

    // The 400 x 400 height patch around the view's patch point (benches time it alone).
    static void PaintHeightPatch(QPainter& w, const MapModel& model, const MapViewState& view, bool morpho);

private:
    void PaintBorders(QPainter& w, const MapModel& model, const MapViewState& view);
    // Border outlines in Mercator metres with their bounds, rebuilt when the border list changes.
    struct ProjectedShape {
        std::vector<QPointF> metres;
        QRectF bounds;
        MapColour fill;
    };
    void ProjectBorders(const QList<BorderShape>& borders, const MapViewState& view);

    std::vector<ProjectedShape> projected_;
    size_t bordersSignature_ = 0;
};

} // namespace mapview
