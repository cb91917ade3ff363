// Velantra's list and result grids at the platform's own font: each opens with its captions whole,
// a cell shown whole has no tooltip and a cut cell (a column dragged narrow) shows its whole text.
#include "msapp/CombineTabDlg.h"
#include "msapp/MobileService.h"
#include "msapp/ResultTabs.h"
#include "msengine/ResultTable.h"
#include "tests/common/TestUtil.h"
#include "tests/msstation/ListTestRecords.h"
#include "tests/support/GridLook.h"
#include "tests/support/MobileServiceTestAccess.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"

#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

using namespace velantra;

namespace {

// One result row whose texts are longer than most columns' shares.
QList<QVariant> ResultRow(int n) {
    // The values go in by position, one for each of 25 result columns, so a value moved here lands
    // under another caption. The figures agree with each other: 35.0 less 38.25 gives the -3.25
    // that follows them.
    QList<QVariant> row{n,
                        QStringLiteral("Reference station with a long name"),
                        QStringLiteral("KEN"),
                        37.5,
                        123.25,
                        50.0,
                        12.0,
                        146.5125,
                        QStringLiteral("Testing station with a long name"),
                        QStringLiteral("TZA"),
                        10.0,
                        180.0,
                        5.0,
                        146.5125,
                        QString(),
                        QStringLiteral("KEN/TZA"),
                        42.123456,
                        271.5,
                        38.25,
                        35.0,
                        -3.25,
                        QStringLiteral("The protection margin is exceeded at the border by a few dB"),
                        QStringLiteral("x.txt"),
                        0,
                        0};
    return row;
}

} // namespace

TEST(GridCaptions, VelantrasListAndResultGridsShowCaptionsWholeAndTipsOnCutCells) {
    TempProgramFolder pf;
    ScriptedPrompter prompts;
    uikit::SetLayoutScale(0); // the platform font's own scale
    pf.write("Files/ListOfCountries.txt", "KEN\n");
    pf.write("Stations/RefList/a.txt",
             ListFileBytes({ListRecord("NAIROBI WEST RELAY 1"), ListRecord("A"), ListRecord("MOMBASA")}));
    pf.write("Stations/TestList/b.txt", ListFileBytes({ListRecord("KISUMU NORTH TOWER 2"), ListRecord("B")}));
    // The window reads the station folders while it is built, so the files above have to be on
    // disk before this line.
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    w.show();
    MobileServiceTestAccess a = Access(w);
    for (ResultsLayoutBase* page :
         std::initializer_list<ResultsLayoutBase*>{a.P2pPage(), a.LinePage(), a.CbrPage()}) {
        ASSERT_TRUE(page);
        // A page may already have its columns. Adding them again would double the captions, and a
        // row needs them in place before it is added.
        if (page->model.columnCount() == 0)
            AddResultColumns(page->model);
        for (int n = 1; n <= 3; ++n)
            page->model.AddRow(ResultRow(n));
    }
    // The name in `where` labels failures and also names the saved picture. No rows are added here
    // to the combined grid.
    const struct {
        const char* where;
        QWidget* page;
        QTableView* grid;
    } grids[] = {{"reference list", &a.refTab(), &a.refTab().RefTable},
                 {"test list", &a.testTab(), &a.testTab().TestTable},
                 {"point-to-point results", a.P2pPage(), &a.P2pPage()->table},
                 {"line results", a.LinePage(), &a.LinePage()->table},
                 {"border range results", a.CbrPage(), &a.CbrPage()->table},
                 {"combined results", a.CombinePage(), &a.CombinePage()->Table}};
    QTabWidget& tabs = a.mainTab();
    int cutWhenDragged = 0;
    for (const auto& g : grids) {
        ASSERT_TRUE(g.page) << g.where;
        tabs.setCurrentWidget(g.page);
        // The page just brought to the front gets its size and column widths from pending events,
        // so they must run before anything is measured.
        QApplication::processEvents();
        ASSERT_TRUE(g.grid->isVisible()) << g.where;
        SaveGrab(*g.page, QString::fromLatin1(g.where).replace(u' ', u'_'));
        const QStringList captions = CutCaptions(*g.grid, g.where);
        EXPECT_TRUE(captions.isEmpty()) << Lines(captions);
        // This first count is not checked: at the opening widths a grid need not have a cut cell.
        int cut = 0;
        const QStringList tips = WrongTips(*g.grid, g.grid->font(), 3, g.where, cut);
        EXPECT_TRUE(tips.isEmpty()) << Lines(tips);
        // A column the user drags narrow cuts its cells; their tooltips then hold the whole text.
        QHeaderView& header = *g.grid->horizontalHeader();
        // Each column shrinks to a third of its width but not below 12 pixels: 90 becomes 30,
        // while 30 would give 10 and so becomes 12.
        for (int c = 0; c < header.count(); ++c)
            header.resizeSection(c, std::max(header.sectionSize(c) / 3, 12));
        const QStringList draggedTips = WrongTips(*g.grid, g.grid->font(), 3, g.where, cutWhenDragged);
        EXPECT_TRUE(draggedTips.isEmpty()) << Lines(draggedTips);
    }
    // Without this the dragged pass could succeed with nothing cut, because a grid with no cut
    // cells has no wrong tooltip to report.
    EXPECT_GT(cutWhenDragged, 10);
}
