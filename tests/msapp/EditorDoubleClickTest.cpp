// A double click on a row of either station list opens the Station Editor on that station's file
// and record; the lists are read again when it closes.
#include "../msstation/ListTestRecords.h"
#include "MobileService.h"

#include "TestSeams.h"
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QStringList Names(const QTableWidget &t) {
    QStringList names;
    for (int r = 0; r < t.rowCount(); ++r)
        names << t.item(r, 1)->text();
    return names;
}

// A real double click on the middle of a row's name cell.
void DoubleClickRow(QTableWidget &t, int row) {
    const QRect cell = t.visualItemRect(t.item(row, 1));
    ASSERT_TRUE(cell.isValid());
    // The view takes a double click only on the row its last press went to.
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(t.viewport(), Qt::LeftButton, {}, cell.center());
}

struct Lists {
    TempProgramFolder pf;
    QString refFile = pf.write("Stations/RefList/ref.txt", ListFileBytes({ListRecord("R0")}));
    QString testA = pf.write("Stations/TestList/a.txt", ListFileBytes({ListRecord("A0"), ListRecord("A1")}));
    QString testB = pf.write("Stations/TestList/b.txt", ListFileBytes({ListRecord("B0"), ListRecord("B1")}));
    bool countries = !pf.write("Files/ListOfCountries.txt", "KEN\nTZA\n").isEmpty();
};
} // namespace

TEST(EditorDoubleClick, TestRowOpensItsFileAndRecordAndListsAreReloaded) {
    Lists l;
    ScriptedPrompter prompts;
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    w.show();
    w.mainTab.setCurrentWidget(&w.testTab);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTableWidget &table = w.testTab.TestTable;
    ASSERT_EQ(Names(table), QStringList({"A0", "A1", "B0", "B1"}));

    ScriptedModalRunner runner;
    runner.ThenAs<StationEditor>([&](StationEditor &ed) {
        EXPECT_EQ(ed.stationEditorFile, l.testB);
        EXPECT_EQ(ed.CursorRow(), 1);
        EXPECT_EQ(ed.tx4Aname.text(), "B1");
        EXPECT_EQ(ed.tx4Bcntr.currentText(), "KEN");
        // Save an edit, then copy the record; both reach the file at once.
        ed.tx4Aname.setText("B1 edited");
        ed.btnSaveStation.click();
        ed.BtnAdd.click();
        ed.ok.click();
    });
    DoubleClickRow(table, 3);
    EXPECT_EQ(runner.titles, QStringList({"Station Editor"}));
    EXPECT_EQ(runner.results, QList<int>({QDialog::Accepted}));
    EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();
    // The lists show the file as the editor left it.
    EXPECT_EQ(Names(table), QStringList({"A0", "A1", "B0", "B1 edited", "Copy_B1 edited"}));
    EXPECT_EQ(l.pf.read("Stations/TestList/a.txt"), ListFileBytes({ListRecord("A0"), ListRecord("A1")}));
}

TEST(EditorDoubleClick, ReferenceRowOpensItsFile) {
    Lists l;
    ScriptedPrompter prompts;
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    w.show();
    w.mainTab.setCurrentWidget(&w.refTab);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    ScriptedModalRunner runner;
    runner.ThenAs<StationEditor>([&](StationEditor &ed) {
        EXPECT_EQ(ed.stationEditorFile, l.refFile);
        EXPECT_EQ(ed.tx4Aname.text(), "R0");
        ed.ok.click();
    });
    DoubleClickRow(w.refTab.RefTable, 0);
    EXPECT_EQ(runner.titles, QStringList({"Station Editor"}));
    EXPECT_EQ(prompts.Count(), 0);
}

TEST(EditorDoubleClick, FileDeletedAfterLoadingIsReportedAndListsReloaded) {
    Lists l;
    ScriptedPrompter prompts;
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    w.show();
    w.mainTab.setCurrentWidget(&w.testTab);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(QFile::remove(l.testA));

    ScriptedModalRunner runner;
    DoubleClickRow(w.testTab.TestTable, 0);
    EXPECT_TRUE(runner.titles.isEmpty()); // the editor did not open
    EXPECT_EQ(prompts.Texts(), QStringList({"ERROR NO FILE EXISTS " + l.testA}));
    EXPECT_EQ(Names(w.testTab.TestTable), QStringList({"B0", "B1"}));
}

TEST(EditorDoubleClick, OnlyTheTwoListKindsOpenTheEditor) {
    Lists l;
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    struct Case {
        int kind;
        int row;
        QString file;   // the file the editor opens on; empty when it does not open
        QString prompt; // the message shown instead, if any
    } cases[] = {
        {11, 0, l.refFile, ""},
        {21, 2, l.testB, ""},
        {12, 0, "", ""},
        {0, 0, "", ""},
        {-1, 1, "", ""},
        {21, 9, "", "ERROR NO FILE EXISTS "},
    };
    for (const Case &c : cases) {
        ScriptedPrompter prompts;
        ScriptedModalRunner runner;
        QString opened;
        runner.ThenAs<StationEditor>([&](StationEditor &ed) {
            opened = ed.stationEditorFile;
            ed.ok.click();
        });
        w.EditListStation(c.kind, c.row);
        EXPECT_EQ(opened, c.file) << c.kind << " " << c.row;
        EXPECT_EQ(prompts.Texts(), c.prompt.isEmpty() ? QStringList() : QStringList({c.prompt}))
            << c.kind << " " << c.row;
    }
}
