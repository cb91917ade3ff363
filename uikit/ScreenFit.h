#pragma once
// A window's first size and place on the screen it opens on, its frame included.
#include <QMargins>
#include <QSize>
#include <functional>

class QWidget;

namespace uikit {

// Resizes `window` to `wanted` and fits its first placement to its screen (FitFirstPlacement).
void SetFirstSize(QWidget& window, QSize wanted);

// Keeps the whole frame of `window`, title bar included, inside the available geometry of its screen
// when it is first shown. At the show its size is cut to that geometry less the frame known then
// (never below its minimum size) and, when cut, it is centred in it (base::FitWindow). A window manager
// frames and places a window after it is shown, so until that first placement settles a frame that
// sticks out is brought inside (base::FitPlacedWindow). The watch ends once the window is exposed
// and needs nothing more, when the program moves or resizes it itself, when it is hidden, or after a
// few corrections; it never acts again, whatever the user does with the window later.
void FitFirstPlacement(QWidget& window);

// The frame around `window` as the platform knows it now: none before a window manager has framed it.
QMargins FrameMargins(const QWidget& window);

using FrameMarginsReader = std::function<QMargins(const QWidget&)>;
// Installs how FrameMargins learns the frame (tests give offscreen windows one); an empty reader returns
// to the platform. Returns the previous one.
FrameMarginsReader SetFrameMarginsReader(FrameMarginsReader reader);

} // namespace uikit
