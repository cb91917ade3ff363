/*
 * Draws the program's icons and pictures in code and serves them as one image list. Small helpers
 * paint shared motifs such as masts, arrows and sheets; one function per picture combines them,
 * and later strokes cover earlier ones, so the order of drawing matters. Table gives each image
 * its name and size, and Iml attaches the painters in blocks. The two are matched by position
 * alone, so an image added, removed or moved in one must be changed at the same place in the
 * other.
 */
#include "fsapp/KorvessaImages.h"

#include "fsviews/ViewArt.h"
#include "uikit/TileArt.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRadialGradient>
#include <cmath>

using namespace fsviews;
using namespace uikit;

namespace korvessa {

// ---------------------------------------------------------------------------------------------
// The art. Every image is drawn in a 32 x 32 design space and scaled to its size.

namespace {

// The helpers, and the EDIT and ADD art, are shared with the field editors that show them.
using ViewArt::Add;
using ViewArt::Edit;
using ViewArt::kGreen;
using ViewArt::kOutline;
using ViewArt::kPaper;
using ViewArt::kYellow;
using ViewArt::PageShape;
using ViewArt::Paint;
using ViewArt::PaintFn;
using ViewArt::Pen;
using ViewArt::Pencil;
using ViewArt::Plus;
using ViewArt::TextLines;

const QColor kDarkGreen(24, 100, 44);
const QColor kRed(205, 45, 40);
const QColor kBlue(40, 100, 190);
const QColor kSteel(110, 118, 130);

void Sheet(QPainter& p, const QRectF& r) {
    p.setPen(Pen(kDarkGreen));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setBrush(kGreen);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 4));
    p.setPen(Pen(QColor(120, 170, 130), 0.8));
    // Row lines start one 4-unit row below the header band. For a sheet at top 3 with height 26
    // they fall at 11, 15, 19, 23 and 27; the limit keeps a line from running along the bottom
    // edge.
    for (double y = r.top() + 8; y < r.bottom() - 1; y += 4)
        p.drawLine(QPointF(r.left() + 0.5, y), QPointF(r.right() - 0.5, y));
    // The step is a third of the width, and the limit leaves out the line that would meet the
    // right edge. A sheet from 4 to 28 gets lines at 12 and 20, which make three columns.
    for (double x = r.left() + r.width() / 3; x < r.right() - 1; x += r.width() / 3)
        p.drawLine(QPointF(x, r.top() + 4), QPointF(x, r.bottom() - 0.5));
}

// The back with its tab is drawn first and the front laid over it. For an open folder the front
// becomes a slanted shape reaching right to 30, so that it seems to tip forward.
void Folder(QPainter& p, bool open) {
    p.setPen(Pen(QColor(150, 105, 20)));
    p.setBrush(QColor(228, 170, 50));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(11, 8);
    back.lineTo(13, 10.5);
    back.lineTo(27, 10.5);
    back.lineTo(27, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(kYellow);
    QPolygonF front;
    if (open)
        front << QPointF(7, 14) << QPointF(30, 14) << QPointF(26, 26) << QPointF(3, 26);
    else
        front << QPointF(3, 13) << QPointF(27, 13) << QPointF(27, 26) << QPointF(3, 26);
    p.drawPolygon(front);
}

// A lattice mast with a dish; `base` is the foot centre.
void Mast(QPainter& p, QPointF base, double h, const QColor& c = kSteel) {
    // The foot spreads 0.28 of the height to each side, so a mast scales as a whole with h.
    double w = h * 0.28;
    QPointF top(base.x(), base.y() - h);
    p.setPen(Pen(c, 1.3));
    p.drawLine(QPointF(base.x() - w, base.y()), top);
    p.drawLine(QPointF(base.x() + w, base.y()), top);
    p.setPen(Pen(c, 0.8));
    for (int i = 1; i <= 3; ++i) {
        double t = i / 4.0;
        double y = base.y() - h * t;
        // The cross-bars shrink with the legs so that they end on them. For h = 20 the half width
        // at the foot is 5.6, and the bars at 5, 10 and 15 above it reach 4.2, 2.8 and 1.4.
        double half = w * (1 - t);
        p.drawLine(QPointF(base.x() - half, y), QPointF(base.x() + half, y));
    }
    p.setPen(Pen(kOutline, 0.8));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(top.x(), top.y() + h * 0.12), h * 0.09, h * 0.14);
}

