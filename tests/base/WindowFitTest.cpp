#include "base/WindowFit.h"

#include <gtest/gtest.h>

using namespace base;

TEST(WindowFit, TheFirstSizeIsCutToTheScreenNeverBelowTheLeast) {
    struct Case {
        const char* what;
        QRect area;
        QSize size;
        bool move;
        QPoint topLeft;
    };
    const QSize wanted(1400, 800), least(800, 600);
    const Case cases[] = {
        {"a screen that holds it", QRect(0, 0, 1920, 1080), wanted, false, {}},
        {"exactly its size", QRect(0, 0, 1400, 800), wanted, false, {}},
        {"no screen known", QRect(), wanted, false, {}},
        {"1366 x 768 with a panel at the top", QRect(0, 27, 1366, 741), QSize(1366, 741), true,
         QPoint(0, 27)},
        {"only too narrow: centred in height", QRect(0, 0, 1366, 1000), QSize(1366, 800), true,
         QPoint(0, 100)},
        {"only too low: centred in width", QRect(0, 0, 1600, 700), QSize(1400, 700), true, QPoint(100, 0)},
        {"a second screen to the right", QRect(1920, 0, 1280, 720), QSize(1280, 720), true, QPoint(1920, 0)},
        {"smaller than the least", QRect(0, 0, 640, 480), least, true, QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        const WindowFit fit = FitWindow(wanted, least, c.area);
        EXPECT_EQ(fit.size, c.size) << c.what;
        EXPECT_EQ(fit.move, c.move) << c.what;
        if (c.move)
            EXPECT_EQ(fit.topLeft, c.topLeft) << c.what;
    }
}
