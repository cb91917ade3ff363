/*
 * Checks the file operations behind the station editor: finding the record for a list row, judging
 * a file by its size, listing names, and saving, copying or creating records. The files are built
 * from blocks of 219 bytes, a header first and then the records, so record n starts at 219 * (n +
 * 1). Most tests write a small file into a temporary program folder, run one action and compare
 * the bytes with the old content. Refused actions must leave the file as it was.
 */
#include "msstation/StationEditorActions.h"
#include "msstation/StationRecordOps.h"

#include "tests/common/TestUtil.h"
#include "tests/msstation/ListTestRecords.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace msstation;

namespace {
QByteArray ThreeRecords() {
    return ListFileBytes({ListRecord("Alpha"), ListRecord("Beta"), ListRecord("Gamma")});
}

StationItem Item(bool isRef, const QString& file, int index) {
    StationItem it;
    it.isRef = isRef;
    it.file = file;
    it.index = index;
    return it;
}
} // namespace

// A row counts within its own list, not within the combined one: Test row 1 is the fifth item. The
// index returned is the one stored in the item, here 3, and not the row.
TEST(EditorActions, ListRowsFindTheirFileAndRecord) {
    // Reference items first, then Test items, as the lists build them.
    const QList<StationItem> items = {Item(true, "r1", 0), Item(true, "r1", 1), Item(true, "r2", 0),
                                      Item(false, "t1", 0), Item(false, "t2", 3)};
    struct Case {
        int kind, row;
        bool found;
        QString path;
        int index;
    } cases[] = {
        {kEditorRefList, 0, true, "r1", 0},  {kEditorRefList, 2, true, "r2", 0},
        {kEditorRefList, 3, false, "", 0},   {kEditorTestList, 0, true, "t1", 0},
        {kEditorTestList, 1, true, "t2", 3}, {kEditorTestList, 2, false, "", 0},
        {kEditorTestList, -1, false, "", 0}, {12, 0, false, "", 0},
    };
    for (const Case& c : cases) {
        // Stale values go in so that a failed search is seen to reset both outputs, to an empty
        // path and 0.
        QString path = "stale";
        int index = 99;
        EXPECT_EQ(FindListStation(items, c.kind, c.row, path, index), c.found) << c.kind << "/" << c.row;
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(index, c.index);
    }
}

// Whole multiples of 219 are accepted, including an empty file. So is a file shorter than one
// block, such as 100 bytes, while 300 and 439 are refused because they run past a block without
// filling the next.
TEST(EditorActions, OpenAndShowSizeRules) {
    TempProgramFolder pf;
    struct Case {
        int size;
        bool opens;
        bool showable;
    } cases[] = {{0, true, true},     {100, true, true}, {219, true, true},
                 {300, false, false}, {438, true, true}, {439, false, false}};
    for (const Case& c : cases) {
        const QString path = pf.write(QString("s%1.txt").arg(c.size), QByteArray(c.size, ' '));
        const QString problem = EditorOpenProblem(path);
        EXPECT_EQ(problem.isEmpty(), c.opens) << c.size;
        if (!c.opens) {
            EXPECT_EQ(problem, "ERROR FILE HAVE NOT CORRECT LENGTH" + path);
        }
        EXPECT_EQ(EditorFileShowable(path), c.showable) << c.size;
    }
    const QString missing = pf.file("gone.txt");
    EXPECT_EQ(EditorOpenProblem(missing), "ERROR NO FILE EXISTS " + missing);
    EXPECT_EQ(EditorOpenProblem(""), "ERROR NO FILE EXISTS ");
}

TEST(EditorActions, StationNamesOfTheTable) {
    TempProgramFolder pf;
    EXPECT_EQ(EditorStationNames(pf.write("a.txt", ThreeRecords())), QStringList({"Alpha", "Beta", "Gamma"}));
    // One block is the header alone, so there are no stations to name.
    EXPECT_TRUE(EditorStationNames(pf.write("h.txt", QByteArray(219, ' '))).isEmpty());
    EXPECT_TRUE(EditorStationNames(pf.write("e.txt", QByteArray())).isEmpty());
    EXPECT_TRUE(EditorStationNames(pf.file("none.txt")).isEmpty());
}