void Waves(QPainter& p, QPointF c, int count, double step, const QColor& col, double startAngle = -45,
           double span = 90) {
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(col, 1.4));
    for (int i = 1; i <= count; ++i) {
        double r = step * i;
        // QPainter counts arc angles in sixteenths of a degree, counter-clockwise from three
        // o'clock. The default of -45 with a span of 90 therefore opens to the right. The radii
        // grow by one step each: 3 arcs with step 4.5 give 4.5, 9 and 13.5.
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(startAngle * 16), int(span * 16));
    }
}

// The handle comes first so that the lens covers its inner end. The lens is slightly transparent,
// which lets the picture below show through. All handle measures follow r: with r = 5 the stroke
// is 2.75 wide.
void Magnifier(QPainter& p, QPointF c, double r) {
    p.setPen(Pen(QColor(90, 60, 30), r * 0.55));
    p.drawLine(QPointF(c.x() + r * 0.7, c.y() + r * 0.7), QPointF(c.x() + r * 1.7, c.y() + r * 1.7));
    p.setPen(Pen(kOutline, 1.4));
    p.setBrush(QColor(200, 230, 250, 220));
    p.drawEllipse(c, r, r);
}

// The outline cuts the upper right corner. Shutter and label are laid over the body afterwards,
// and the edge and slot colours are derived from the body colour, so another body colour carries
// through.
void Floppy(QPainter& p, const QColor& body) {
    QPainterPath path;
    path.moveTo(4, 4);
    path.lineTo(24, 4);
    path.lineTo(28, 8);
    path.lineTo(28, 28);
    path.lineTo(4, 28);
    path.closeSubpath();
    p.setPen(Pen(body.darker(160)));
    p.setBrush(body);
    p.drawPath(path);
    p.setBrush(QColor(225, 228, 235));
    p.drawRect(QRectF(9, 4, 13, 8));
    p.setBrush(body.darker(130));
    p.drawRect(QRectF(17, 5.5, 3, 5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(7.5, 16, 17, 12));
    p.setPen(Pen(QColor(150, 160, 180), 1));
    p.drawLine(QPointF(10, 20), QPointF(22, 20));
    p.drawLine(QPointF(10, 24), QPointF(22, 24));
}

void Check(QPainter& p, QPointF a, QPointF b, QPointF c, double w) {
    p.setPen(Pen(kGreen.darker(130), w + 1.2));
    p.drawPolyline(QPolygonF() << a << b << c);
    p.setPen(Pen(QColor(70, 190, 90), w));
    p.drawPolyline(QPolygonF() << a << b << c);
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double w = 2.4) {
    // The line runs from the tip back to the tail, because setLength and setAngle both keep the
    // first point fixed. Shortened and turned by 35 degrees to either side, it gives the two barbs
    // starting at the tip; for w = 3 each is 6.6 long.
    QLineF line(to, from);
    line.setLength(w * 2.2);
    QLineF l1 = line;
    l1.setAngle(line.angle() + 35);
    QLineF l2 = line;
    l2.setAngle(line.angle() - 35);
    p.setPen(Pen(c, w));
    p.drawLine(from, to);
    p.drawLine(l1);
    p.drawLine(l2);
}

// ---- one function per image ----

void Calc(QPainter& p) {
    p.setPen(Pen(kOutline));
    p.setBrush(QColor(70, 78, 92));
    p.drawRoundedRect(QRectF(6, 2, 20, 28), 3, 3);
    p.setBrush(QColor(170, 215, 160));
    p.drawRect(QRectF(9, 5, 14, 6));
    // Twelve keys in four rows of three, set 5 apart across and 4 down. The last one, at 19 and
    // 25.5, is orange.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            p.setBrush(r == 3 && c == 2 ? QColor(235, 140, 40) : QColor(225, 228, 235));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(9 + c * 5, 13.5 + r * 4, 4, 3), 0.8, 0.8);
        }
}

// The dashed line is drawn first, so the flash painted last lies over it.
void Trig(QPainter& p) {
    p.setPen(QPen(kRed, 1.6, Qt::DashLine));
    p.drawLine(QPointF(25, 2), QPointF(25, 30));
    Mast(p, QPointF(9, 29), 20);
    Waves(p, QPointF(9, 12), 3, 4.5, kBlue);
    p.setPen(Pen(kRed, 1));
    p.setBrush(QColor(255, 215, 60));
    p.drawPolygon(QPolygonF() << QPointF(24, 8) << QPointF(29, 8) << QPointF(26.5, 15) << QPointF(30, 15)
                              << QPointF(23, 27) << QPointF(25, 17) << QPointF(21.5, 17));
}

