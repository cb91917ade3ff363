/*
 * Checks how a window is sized and placed on a screen: FitWindow for a first size that has no
 * place yet, FitPlacedWindow for a window that already stands somewhere. Sizes and corners are
 * those of the window without its frame, so the room it gets is the area less the frame's margins.
 * Both shrink a window no further than its least size, even when part of it then lies outside.
 */
#include "base/WindowFit.h"

#include <gtest/gtest.h>

using namespace base;

namespace {

// The frame a window manager draws: a title bar 20 high, borders of 1 and a bottom edge of 5.
const QMargins kFrame(1, 20, 1, 5);

} // namespace

// If either side is too long, that side takes the room left and the other is centred. With the
// frame, 1366 x 768 leaves 1366 - 1 - 1 = 1364 by 768 - 20 - 5 = 743. On 1600 x 700 the framed
// width is 1402, so the frame starts at (1600 - 1402) / 2 = 99 and the window at 100.
TEST(WindowFit, TheFirstSizeIsCutToTheScreenNeverBelowTheLeast) {
    struct Case {
        const char* what;
        QRect area;
        QMargins frame;
        QSize size;
        bool move;
        QPoint topLeft;
    };
    const QSize wanted(1400, 800), least(800, 600);
    const Case cases[] = {
        {"a screen that holds it", QRect(0, 0, 1920, 1080), {}, wanted, false, {}},
        {"exactly its size", QRect(0, 0, 1400, 800), {}, wanted, false, {}},
        {"no screen known", QRect(), kFrame, wanted, false, {}},
        {"1366 x 768 with a panel at the top",
         QRect(0, 27, 1366, 741),
         {},
         QSize(1366, 741),
         true,
         QPoint(0, 27)},
        {"only too narrow: centred in height",
         QRect(0, 0, 1366, 1000),
         {},
         QSize(1366, 800),
         true,
         QPoint(0, 100)},
        {"only too low: centred in width",
         QRect(0, 0, 1600, 700),
         {},
         QSize(1400, 700),
         true,
         QPoint(100, 0)},
        {"a second screen to the right",
         QRect(1920, 0, 1280, 720),
         {},
         QSize(1280, 720),
         true,
         QPoint(1920, 0)},
        {"smaller than the least", QRect(0, 0, 640, 480), {}, least, true, QPoint(0, 0)},
        // With its frame: the frame's corner at the area's, the window inside the frame.
        {"1366 x 768 and a frame", QRect(0, 0, 1366, 768), kFrame, QSize(1364, 743), true, QPoint(1, 20)},
        {"1024 x 768 and a frame", QRect(0, 0, 1024, 768), kFrame, QSize(1022, 743), true, QPoint(1, 20)},
        {"a screen that holds it with its frame", QRect(0, 0, 1920, 1080), kFrame, wanted, false, {}},
        {"it fits, its frame does not", QRect(0, 0, 1400, 800), kFrame, QSize(1398, 775), true,
         QPoint(1, 20)},
        {"a frame, only too low: centred in width", QRect(0, 0, 1600, 700), kFrame, QSize(1400, 675), true,
         QPoint(100, 20)},
        {"a frame on a second screen", QRect(1366, 0, 1024, 768), kFrame, QSize(1022, 743), true,
         QPoint(1367, 20)},
        {"smaller than the least with its frame", QRect(0, 0, 800, 600), kFrame, least, true, QPoint(1, 20)},
    };
    for (const Case& c : cases) {
        const WindowFit fit = FitWindow(wanted, least, c.area, c.frame);
        EXPECT_EQ(fit.size, c.size) << c.what;
        EXPECT_EQ(fit.move, c.move) << c.what;
        // Without a move the fit proposes no position, so the row gives no corner to compare.
        if (c.move) {
            EXPECT_EQ(fit.topLeft, c.topLeft) << c.what;
        }
    }
}

// Once shown, the window manager may frame and place the window: a frame off the area is brought in.
TEST(WindowFit, APlacedWindowsFrameIsBroughtInsideTheScreen) {
    struct Case {
        const char* what;
        QRect placed;
        QRect area;
        QMargins frame;
        QSize size;
        bool move;
        QPoint topLeft;
        // Last and with a default, so that only the rows about a larger least size need to name
        // it.
        QSize least = QSize(800, 600);
    };
    // Unlike the first fit, nothing is centred: a side moves only as far as its frame sticks out.
    // A window 800 wide at 700 ends at 1501 with its border, so it goes to 1366 - 1 - 800 = 565
    // while its top stays at 100. Size and position are judged apart, so a window may be cut
    // without being moved.
    const QRect screen(0, 0, 1366, 768);
    const Case cases[] = {
        {"its frame inside", QRect(1, 20, 1364, 743), screen, kFrame, QSize(1364, 743), false, {}},
        {"no frame, inside", QRect(0, 0, 1366, 768), screen, {}, QSize(1366, 768), false, {}},
        {"no screen known", QRect(0, 0, 1366, 768), QRect(), kFrame, QSize(1366, 768), false, {}},
        // The window manager framed it where it stood: the title bar above the screen.
        {"framed after it was shown at the screen's size", QRect(0, 0, 1366, 768), screen, kFrame,
         QSize(1364, 743), true, QPoint(1, 20)},
        // The window manager moved it down by its title bar: the bottom edge below the screen.
        {"moved down by its frame", QRect(1, 20, 1366, 768), screen, kFrame, QSize(1364, 743), false, {}},
        {"only off to the right: moved left, size kept", QRect(700, 100, 800, 600), screen, kFrame,
         QSize(800, 600), true, QPoint(565, 100)},
        {"only off the top: moved down", QRect(100, 5, 900, 600), screen, kFrame, QSize(900, 600), true,
         QPoint(100, 20)},
        {"off the left of a second screen", QRect(1300, 100, 900, 600), QRect(1366, 0, 1024, 768), kFrame,
         QSize(900, 600), true, QPoint(1367, 100)},
        {"wider than the area at its least: at its left edge", QRect(-40, 100, 1100, 607),
         QRect(0, 0, 1024, 768), kFrame, QSize(1100, 607), true, QPoint(1, 100), QSize(1100, 607)},
        {"wider at its least and already at the left edge",
         QRect(1, 100, 1100, 607),
         QRect(0, 0, 1024, 768),
         kFrame,
         QSize(1100, 607),
         false,
         {},
         QSize(1100, 607)},
        {"wider than the area: cut to it", QRect(-40, 100, 1100, 607), QRect(0, 0, 1024, 768), kFrame,
         QSize(1022, 607), true, QPoint(1, 100)},
    };
    for (const Case& c : cases) {
        const WindowFit fit = FitPlacedWindow(c.placed, c.least, c.area, c.frame);
        EXPECT_EQ(fit.size, c.size) << c.what;
        EXPECT_EQ(fit.move, c.move) << c.what;
        if (c.move) {
            EXPECT_EQ(fit.topLeft, c.topLeft) << c.what;
        }
        // Wherever the frame can lie inside the area, it does.
        const QRect outer =
            QRect(fit.move ? fit.topLeft : c.placed.topLeft(), fit.size).marginsAdded(c.frame);
        // A window held at its least size can be too large to lie inside, as 1100 + 2 against
        // 1024, and an unknown screen gives an empty area; neither can pass the containment check.
        if (!c.area.isEmpty() && outer.width() <= c.area.width() && outer.height() <= c.area.height()) {
            EXPECT_TRUE(c.area.contains(outer)) << c.what;
        }
    }
}
