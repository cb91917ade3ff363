// Korvessa's windows wider than a small screen open with their frame on it, though the window manager
// makes the frame known only once a window is mapped: the whole frame where the window's least size
// allows, the frame's top left corner (its title bar's left end) where it does not.
#include "fsapp/FormCalcHCM.h"
#include "fsapp/FormCalcRes.h"
#include "fsapp/FormEditHCM.h"
#include "fsapp/LayGisMap.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"
#include "uikit/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace korvessa;

TEST(FirstPlacement, WideWindowsOpenWithTheirFrameOnTheScreen) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> make;
        bool least; // wider than the screen at its least size
    };
    const Case cases[] = {
        {"the editor window", [] { return std::make_unique<FormEditHCM>(); }, true},
        {"the calculation window", [] { return std::make_unique<FormCalcHCM>(); }, true},
        {"the result window", [] { return std::make_unique<FormCalcRes>(); }, true},
        {"the map window", [] { return std::make_unique<FormMap>(); }, false},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : cases) {
        TempProgramFolder program;
        TempCurrentFolder cwd;
        ScriptedPrompter prompts;
        ProgressRecorder progress;
        // openbox's frame under Xvfb.
        ScriptedFrame frame(QMargins(1, 20, 1, 5));
        std::unique_ptr<QWidget> w = c.make();
        // Where a window manager might put it: its title bar above the screen, its left edge off it.
        w->move(area.topLeft() + QPoint(-40, -10));
        w->show();
        ASSERT_TRUE(SettleShown(*w)) << c.what;
        const QRect outer = w->geometry().marginsAdded(uikit::FrameMargins(*w));
        const std::string said = std::string(c.what) + ": the frame " + PlaceText(outer);
        EXPECT_EQ(outer.left(), area.left()) << said;
        EXPECT_GE(outer.top(), area.top()) << said;
        if (c.least) {
            EXPECT_GT(w->minimumWidth() + 2, area.width()) << said;
        } else {
            EXPECT_EQ(outer.width(), area.width()) << said;
            EXPECT_TRUE(area.contains(outer)) << said;
        }
    }
}