void Sel(QPainter& p) {
    Folder(p, true);
    Arrow(p, QPointF(21, 2), QPointF(14, 12), kBlue, 2.6);
}

void ExportXls(QPainter& p) {
    Sheet(p, QRectF(3, 3, 18, 24));
    Arrow(p, QPointF(15, 22), QPointF(29, 22), kBlue, 3);
}

void Del(QPainter& p) {
    // Both wide dark strokes come before the two narrow ones. If each bar were finished in turn,
    // the second one's dark rim would cut across the first where they cross. Widths 7 and 5 leave
    // a rim of 1.
    p.setPen(Pen(kRed.darker(140), 7));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
    p.setPen(Pen(kRed, 5));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void Clone(QPainter& p) {
    PageShape(p, QRectF(3, 2, 17, 21), 5);
    TextLines(p, QRectF(6, 9, 10, 12), 3);
    // The second page is the first moved by 9 and 7, and its text lines move by the same amount.
    // Being drawn later, it hides the overlapped part.
    PageShape(p, QRectF(12, 9, 17, 21), 5);
    TextLines(p, QRectF(15, 16, 10, 12), 3);
}

void Config(QPainter& p) {
    QPainterPath gear;
    const int teeth = 8;
    // The outline has four points for each tooth, 32 in all, spaced 11.25 degrees. In every group
    // the first two lie on the outer radius of 14 and the next two at 10.5, which forms a tooth
    // and then a gap.
    for (int i = 0; i < teeth * 4; ++i) {
        double a = (i / double(teeth * 4)) * 2 * M_PI;
        double r = (i % 4 < 2) ? 14 : 10.5;
        QPointF pt(16 + r * std::cos(a), 16 + r * std::sin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    gear.addEllipse(QPointF(16, 16), 4.5, 4.5);
    // With the odd-even rule the hub circle is left out of the fill, so it is a real hole and not
    // a painted disc.
    gear.setFillRule(Qt::OddEvenFill);
    QRadialGradient g(QPointF(13, 12), 16);
    g.setColorAt(0, QColor(190, 198, 210));
    g.setColorAt(1, QColor(95, 105, 120));
    p.setPen(Pen(kOutline));
    p.setBrush(g);
    p.drawPath(gear);
}

void About(QPainter& p) {
    QRadialGradient g(QPointF(12, 10), 18);
    g.setColorAt(0, QColor(110, 165, 235));
    g.setColorAt(1, kBlue);
    p.setPen(Pen(kBlue.darker(150)));
    p.setBrush(g);
    p.drawEllipse(QPointF(16, 16), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The dot and the rounded bar below it form a white letter i, both centred on x = 16 like the
    // disc.
    p.drawEllipse(QPointF(16, 9.5), 2.4, 2.4);
    p.drawRoundedRect(QRectF(13.8, 13.5, 4.4, 11.5), 1.2, 1.2);
}

void Xls(QPainter& p) {
    Sheet(p, QRectF(4, 3, 24, 26));
}

void CheckIt(QPainter& p) {
    PageShape(p, QRectF(4, 2, 20, 27));
    TextLines(p, QRectF(7, 10, 13, 16), 4);
    // The tick comes last, as it crosses the text lines and reaches beyond the page's right edge
    // at 24.
    Check(p, QPointF(13, 20), QPointF(18, 27), QPointF(29, 11), 2.6);
}

void Exit(QPainter& p) {
    p.setPen(Pen(QColor(100, 70, 40)));
    p.setBrush(QColor(170, 120, 70));
    p.drawRect(QRectF(4, 3, 15, 26));
    p.setBrush(QColor(120, 80, 45));
    // The door leaf is hinged on the left edge of the frame, and its free side reaches down to 31,
    // below the frame's 29, which makes it look swung open.
    p.drawPolygon(QPolygonF() << QPointF(4, 3) << QPointF(13, 6) << QPointF(13, 31) << QPointF(4, 29));
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(11, 17), 1.1, 1.1);
    Arrow(p, QPointF(16, 16), QPointF(30, 16), kRed, 3);
}

void SaveAs(QPainter& p) {
    // The disk is shrunk so that its far edge at 28 lands at 23.8, leaving room for the pencil.
    // The restore matters: without it the pencil would be scaled as well.
    p.save();
    p.scale(0.85, 0.85);
    Floppy(p, kBlue);
    p.restore();
    Pencil(p, QPointF(15, 29), 19);
}

void Save(QPainter& p) {
    Floppy(p, kBlue);
}

void Upd(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(kGreen, 3));
    // The arcs run from 30 to 180 degrees and from 210 to 360, which leaves two gaps of 30
    // degrees. The arrow heads below sit at the ends at 30 and 210, so both point the same way
    // round.
    p.drawArc(QRectF(5, 5, 22, 22), 30 * 16, 150 * 16);
    p.drawArc(QRectF(5, 5, 22, 22), 210 * 16, 150 * 16);
    p.setPen(Pen(kGreen, 1));
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF() << QPointF(21, 2.5) << QPointF(28, 10) << QPointF(19, 11.5));
    p.drawPolygon(QPolygonF() << QPointF(11, 29.5) << QPointF(4, 22) << QPointF(13, 20.5));
}

void New(QPainter& p) {
    PageShape(p, QRectF(5, 3, 20, 27));
    QPolygonF star;
    // Ten points 36 degrees apart alternate between radius 6 and 2.6, giving five spikes. The
    // angle starts at minus a quarter turn, which is straight up since y grows downwards, so the
    // first point is at 24, 3.
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5;
        double r = (i % 2) ? 2.6 : 6;
        star << QPointF(24 + r * std::cos(a), 9 + r * std::sin(a));
    }
    p.setPen(Pen(QColor(200, 140, 0), 0.8));
    p.setBrush(QColor(255, 215, 40));
    p.drawPolygon(star);
}

