// Windows with two panes beside or above each other: at the first size and down to the window's
// least, neither pane lies over the other or past the window's edge, and the grids scroll instead.
#include "fsapp/FormCalcHCM.h"
#include "fsapp/FormCalcRes.h"
#include "fsapp/FormEditHCM.h"
#include "fsviews/CoEditPanel.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridViewH.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace fsviews;

namespace {

const QString kData = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/");

QRect InWindow(const QWidget& w) {
    return QRect(w.mapTo(w.window(), QPoint(0, 0)), w.size());
}

// The two panes apart and both inside the window.
void ExpectApart(const QWidget& first, const QWidget& second, const char* where) {
    const QRect a = InWindow(first), b = InWindow(second);
    const QRect window = first.window()->rect();
    EXPECT_FALSE(a.intersects(b)) << where << ": " << a.x() << "," << a.y() << " " << a.width() << "x"
                                  << a.height() << " over " << b.x() << "," << b.y() << " " << b.width()
                                  << "x" << b.height();
    EXPECT_TRUE(window.contains(a)) << where << ": the first pane passes the window's edge";
    EXPECT_TRUE(window.contains(b)) << where << ": the second pane passes the window's edge";
}

// A grid's first column lies whole inside the grid's pane, where no other pane covers it.
void ExpectFirstColumnShown(const QTableView& grid, const QWidget& pane, const QWidget& other,
                            const char* where) {
    const QHeaderView* header = grid.horizontalHeader();
    const QRect column(header->sectionViewportPosition(0), 0, header->sectionSize(0), 1);
    const QRect shown(grid.viewport()->mapTo(grid.window(), column.topLeft()), column.size());
    EXPECT_TRUE(InWindow(pane).contains(shown)) << where << ": the first column is cut by its pane";
    EXPECT_FALSE(InWindow(other).intersects(shown))
        << where << ": the first column lies under the other pane";
}

// A file whose path is long, as files deep in a user's folders are: the caption must not widen its pane.
QString DeepCopy(const TempFolder& folder, const QString& name) {
    const QString deep = QStringLiteral("a_folder_name_of_some_length/another_folder_of_the_user/") + name;
    QFile source(kData + name);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    return folder.write(deep, source.readAll());
}

class SideBySidePanesTest : public ::testing::Test {
protected:
    // The first size, a narrow and low one, and the least the window allows.
    template <class Check> void AtEverySize(QWidget& window, Check check) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QSize least = window.minimumSize();
        for (const QSize size : {window.size(), QSize(least.width() + 60, least.height() + 40), least}) {
            window.resize(size);
            QCoreApplication::processEvents();
            const std::string where = std::to_string(window.width()) + "x" + std::to_string(window.height());
            check(where.c_str());
        }
    }

    TempProgramFolder program;
    TempFolder files;
};

} // namespace

TEST_F(SideBySidePanesTest, CalculationWindowKeepsTestingAndReferenceApart) {
    FormCalcHCM w;
    ASSERT_TRUE(w.testView.OpenFile(DeepCopy(files, "demo_links.txt")));
    ASSERT_TRUE(w.refView.OpenFile(DeepCopy(files, "demo_reference.txt")));
    for (LayHcmPackView* view : {&w.testView, &w.refView})
        view->tab.setCurrentIndex(1);
    AtEverySize(w, [&](const char* where) {
        ExpectApart(w.testView, w.refView, where);
        ExpectFirstColumnShown(*w.refView.entris.table->grid, w.refView, w.testView, where);
        ExpectFirstColumnShown(*w.testView.entris.table->grid, w.testView, w.refView, where);
    });
}

TEST_F(SideBySidePanesTest, EditorWindowKeepsHeaderAndEntriesApart) {
    FormEditHCM w;
    ASSERT_TRUE(w.editPanel.OpenFile(DeepCopy(files, "demo_links.txt")));
    AtEverySize(w, [&](const char* where) {
        ExpectApart(*w.editPanel.headV, w.editPanel.entris, where);
        ExpectFirstColumnShown(*w.editPanel.entris.table->grid, w.editPanel.entris, *w.editPanel.headV,
                               where);
    });
}

TEST_F(SideBySidePanesTest, AnswerPageKeepsHeaderAndEntriesApart) {
    FormCalcRes w;
    w.tab.setCurrentWidget(&w.coEdit);
    AtEverySize(w, [&](const char* where) {
        ExpectApart(*w.coEdit.headV, w.coEdit.entris, where);
        ExpectFirstColumnShown(*w.coEdit.entris.table->grid, w.coEdit.entris, *w.coEdit.headV, where);
    });
}

// At the first size both tables of the editor and of the answer page show rows: the header's
// fields to fill in and the entries.
TEST_F(SideBySidePanesTest, BothTablesShowRowsAtTheFirstSize) {
    const auto rowsShown = [](const QTableView& grid) {
        const int row = grid.verticalHeader()->defaultSectionSize();
        return row > 0 ? grid.viewport()->height() / row : 0;
    };
    FormEditHCM editor;
    ASSERT_TRUE(editor.editPanel.OpenFile(DeepCopy(files, "demo_links.txt")));
    FormCalcRes result;
    result.tab.setCurrentWidget(&result.coEdit);
    const struct {
        const char* name;
        QWidget* window;
        LayHeadV* head;
        LayViewEntrisH* entries;
    } windows[] = {
        {"editor", &editor, editor.editPanel.headV, &editor.editPanel.entris},
        {"answer page", &result, result.coEdit.headV, &result.coEdit.entris},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        w.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
        QCoreApplication::processEvents();
        EXPECT_GE(rowsShown(*w.head->cnv->grid), 5);
        EXPECT_GE(rowsShown(*w.entries->table->grid), 5);
    }
}
