#pragma once
// What both programs' map panels do alike around the map: the layer options, the cursor's status
// fields and the position field's text.
#include "mapview/MapModel.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

class QCheckBox;
class QLabel;

namespace mapview {

class GisMap;

// Copies the ticked options into the map's layers; returns the layers now set.
MapLayers SetLayerOptions(GisMap& map, const QCheckBox& topo, const QCheckBox& morpho,
                          const QCheckBox& degreeLines, const QCheckBox& online, const QCheckBox& hybrid);

// The zoom, height and morpho fields from the map's last cursor readouts.
void ShowCursorReadouts(const GisMap& map, QLabel& zoom, QLabel& height, QLabel& morpho);

// `hcm` (a position's 15 letters) with a blank after the longitude part, then two blanks and both
// degrees with at most 8 significant digits.
QString CursorFieldText(QByteArray hcm, QPointF lonLat);
// Widens the position field, `least` pixels at the least, so that the longest such text fits whole.
void FitCursorField(QLabel& field, int least);

} // namespace mapview
