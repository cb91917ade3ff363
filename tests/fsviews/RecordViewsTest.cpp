// The record tables and the header and entries views: their column sets, rows and cursors.
#include "tests/common/TestUtil.h"

#include "fsmodel/HcmPack.h"
#include "fsviews/HcmViews.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/RecordTableModel.h"
#include "uikit/WindowState.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fsviews;
using namespace uikit;
using namespace fsmodel;

namespace {

// Reads the headers through headerData, as a view does, so the row-number column is included and
// each field stands one place higher than in its code list.
QStringList Captions(const QAbstractItemModel& m) {
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.headerData(c, Qt::Horizontal).toString();
    return out;
}

QStringList Codes(const OneCveList& list) {
    QStringList out;
    for (const FldCVE& f : list)
        out << f.code;
    return out;
}

} // namespace

TEST(RecordViews, HeaderAndEntryColumnSets) {
    OneCveList header;
    HeaderViewColumns(header);
    EXPECT_EQ(Codes(header),
              (QStringList{"H01", "H02", "H03", "H04", "H05", "H06", "H07", "H08", "H09", "H10"}));
    EXPECT_EQ(header[3].name, "Country");
    EXPECT_EQ(header[3].def.lst, "4B");

    OneCveList entry;
    EntryViewColumns(entry);
    const QStringList codes = Codes(entry);
    EXPECT_EQ(codes.size(), 58);
    // Field 4C has no column of its own. Its two parts 4C1 and 4C2 take its place between 4B and
    // 4Z, at list indexes 10 and 11.
    EXPECT_FALSE(codes.contains("4C"));
    EXPECT_EQ(codes.mid(9, 4), (QStringList{"4B", "4C1", "4C2", "4Z"}));
    EXPECT_EQ(codes.first(), "0A");
    EXPECT_EQ(codes.last(), "9XXPat");
    for (const FldCVE& f : entry)
        EXPECT_FALSE(f.name.isEmpty()) << f.code.toStdString();

    LayViewEntrisH entries;
    const QStringList captions = Captions(*entries.table->grid->model());
    // The model puts its "T_No" column before the 58 fields, which makes 59. Code 4C1, at index 10
    // of the list, is therefore model column 11.
    EXPECT_EQ(captions.size(), 59);
    EXPECT_EQ(captions[0], "№");
    EXPECT_EQ(captions[11], "[4C1] Longitude");
    EXPECT_EQ(captions[12], "[4C2] Latitude");
    EXPECT_EQ(entries.table->Model()->ColumnId(0), "T_No");
    EXPECT_EQ(entries.table->Model()->ColumnId(11), "4C1");

    LayViewHeadH head;
    EXPECT_EQ(Captions(*head.table->grid->model()).mid(0, 2), (QStringList{"№", "[H01] File number"}));
    EXPECT_EQ(head.table->grid->model()->columnCount(), 11);
}

TEST(RecordViews, ColumnWidthsStartAtTheirMinimum) {
    LayViewEntrisH entries;
    const QHeaderView* h = entries.table->grid->horizontalHeader();
    // These are lower bounds only: a column may start wider, and the narrower limit holds just for
    // the row-number column.
    EXPECT_GE(h->sectionSize(0), 50);
    for (int c = 1; c < 59; ++c)
        EXPECT_GE(h->sectionSize(c), 150);
}

TEST(RecordViews, EntriesTableRowsAndCursor) {
    HcmPack pack;
    ASSERT_TRUE(pack.LoadTxt(TestDataPath("fsmodel/hcm_roundtrip.txt")));
    LayViewEntrisH view;
    EXPECT_EQ(view.GetCursorEntry(), -1);
    // With no rows there is nothing to select, so the cursor must stay at -1 and not claim row 0.
    view.SelectFirst();
    EXPECT_EQ(view.GetCursorEntry(), -1);

    view.ShowEntries(pack);
    const RecordTableModel* m = view.table->Model();
    ASSERT_EQ(m->rowCount(), pack.GetCount());
    // No row chosen yet: nothing for an action to work on.
    EXPECT_EQ(view.GetCursorEntry(), -1);
    for (int r = 0; r < m->rowCount(); ++r) {
        // The number shown counts from 1, while model rows and pack entries count from 0.
        EXPECT_EQ(m->RowNumber(r), r + 1);
        const HcmEntry& e = pack.GetEntry(r);
        // Starts at 1 because column 0 holds the row number, which is no field of the entry.
        // Looking each field up by its column's id also catches a column that shows another
        // field's value.
        for (int c = 1; c < m->columnCount(); ++c)
            EXPECT_EQ(m->CellText(r, c), e.GetFld(m->ColumnId(c)).GetText()) << r << " " << c;
    }
    EXPECT_EQ(m->CellText(0, m->FindColumn("4C1")), pack.GetEntry(0).GetFld("4C1").GetText());
    // The column list ends with the last entry's values.
    EXPECT_EQ(view.table->Columns()[8].val.toString(),
              pack.GetEntry(pack.GetCount() - 1).GetFld("4A").GetText());

    view.SelectFirst();
    EXPECT_EQ(view.GetCursorEntry(), 0);
    // The cursor entry depends on the row alone, so column 5 has no part in the result. The test
    // data must hold at least three entries for this index to be valid.
    view.table->grid->setCurrentIndex(m->index(2, 5));
    EXPECT_EQ(view.GetCursorEntry(), 2);

    // m was taken before this call, so clearing and showing again must empty and refill the same
    // model object. Only the rows go; the 59 columns stay.
    view.Clear();
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_EQ(m->columnCount(), 59);
    EXPECT_EQ(view.GetCursorEntry(), -1);
    view.ShowEntries(pack);
    EXPECT_EQ(m->rowCount(), pack.GetCount());
}

