// The result grids: the shared options, what a fill shows, the cursor, the menu and the double
// click, least column widths, and a grid host moved onto another window.
#include "fsapp/ResultGrids.h"
#include "fsapp/KorvessaImages.h"
#include "fsmodel/ErrorCodes.h"
#include "fsviews/CellDisplays.h"
#include "uikit/Layout.h"
#include "uikit/WindowState.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace fscalc;

namespace {

// The cell of the column with id `id`, found by the id role.
QString Cell(QTableView& grid, int row, const char* id) {
    const QAbstractItemModel* m = grid.model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, kColumnIdRole).toString() == QLatin1String(id))
            return m->index(row, c).data().toString();
    // Reported as a failure too, since the empty string returned could pass for an empty cell.
    ADD_FAILURE() << "no column " << id;
    return QString();
}

// Widths by logical column, the order of the model, even if the user has moved columns.
std::vector<int> Widths(QTableView& grid) {
    std::vector<int> w;
    for (int c = 0; c < grid.horizontalHeader()->count(); ++c)
        w.push_back(grid.horizontalHeader()->sectionSize(c));
    return w;
}

// A press on the row first: the view takes a double click only where its last press went.
void DoubleClick(QTableView& grid, QPoint at) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
}

QPoint RowCentre(QTableView& grid, int row) {
    // visualRect gives viewport coordinates, which the mouse events above expect. An invalid
    // rectangle means that the row has no cell to click.
    const QRect cell = grid.visualRect(grid.model()->index(row, 1));
    EXPECT_TRUE(cell.isValid());
    return cell.center();
}

std::vector<CalcResultRow> ListRows(int n) {
    std::vector<CalcResultRow> rows(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // Ids fall from 100 while the names rise from T0, so a fill that sorted by id would show
        // up in the order of the names.
        rows[size_t(k)].id = 100 - k;
        rows[size_t(k)].txTestName = QStringLiteral("T%1").arg(k);
    }
    return rows;
}

SingleCalcResultRow SingleRow(int error, double value, const char* name) {
    SingleCalcResultRow r;
    // Cleared first so that the fields not set below have defined values. The six numbers share
    // one value, and one expected text serves them all.
    r.Clear();
    r.txName = QString::fromLatin1(name);
    r.rxName = QString::fromLatin1(name);
    r.td = r.i = r.o_area = r.nfd = r.md = r.a_tot = value;
    r.error = error;
    return r;
}

} // namespace

