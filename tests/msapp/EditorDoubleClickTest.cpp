// A double click on a row of either station list opens the Station Editor on that station's file
// and record; the lists are read again when it closes.
#include "msapp/MobileService.h"
#include "tests/msstation/ListTestRecords.h"
#include "tests/support/MobileServiceTestAccess.h"

#include "tests/common/TestUtil.h"
#include "tests/support/StationEditorTestAccess.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace velantra;
using namespace msstation;

namespace {
// A real double click on the middle of a row's name cell.
void DoubleClickRow(QTableView& t, int row) {
    const QRect cell = t.visualRect(t.model()->index(row, 1));
    ASSERT_TRUE(cell.isValid());
    // The view takes a double click only on the row its last press went to.
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(t.viewport(), Qt::LeftButton, {}, cell.center());
}

QStringList Names(const QTableView& t) {
    return TableColumn(t, 1);
}
} // namespace

class EditorDoubleClick : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(w.StartFailed()); }
    // Shows the window with `tab` in front; false when it never got on screen.
    bool ShowWith(QWidget& tab) {
        w.show();
        Access(w).mainTab().setCurrentWidget(&tab);
        return QTest::qWaitForWindowExposed(&w);
    }

    TempProgramFolder pf;
    QString refFile = pf.write("Stations/RefList/ref.txt", ListFileBytes({ListRecord("R0")}));
    QString testA = pf.write("Stations/TestList/a.txt", ListFileBytes({ListRecord("A0"), ListRecord("A1")}));
    QString testB = pf.write("Stations/TestList/b.txt", ListFileBytes({ListRecord("B0"), ListRecord("B1")}));
    QString countries = pf.write("Files/ListOfCountries.txt", "KEN\nTZA\n");
    ScriptedPrompter prompts;
    MobileService w;
};

TEST_F(EditorDoubleClick, TestRowOpensItsFileAndRecordAndListsAreReloaded) {
    ASSERT_TRUE(ShowWith(Access(w).testTab()));
    QTableView& table = Access(w).testTab().TestTable;
    ASSERT_EQ(Names(table), QStringList({"A0", "A1", "B0", "B1"}));

    ScriptedModalRunner runner;
    runner.ThenAs<StationEditor>([&](StationEditor& ed) {
        EXPECT_EQ(Access(ed).stationEditorFile(), testB);
        EXPECT_EQ(Access(ed).CursorRow(), 1);
        EXPECT_EQ(Access(ed).tx4Aname().text(), "B1");
        EXPECT_EQ(Access(ed).tx4Bcntr().currentText(), "KEN");
        // Save an edit, then copy the record; both reach the file at once.
        Access(ed).tx4Aname().setText("B1 edited");
        Access(ed).btnSaveStation().click();
        Access(ed).BtnAdd().click();
        Access(ed).ok().click();
    });
    DoubleClickRow(table, 3);
    EXPECT_EQ(runner.titles, QStringList({"Station Editor"}));
    EXPECT_EQ(runner.results, QList<int>({QDialog::Accepted}));
    EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();
    // The lists show the file as the editor left it.
    EXPECT_EQ(Names(table), QStringList({"A0", "A1", "B0", "B1 edited", "Copy_B1 edited"}));
    EXPECT_EQ(pf.read("Stations/TestList/a.txt"), ListFileBytes({ListRecord("A0"), ListRecord("A1")}));
}

TEST_F(EditorDoubleClick, ReferenceRowOpensItsFile) {
    ASSERT_TRUE(ShowWith(Access(w).refTab()));

    ScriptedModalRunner runner;
    runner.ThenAs<StationEditor>([&](StationEditor& ed) {
        EXPECT_EQ(Access(ed).stationEditorFile(), refFile);
        EXPECT_EQ(Access(ed).tx4Aname().text(), "R0");
        Access(ed).ok().click();
    });
    DoubleClickRow(Access(w).refTab().RefTable, 0);
    EXPECT_EQ(runner.titles, QStringList({"Station Editor"}));
    EXPECT_EQ(prompts.Count(), 0);
}

TEST_F(EditorDoubleClick, FileDeletedAfterLoadingIsReportedAndListsReloaded) {
    ASSERT_TRUE(ShowWith(Access(w).testTab()));
    ASSERT_TRUE(QFile::remove(testA));

    ScriptedModalRunner runner;
    DoubleClickRow(Access(w).testTab().TestTable, 0);
    EXPECT_TRUE(runner.titles.isEmpty()); // the editor did not open
    EXPECT_EQ(prompts.Texts(), QStringList({"ERROR NO FILE EXISTS " + testA}));
    EXPECT_EQ(Names(Access(w).testTab().TestTable), QStringList({"B0", "B1"}));
}

TEST_F(EditorDoubleClick, OnlyTheTwoListKindsOpenTheEditor) {
    struct Case {
        int kind;
        int row;
        QString file;   // the file the editor opens on; empty when it does not open
        QString prompt; // the message shown instead, if any
    } cases[] = {
        {11, 0, refFile, ""}, {21, 2, testB, ""}, {12, 0, "", ""},
        {0, 0, "", ""},       {-1, 1, "", ""},    {21, 9, "", "ERROR NO FILE EXISTS "},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompts;
        ScriptedModalRunner runner;
        QString opened;
        runner.ThenAs<StationEditor>([&](StationEditor& ed) {
            opened = Access(ed).stationEditorFile();
            Access(ed).ok().click();
        });
        Access(w).EditListStation(c.kind, c.row);
        EXPECT_EQ(opened, c.file) << c.kind << " " << c.row;
        EXPECT_EQ(prompts.Texts(), c.prompt.isEmpty() ? QStringList() : QStringList({c.prompt}))
            << c.kind << " " << c.row;
    }
}
