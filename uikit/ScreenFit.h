#pragma once
// A window's first size on the screen it opens on.
#include <QSize>

class QWidget;

namespace uikit {

// Resizes `window` to `wanted`, cut to the available geometry of its screen (never below its
// minimum size) and, when cut, moves it inside that geometry (base::FitWindow).
void SetFirstSize(QWidget& window, QSize wanted);

} // namespace uikit