TEST(ResultGrids, SharedOptions) {
    QWidget host;
    auto* placer = new uikit::LayoutPlacer(&host, 736, 108);
    // The grid becomes a child of host although it lives on the stack. Declared after host, it is
    // destroyed first and takes itself off its parent; the other way round, host would delete it.
    QTableView grid;
    TriggerResultModel model;
    SetUpResultGrid(grid, model, placer);
    EXPECT_EQ(grid.parentWidget(), &host);
    EXPECT_EQ(grid.model(), &model);

    const fsviews::ItemGrid& display = fsviews::GetItemGrid();
    // The addresses are compared because the grids share one delegate, which a view does not own.
    EXPECT_EQ(grid.itemDelegate(), &display);
    EXPECT_TRUE(grid.alternatingRowColors());
    EXPECT_EQ(grid.palette().color(QPalette::Base), QApplication::palette().color(QPalette::ToolTipBase));

    QHeaderView* header = grid.horizontalHeader();
    EXPECT_EQ(header->font(), display.HeaderFont());
    // The font's height plus 10: a font 15 pixels high gives a header of 25.
    EXPECT_EQ(header->height(), QFontMetrics(display.HeaderFont()).height() + 10);
    EXPECT_EQ(header->defaultAlignment(), Qt::AlignCenter);
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_FALSE(header->stretchLastSection());
    EXPECT_EQ(Widths(grid), (std::vector<int>{50, 150, 150, 150, 150}));

    // The row indicator, and one height for every row.
    QHeaderView* rows = grid.verticalHeader();
    EXPECT_TRUE(rows->isVisibleTo(&grid));
    EXPECT_EQ(rows->sectionResizeMode(0), QHeaderView::Fixed);
    // The cast cuts off the fraction: a font 15 pixels high gives 22.5 and so rows of 22.
    EXPECT_EQ(rows->defaultSectionSize(), int(1.5 * QFontMetrics(display.CellFont()).height()));

    // One action with the Copy shortcut is enough, wherever it stands in the grid's list.
    bool copies = false;
    for (QAction* a : grid.actions())
        copies = copies || a->shortcut() == QKeySequence(QKeySequence::Copy);
    EXPECT_TRUE(copies);

    // The strip below holds the four navigation buttons only.
    const QList<QToolBar*> strips = host.findChildren<QToolBar*>();
    ASSERT_EQ(strips.size(), 1);
    QStringList named;
    // Actions without an object name, such as separators, are skipped.
    for (QAction* a : strips[0]->actions())
        if (!a->objectName().isEmpty())
            named << a->objectName();
    EXPECT_EQ(named, (QStringList{"First", "Previous", "Next", "Last"}));
    // bottom() is the last pixel row inside the grid: a grid from 0 with height 80 has bottom 79,
    // and the strip may start at 80.
    EXPECT_GE(strips[0]->geometry().top(), grid.geometry().bottom());
}

TEST(ResultGrids, LeastWidthsHoldAndWideColumnsScroll) {
    HMultCalcCtrl ctrl;
    QTableView& grid = ctrl.grid();
    QHeaderView* header = grid.horizontalHeader();
    // The table's least widths, raised where the caption needs more in the header's font.
    const std::vector<int> least = Widths(grid);
    const std::vector<int> table = ctrl.Model().MinWidths();
    ASSERT_EQ(least.size(), table.size());
    const QFontMetrics captions(header->font());
    // A column is never narrower than the table says and always wider than its caption. Where the
    // caption raised it, the margin is at most 12 pixels: with 50 in the table and a caption of
    // 60, the width lies between 61 and 72.
    for (int c = 0; c < int(least.size()); ++c) {
        EXPECT_GE(least[size_t(c)], table[size_t(c)]) << c;
        EXPECT_GT(least[size_t(c)],
                  captions.horizontalAdvance(grid.model()->headerData(c, Qt::Horizontal).toString()))
            << c;
        if (least[size_t(c)] > table[size_t(c)]) {
            EXPECT_LE(least[size_t(c)],
                      captions.horizontalAdvance(grid.model()->headerData(c, Qt::Horizontal).toString()) + 12)
                << c;
        }
    }
    // A resize below the least width is lifted to it, 20 to 150 and 49 to 50, while 400 is taken
    // as it is and leaves the next column alone.
    header->resizeSection(1, 20);
    EXPECT_EQ(header->sectionSize(1), 150);
    header->resizeSection(0, 49);
    EXPECT_EQ(header->sectionSize(0), 50);
    header->resizeSection(1, 400);
    EXPECT_EQ(header->sectionSize(1), 400);
    EXPECT_EQ(header->sectionSize(2), 150);

    ctrl.resize(600, 300);
    ctrl.show();
    // The scroll range follows from the laid-out viewport, so the window has to be on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ctrl));
    EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);
    // Columns that do not fit are scrolled and not squeezed.
    EXPECT_EQ(header->sectionSize(2), 150);

    // A saved layout with narrower columns comes back with the least widths.
    QHeaderView other(Qt::Horizontal);
    other.setModel(grid.model());
    // Has to come before the resizing, or the style's own minimum could lift the 10.
    other.setMinimumSectionSize(5);
    for (int c = 0; c < other.count(); ++c)
        other.resizeSection(c, 10);
    other.resizeSection(3, 333);
    ASSERT_TRUE(ctrl.RestoreColumns(other.saveState()));
    // The columns saved at 10 come back at their least width, while the wider 333 of column 3 is
    // kept.
    std::vector<int> want = least;
    want[3] = 333;
    EXPECT_EQ(Widths(grid), want);
    // Bytes that are not a header state are refused, and the widths stay as they were.
    EXPECT_FALSE(ctrl.RestoreColumns(QByteArray("damaged")));
    EXPECT_EQ(Widths(grid), want);

    // Through the window state too.
    uikit::WindowState state;
    // The columns are tied to the state under a key before Save here and before Restore below;
    // both sides must use the same key.
    ctrl.Serialize(state, QStringLiteral("multCtrl"));
    const QByteArray saved = state.Save();
    HMultCalcCtrl again;
    uikit::WindowState restore;
    again.Serialize(restore, QStringLiteral("multCtrl"));
    ASSERT_TRUE(restore.Restore(saved));
    EXPECT_EQ(Widths(again.grid()), want);
}