TEST(EditorActions, SavingChangesOnlyTheHeaderAndThatRecord) {
    TempProgramFolder pf;
    // A line feed inside a record must not cut the file short.
    QByteArray old = ThreeRecords();
    // Byte 137 of record 0, which follows the 219 header bytes.
    old[219 + 137] = '\n';
    const QString path = pf.write("s.txt", old);
    const QByteArray header = QByteArray(219, 'H');
    const QByteArray record = QByteArray(219, 'R');

    ASSERT_TRUE(SaveEditorRecord(path, 2, header, record));
    const QByteArray now = pf.read("s.txt");
    ASSERT_EQ(now.size(), old.size());
    EXPECT_EQ(now.left(219), header);
    EXPECT_EQ(now.mid(219, 438), old.mid(219, 438)); // records 0 and 1 byte for byte
    // Record 2 starts at 219 * 3 = 657 and runs to the end of the file.
    EXPECT_EQ(now.mid(657), record);

    ASSERT_TRUE(SaveEditorRecord(path, 0, header, record));
    // Record 1 starts at 438 and must be untouched by both saves, the one behind it and the one
    // before it.
    EXPECT_EQ(pf.read("s.txt").mid(438, 219), old.mid(438, 219));

    // Records the file lacks, and texts of a wrong length, change nothing.
    const QByteArray before = pf.read("s.txt");
    QString error;
    // A record number outside the file fails without a reason text, while a wrong length below
    // fails with one. Callers can tell the two cases apart by that.
    EXPECT_FALSE(Said(SaveEditorRecord(path, 3, header, record), error));
    EXPECT_FALSE(Said(SaveEditorRecord(path, -1, header, record), error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(Said(SaveEditorRecord(path, 1, header, record + "x"), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(pf.read("s.txt"), before);

    // With only a header there is no record 0, so the save must fail and must not append one.
    const QString headerOnly = pf.write("h.txt", QByteArray(219, ' '));
    EXPECT_FALSE(SaveEditorRecord(headerOnly, 0, header, record));
    EXPECT_EQ(QFileInfo(headerOnly).size(), 219);
}

TEST(EditorActions, CopyAppendsARenamedCopy) {
    TempProgramFolder pf;
    const QByteArray old = ThreeRecords();
    const QString path = pf.write("s.txt", old);
    int copied = 0;
    EXPECT_TRUE(CopyEditorRecord(path, 1, copied));
    // The copy goes behind records 0 to 2 and so gets number 3.
    EXPECT_EQ(copied, 3);
    const QByteArray now = pf.read("s.txt");
    ASSERT_EQ(now.size(), 5 * 219);
    EXPECT_EQ(now.left(4 * 219), old);
    QByteArray copy = old.mid(2 * 219, 219);
    // The name takes 20 bytes from offset 28 and is right-aligned: "Copy_Beta" has 9 characters
    // and gets 11 blanks before it. All other bytes equal those of the source record.
    copy.replace(28, 20, QByteArray("Copy_Beta").rightJustified(20, ' '));
    EXPECT_EQ(now.mid(4 * 219), copy);

    // No such record: nothing is copied, and no other record is renamed.
    EXPECT_FALSE(CopyEditorRecord(path, 7, copied));
    // -1 replaces the 3 left by the good copy, so a caller cannot go on to rename or select an old
    // record.
    EXPECT_EQ(copied, -1);
    EXPECT_EQ(pf.read("s.txt"), now);
    EXPECT_FALSE(CopyEditorRecord(pf.file("none.txt"), 0, copied));
    EXPECT_EQ(copied, -1);
}

TEST(EditorActions, WriteEditorFileCreatesItsFolder) {
    TempProgramFolder pf;
    // Neither of the two folders exists yet, so both levels have to be made before the file can be
    // opened.
    const QString path = pf.file("new/deeper/one.txt");
    ASSERT_TRUE(WriteEditorFileText(path, QByteArray(219, 'H'), QByteArray(219, 'R')));
    EXPECT_EQ(pf.read("new/deeper/one.txt"), QByteArray(219, 'H') + QByteArray(219, 'R'));
}
