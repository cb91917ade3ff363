/*
 * Works out a window's size and place so that its frame stays within a screen area. Both entry
 * points cut the size through CutSize; FitWindow then centres a changed window, while
 * FitPlacedWindow shifts each axis through Inside. Placing is done on the outer frame, and its
 * left and top margins are added last to give the window's own corner.
 */
#include "base/WindowFit.h"

#include <algorithm>

namespace base {

namespace {

QSize FrameSize(const QMargins& frame) {
    return QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

// `least` is applied last and wins over the room, so the result can be larger than the area.
QSize CutSize(QSize wanted, QSize least, const QRect& area, const QMargins& frame) {
    const QSize room = (area.size() - FrameSize(frame)).expandedTo(QSize(1, 1));
    return wanted.boundedTo(room).expandedTo(least);
}

// The frame's start on one axis: inside [low, low + span), as near `start` as it can be, or at `low`
// where the frame is longer than the span.
int Inside(int start, int length, int low, int span) {
    // With low 0 and span 1000, a start of 900 and length 300 give 700; length 1200 gives -200,
    // raised to 0.
    return std::max(low, std::min(start, low + span - length));
}

} // namespace

WindowFit FitWindow(QSize wanted, QSize least, const QRect& area, const QMargins& frame) {
    WindowFit fit;
    fit.size = wanted;
    if (area.isEmpty())
        return fit;
    fit.size = CutSize(wanted, least, area, frame);
    // A size raised to `least` counts as changed too, and is placed below.
    if (fit.size == wanted)
        return fit;
    const QSize outer = fit.size + FrameSize(frame);
    fit.move = true;
    fit.topLeft = area.topLeft() +
                  QPoint(std::max(0, (area.width() - outer.width()) / 2),
                         std::max(0, (area.height() - outer.height()) / 2)) +
                  QPoint(frame.left(), frame.top());
    return fit;
}

WindowFit FitPlacedWindow(const QRect& placed, QSize least, const QRect& area, const QMargins& frame) {
    WindowFit fit;
    fit.size = placed.size();
    const QRect outer = placed.marginsAdded(frame);
    if (area.isEmpty() || area.contains(outer))
        return fit;
    fit.size = CutSize(placed.size(), least, area, frame);
    const QSize outerSize = fit.size + FrameSize(frame);
    fit.topLeft = QPoint(Inside(outer.left(), outerSize.width(), area.left(), area.width()),
                         Inside(outer.top(), outerSize.height(), area.top(), area.height())) +
                  QPoint(frame.left(), frame.top());
    fit.move = fit.topLeft != placed.topLeft();
    return fit;
}

} // namespace base
