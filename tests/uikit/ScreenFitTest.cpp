#include "uikit/ScreenFit.h"

#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"

#include <QCoreApplication>
#include <QDialog>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace uikit;

namespace {

// A title bar 20 high, side borders of 1 and a bottom edge of 5: openbox's frame under Xvfb.
const QMargins kFrame(1, 20, 1, 5);

QRect Area() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

// Whenever the frame becomes known, before the show or only after it (as X11 window managers frame a
// window once it is mapped), the whole frame ends inside the screen, and the window is cut only by
// the frame it has.
TEST(ScreenFit, TheWholeFrameOpensInsideTheScreenWheneverItBecomesKnown) {
    struct Case {
        const char* what;
        ScriptedFrame::Known known;
        QSize wanted;
        QRect placed;        // the window itself, relative to the area's top left
        QPoint before = {};  // where the window was before the show (the system's place for it)
        bool dialog = false; // a dialog centres itself when shown
    };
    const QSize area = Area().size();
    const QSize cut = area - QSize(2, 25);
    const Case cases[] = {
        {"no frame", ScriptedFrame::Never, QSize(1400, 1000), QRect(QPoint(0, 0), area)},
        {"a frame known before the show", ScriptedFrame::BeforeShow, QSize(1400, 1000),
         QRect(QPoint(1, 20), cut)},
        {"a frame known after the show", ScriptedFrame::WhenExposed, QSize(1400, 1000),
         QRect(QPoint(1, 20), cut)},
        {"a dialog framed after the show",
         ScriptedFrame::WhenExposed,
         QSize(1400, 1000),
         QRect(QPoint(1, 20), cut),
         {},
         true},
        // It fits, and is left where the system put it, only moved down as far as its title bar needs.
        {"a small window framed after the show", ScriptedFrame::WhenExposed, QSize(500, 400),
         QRect(100, 20, 500, 400), QPoint(100, 0)},
        {"a small window with a frame known before", ScriptedFrame::BeforeShow, QSize(500, 400),
         QRect(100, 20, 500, 400), QPoint(100, 0)},
    };
    for (const Case& c : cases) {
        ScriptedFrame frame(kFrame, c.known);
        std::unique_ptr<QWidget> window(c.dialog ? new QDialog : new QWidget);
        QWidget& w = *window;
        w.setMinimumSize(400, 300);
        SetFirstSize(w, c.wanted);
        if (!c.dialog)
            w.setGeometry(QRect(Area().topLeft() + c.before, w.size()));
        w.show();
        ASSERT_TRUE(SettleShown(w)) << c.what;
        const QRect outer = w.geometry().marginsAdded(FrameMargins(w));
        EXPECT_EQ(PlaceText(w.geometry()), PlaceText(c.placed.translated(Area().topLeft()))) << c.what;
        EXPECT_TRUE(Area().contains(outer)) << c.what << ": the frame " << PlaceText(outer);
    }
}

// Never below its least size: a screen too small for it keeps the frame's top left corner on it.
TEST(ScreenFit, NeverBelowTheLeastSize) {
    ScriptedFrame frame(kFrame, ScriptedFrame::WhenExposed);
    const QSize least = Area().size() + QSize(100, -100);
    QWidget w;
    w.setMinimumSize(least);
    w.move(Area().topLeft() + QPoint(-50, 40));
    SetFirstSize(w, least + QSize(200, 0));
    w.show();
    ASSERT_TRUE(SettleShown(w));
    EXPECT_EQ(w.size(), least);
    EXPECT_EQ(w.geometry().topLeft(), Area().topLeft() + QPoint(1, 50));
}

// Once the first placement has settled, the window is the user's and the program's: a frame that
// changes later, a later show, or a place the program gives it later is left as it is.
TEST(ScreenFit, OnlyTheFirstPlacementIsFitted) {
    ScriptedFrame frame(kFrame, ScriptedFrame::WhenExposed);
    QWidget w;
    w.setMinimumSize(400, 300);
    SetFirstSize(w, QSize(2000, 2000));
    w.show();
    ASSERT_TRUE(SettleShown(w));
    const QRect first = w.geometry();
    ASSERT_EQ(first, QRect(Area().topLeft() + QPoint(1, 20), Area().size() - QSize(2, 25)));

    frame.margins = QMargins(4, 30, 4, 4);
    QExposeEvent exposed(QRegion(QRect(QPoint(), w.size())));
    QCoreApplication::sendEvent(w.windowHandle(), &exposed);
    ASSERT_TRUE(SettleShown(w));
    EXPECT_EQ(w.geometry(), first) << "a frame changed after the first placement";

    w.hide();
    w.resize(Area().size());
    w.show();
    ASSERT_TRUE(SettleShown(w));
    EXPECT_EQ(w.size(), Area().size()) << "a later show";

    w.move(Area().topLeft() + QPoint(-30, 0));
    ASSERT_TRUE(SettleShown(w));
    EXPECT_LT(w.geometry().marginsAdded(FrameMargins(w)).left(), Area().left()) << "placed by the program";
}
