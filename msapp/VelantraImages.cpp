/*
 * Draws the program's icon with a painter and offers it through an image list. Every lookup, by
 * index or by name, goes through Iml, which builds the list on its first call and gives it the
 * drawing function. Register makes the lookup by name available under the list's name.
 */
#include "msapp/VelantraImages.h"

#include "uikit/TileArt.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

using namespace uikit;

namespace velantra {

namespace {
// A mast on a hill with radio waves on both sides, on a rounded blue tile.
QImage DrawIcon() {
    QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the corners outside the tile must be cleared.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    PaintGradientTile(p, QRectF(2, 2, 92, 92), 16, QColor(52, 120, 196), QColor(24, 64, 128), 0, 96);

    QPainterPath hill;
    hill.moveTo(2, 82);
    // The curve peaks at (48, 67), so the mast's feet at height 72 stand inside the hill.
    hill.cubicTo(26, 62, 70, 62, 94, 82);
    hill.lineTo(94, 78);
    hill.lineTo(94, 94);
    hill.lineTo(2, 94);
    hill.closeSubpath();
    p.save();
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 92, 92), 16, 16);
    // The clip repeats the tile's rectangle and radius, so the hill's square lower corners do not
    // stick out. The restore below lifts it for the mast and the waves.
    p.setClipPath(tile);
    p.setBrush(QColor(86, 160, 80));
    p.drawPath(hill);
    p.restore();

    QPen mast(QColor(235, 235, 235), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(mast);
    p.drawLine(QPointF(48, 28), QPointF(36, 72));
    p.drawLine(QPointF(48, 28), QPointF(60, 72));
    p.setPen(QPen(QColor(235, 235, 235), 2.5));
    p.drawLine(QPointF(42, 50), QPointF(54, 50));
    p.drawLine(QPointF(39, 62), QPointF(57, 62));
    p.drawLine(QPointF(42, 50), QPointF(57, 62));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 214, 64));
    p.drawEllipse(QPointF(48, 26), 6, 6);

    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        // The radii are 15, 22 and 29, and the opacity falls outwards from 200 through 145 to 90.
        const double r = 8 + 7 * i;
        p.setPen(QPen(QColor(255, 214, 64, 255 - 55 * i), 3, Qt::SolidLine, Qt::RoundCap));
        const QRectF box(48 - r, 26 - r, 2 * r, 2 * r);
        // Qt counts arc angles in sixteenths of a degree: this arc runs from -40 to 40 degrees on
        // the right, the next from 140 to 220 on the left.
        p.drawArc(box, -40 * 16, 80 * 16);
        p.drawArc(box, 140 * 16, 80 * 16);
    }
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

ImageList& Images::Iml() {
    static ImageList list({{"icon96x96", 96, 96, 0}});
    // A static's initialiser runs once, so repeated calls do not add the block again.
    [[maybe_unused]] static const bool added = [] {
        list.AddBlock(1, [](const QVector<QSize>&) { return QVector<QImage>{DrawIcon()}; });
        return true;
    }();
    return list;
}

QImage Images::icon96x96() {
    return Get(I_icon96x96);
}

QString Images::GetId(int index) {
    return Iml().GetName(index);
}

QImage Images::Get(int index) {
    return Iml().Get(index);
}

QImage Images::Get(const QString& id) {
    return Iml().Get(id);
}

void Images::Register() {
    // The lambda picks the QString overload of Get.
    RegisterImageList(QStringLiteral("Images"), [](const QString& id) { return Images::Get(id); });
}

} // namespace velantra
