#pragma once
// Where a window first opens: its own size cut to the part of the screen that windows may take, so
// that no edge (and no button near it) lies off a small screen.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace base {

struct WindowFit {
    QSize size;
    // Set only when the size was cut: the window then opens at `topLeft`, inside the area. A window
    // that fits is left where the system puts it.
    bool move = false;
    QPoint topLeft;
};

// `wanted` cut to `area` in each direction, never below `least`; an empty area (no screen known)
// changes nothing. A cut window is centred in the area, or at its top left where it is larger.
WindowFit FitWindow(QSize wanted, QSize least, const QRect& area);

} // namespace base