TEST(RecordViews, PatternListsShowBracketed) {
    HcmPack pack;
    const int n = pack.AddEntry();
    // One field with several values fills a single cell, while a field that was never set, such as
    // 4A below, shows as empty text.
    pack.GetEntry(n).SetValues("9XCPan", {"0", "10", "20"});
    LayViewEntrisH view;
    view.ShowEntries(pack);
    const RecordTableModel* m = view.table->Model();
    EXPECT_EQ(m->CellText(0, m->FindColumn("9XCPan")), "[0, 10, 20]");
    EXPECT_EQ(m->CellText(0, m->FindColumn("4A")), "");
}

TEST(RecordViews, HeaderRowAndSelection) {
    LayViewHeadH head;
    EXPECT_FALSE(head.IsHeaderSelected());
    HcmHeader header;
    header.SetValue("H02", "Links");
    head.ShowHeader(header);
    ASSERT_EQ(head.table->RowCount(), 1);
    EXPECT_EQ(head.table->Model()->RowNumber(0), 1);
    // Model column 2 is H02, since "T_No" is column 0 and H01 is column 1.
    EXPECT_EQ(head.table->Model()->CellText(0, 2), "Links");
    // Filling the row does not select it; a current cell has to be set first.
    EXPECT_FALSE(head.IsHeaderSelected());
    head.table->grid->setCurrentIndex(head.table->grid->model()->index(0, 1));
    EXPECT_TRUE(head.IsHeaderSelected());
    head.Clear();
    EXPECT_FALSE(head.IsHeaderSelected());
    // The column list has no "T_No", so index 1 is H02 here. Clearing must also drop the "Links"
    // that showing the header left in the list, not just the table row.
    EXPECT_EQ(head.table->Columns()[1].val.toString(), "");
    EXPECT_EQ(head.table->grid->model()->columnCount(), 11);

    // An empty column list: "T_No" only, and no row for a record.
    LayGridViewH bare{OneCveList()};
    bare.ShowRecord(header);
    EXPECT_EQ(bare.RowCount(), 0);
    EXPECT_EQ(bare.grid->model()->columnCount(), 1);
}

TEST(RecordViews, HeadVShowsItsListAndReadOnlyStoresNothing) {
    HcmHeader header;
    header.SetValue("H02", "Links");
    header.SetValue("H05", "Ana");
    // The list names H05 before H02 on purpose: the rows follow the list, not the order of the
    // codes.
    LayHeadV view(false, OneCveList{FldCVE("H05"), FldCVE("H02")});
    view.ShowRecord(header);
    ASSERT_EQ(view.cnv->RowCount(), 2);
    EXPECT_EQ(view.cnv->RowValue(0), "Ana");
    EXPECT_EQ(view.cnv->RowValue(1), "Links");

    HcmHeader other;
    other.SetValue("H05", "Other");
    // The view still shows "Ana" for H05, so a store that wrote anything would replace "Other".
    view.StoreRecord(other);
    EXPECT_FALSE(view.IsModified());
    EXPECT_EQ(other.GetFld("H05").GetText(), "Other");
}

TEST(RecordViews, ColumnLayoutThroughTheWindowState) {
    LayViewEntrisH entries;
    LayHeadV head(true, OneCveList{FldCVE("H01")});
    WindowState state;
    // Serialize comes before the resizing below, yet the new widths reach the saved bytes: the
    // state reads them at Save, and Restore likewise applies them to views tied to it earlier.
    // Both sides must use the same names.
    entries.Serialize(state, "entries");
    head.Serialize(state, "head");
    // The two widths differ, so a mix-up between the named parts would show.
    entries.table->grid->horizontalHeader()->resizeSection(3, 333);
    head.cnv->grid->horizontalHeader()->resizeSection(1, 321);
    const QByteArray saved = state.Save();

    LayViewEntrisH entries2;
    LayHeadV head2(true, OneCveList{FldCVE("H01")});
    WindowState state2;
    entries2.Serialize(state2, "entries");
    head2.Serialize(state2, "head");
    ASSERT_TRUE(state2.Restore(saved));
    EXPECT_EQ(entries2.table->grid->horizontalHeader()->sectionSize(3), 333);
    EXPECT_EQ(head2.cnv->grid->horizontalHeader()->sectionSize(1), 321);
    // A damaged state leaves the built layout.
    EXPECT_FALSE(state2.Restore(QByteArray("junk")));
    EXPECT_EQ(entries2.table->grid->horizontalHeader()->sectionSize(3), 333);
}

TEST(RecordViews, FieldGridNavigationButtons) {
    HcmHeader header;
    LayGridCNV grid(false);
    // The field list is loaded before the record is shown. It gives ten rows, so the last row is
    // 9.
    grid.fields.Load(header);
    grid.ShowRecord(header);
    ASSERT_EQ(grid.RowCount(), 10);
    // The assertion leaves only this lambda: a missing button is reported, and the test goes on
    // with the next press.
    auto press = [&grid](const char* name) {
        QAction* a = grid.findChild<QAction*>(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    };
    press("Last");
    EXPECT_EQ(grid.grid->currentIndex().row(), 9);
    // Moving past either end stays on that row and does not wrap round.
    press("Next");
    EXPECT_EQ(grid.grid->currentIndex().row(), 9);
    press("Previous");
    EXPECT_EQ(grid.grid->currentIndex().row(), 8);
    press("First");
    EXPECT_EQ(grid.grid->currentIndex().row(), 0);
    press("Previous");
    EXPECT_EQ(grid.grid->currentIndex().row(), 0);
    // The record table's strip carries no tools.
    LayViewEntrisH entries;
    EXPECT_EQ(entries.findChild<QAction*>("Next"), nullptr);
}