TEST(ResultGrids, SingleFills) {
    // Numbers are shown rounded to four decimals, 1.23456 as 1.2346. A code without an entry, such
    // as -31337, appears as error -1 with the code in its text. A nullptr error means that the
    // expected text is taken from GetHcmError.
    const struct {
        const char* what;
        SingleCalcResultRow row;
        const char* td;
        const char* error;
        const char* name;
    } cases[] = {
        {"success", SingleRow(0, 1.23456, "A"), "1.2346", "0: There are no errors", "A"},
        {"stopped", SingleRow(1000, kNotDelivered, ""), "-2222.0000", nullptr, ""},
        {"unknown code", SingleRow(-31337, 7, "B"), "7.0000", "-1: Unknown error code: -31337", "B"},
    };
    HSinglCalcCtrl ctrl;
    QTableView& grid = ctrl.grid();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.model()->columnCount(), 14);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ctrl.Fill(c.row);
        // Each fill replaces the row before it, so three fills in turn still leave one row.
        ASSERT_EQ(grid.model()->rowCount(), 1);
        EXPECT_EQ(Cell(grid, 0, "T_No"), "1");
        EXPECT_EQ(Cell(grid, 0, "TX_NAME"), QLatin1String(c.name));
        EXPECT_EQ(Cell(grid, 0, "PRX_NAME"), "");
        for (const char* id : {"T_TD", "I_I", "T_O_AREA", "T_NFD", "T_MD", "T_A_TOT"})
            EXPECT_EQ(Cell(grid, 0, id), QLatin1String(c.td)) << id;
        EXPECT_EQ(Cell(grid, 0, "T_Error"),
                  c.error ? QString::fromLatin1(c.error) : fsmodel::GetHcmError(c.row.error).ToString());
    }
    ctrl.Clear();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    // Clearing takes away the rows only; the columns remain.
    EXPECT_EQ(grid.model()->columnCount(), 14);
}

TEST(ResultGrids, ListFillNumbersRowsAndCursorIndex) {
    HMultCalcCtrl ctrl;
    EXPECT_EQ(ctrl.GetCursorIndex(), -1);
    ctrl.Fill({});
    EXPECT_EQ(ctrl.RowCount(), 0);
    EXPECT_EQ(ctrl.GetCursorIndex(), -1);

    ctrl.Fill(ListRows(5));
    QTableView& grid = ctrl.grid();
    ASSERT_EQ(grid.model()->rowCount(), 5);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Cell(grid, r, "T_No"), QString::number(r + 1));
        EXPECT_EQ(Cell(grid, r, "TX_TEST_NAME"), QStringLiteral("T%1").arg(r));
    }
    // A fill alone selects nothing; the index stays -1 until a cell becomes current.
    EXPECT_EQ(ctrl.GetCursorIndex(), -1);
    // Only the row counts: the cell in row 3, column 4 gives index 3.
    grid.setCurrentIndex(grid.model()->index(3, 4));
    EXPECT_EQ(ctrl.GetCursorIndex(), 3);
    ctrl.Fill(ListRows(2));
    // A new fill drops the cursor; the old index 3 would point past the two new rows.
    EXPECT_EQ(ctrl.GetCursorIndex(), -1);
    grid.setCurrentIndex(grid.model()->index(1, 0));
    EXPECT_EQ(ctrl.GetCursorIndex(), 1);
    ctrl.Clear();
    EXPECT_EQ(ctrl.GetCursorIndex(), -1);
    EXPECT_EQ(grid.model()->columnCount(), 19);
}

