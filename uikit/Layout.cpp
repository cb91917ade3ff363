/*
 * Converts layout units to pixels and keeps a host's children placed as it resizes. Heights scale
 * with the application font's height and widths with its average letter width, unless a fixed
 * scale replaces both. LayoutPlacer stores each child's place in units; PlaceRect turns it into
 * pixels when the child is added and again at each host resize, which the placer sees as an event
 * filter on the host.
 */
#include "uikit/Layout.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace uikit {

namespace {
// Zero or less means the scales are measured from the font.
double g_fixedScale = 0;
}

double LayoutScale() {
    if (g_fixedScale > 0)
        return g_fixedScale;
    // 14 px is the height of the standard 9-point font the layouts were drawn with.
    const int h = QFontMetrics(QApplication::font()).height();
    // A font 21 px high gives 1.5.
    return h > 0 ? h / 14.0 : 1.0;
}

void SetLayoutScale(double pixelsPerUnit) {
    g_fixedScale = pixelsPerUnit;
}

double LayoutScaleX() {
    if (g_fixedScale > 0)
        return g_fixedScale;
    // 6 px is the average letter width of the standard font the layouts were drawn with; fonts
    // differ more in width than in height, so the width scales on its own.
    static QFont measured;
    static double scale = 0;
    const QFont font = QApplication::font();
    // Measures again only when the application font has changed, since the width scale is asked
    // for at each conversion.
    if (scale <= 0 || !(font == measured)) {
        static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const double average = QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
        measured = font;
        // Widths never shrink below the drawn layout: an average of 7.5 px gives 1.25, while 5 px
        // still gives 1.0.
        scale = average > 0 ? std::max(1.0, average / 6.0) : 1.0;
    }
    return scale;
}

int LayoutPx(int units) {
    return int(std::lround(units * LayoutScale()));
}

int LayoutPxX(int units) {
    return int(std::lround(units * LayoutScaleX()));
}

QSize LayoutPx(QSize units) {
    return QSize(LayoutPxX(units.width()), LayoutPx(units.height()));
}

LayoutPlacer::LayoutPlacer(QWidget* host, int widthUnits, int heightUnits, SizeMode mode)
    : QObject(host), host_(host), units_(widthUnits, heightUnits) {
    const QSize px = LayoutPx(units_);
    if (mode != NoSize)
        host->resize(px);
    if (mode == SizeAndMinimum)
        host->setMinimumSize(px);
    host->installEventFilter(this);
}

LayoutPlacer& LayoutPlacer::Add(QWidget* child, HPlace h, VPlace v) {
    SetPlace(child, h, v);
    return *this;
}

void LayoutPlacer::SetPlace(QWidget* child, HPlace h, VPlace v) {
    if (!child)
        return;
    // A child already listed only gets its new place; its stacking order and visibility stay as
    // they are.
    for (Item& it : items_) {
        if (it.widget == child) {
            it.h = h;
            it.v = v;
            child->setGeometry(PlaceRect(h, v, host_->size()));
            return;
        }
    }
    // A child hidden on purpose stays hidden; reparenting would otherwise hide every child.
    const bool hiddenOnPurpose = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (child->parentWidget() != host_)
        child->setParent(host_);
    // Later children lie above earlier ones, so the order of Add calls decides what covers what.
    child->raise();
    items_.append({child, h, v});
    child->setGeometry(PlaceRect(h, v, host_->size()));
    if (!hiddenOnPurpose)
        child->show();
}

QRect LayoutPlacer::PlaceRect(HPlace h, VPlace v, QSize host) {
    const int W = host.width(), H = host.height();
    int x = 0, w = 0, y = 0, hh = 0;
    // At scale 1 in a host 400 wide, Right with a=10, b=80 gives w=80, x=310. Stretch takes b as
    // the far margin: a=10, b=20 gives x=10, w=370. Centre takes a as the size and b as a shift:
    // 100 and 5 give x=155.
    switch (h.kind) {
    case HPlace::Left:
        x = LayoutPxX(h.a);
        w = LayoutPxX(h.b);
        break;
    case HPlace::Right:
        w = LayoutPxX(h.b);
        x = W - LayoutPxX(h.a) - w;
        break;
    case HPlace::Stretch:
        x = LayoutPxX(h.a);
        w = W - LayoutPxX(h.b) - x;
        break;
    case HPlace::Centre:
        w = LayoutPxX(h.a);
        x = (W - w) / 2 + LayoutPxX(h.b);
        break;
    }
    switch (v.kind) {
    case VPlace::Top:
        y = LayoutPx(v.a);
        hh = LayoutPx(v.b);
        break;
    case VPlace::Bottom:
        hh = LayoutPx(v.b);
        y = H - LayoutPx(v.a) - hh;
        break;
    case VPlace::Stretch:
        y = LayoutPx(v.a);
        hh = H - LayoutPx(v.b) - y;
        break;
    case VPlace::Centre:
        hh = LayoutPx(v.a);
        y = (H - hh) / 2 + LayoutPx(v.b);
        break;
    }
    // A stretched child in a host smaller than its margins would get a negative size; it becomes 0
    // instead.
    return QRect(x, y, std::max(w, 0), std::max(hh, 0));
}

void LayoutPlacer::Place() {
    const QSize size = host_->size();
    for (const Item& it : items_)
        if (it.widget)
            it.widget->setGeometry(PlaceRect(it.h, it.v, size));
}

bool LayoutPlacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize)
        Place();
    // The resize is passed on, not consumed, so the host still handles it itself.
    return QObject::eventFilter(watched, event);
}

LayoutPlacer* PlacerOf(const QWidget* host) {
    // Searches direct children only, so the placer of a nested widget is not mistaken for the
    // host's own.
    return host ? host->findChild<LayoutPlacer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace uikit