void Open(QPainter& p) {
    Folder(p, true);
}

void CalcSingle(QPainter& p) {
    Mast(p, QPointF(7, 29), 18);
    Mast(p, QPointF(25, 29), 18);
    p.setPen(QPen(kRed, 1.6, Qt::DashLine));
    // Masts 18 high standing on 29 have their tops at 11, so the link at 12 runs just below them,
    // at the dishes. The yellow disc marks its middle.
    p.drawLine(QPointF(9, 12), QPointF(23, 12));
    p.setPen(Pen(kOutline, 0.8));
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(16, 12), 3, 3);
}

void CalcList(QPainter& p) {
    p.setPen(Pen(kOutline));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2, 3, 17, 26));
    for (int i = 0; i < 5; ++i) {
        // The five lines stand at 7.5, 12, 16.5, 21 and 25.5; their bullets alternate, beginning
        // with blue.
        double y = 7.5 + i * 4.5;
        p.setPen(Qt::NoPen);
        p.setBrush(i % 2 ? kRed : kBlue);
        p.drawRect(QRectF(4.5, y - 1.2, 2.4, 2.4));
        p.setPen(Pen(QColor(120, 130, 150), 1.2));
        p.drawLine(QPointF(9, y), QPointF(16.5, y));
    }
    Mast(p, QPointF(25, 30), 20);
    // Starting at 135 degrees with a span of 90, the waves open to the left, from the mast towards
    // the list.
    Waves(p, QPointF(25, 13), 2, 4, kBlue, 180 - 45, 90);
}