TEST(ResultGrids, DoubleClickOnADataRowReportsOnce) {
    HMultCalcCtrl ctrl;
    ctrl.resize(900, 400);
    ctrl.Fill(ListRows(3));
    ctrl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ctrl));
    QTableView& grid = ctrl.grid();

    // Unbound: nothing happens.
    DoubleClick(grid, RowCentre(grid, 0));

    // -2 marks a callback that never ran, as distinct from -1, the index without a current row.
    int reports = 0, exports = 0, cursorAtReport = -2;
    ctrl.WhenReport = [&] {
        ++reports;
        // Read inside the callback, because a report needs the cursor to be on the clicked row by
        // the time WhenReport runs.
        cursorAtReport = ctrl.GetCursorIndex();
    };
    ctrl.WhenExport = [&] { ++exports; };
    DoubleClick(grid, RowCentre(grid, 2));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(cursorAtReport, 2);
    EXPECT_EQ(exports, 0);

    QHeaderView* header = grid.horizontalHeader();
    // 20 pixels into the section, away from the edges that serve for resizing.
    const QPoint onHeader(header->sectionViewportPosition(1) + 20, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onHeader);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, onHeader);
    EXPECT_EQ(reports, 1);
    // Below the last row.
    DoubleClick(grid, QPoint(RowCentre(grid, 0).x(), grid.viewport()->height() - 3));
    // The empty area under the rows belongs to no row, so the count does not move.
    EXPECT_EQ(reports, 1);

    HSinglCalcCtrl single;
    single.resize(900, 300);
    single.Fill(SingleRow(0, 1, "S"));
    single.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&single));
    int singleReports = 0;
    single.WhenReport = [&] { ++singleReports; };
    // Filled again after the binding: the callback belongs to the control and outlives a change of
    // rows.
    single.Fill(SingleRow(0, 2, "S"));
    DoubleClick(single.grid(), RowCentre(single.grid(), 0));
    EXPECT_EQ(singleReports, 1);
}

TEST(ResultGrids, MenuItemsRunTheirActions) {
    // Comes before the menus are built, as their icons are compared with these images.
    Images::Register();
    HSinglCalcCtrl single;
    HMultCalcCtrl mult;
    // The list type is spelled out because the two pointers differ in type and have to meet in
    // their common base.
    for (ResultGridCtrl* ctrl : std::initializer_list<ResultGridCtrl*>{&single, &mult}) {
        QMenu menu;
        ctrl->GridMenu(menu);
        const QList<QAction*> items = menu.actions();
        ASSERT_EQ(items.size(), 3);
        EXPECT_EQ(items[0]->text(), "Report ..");
        EXPECT_TRUE(items[1]->isSeparator());
        EXPECT_EQ(items[2]->text(), "Export to XLS ..");
        // Images of different formats do not compare equal, so both sides are brought to ARGB32
        // first.
        EXPECT_EQ(items[0]->icon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32),
                  Images::REPORT().convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(items[2]->icon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32),
                  Images::EXPORT_XLS().convertToFormat(QImage::Format_ARGB32));

        // Unbound items do nothing.
        items[0]->trigger();
        items[2]->trigger();
        int reports = 0, exports = 0;
        ctrl->WhenReport = [&] { ++reports; };
        ctrl->WhenExport = [&] { ++exports; };
        items[0]->trigger();
        EXPECT_EQ(reports, 1);
        // Checking both counters after each trigger shows that neither item runs the other's
        // action.
        EXPECT_EQ(exports, 0);
        items[2]->trigger();
        EXPECT_EQ(exports, 1);
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(ctrl->grid().contextMenuPolicy(), Qt::CustomContextMenu);
    }
}

