#pragma once
// Places child widgets from a layout table and keeps them placed when the host is resized.
//
// Layout units: the layout tables give positions and sizes in units that scale with the standard
// GUI font, each direction on its own. A vertical unit is LayoutScale() pixels = (height of the
// application font) / 14; a horizontal unit is LayoutScaleX() pixels = (average letter width of
// that font) / 6, never below 1. With the default 9-point DejaVu Sans of Debian and the offscreen
// platform (14 px high, letters 7.4 px wide on average) a vertical unit is one pixel and a
// horizontal one about 1.23, so captions drawn for the narrower standard font fit. Tests may fix
// both scales with SetLayoutScale.
//
// Horizontal places (the vertical ones are the same with top/bottom):
//   LeftPos(x, w)     "x a w b"           left edge x, width w
//   RightPos(r, w)    "right a w b"       right edge r units from the host's right edge, width w
//   HSizePos(l, r)    "x a to right b"    stretched between l from the left and r from the right
//   HCenterPos(w, o)  "centre w a offset b" width w, its middle o units right of the host's middle
// Children added later lie over earlier ones (as in the tables).
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

namespace uikit {

struct HPlace {
    enum Kind { Left, Right, Stretch, Centre };
    Kind kind = Left;
    int a = 0; // Left: x; Right: distance from right; Stretch: left; Centre: width
    int b = 0; // Left/Right: width; Stretch: distance from right; Centre: offset of the middle
};
struct VPlace {
    enum Kind { Top, Bottom, Stretch, Centre };
    Kind kind = Top;
    int a = 0; // Top: y; Bottom: distance from bottom; Stretch: top; Centre: height
    int b = 0; // Top/Bottom: height; Stretch: distance from bottom; Centre: offset of the middle
};

inline HPlace LeftPos(int x, int width) {
    return {HPlace::Left, x, width};
}
inline HPlace RightPos(int right, int width) {
    return {HPlace::Right, right, width};
}
inline HPlace HSizePos(int left = 0, int right = 0) {
    return {HPlace::Stretch, left, right};
}
inline HPlace HCenterPos(int width, int offset = 0) {
    return {HPlace::Centre, width, offset};
}
inline VPlace TopPos(int y, int height) {
    return {VPlace::Top, y, height};
}
inline VPlace BottomPos(int bottom, int height) {
    return {VPlace::Bottom, bottom, height};
}
inline VPlace VSizePos(int top = 0, int bottom = 0) {
    return {VPlace::Stretch, top, bottom};
}
inline VPlace VCenterPos(int height, int offset = 0) {
    return {VPlace::Centre, height, offset};
}

// Pixels per vertical and per horizontal layout unit (see above).
double LayoutScale();
double LayoutScaleX();
// Fixes both scales (tests); 0 or less returns to the font-derived scales.
void SetLayoutScale(double pixelsPerUnit);
// Units to pixels, rounded to the nearest pixel: vertical, horizontal, and a size (width
// horizontal, height vertical).
int LayoutPx(int units);
int LayoutPxX(int units);
QSize LayoutPx(QSize units);

class LayoutPlacer : public QObject {
    Q_OBJECT
public:
    enum SizeMode {
        SizeAndMinimum, // the host starts at the layout size, which is also its minimum (windows)
        SizeOnly,       // the host starts at the layout size and may shrink (tab pages, panels)
        NoSize          // the host's size is left to its owner
    };
    // `host` gets the layout size (in units) according to `mode`; the placer lives as long as the host.
    LayoutPlacer(QWidget* host, int widthUnits, int heightUnits, SizeMode mode = SizeAndMinimum);

    // Puts `child` into the host (reparenting it when needed) at the given place, on top of the
    // children added before, and places it at once.
    LayoutPlacer& Add(QWidget* child, HPlace h, VPlace v);
    // Changes the place of a child added before (or adds it).
    void SetPlace(QWidget* child, HPlace h, VPlace v);
    // Places every child for the host's current size; runs on every resize of the host.
    void Place();

    QWidget* Host() const { return host_; }
    QSize LayoutUnits() const { return units_; }
    // The rectangle, in pixels, that a place gives inside a host of the given pixel size.
    static QRect PlaceRect(HPlace h, VPlace v, QSize hostPixels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QPointer<QWidget> widget;
        HPlace h;
        VPlace v;
    };
    QWidget* host_;
    QSize units_;
    QList<Item> items_;
};

// The placer of a host, or null when it has none.
LayoutPlacer* PlacerOf(const QWidget* host);

} // namespace uikit
