/*
 * Follows station data from files on disk to list rows and back. Small files, a 219-byte header
 * followed by 219-byte records, are put into a temporary program folder; FindStationFiles collects
 * the paths that fit a mask, and BuildStationItems turns the reference and test paths into one
 * list with an item per record. That list supplies the cell texts and is also used to map a row
 * back to its record in the working file. The remaining tests cover the file form by extension,
 * byte copies, deletion and the folder paths.
 */
#include "msstation/StationLists.h"
#include "tests/msstation/ListTestRecords.h"

#include "base/Null.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>

using namespace base;
using namespace msstation;

// The mask must cover the whole name, so "a.txt.bak" fails "*.txt", and "?" stands for exactly one
// character, so "ab.txt" fails "?.txt". Case is ignored, and a semicolon, comma or blank separates
// alternatives.
TEST(ListLogic, MaskMatching) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {{"a.txt", "*.txt", true},          {"X.TXT", "*.txt", true},
                 {"x.json", "*.txt", false},        {"notes.dat", "*.txt", false},
                 {"a.txt.bak", "*.txt", false},     {"b.json", "*.txt;*.json", true},
                 {"b.xlsx", "*.txt, *.xlsx", true}, {"b.xlsx", "*.txt *.xlsx", true},
                 {"ab.txt", "?.txt", false},        {"a.txt", "?.txt", true}};
    for (const Case& c : cases)
        EXPECT_EQ(FileNameMatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(ListLogic, ScanIsRecursiveInNameOrderAndKeepsTheCase) {
    TempProgramFolder pf;
    const QString folder = pf.file("list/");
    pf.write("list/a.txt", ListFileBytes({ListRecord("A1"), ListRecord("A2")}));
    pf.write("list/sub/B.TXT", ListFileBytes({ListRecord("B1")}));
    pf.write("list/x.json", "{}");
    // The contents are a valid station file, so it is the mask alone that keeps this one out.
    pf.write("list/notes.dat", ListFileBytes({ListRecord("N")}));
    pf.write("list/z.txt", ListFileBytes({ListRecord("Z1")}));
    // A link to a folder is not followed (here it would lead back into the list itself).
    ASSERT_TRUE(QFile::link(pf.file("list"), pf.file("list/loop")));

    QStringList files;
    FindStationFiles(folder, "*.txt", files);
    EXPECT_EQ(files, QStringList({pf.file("list/a.txt"), pf.file("list/sub/B.TXT"), pf.file("list/z.txt")}));

    QList<StationItem> items = BuildStationItems(files, {});
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].name, "A1");
    // The index counts within a file and starts again at 0: A1 and A2 are 0 and 1, then B1 of the
    // next file is 0.
    EXPECT_EQ(items[1].index, 1);
    EXPECT_EQ(items[2].file, pf.file("list/sub/B.TXT"));
    EXPECT_EQ(items[2].index, 0);
    EXPECT_EQ(items[3].name, "Z1");
    for (const StationItem& i : items)
        EXPECT_TRUE(i.isRef);
}

TEST(ListLogic, HiddenEntriesAreScannedToo) {
    TempProgramFolder pf;
    pf.write("list/.old.txt", ListFileBytes({ListRecord("Dot")}));
    pf.write("list/.cache/c.txt", ListFileBytes({ListRecord("C")}));
    pf.write("list/b.txt", ListFileBytes({ListRecord("B")}));
    QStringList files;
    FindStationFiles(pf.file("list/"), "*.txt", files);
    EXPECT_EQ(files,
              QStringList({pf.file("list/.cache/c.txt"), pf.file("list/.old.txt"), pf.file("list/b.txt")}));
}

TEST(ListLogic, MissingFolderAndBadFilesGiveNoRows) {
    TempProgramFolder pf;
    QStringList files;
    FindStationFiles(pf.file("none/"), "*.txt", files);
    EXPECT_TRUE(files.isEmpty());

    pf.write("l/empty.txt", "");
    pf.write("l/header.txt", QByteArray(219, ' '));
    // A header and 81 bytes, less than one record. The scan goes by name and still lists all three
    // files; it is BuildStationItems that finds no record in them.
    pf.write("l/odd.txt", QByteArray(300, ' '));
    FindStationFiles(pf.file("l/"), "*.txt", files);
    EXPECT_EQ(files.size(), 3);
    EXPECT_TRUE(BuildStationItems(files, files).isEmpty());
}

