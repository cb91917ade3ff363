#include "uikit/ScreenFit.h"

#include "base/WindowFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace uikit {

namespace {

FrameMarginsReader& Reader() {
    static FrameMarginsReader reader;
    return reader;
}

QRect AvailableArea(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Watches a window from its first show until its first placement has settled. X11 window managers
// reparent a window into its frame and tell the frame's size only after it is mapped, so the size
// fitted at the show may leave the title bar off the screen; the events that follow (the manager's
// configure, the expose) are where the frame becomes known.
class FirstPlacement : public QObject {
public:
    explicit FirstPlacement(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
        if (window.isVisible())
            Shown();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
            if (watched == &window_ && !shown_)
                Shown();
            break;
        case QEvent::Hide:
            if (watched == &window_ && shown_)
                End();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (!shown_ || placing_)
                break;
            // The program placing its shown window itself has the last word; the window manager's
            // moves (spontaneous) are what this watch is for, and so are those made while the window
            // is being shown (a dialog centres itself then).
            if (watched == &window_ && !event->spontaneous() && Exposed())
                End();
            else
                CheckSoon();
            break;
        case QEvent::Expose:
        case QEvent::WindowActivate:
            if (shown_)
                CheckSoon();
            break;
        case QEvent::WinIdChange:
            Follow();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A few are enough for any window manager's first placement; the bound keeps the watch from
    // ever fighting one that places the window otherwise.
    static constexpr int kMostCorrections = 4;
    static constexpr int kMostChecks = 16;

    void Shown() {
        shown_ = true;
        Follow();
        if (Normal()) {
            const base::WindowFit fit = base::FitWindow(window_.size(), window_.minimumSize(),
                                                        AvailableArea(window_), FrameMargins(window_));
            Place(fit);
        }
        CheckSoon();
    }

    void Follow() {
        if (handle_ == window_.windowHandle())
            return;
        if (handle_)
            handle_->removeEventFilter(this);
        handle_ = window_.windowHandle();
        if (handle_)
            handle_->installEventFilter(this);
    }

    // One check after the events at hand are handled, however many of them came.
    void CheckSoon() {
        if (checkPending_ || ended_)
            return;
        checkPending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { Check(); }, Qt::QueuedConnection);
    }

    void Check() {
        checkPending_ = false;
        if (ended_)
            return;
        if (!window_.isVisible() || !Normal()) {
            End();
            return;
        }
        // Until the window is mapped, and framed where its window manager frames windows, its frame is
        // not known; a request made then would race with the manager's own placing.
        if (!Exposed()) {
            if (++checks_ >= kMostChecks)
                End();
            return;
        }
        const QRect placed = window_.geometry();
        const base::WindowFit fit = base::FitPlacedWindow(placed, window_.minimumSize(),
                                                          AvailableArea(window_), FrameMargins(window_));
        if (!fit.move && fit.size == placed.size()) {
            End();
            return;
        }
        if (++corrections_ > kMostCorrections) {
            End();
            return;
        }
        // What the window manager makes of it comes back as events and is checked again.
        Place(fit);
    }

    bool Exposed() const { return handle_ && handle_->isExposed(); }
    // A minimised, maximised or full-screen window is placed by its window manager alone.
    bool Normal() const {
        return !(window_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    }

    // setGeometry places the window itself, inside its frame, on every platform; a window only cut
    // is resized alone, so that one the system has not placed yet is still placed by the system.
    void Place(const base::WindowFit& fit) {
        placing_ = true;
        if (fit.move)
            window_.setGeometry(QRect(fit.topLeft, fit.size));
        else if (fit.size != window_.size())
            window_.resize(fit.size);
        placing_ = false;
    }

    void End() {
        ended_ = true;
        window_.removeEventFilter(this);
        if (handle_)
            handle_->removeEventFilter(this);
        deleteLater();
    }

    QWidget& window_;
    QPointer<QWindow> handle_;
    bool shown_ = false;
    bool placing_ = false;
    bool checkPending_ = false;
    bool ended_ = false;
    int corrections_ = 0;
    int checks_ = 0;
};

} // namespace

QMargins FrameMargins(const QWidget& window) {
    if (Reader())
        return Reader()(window);
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

FrameMarginsReader SetFrameMarginsReader(FrameMarginsReader reader) {
    FrameMarginsReader previous = std::move(Reader());
    Reader() = std::move(reader);
    return previous;
}

void FitFirstPlacement(QWidget& window) {
    // A window's first placement is fitted once, however often this is asked.
    static const char* const kFitted = "uikitFirstPlacementFitted";
    if (window.property(kFitted).toBool())
        return;
    window.setProperty(kFitted, true);
    new FirstPlacement(window);
}

void SetFirstSize(QWidget& window, QSize wanted) {
    window.resize(wanted);
    FitFirstPlacement(window);
}

} // namespace uikit