void Map(QPainter& p) {
    // Neighbouring panels share an edge, and the top corners go up and down in turn between 6 and
    // 3, which gives the look of a folded sheet. The middle panel has the lighter fill.
    QPolygonF panels[3] = {
        QPolygonF() << QPointF(2, 6) << QPointF(11, 3) << QPointF(11, 27) << QPointF(2, 30),
        QPolygonF() << QPointF(11, 3) << QPointF(21, 6) << QPointF(21, 30) << QPointF(11, 27),
        QPolygonF() << QPointF(21, 6) << QPointF(30, 3) << QPointF(30, 27) << QPointF(21, 30),
    };
    const QColor fills[3] = {QColor(150, 205, 140), QColor(185, 225, 170), QColor(150, 205, 140)};
    p.setPen(Pen(QColor(70, 110, 70)));
    for (int i = 0; i < 3; ++i) {
        p.setBrush(fills[i]);
        p.drawPolygon(panels[i]);
    }
    p.setPen(Pen(QColor(70, 130, 210), 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath river;
    river.moveTo(3, 22);
    river.cubicTo(10, 16, 18, 26, 29, 17);
    p.drawPath(river);
    p.setPen(Pen(kRed.darker(140), 0.8));
    p.setBrush(kRed);
    QPainterPath pin;
    pin.moveTo(17, 19);
    // The path starts at the pin's tip. arcTo first adds a line to the start of the arc, at 200
    // degrees on the left, then goes clockwise over the top to -20 degrees on the right; closing
    // the path leads back to the tip. The circle's centre is 17, 10.5, where the white dot is set
    // too.
    pin.arcTo(QRectF(12.5, 6, 9, 9), 200, -220);
    pin.closeSubpath();
    p.drawPath(pin);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(17, 10.5), 1.6, 1.6);
}

void ViewData(QPainter& p) {
    p.setPen(Pen(kOutline));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2, 3, 24, 20));
    p.setBrush(QColor(170, 190, 220));
    p.drawRect(QRectF(2, 3, 24, 4.5));
    p.setPen(Pen(QColor(160, 170, 190), 0.8));
    // The lines fall at 11.5, 15.5 and 19.5. The two upright lines start below the title bar at
    // 7.5.
    for (double y = 11.5; y < 23; y += 4)
        p.drawLine(QPointF(2.5, y), QPointF(25.5, y));
    p.drawLine(QPointF(10, 7.5), QPointF(10, 22.5));
    p.drawLine(QPointF(18, 7.5), QPointF(18, 22.5));
    Magnifier(p, QPointF(20, 19), 5);
}

void Report(QPainter& p) {
    PageShape(p, QRectF(4, 2, 22, 28));
    TextLines(p, QRectF(7, 8, 14, 8), 3);
    const double h[4] = {4, 8, 6, 10};
    const QColor c[4] = {kBlue, kGreen, kRed, kYellow};
    for (int i = 0; i < 4; ++i) {
        p.setPen(Pen(kOutline, 0.6));
        p.setBrush(c[i]);
        // The bars stand on a common base at 27, so the top is 27 less the height: 23, 19, 21 and
        // 17. Each is 3 wide in a step of 4, which leaves a gap of 1.
        p.drawRect(QRectF(8 + i * 4, 27 - h[i], 3, h[i]));
    }
}

void ViewTxt(QPainter& p) {
    PageShape(p, QRectF(3, 2, 20, 27));
    TextLines(p, QRectF(6, 9, 13, 18), 6);
    Magnifier(p, QPointF(21, 19), 5.5);
}

// The About picture: a microwave hop between two masts over hills.
void AboutScene(QPainter& p) {
    PaintGradientTile(p, QRectF(0, 0, 32, 32), 3, QColor(90, 150, 225), QColor(200, 228, 250), 0, 32);
    p.setBrush(QColor(255, 220, 90));
    p.drawEllipse(QPointF(26, 6), 2.6, 2.6);
    QPainterPath hills;
    hills.moveTo(0, 24);
    hills.cubicTo(6, 17, 11, 19, 16, 23);
    hills.cubicTo(21, 19, 27, 17, 32, 22);
    hills.lineTo(32, 29);
    // This arc and the one after it round the two lower corners of the hills with a radius of 3,
    // so the green does not fill them out to the picture's square edge.
    hills.arcTo(QRectF(26, 26, 6, 6), 0, -90);
    hills.lineTo(3, 32);
    hills.arcTo(QRectF(0, 26, 6, 6), 270, -90);
    hills.closeSubpath();
    p.setBrush(QColor(80, 160, 80));
    p.drawPath(hills);
    Mast(p, QPointF(6, 21), 14, QColor(60, 60, 70));
    Mast(p, QPointF(26, 20.5), 14, QColor(60, 60, 70));
    p.setPen(QPen(kRed, 0.9, Qt::DashLine));
    // The link joins the two dishes. The right mast stands half a unit higher than the left, and
    // the line rises by the same amount.
    p.drawLine(QPointF(7.5, 8.5), QPointF(24.5, 8));
    Waves(p, QPointF(6, 8.5), 2, 2.5, Qt::white);
}

