/*
 * Checks how LayoutPlacer turns anchors in layout units into pixel rectangles, first as plain
 * arithmetic and then on real widgets. A placer sizes its host when it is made, places each child
 * as it is added and moves the children again whenever the host is resized. The scale from units
 * to pixels is shared by the whole process, so each test sets it through a guard. Expected
 * rectangles are written for a scale of 1 unless the test is about scaling.
 */
#include "uikit/Layout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

using namespace uikit;

namespace {

// Forces one scale for its scope. Zero gives the scale back to the application font, so later
// tests do not inherit a forced one. It is declared before the widgets, which are therefore
// destroyed while it still holds.
struct ScaleGuard {
    explicit ScaleGuard(double s) { SetLayoutScale(s); }
    ~ScaleGuard() { SetLayoutScale(0); }
};

} // namespace

TEST(Layout, EveryAnchorGivesItsRectangle) {
    ScaleGuard scale(1.0);
    const QSize host(400, 300);
    struct Case {
        const char* name;
        HPlace h;
        VPlace v;
        // Centring adds its offset after halving: (400 - 76) / 2 - 174 is -12, and a negative left
        // edge is kept. Stretching subtracts both margins: 400 - 172 - 0 is 228 wide. If the
        // margins exceed the host, as 300 + 300 in 400, the size becomes 0, not -200, and the near
        // edge stays at its margin.
        QRect expected;
    } cases[] = {
        {"x a w b, y a h b", LeftPos(10, 50), TopPos(20, 30), QRect(10, 20, 50, 30)},
        {"right a w b, bottom a h b", RightPos(12, 80), BottomPos(4, 28),
         QRect(400 - 12 - 80, 300 - 4 - 28, 80, 28)},
        {"x a to right b, y a to bottom b", HSizePos(172, 0), VSizePos(0, 24), QRect(172, 0, 228, 276)},
        {"centre w 76 offset -174", HCenterPos(76, -174), TopPos(108, 28),
         QRect((400 - 76) / 2 - 174, 108, 76, 28)},
        {"vertical centre", LeftPos(0, 10), VCenterPos(20, 5), QRect(0, (300 - 20) / 2 + 5, 10, 20)},
        {"stretch smaller than its margins", HSizePos(300, 300), VSizePos(200, 200), QRect(300, 200, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutPlacer::PlaceRect(c.h, c.v, host), c.expected) << c.name;
}

TEST(Layout, ChildrenFollowTheHostAndTheLayoutSizeIsTheMinimum) {
    ScaleGuard scale(1.0);
    QWidget window;
    auto* placer = new LayoutPlacer(&window, 464, 276);
    auto* stretched = new QLabel("map");
    auto* corner = new QPushButton("OK");
    auto* fixed = new QLabel("fixed");
    placer->Add(stretched, HSizePos(172, 0), VSizePos(0, 24))
        .Add(corner, RightPos(4, 112), BottomPos(4, 28))
        .Add(fixed, LeftPos(4, 164), BottomPos(4, 16));

    EXPECT_EQ(window.size(), QSize(464, 276));
    EXPECT_EQ(window.minimumSize(), QSize(464, 276));
    EXPECT_EQ(stretched->parentWidget(), &window);
    // Placed as soon as it is added, before the window is shown: 464 - 172 is 292 wide and 276 -
    // 24 is 252 high.
    EXPECT_EQ(stretched->geometry(), QRect(172, 0, 292, 252));

    window.show();
    window.resize(700, 500);
    // The stretched child takes up the whole growth, while the other two keep their size and their
    // distance from the edges they are anchored to.
    EXPECT_EQ(stretched->geometry(), QRect(172, 0, 528, 476));
    EXPECT_EQ(corner->geometry(), QRect(700 - 4 - 112, 500 - 4 - 28, 112, 28));
    EXPECT_EQ(fixed->geometry(), QRect(4, 500 - 4 - 16, 164, 16));

    // The window cannot be made smaller than its layout.
    window.resize(100, 100);
    EXPECT_EQ(window.size(), QSize(464, 276));
    EXPECT_EQ(PlacerOf(&window), placer);
}

TEST(Layout, UnitsScaleWithTheFontAndLaterChildrenLieOnTop) {
    {
        ScaleGuard scale(1.5);
        QWidget page;
        // SizeOnly gives the page its size but leaves the minimum at zero, unlike the default used
        // for a window.
        LayoutPlacer placer(&page, 200, 100, LayoutPlacer::SizeOnly);
        auto* under = new QLabel;
        auto* over = new QLabel;
        placer.Add(under, LeftPos(0, 100), TopPos(0, 100)).Add(over, LeftPos(10, 20), TopPos(10, 20));
        EXPECT_EQ(page.size(), QSize(300, 150));
        EXPECT_EQ(page.minimumSize(), QSize(0, 0));
        // Position and size are both scaled: 10 units become 15 pixels and 20 become 30.
        EXPECT_EQ(over->geometry(), QRect(15, 15, 30, 30));
        // Both labels cover this point, and childAt returns the topmost one, here the one added
        // last.
        EXPECT_EQ(page.childAt(QPoint(20, 20)), over);
    }
    // Default: one unit is one pixel with the standard 14-px font.
    QFont f = QApplication::font();
    EXPECT_NEAR(LayoutScale(), QFontMetrics(f).height() / 14.0, 1e-9);
}

TEST(Layout, WidthsScaleWithTheFontsLetterWidthAndHeightsWithItsHeight) {
    ScaleGuard platform(0);
    const QFont before = QApplication::font();
    for (int pixels : {10, 12, 18, 24}) {
        SCOPED_TRACE(pixels);
        QFont f = before;
        f.setPixelSize(pixels);
        QApplication::setFont(f);
        const QString letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        const double average = QFontMetricsF(f).horizontalAdvance(letters) / letters.size();
        // The width scale never falls below 1, so a font with letters narrower than 6 pixels on
        // average does not shrink the widths. The expected height scale has no such floor.
        EXPECT_NEAR(LayoutScaleX(), std::max(1.0, average / 6.0), 1e-9);
        EXPECT_NEAR(LayoutScale(), QFontMetrics(f).height() / 14.0, 1e-9);
        // Made after the font is set, so that its sizes come from the scale of this font.
        QWidget page;
        LayoutPlacer placer(&page, 200, 100, LayoutPlacer::SizeOnly);
        auto* child = new QLabel;
        placer.Add(child, LeftPos(10, 100), TopPos(10, 20));
        EXPECT_EQ(page.size(), QSize(LayoutPxX(200), LayoutPx(100)));
        EXPECT_EQ(child->geometry(), QRect(LayoutPxX(10), LayoutPx(10), LayoutPxX(100), LayoutPx(20)));
    }
    // The application font is shared with the tests that follow.
    QApplication::setFont(before);
}

TEST(Layout, AChildHiddenOnPurposeStaysHidden) {
    ScaleGuard scale(1.0);
    QWidget window;
    LayoutPlacer placer(&window, 100, 100);
    auto* hidden = new QPushButton("Save to Json");
    // An explicit hide has to survive both the new parent given by Add and the show of the window,
    // which in Qt shows only children that were not hidden on purpose.
    hidden->hide();
    auto* shown = new QPushButton("Save to Excel");
    placer.Add(hidden, LeftPos(0, 10), TopPos(0, 10)).Add(shown, LeftPos(20, 10), TopPos(0, 10));
    window.show();
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(shown->isVisible());
}