TEST(ListLogic, ItemFromRecord) {
    // The coordinate reads as 030E3000 and 50N1500, degrees around the letter and then minutes and
    // seconds: 30 + 30/60 = 30.5 and 50 + 15/60 = 50.25.
    QByteArray r = ListRecord("  Hill Top  ", "030E300050N1500", "TZA");
    // The last character is the unit and the item holds MHz: 145.5 K becomes 0.1455, and 2.400 G
    // below becomes 2400.
    SetListField(r, 0, 12, "  145.50000K");
    SetListField(r, 125, 12, "      2.400G");
    SetListField(r, 91, 5, " 45.5");
    SetListField(r, 107, 4, "  30");
    SetListField(r, 66, 5, "   12");
    StationItem item;
    ASSERT_TRUE(MakeStationItem(r, false, "/x/Mixed.txt", 3, item));
    EXPECT_EQ(item.name, "Hill Top");
    EXPECT_DOUBLE_EQ(item.lon, 30.5);
    EXPECT_DOUBLE_EQ(item.lat, 50.25);
    EXPECT_DOUBLE_EQ(item.txFreqMHz, 0.1455);
    EXPECT_DOUBLE_EQ(item.rxFreqMHz, 2400);
    EXPECT_DOUBLE_EQ(item.azimuth, 45.5);
    EXPECT_DOUBLE_EQ(item.antHeight, 30);
    EXPECT_DOUBLE_EQ(item.radiusKm, 12);
    EXPECT_FALSE(item.isRef);
    EXPECT_EQ(item.file, "/x/Mixed.txt");
    EXPECT_EQ(item.country, "TZA");
    EXPECT_EQ(item.index, 3);

    // One byte short of a record is refused as a whole.
    EXPECT_FALSE(MakeStationItem(r.left(218), false, "/x", 0, item));
}

TEST(ListLogic, RowCells) {
    QByteArray r = ListRecord("Blanks");
    // A unit letter without a number counts as no value. Such a null gives an empty cell, while a
    // real zero, like the antenna height below, is shown as "0".
    SetListField(r, 0, 12, "           M"); // empty 1A
    SetListField(r, 91, 5, "     ");        // blank 9A
    StationItem item;
    ASSERT_TRUE(MakeStationItem(r, true, "/f", 0, item));
    const QStringList row = StationListRow(item, 7);
    ASSERT_EQ(row.size(), 9);
    EXPECT_EQ(row[0], "7");
    EXPECT_EQ(row[1], "Blanks");
    EXPECT_EQ(row[2], "30.500000   50.250000\t\t030E3000 50N1500");
    EXPECT_EQ(row[3], "KEN");
    EXPECT_EQ(row[4], "");  // Tx freq empty
    EXPECT_EQ(row[5], "");  // default 1Y holds only the unit letter
    EXPECT_EQ(row[6], "");  // azimuth null
    EXPECT_EQ(row[7], "0"); // antenna height of the default record
    EXPECT_EQ(row[8], "0"); // radius
    EXPECT_TRUE(IsNull(item.azimuth));

    SetListField(r, 0, 12, " 1000.00000M");
    ASSERT_TRUE(MakeStationItem(r, true, "/f", 0, item));
    EXPECT_EQ(StationListRow(item, 1)[4], "1000");
    EXPECT_EQ(StationListHeaders().size(), 9);
    EXPECT_EQ(StationListHeaders()[6], "Azimuth [grad]");
}

TEST(ListLogic, CoordinatesText) {
    EXPECT_EQ(StationCoordinatesText(30.5, 50.25), "30.500000   50.250000\t\t030E3000 50N1500");
    // Between -1 and 0 the whole degrees are 0 and cannot carry a sign, so the letter has to: -0.5
    // gives 000W3000, which is 0 degrees and 30 minutes west.
    EXPECT_EQ(StationCoordinatesText(-0.5, -0.5), "-0.500000   -0.500000\t\t000W3000 00S3000");
}

