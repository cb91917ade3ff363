#include "uikit/ScreenFit.h"

#include "base/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace uikit {

void SetFirstSize(QWidget& window, QSize wanted) {
    // The frame needs room too; its size is known once the window exists on the platform (where the
    // window manager draws it later, it is left to the manager).
    window.winId();
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect();
    if (!area.isEmpty())
        area.setSize((area.size() - frame).expandedTo(QSize(1, 1)));
    const base::WindowFit fit = base::FitWindow(wanted, window.minimumSize(), area);
    window.resize(fit.size);
    // move() places the frame's corner.
    if (fit.move)
        window.move(fit.topLeft);
}

} // namespace uikit
