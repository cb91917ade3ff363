// Least column widths (the caption's and the layout's), held when dragged and restored, and the
// tooltips of cut cells.
#include "uikit/GridColumns.h"

#include "tests/support/GridLook.h"
#include "uikit/WindowState.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace uikit;

namespace {

const QString kLongCaption = QStringLiteral("[6A] Class of station, a caption wider than its layout width");

// A table of two columns: a short caption and a long one, over one row of a short and a long text.
struct Grid {
    QStandardItemModel model{1, 2};
    QTableView view;
    Grid() {
        model.setHorizontalHeaderLabels({QStringLiteral("No"), kLongCaption});
        model.setItem(0, 0, new QStandardItem(QStringLiteral("1")));
        model.setItem(0, 1, new QStandardItem(QStringLiteral("The whole text of a cell that is long")));
        view.setModel(&model);
        view.horizontalHeader()->setDefaultSectionSize(50);
        view.resize(900, 200);
    }
    QHeaderView& header() { return *view.horizontalHeader(); }
};

} // namespace

TEST(GridColumns, ALeastWidthIsTheLayoutsOrTheCaptionsWhicheverIsWider) {
    const struct {
        int section;
        int layout;
        bool captionWins;
    } cases[] = {{0, 120, false}, {0, 10, true}, {1, 150, true}, {1, 2000, false}};
    for (const auto& c : cases) {
        Grid g;
        g.header().resizeSection(c.section, c.layout);
        SetLeastWidth(g.header(), c.section, c.layout);
        const int width = g.header().sectionSize(c.section);
        EXPECT_GE(width, CaptionNeed(g.header(), c.section)) << c.section << " " << c.layout;
        EXPECT_GE(width, c.layout);
        EXPECT_EQ(LeastWidth(g.header(), c.section), width);
        EXPECT_EQ(width == c.layout, !c.captionWins) << c.section << " " << c.layout;
    }
}

TEST(GridColumns, AColumnDraggedOrRestoredNarrowerSpringsBackAndWiderStays) {
    Grid g;
    for (int c = 0; c < 2; ++c)
        SetLeastWidth(g.header(), c, 60);
    const int least = g.header().sectionSize(1);
    ASSERT_GT(least, 60);
    g.header().resizeSection(1, 20);
    EXPECT_EQ(g.header().sectionSize(1), least);
    g.header().resizeSection(1, least + 40);
    EXPECT_EQ(g.header().sectionSize(1), least + 40);

    // A state saved by a grid without least widths (an older layout) holds narrower columns.
    Grid narrow;
    narrow.header().resizeSection(0, 30);
    narrow.header().resizeSection(1, 40);
    WindowState saved;
    saved.AddHeader("grid", &narrow.header());
    const QByteArray bytes = saved.Save();
    const QByteArray narrowColumns = narrow.header().saveState();
    WindowState restored;
    restored.AddHeader("grid", &g.header());
    ASSERT_TRUE(restored.Restore(bytes));
    EXPECT_EQ(g.header().sectionSize(0), 60);
    EXPECT_EQ(g.header().sectionSize(1), least);

    // A wider saved width comes back as it was.
    narrow.header().resizeSection(0, 90);
    narrow.header().resizeSection(1, least + 70);
    ASSERT_TRUE(restored.Restore(saved.Save()));
    EXPECT_EQ(g.header().sectionSize(0), 90);
    EXPECT_EQ(g.header().sectionSize(1), least + 70);

    // The header's own restore followed by the hold, as the grids' custom state does.
    ASSERT_TRUE(g.header().restoreState(narrowColumns));
    HoldLeastWidths(g.header());
    EXPECT_EQ(g.header().sectionSize(1), least);
}

TEST(GridColumns, ACutCellsTooltipIsItsWholeTextAndAWholeCellHasNone) {
    const struct {
        int column;
        int width;
        bool cut;
    } cases[] = {{0, 100, false}, {1, 600, false}, {1, 60, true}, {1, 200, true}};
    for (const auto& c : cases) {
        Grid g;
        g.view.show();
        g.header().resizeSection(c.column, c.width);
        const QModelIndex index = g.model.index(0, c.column);
        const QString text = index.data().toString();
        EXPECT_EQ(CutCellText(g.view, index), c.cut ? text : QString()) << c.column << " " << c.width;
        // The view shows no tooltip of its own until asked to show the cut cells'.
        EXPECT_EQ(TipOver(g.view, index), QString());
        ShowCutCellTips(g.view);
        ShowCutCellTips(g.view); // once is enough, twice does no harm
        EXPECT_EQ(TipOver(g.view, index), c.cut ? text : QString()) << c.column << " " << c.width;
    }
}

TEST(GridColumns, ACellUnderAnEditorOrWithoutTextHasNoTooltip) {
    Grid g;
    g.model.setItem(0, 0, new QStandardItem(QString()));
    g.header().resizeSection(0, 4);
    g.header().resizeSection(1, 30);
    g.view.setIndexWidget(g.model.index(0, 1), new QLineEdit(QStringLiteral("an editor")));
    g.view.show();
    ShowCutCellTips(g.view);
    EXPECT_EQ(CutCellText(g.view, g.model.index(0, 0)), QString());
    EXPECT_EQ(CutCellText(g.view, g.model.index(0, 1)), QString());
    EXPECT_EQ(CutCellText(g.view, QModelIndex()), QString());
}

TEST(GridColumns, ATextThatLooksLikeMarkupIsShownAsItIs) {
    Grid g;
    const QString text = QStringLiteral("<b>not bold</b> & <i>a long cell text</i>");
    g.model.setItem(0, 1, new QStandardItem(text));
    g.header().resizeSection(1, 40);
    g.view.show();
    ShowCutCellTips(g.view);
    const QString tip = TipOver(g.view, g.model.index(0, 1));
    EXPECT_TRUE(tip.contains(text.toHtmlEscaped())) << tip.toStdString();
}