TEST(ListLogic, RowOfTheWorkingFileOnly) {
    TempProgramFolder pf;
    const QString folder = pf.file("Stations/RefList/");
    pf.write("Stations/RefList/a.txt", ListFileBytes({ListRecord("Other")}));
    pf.write("Stations/RefList/stations.txt", ListFileBytes({ListRecord("S0"), ListRecord("S1")}));
    pf.write("Stations/TestList/stations.txt", ListFileBytes({ListRecord("T0")}));
    QStringList ref, test;
    FindStationFiles(folder, "*.txt", ref);
    FindStationFiles(pf.file("Stations/TestList/"), "*.txt", test);
    // Four items: Other, S0 and S1 from the reference list, then T0. Rows are counted separately
    // for each list, so T0 is row 0 of the test list although it is the fourth item.
    const QList<StationItem> items = BuildStationItems(ref, test);
    const QString stations = ListWorkingFile(folder);
    EXPECT_EQ(stations, pf.file("Stations/RefList/stations.txt"));
    EXPECT_EQ(ListRecordOfRow(items, true, 0, stations), -1); // a.txt comes first
    EXPECT_EQ(ListRecordOfRow(items, true, 1, stations), 0);
    EXPECT_EQ(ListRecordOfRow(items, true, 2, stations), 1);
    // The reference list ends at row 2; row 3 must not run on into T0.
    EXPECT_EQ(ListRecordOfRow(items, true, 3, stations), -1);
    EXPECT_EQ(ListRecordOfRow(items, true, -1, stations), -1);
    EXPECT_EQ(ListRecordOfRow(items, false, 0, pf.file("Stations/TestList/stations.txt")), 0);
    // Both lists have a stations.txt, so the full path has to decide, not the file name.
    EXPECT_EQ(ListRecordOfRow(items, false, 0, stations), -1);
}

TEST(ListLogic, FormByExtension) {
    EXPECT_EQ(StationFileFormOf("/a/b.Json"), StationFileForm::Json);
    EXPECT_EQ(StationFileFormOf("/a/b.XLSX"), StationFileForm::Xlsx);
    EXPECT_EQ(StationFileFormOf("/a/b"), StationFileForm::Text);
    // The dot belongs to the folder; the extension is taken from the last part of the path.
    EXPECT_EQ(StationFileFormOf("/a.json/b"), StationFileForm::Text);
    EXPECT_EQ(StationFileFormOf("/a/b.dat"), StationFileForm::Text);
    EXPECT_EQ(FolderOfFile("/a/b/c.txt"), "/a/b");
}

TEST(ListLogic, ByteCopyRefusesItselfAndReportsFailures) {
    TempProgramFolder pf;
    const QByteArray content = ListFileBytes({ListRecord("Keep")});
    const QString f = pf.write("l/stations.txt", content);
    QString error;
    // The same file under another spelling: the "./" must not hide that source and target are one.
    EXPECT_FALSE(Said(CopyStationFileBytes(f, pf.file("l/./stations.txt")), error));
    EXPECT_TRUE(error.contains("onto itself"));
    EXPECT_EQ(pf.read("l/stations.txt"), content);

    error.clear();
    const QString target = pf.write("l/target.txt", "old");
    // A source that cannot be read must be noticed before the existing target is touched.
    EXPECT_FALSE(Said(CopyStationFileBytes(pf.file("l/missing.txt"), target), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(pf.read("l/target.txt"), "old");

    error.clear();
    EXPECT_FALSE(Said(CopyStationFileBytes(f, pf.file("l/no/such/dir/x.txt")), error));
    EXPECT_FALSE(error.isEmpty());

    EXPECT_TRUE(Said(CopyStationFileBytes(f, target), error));
    EXPECT_EQ(pf.read("l/target.txt"), content);
}

TEST(ListLogic, DeleteListFile) {
    TempProgramFolder pf;
    QString error;
    EXPECT_TRUE(Said(DeleteListFile(pf.file("stations.txt")), error)); // missing: no error
    pf.write("stations.txt", "x");
    EXPECT_TRUE(Said(DeleteListFile(pf.file("stations.txt")), error));
    EXPECT_FALSE(QFileInfo::exists(pf.file("stations.txt")));
}

TEST(ListLogic, ListFolders) {
    TempProgramFolder pf;
    // Both folder paths end in a slash, unlike the result of FolderOfFile, so a file name can be
    // appended directly.
    EXPECT_EQ(RefListFolderPath(), pf.path() + "/Stations/RefList/");
    EXPECT_EQ(TestListFolderPath(), pf.path() + "/Stations/TestList/");
}
