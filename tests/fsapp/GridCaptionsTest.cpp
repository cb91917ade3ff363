// Every grid of Korvessa at the platform's own font: the data file panels' header and entry grids,
// the answer panel's, the single and list result grids and the trigger grid open with no caption
// cut, show a long header value from its start, and give a cut cell's whole text in its tooltip
// and a cell shown whole none.
#include "fsapp/FormHTrigCalc.h"
#include "fsapp/ResultGrids.h"
#include "fsviews/CellDisplays.h"
#include "fsviews/CoEditPanel.h"
#include "fsviews/HcmViews.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackPanels.h"
#include "tests/common/TestUtil.h"
#include "tests/support/GridLook.h"
#include "tests/support/TestSeams.h"
#include "uikit/GridColumns.h"
#include "uikit/Layout.h"
#include "uikit/WindowState.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace korvessa;
using namespace fsviews;
using namespace fscalc;

namespace {

const QString kDemo = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt");
// A header value longer than any column shows.
const QString kLongH02 =
    QStringLiteral("Links of the northern region, first co-ordination round, with the answers of both sides");

struct GridCase {
    const char* where;
    QTableView* grid;
    QWidget* window;
    int page = -1; // the view panel's tab page that shows the grid
};

// The panels and result grids, shown with their data, and their grids by name.
struct Windows {
    Windows() {
        uikit::SetLayoutScale(0); // the platform font's own scale
        for (QWidget* panel : std::initializer_list<QWidget*>{view.get(), edit.get(), answer.get()})
            panel->resize(panel->minimumSize().expandedTo(QSize(900, 600)));
        EXPECT_TRUE(view->OpenFile(kDemo));
        EXPECT_TRUE(edit->OpenFile(kDemo));
        EXPECT_TRUE(answer->OpenFile(kDemo));
        for (fsmodel::HcmPack* pack : {&view->pack, &edit->pack, &answer->pack})
            EXPECT_TRUE(pack->header.SetValue(QStringLiteral("H02"), kLongH02));
        view->ShowPack();
        edit->ShowPack();
        answer->ShowPack();

        SingleCalcResultRow s;
        s.Clear();
        s.txName = QStringLiteral("Transmitter of the northern link");
        s.rxName = QStringLiteral("Receiver of the northern link");
        s.td = 75.56512345;
        s.nfd = 0.000123456789;
        s.error = 0;
        single->Fill(s);

        std::vector<CalcResultRow> rows(3);
        for (int k = 0; k < 3; ++k) {
            rows[size_t(k)].id = k + 1;
            rows[size_t(k)].error = k == 2 ? 36 : 0;
            rows[size_t(k)].txTestName = QStringLiteral("Testing transmitter number %1 of the list").arg(k);
            rows[size_t(k)].txRefName = QStringLiteral("R%1").arg(k);
            rows[size_t(k)].nfd = 0.000123456789 * (k + 1);
        }
        list->Fill(rows);

        std::vector<TriggerResultRow> stations(2);
        stations[0].id = 1;
        stations[0].name = QStringLiteral("A station whose name is longer than its column");
        stations[0].countries = QStringLiteral("HRV, SVN, AUT, HNG, ITA, BIH, SRB, MNE");
        stations[1].id = 2;
        stations[1].name = QStringLiteral("S");
        stations[1].error = 777;
        trigger->panel.Fill(stations, QStringLiteral("/data/north.txt"));

        for (QWidget* w : std::initializer_list<QWidget*>{view.get(), edit.get(), answer.get(), single.get(),
                                                          list.get(), trigger.get()}) {
            w->show();
            w->activateWindow();
        }
        // The view panel's header page stands behind its entries page until it is chosen.
        view->tab.setCurrentIndex(0);
        QApplication::processEvents();
    }
    ~Windows() { uikit::SetLayoutScale(0); }

    std::vector<GridCase> Grids() {
        return {{"view header", view->headH.table->grid, view.get(), 0},
                {"view entries", view->entris.table->grid, view.get(), 1},
                {"edit header", edit->headV->cnv->grid, edit.get()},
                {"edit entries", edit->entris.table->grid, edit.get()},
                {"answer header", answer->headV->cnv->grid, answer.get()},
                {"answer entries", answer->entris.table->grid, answer.get()},
                {"single result", &single->grid(), single.get()},
                {"list result", &list->grid(), list.get()},
                {"trigger", &trigger->panel.grid, trigger.get()}};
    }

    TempProgramFolder folder;
    ScriptedPrompter prompts;
    std::unique_ptr<LayHcmPackView> view = std::make_unique<LayHcmPackView>();
    std::unique_ptr<LayHcmPackEdit> edit = std::make_unique<LayHcmPackEdit>();
    std::unique_ptr<LayHcmPackCoEdit> answer = std::make_unique<LayHcmPackCoEdit>();
    std::unique_ptr<HSinglCalcCtrl> single = std::make_unique<HSinglCalcCtrl>();
    std::unique_ptr<HMultCalcCtrl> list = std::make_unique<HMultCalcCtrl>();
    std::unique_ptr<FormHTrigCalc> trigger = std::make_unique<FormHTrigCalc>();
};

} // namespace

