/*
 * Lays out the two station list tabs at many widths and checks the resulting pixels. Each tab is
 * shown first and then resized, and the geometry is read straight after. The button strip must
 * stay inside the page without overlaps, and the table columns must share the width by fixed
 * proportions until their captions need more. The expected numbers hold at the layout scale of 1.0
 * that the fixture sets before a test builds its tabs.
 */
#include "msstation/StationListTabs.h"
#include "uikit/Layout.h"

#include <QHeaderView>
#include <gtest/gtest.h>

using namespace uikit;
using namespace msstation;

namespace {
struct Strip {
    QWidget* page;
    QTableView* table;
    // From the left as the user reads them.
    QList<QPushButton*> buttons;
};

void ExpectSideBySideInside(const Strip& s) {
    const int w = s.page->width();
    for (int i = 0; i < s.buttons.size(); ++i) {
        const QRect r = s.buttons[i]->geometry();
        EXPECT_GE(r.left(), 0) << s.buttons[i]->text().toStdString();
        // QRect::right() is the last pixel inside, left + width - 1, hence w - 1 here and the
        // strict comparison between neighbours below.
        EXPECT_LE(r.right(), w - 1) << s.buttons[i]->text().toStdString();
        EXPECT_GT(r.width(), 80) << s.buttons[i]->text().toStdString();
        if (i > 0) {
            EXPECT_LT(s.buttons[i - 1]->geometry().right(), r.left())
                << s.buttons[i - 1]->text().toStdString() << " / " << s.buttons[i]->text().toStdString();
        }
    }
}

class ListTabsLayout : public ::testing::Test {
protected:
    void SetUp() override { SetLayoutScale(1.0); }
    void TearDown() override { SetLayoutScale(0); }
};
} // namespace

TEST_F(ListTabsLayout, ButtonsNeverOverlapFromTheWidestToTheNarrowestWindow) {
    StationsTabDlg ref;
    StationsTestDlg test;
    // Shown, as in the main window: a hidden widget gets its resize only when it is shown.
    ref.show();
    test.show();
    const Strip strips[] = {{&ref,
                             &ref.RefTable,
                             {&ref.BtnOpen, &ref.BtnAppend, &ref.BtnSave, &ref.BtnNew, &ref.BtnCopy,
                              &ref.BtnDelete1, &ref.BtnClear}},
                            {&test,
                             &test.TestTable,
                             {&test.BtnOpen, &test.BtnAppend, &test.BtnSave, &test.BtnNew, &test.BtnCopy,
                              &test.BtnDelete1, &test.BtnClear}}};
    for (const Strip& s : strips) {
        // 796 is the page of the main window at its least width of 800.
        for (int width : {1600, 919, 897, 857, 853, 796}) {
            SCOPED_TRACE(width);
            s.page->resize(width, 500);
            ExpectSideBySideInside(s);
        }
        // Wide enough, the buttons keep their places of the layout.
        s.page->resize(1000, 500);
        // Buttons from the left are 116 wide and 120 apart, so the fifth starts at 8 + 4 * 120 =
        // 488. The page was narrow just before, so this also proves that the places come back.
        EXPECT_EQ(s.buttons[0]->geometry(), QRect(8, 8, 116, 36));
        EXPECT_EQ(s.buttons[4]->geometry(), QRect(488, 8, 116, 36));
        // The last two buttons hang on the right edge, with a margin that differs between the
        // tabs: BtnClear starts at 875 on the reference tab and at 873 on the test tab.
        const int fromRight = s.page == &ref ? 9 : 11;
        EXPECT_EQ(s.buttons[6]->geometry(), QRect(1000 - fromRight - 116, 8, 116, 36));
        EXPECT_EQ(s.buttons[5]->geometry(), QRect(1000 - fromRight - 120 - 116, 8, 116, 36));
    }
}

TEST_F(ListTabsLayout, ColumnsKeepTheirProportionsButNeverCutTheirCaptions) {
    StationsTabDlg tab;
    QTableView& t = tab.RefTable;
    tab.show();
    const QStringList& headers = StationListHeaders();
    QList<StationItem> items(1);
    items[0].name = "DEMO";
    items[0].lon = 30.5;
    items[0].lat = 50.25;
    items[0].country = "KEN";
    items[0].txFreqMHz = 450.125;
    items[0].isRef = true;
    StationListModel model(&items);
    model.Reset(0, 1);
    SetupStationView(t, &model, StationListWidths());

    tab.resize(1600, 500);
    // The viewport leaves out the frame, so the columns must add up to it exactly, with no pixel
    // lost to rounding.
    const int wide = t.viewport()->width();
    int total = 0;
    for (int c = 0; c < headers.size(); ++c)
        total += t.columnWidth(c);
    EXPECT_EQ(total, wide);
    EXPECT_NEAR(t.columnWidth(1), t.columnWidth(2), 1);
    EXPECT_NEAR(double(t.columnWidth(1)) / t.columnWidth(4), 3.0, 0.05);

    // Too narrow for the proportions: the caption widths win, even if the columns together become
    // wider than the view.
    tab.resize(300, 500);
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_GE(t.columnWidth(c), t.horizontalHeader()->sectionSizeHint(c)) << headers[c].toStdString();
}
