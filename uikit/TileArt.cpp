/*
 * Fills the tile with a gradient fixed in painter coordinates, not tile ones; beyond y0 and y1 the
 * end colours continue.
 */
#include "uikit/TileArt.h"

#include <QLinearGradient>

namespace uikit {

void PaintGradientTile(QPainter& p, const QRectF& tile, qreal radius, const QColor& top, const QColor& bottom,
                       qreal y0, qreal y1) {
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(tile, radius, radius);
}

} // namespace uikit