TEST(ResultGrids, MovedHostSurvivesWhicheverOwnerGoesFirst) {
    // The page goes first: the control makes its grid again.
    {
        HMultCalcCtrl ctrl;
        auto* page = new QWidget;
        QWidget& host = ctrl.gridHost();
        // The host and the grid in it now belong to the page, while ctrl still fills and reads
        // them.
        host.setParent(page);
        ctrl.Fill(ListRows(4));
        EXPECT_EQ(ctrl.grid().model()->rowCount(), 4);
        int reports = 0;
        ctrl.WhenReport = [&] { ++reports; };
        page->resize(900, 300);
        host.resize(900, 300);
        // setParent hides a widget, so the host needs a show of its own.
        host.show();
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
        DoubleClick(ctrl.grid(), RowCentre(ctrl.grid(), 1));
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(ctrl.GetCursorIndex(), 1);
        // Deletes the host and its grid as children of the page. The reference host dangles from
        // here on, and the grid has to be asked for again.
        delete page;
        EXPECT_EQ(ctrl.GetCursorIndex(), -1);
        QTableView& again = ctrl.grid();
        // The new grid sits in a new host inside the control.
        EXPECT_EQ(again.parentWidget()->parentWidget(), &ctrl);
        // The rows outlived the page, so they are kept by the control and not by the grid.
        EXPECT_EQ(again.model()->rowCount(), 4);
        ctrl.Fill(ListRows(2));
        EXPECT_EQ(again.model()->rowCount(), 2);
    }
    // The control goes first: the page loses the host and keeps working.
    {
        QWidget page;
        // A QPointer turns null when its widget is destroyed, so it can still be tested after the
        // control is gone.
        QPointer<QWidget> host;
        {
            HSinglCalcCtrl ctrl;
            host = &ctrl.gridHost();
            host->setParent(&page);
            ctrl.Fill(SingleRow(0, 1, "S"));
        }
        // The control took its host along although the page was the parent, and the page is left
        // without a grid.
        EXPECT_TRUE(host.isNull());
        EXPECT_TRUE(page.findChildren<QTableView*>().isEmpty());
    }
    // Moved back into the control.
    {
        HSinglCalcCtrl ctrl;
        QWidget page;
        QWidget& host = ctrl.gridHost();
        host.setParent(&page);
        ctrl.ReclaimGrid();
        EXPECT_EQ(host.parentWidget(), &ctrl);
        // The same host comes back; it is not built anew.
        EXPECT_EQ(&ctrl.gridHost(), &host);
    }
}

TEST(ResultGrids, TriggerModelInAGridOfItsOwn) {
    QWidget host;
    auto* placer = new uikit::LayoutPlacer(&host, 564, 464);
    QTableView grid;
    TriggerResultModel model;
    SetUpResultGrid(grid, model, placer);
    std::vector<TriggerResultRow> rows(3);
    rows[2].name = QStringLiteral("Last");
    // The id differs from the position, so the 3 expected under T_No can only come from counting
    // rows.
    rows[2].id = 1;
    model.SetRows(rows);
    EXPECT_EQ(Cell(grid, 2, "T_No"), "3");
    EXPECT_EQ(Cell(grid, 2, "NAME"), "Last");
    // Row 0 was left as constructed, so its default error code reads as success.
    EXPECT_EQ(Cell(grid, 0, "Error"), "0: There are no errors");
}