// The program's mark: a mast sending on a blue tile; readable down to 18 x 18.
void Logo(QPainter& p) {
    PaintGradientTile(p, QRectF(1, 1, 30, 30), 6, QColor(60, 130, 220), QColor(25, 70, 150), 0, 32);
    p.setPen(Pen(Qt::white, 2.4));
    p.drawLine(QPointF(10, 28), QPointF(15, 11));
    p.drawLine(QPointF(20, 28), QPointF(15, 11));
    // The single bar ends on the legs, which are about 12 and 18 across at this height. Thick
    // strokes and one bar replace the finer lattice of Mast, whose thin lines would blur at small
    // sizes.
    p.drawLine(QPointF(12, 21), QPointF(18, 21));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(15, 10), 2.6, 2.6);
    Waves(p, QPointF(15, 10), 2, 5, QColor(255, 215, 70), -50, 100);
}

// The painters are captured by value because the returned function runs long after this call has
// ended. Size i goes with painter i, and the shorter of the two lists sets how many images are
// made.
ImageList::BlockPainter Block(QVector<PaintFn> fns) {
    return [fns](const QVector<QSize>& sizes) {
        QVector<QImage> out;
        for (int i = 0; i < sizes.size() && i < fns.size(); ++i)
            out.append(Paint(sizes[i], fns[i]));
        return out;
    };
}

// The position in this table is the image's index, which the blocks in Iml rely on: the first four
// entries are painted by the first block, the next four by the second. Entries of different size
// may share one painter, as the icon sizes do.
const QVector<ImageList::Info>& Table() {
    static const QVector<ImageList::Info> table = {
        {"CALC", 32, 32, 7},        {"TRIG", 32, 32, 4},      {"SEL", 32, 32, 4},
        {"EXPORT_XLS", 32, 32, 4},  {"DEL", 32, 32, 4},       {"CLONE", 32, 32, 4},
        {"CONFIG", 32, 32, 4},      {"ADD", 32, 32, 4},       {"ADD_2", 24, 24, 1},
        {"ABOUT", 32, 32, 4},       {"XLS", 32, 32, 4},       {"CHECKIT", 32, 32, 4},
        {"EXIT", 32, 32, 4},        {"SAVE_AS", 32, 32, 4},   {"SAVE", 32, 32, 4},
        {"UPD", 32, 32, 1},         {"NEW", 32, 32, 4},       {"OPEN", 32, 32, 4},
        {"CALC_SINGLE", 32, 32, 1}, {"CALC_LIST", 32, 32, 1}, {"MAP", 32, 32, 1},
        {"EDIT", 32, 32, 4},        {"VIEW_DATA", 32, 32, 4}, {"REPORT", 32, 32, 1},
        {"VIEW_TXT", 32, 32, 1},    {"ABOUT_96", 96, 96, 0},  {"ABOUT_48", 48, 48, 4},
        {"ICON_18", 18, 18, 1},     {"ICON_20", 20, 20, 1},   {"ICON_24", 24, 24, 1},
        {"ICON_32", 32, 32, 1},     {"ICON_48", 48, 48, 1},   {"ICON_64", 64, 64, 0},
    };
    return table;
}

} // namespace

ImageList& Images::Iml() {
    static ImageList list(Table());
    // Static initialisation runs once, and other threads wait for it.
    [[maybe_unused]] static const bool added = [] {
        // Nine blocks in index order, painted when one of their images is first taken.
        list.AddBlock(4, Block({Calc, Trig, Sel, ExportXls}));
        list.AddBlock(4, Block({Del, Clone, Config, Add}));
        // Add appears a second time here because ADD_2 is the same art at 24 by 24.
        list.AddBlock(5, Block({Add, About, Xls, CheckIt, Exit}));
        list.AddBlock(4, Block({SaveAs, Save, Upd, New}));
        list.AddBlock(4, Block({Open, CalcSingle, CalcList, Map}));
        list.AddBlock(4, Block({Edit, ViewData, Report, ViewTxt}));
        list.AddBlock(1, Block({AboutScene}));
        // The table changes from ABOUT_48 to the ICON entries inside this block, so its first
        // painter differs from the other four.
        list.AddBlock(5, Block({AboutScene, Logo, Logo, Logo, Logo}));
        list.AddBlock(2, Block({Logo, Logo}));
        return true;
    }();
    return list;
}

QIcon Images::Icon(int index) {
    return QIcon(QPixmap::fromImage(Get(index)));
}

// The list is registered under a name, so that an image can also be looked up by list name and
// text id instead of by index.
void Images::Register() {
    RegisterImageList(QStringLiteral("Images"), [](const QString& id) { return Images::Get(id); });
}

} // namespace korvessa
