#pragma once
// Drawing pieces both programs' image lists paint with.
#include <QColor>
#include <QPainter>
#include <QRectF>

namespace uikit {

// Fills a rounded tile, without outline, with a vertical gradient running from `top` at y = `y0`
// to `bottom` at y = `y1`. Leaves the painter with no pen and the gradient as its brush.
void PaintGradientTile(QPainter& p, const QRectF& tile, qreal radius, const QColor& top, const QColor& bottom,
                       qreal y0, qreal y1);

} // namespace uikit
