/*
 * Connects a panel's check boxes and labels with its map: the boxes' states go into the layers,
 * the cursor's values come back as text, and the coordinate field gets a width to hold them.
 */
#include "mapview/MapPanelParts.h"

#include "base/Format.h"
#include "mapview/GisMap.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>

namespace mapview {

MapLayers SetLayerOptions(GisMap& map, const QCheckBox& topo, const QCheckBox& morpho,
                          const QCheckBox& degreeLines, const QCheckBox& online, const QCheckBox& hybrid) {
    // Starts from the map's current layers, so the result lines, which have no box here, keep
    // their setting.
    MapLayers layers = map.Layers();
    layers.topoTiles = topo.isChecked();
    layers.morphoTiles = morpho.isChecked();
    layers.degreeLines = degreeLines.isChecked();
    layers.hybrid = hybrid.isChecked();
    layers.map = online.isChecked();
    map.SetLayers(layers);
    return layers;
}

void ShowCursorReadouts(const GisMap& map, QLabel& zoom, QLabel& height, QLabel& morpho) {
    zoom.setText(QStringLiteral("Zoom = ") + QString::number(map.Zoom()));
    height.setText(QStringLiteral("Height = ") + QString::number(map.CursorHeight()));
    morpho.setText(QStringLiteral("Morpho = ") + QString::number(map.CursorMorpho()));
}

QString CursorFieldText(QByteArray hcm, QPointF lonLat) {
    QString text = QString::fromLatin1(hcm);
    // In a text shorter than eight characters, Qt fills the gap before the new space with spaces.
    text.insert(8, u' ');
    auto degrees = [](double v) {
        const QString t = base::FormatDouble(v, 8);
        return t.isEmpty() ? QStringLiteral("0") : t;
    };
    return text + QStringLiteral("  ") + degrees(lonLat.x()) + u' ' + degrees(lonLat.y());
}

void FitCursorField(QLabel& field, int least) {
    // Measures a long sample in the field's present font, so a font change calls for another run.
    const QString longest = CursorFieldText("000W0000 00S0000", QPointF(-179.99999, -89.999999));
    const int margins = field.contentsMargins().left() + field.contentsMargins().right() + 2 * field.margin();
    field.setFixedWidth(std::max(least, field.fontMetrics().horizontalAdvance(longest) + margins + 8));
}

} // namespace mapview
