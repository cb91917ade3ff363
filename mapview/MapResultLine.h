#pragma once
// One calculation result drawn on Velantra's map, as the runs make it.
#include "mapview/MapColours.h"

#include <QList>
#include <QPointF>
#include <QString>

namespace mapview {

struct MapResultLine {
    QString name;          // the run's label, shown in the map tree
    QList<QPointF> points; // vertices, x = longitude, y = latitude
    MapColour colour{0, 0, 128};
};

} // namespace mapview
