#pragma once
// The drawings that the field editors show (EDIT on their buttons, ADD_2 on the drop lists' add
// buttons) and the drawing helpers they are made of. Korvessa's image list paints its EDIT, ADD
// and ADD_2 images, and its other art, with these same helpers.
#include <QColor>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSize>

class QPainter;

namespace fsviews {

namespace ViewArt {

// Every image is drawn in a 32 x 32 design space and scaled to its size.
using PaintFn = void (*)(QPainter&);
QImage Paint(const QSize& size, PaintFn fn);

inline const QColor kOutline{60, 60, 70};
inline const QColor kPaper{252, 252, 248};
inline const QColor kGreen{46, 150, 70};
inline const QColor kYellow{245, 196, 60};

QPen Pen(const QColor& c, double w = 1.0);
// A page with a folded top-right corner.
void PageShape(QPainter& p, const QRectF& r, double fold = 6);
void TextLines(QPainter& p, const QRectF& r, int lines, double step = 3.5);
void Pencil(QPainter& p, QPointF tip, double len);
// A filled disc with a white plus.
void Plus(QPainter& p, QPointF c, double r, const QColor& fill);

// The EDIT art (a page with a pencil) and the ADD art (a green plus).
void Edit(QPainter& p);
void Add(QPainter& p);

} // namespace ViewArt

// The two images at the sizes of the application image list.
namespace FieldImages {
QImage EDIT();  // 32 x 32
QImage ADD_2(); // 24 x 24
} // namespace FieldImages

} // namespace fsviews
