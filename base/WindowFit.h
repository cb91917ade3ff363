#pragma once
// Where a window first opens: its own size cut to the part of the screen that windows may take, so
// that no edge of its frame (title bar included, nor any button near an edge) lies off a small screen.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace base {

struct WindowFit {
    // The window's own size, inside its frame.
    QSize size;
    // Set only when the window must move: it then opens with its own top left (inside the frame) at
    // `topLeft`, so that the frame lies inside the area. A window that fits is left where it is.
    bool move = false;
    QPoint topLeft;
};

// `wanted` cut to `area` less the `frame` around it in each direction, never below `least`; an empty
// area (no screen known) changes nothing. A cut window's frame is centred in the area, or at its top
// left where it is larger.
WindowFit FitWindow(QSize wanted, QSize least, const QRect& area, const QMargins& frame = {});

// A window already placed at `placed` (its own geometry, without the frame): unchanged while its frame
// lies inside `area`; otherwise cut as FitWindow cuts and moved the least way that brings the frame
// inside, or to the area's left or top edge where the frame is longer than the area; `move` is set only
// when its place changes.
WindowFit FitPlacedWindow(const QRect& placed, QSize least, const QRect& area, const QMargins& frame);

} // namespace base