TEST(GridCaptions, EveryGridOpensWithItsCaptionsWholeAndTipsOnItsCutCells) {
    Windows w;
    int cut = 0;
    for (const GridCase& g : w.Grids()) {
        if (g.page >= 0)
            w.view->tab.setCurrentIndex(g.page);
        ASSERT_TRUE(g.grid->isVisible()) << g.where;
        EXPECT_GT(g.grid->model()->rowCount(), 0) << g.where;
        SaveGrab(*g.window, QString::fromLatin1(g.where).replace(u' ', u'_'));
        const QStringList captions = CutCaptions(*g.grid, g.where);
        EXPECT_TRUE(captions.isEmpty()) << Lines(captions);
        const QStringList tips = WrongTips(*g.grid, GetItemGrid().CellFont(), 3, g.where, cut);
        EXPECT_TRUE(tips.isEmpty()) << Lines(tips);
        // Text cut at its end, so what is shown is the value's start.
        EXPECT_EQ(g.grid->textElideMode(), Qt::ElideRight) << g.where;
    }
    // The long names, the error text and the header value are cut somewhere.
    EXPECT_GT(cut, 3);
}

TEST(GridCaptions, ALongHeaderValueIsShownFromItsStart) {
    Windows w;
    // In the header row of the view panel: cut at its end, whole in its tooltip.
    QTableView& row = *w.view->headH.table->grid;
    int h02 = -1;
    for (int c = 0; c < row.model()->columnCount(); ++c)
        if (row.model()->index(0, c).data().toString() == kLongH02)
            h02 = c;
    ASSERT_GE(h02, 0);
    EXPECT_EQ(TipOver(row, row.model()->index(0, h02)), kLongH02);
    // In the edit panel's editor: from the first character, not scrolled to its end.
    // The answer panel shows no H02, but its other values start at their first character too.
    bool found = false;
    for (LayGridCNV* cnv : {w.edit->headV->cnv, w.answer->headV->cnv}) {
        const QList<QLineEdit*> lines = cnv->grid->findChildren<QLineEdit*>();
        EXPECT_FALSE(lines.isEmpty());
        for (QLineEdit* line : lines) {
            EXPECT_EQ(line->cursorPosition(), 0) << line->text().toStdString();
            found = found || (cnv == w.edit->headV->cnv && line->text() == kLongH02);
        }
    }
    EXPECT_TRUE(found);
}

TEST(GridCaptions, ARestoredColumnNarrowerThanItsCaptionIsWidenedAndAWiderOneKept) {
    Windows w;
    for (const GridCase& g : w.Grids()) {
        QHeaderView& header = *g.grid->horizontalHeader();
        // Layouts saved where every column was 10 pixels wide, and where each was wider than now.
        QTableView narrow, wide;
        narrow.setModel(g.grid->model());
        wide.setModel(g.grid->model());
        for (int c = 0; c < header.count(); ++c) {
            narrow.horizontalHeader()->resizeSection(c, 10);
            wide.horizontalHeader()->resizeSection(c, header.sectionSize(c) + 33);
        }
        for (QTableView* saved : {&narrow, &wide}) {
            // The result grids keep their columns as an item of their own, the panels as a header.
            const bool own =
                g.window == w.single.get() || g.window == w.list.get() || g.window == w.trigger.get();
            uikit::WindowState before;
            if (own)
                before.AddCustom(
                    "grid.grid", [saved] { return saved->horizontalHeader()->saveState(); },
                    [](const QByteArray&) { return false; });
            else
                before.AddHeader("grid.grid", saved->horizontalHeader());
            // Each grid's own way of restoring its columns.
            uikit::WindowState state;
            if (g.window == w.single.get())
                w.single->Serialize(state, "grid.grid");
            else if (g.window == w.list.get())
                w.list->Serialize(state, "grid.grid");
            else if (g.window == w.trigger.get())
                w.trigger->Serialize(state, "grid");
            else
                state.AddHeader("grid.grid", &header);
            ASSERT_TRUE(state.Restore(before.Save())) << g.where;
            const QStringList captions = CutCaptions(*g.grid, g.where);
            EXPECT_TRUE(captions.isEmpty()) << Lines(captions);
            for (int c = 0; c < header.count(); ++c) {
                if (header.isSectionHidden(c))
                    continue;
                const int least = uikit::LeastWidth(header, c);
                EXPECT_EQ(header.sectionSize(c),
                          saved == &wide ? saved->horizontalHeader()->sectionSize(c) : least)
                    << g.where << " " << c;
            }
        }
    }
}
