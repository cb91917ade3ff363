/*
 * Draws small icons in code, with no image files. Paint sets up a transparent image and a painter
 * scaled to a 32 x 32 design space, then hands it to a drawing function such as Edit or Add, which
 * combines the shape helpers. FieldImages paints each image on its first request and returns that
 * same image afterwards.
 */
#include "fsviews/ViewArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace fsviews {

namespace ViewArt {

QImage Paint(const QSize& size, PaintFn fn) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before anything is drawn.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A 24 x 24 image gets a factor of 0.75, so a disc of radius 13 comes out 9.75 pixels in
    // radius.
    p.scale(size.width() / 32.0, size.height() / 32.0);
    fn(p);
    // The painter has to let go of the image before it is returned.
    p.end();
    return img;
}

QPen Pen(const QColor& c, double w) {
    QPen pen(c, w);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void PageShape(QPainter& p, const QRectF& r, double fold) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Pen(kOutline));
    p.setBrush(kPaper);
    p.drawPath(path);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    p.setBrush(QColor(215, 215, 210));
    p.drawPolygon(corner);
}

void TextLines(QPainter& p, const QRectF& r, int lines, double step) {
    p.setPen(Pen(QColor(120, 130, 150), 1.2));
    for (int i = 0; i < lines; ++i) {
        double y = r.top() + i * step;
        double w = (i % 3 == 2) ? r.width() * 0.6 : r.width();
        p.drawLine(QPointF(r.left(), y), QPointF(r.left() + w, y));
    }
}
void Plus(QPainter& p, QPointF c, double r, const QColor& fill) {
    p.setPen(Pen(fill.darker(140)));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    p.setPen(Pen(Qt::white, r * 0.38));
    p.drawLine(QPointF(c.x() - r * 0.55, c.y()), QPointF(c.x() + r * 0.55, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r * 0.55), QPointF(c.x(), c.y() + r * 0.55));
}

void Pencil(QPainter& p, QPointF tip, double len) {
    p.save();
    p.translate(tip);
    // From here x runs from the tip up to the right. The wood takes 0 to 5, the body ends at len -
    // 4 and the last 4 units are the rubber, so len must be above 9; with 22 the body spans 5 to
    // 18.
    p.rotate(-45);
    p.setPen(Pen(kOutline, 0.8));
    QPolygonF point;
    point << QPointF(0, 0) << QPointF(5, -2.2) << QPointF(5, 2.2);
    p.setBrush(QColor(240, 215, 170));
    p.drawPolygon(point);
    p.setBrush(kOutline);
    p.drawPolygon(QPolygonF() << QPointF(0, 0) << QPointF(1.8, -0.8) << QPointF(1.8, 0.8));
    p.setBrush(kYellow);
    p.drawRect(QRectF(5, -2.2, len - 9, 4.4));
    p.setBrush(QColor(230, 120, 140));
    p.drawRoundedRect(QRectF(len - 4, -2.2, 4, 4.4), 1, 1);
    p.restore();
}

void Edit(QPainter& p) {
    PageShape(p, QRectF(3, 2, 19, 26));
    TextLines(p, QRectF(6, 10, 12, 14), 4);
    Pencil(p, QPointF(13, 25), 22);
}

void Add(QPainter& p) {
    Plus(p, QPointF(16, 16), 13, kGreen);
}

} // namespace ViewArt

QImage FieldImages::EDIT() {
    static const QImage image = ViewArt::Paint(QSize(32, 32), ViewArt::Edit);
    return image;
}

QImage FieldImages::ADD_2() {
    static const QImage image = ViewArt::Paint(QSize(24, 24), ViewArt::Add);
    return image;
}

} // namespace fsviews
