// The seven buttons of both list tabs, driven offscreen over a temporary program folder.
#include "msapp/MobileService.h"
#include "msstation/StationReports.h"
#include "tests/msstation/ListTestRecords.h"
#include "tests/support/MobileServiceTestAccess.h"

#include "base/Text.h"
#include "msstation/StationJson.h"
#include "msstation/StationRecordOps.h"
#include "msstation/StationXlsx.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velantra;
using namespace uikit;
using namespace base;
using namespace msstation;

namespace {
// The widgets of one list tab under common names, so that a test can drive either list with the
// same code. The pointers belong to the window and are good only while it lives.
struct Tab {
    QTableView* table;
    QPushButton *open, *save, *addNew, *clear, *append, *copy, *deleteOne;
};

// The initialisers follow the field order of Tab: table, open, save, addNew, clear, append, copy,
// deleteOne. Seven of them have the same type, so two in the wrong order would still compile and a
// test would click the wrong button.
Tab TabOf(MobileService& w, bool isRef) {
    MobileServiceTestAccess a = Access(w);
    if (isRef)
        return {&a.refTab().RefTable, &a.refTab().BtnOpen,   &a.refTab().BtnSave, &a.refTab().BtnNew,
                &a.refTab().BtnClear, &a.refTab().BtnAppend, &a.refTab().BtnCopy, &a.refTab().BtnDelete1};
    return {&a.testTab().TestTable, &a.testTab().BtnOpen,   &a.testTab().BtnSave, &a.testTab().BtnNew,
            &a.testTab().BtnClear,  &a.testTab().BtnAppend, &a.testTab().BtnCopy, &a.testTab().BtnDelete1};
}

// Reads through the view's model, so a test sees what the table is given to draw. Another role
// fetches something other than the text, such as the row colour.
QVariant ViewCell(const QTableView& t, int row, int column, int role = Qt::DisplayRole) {
    return t.model()->index(row, column).data(role);
}

// Copy Selected and Delete One take their record from the current row. A reload can drop that row,
// so tests set it again before the next click.
void SetCurrentRow(QTableView& t, int row) {
    t.setCurrentIndex(t.model()->index(row, 0));
}

// The path is relative to the program folder and ends in a slash, so callers append a file name
// directly. Passing the negated flag gives the other list's folder.
const char* ListDir(bool isRef) {
    return isRef ? "Stations/RefList/" : "Stations/TestList/";
}

// A workbook made a whole number of 219-byte records long by a longer zip comment: still the same
// workbook, and of the size a text station file has.
QByteArray PaddedToRecords(QByteArray book) {
    // A zip file ends with a 22-byte end record when it has no comment, and bytes 20 and 21 of
    // that record hold the comment length, low byte first. For a book of 5000 bytes, 5000 % 219 is
    // 182, so 37 spaces are added and the length bytes become 37 and 0; 5037 is 23 times 219.
    const qsizetype end = book.size() - 22; // the end record, without a comment as written
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The signature
    // check shows that the end record really starts here before its length bytes are changed.
    EXPECT_TRUE(end > 0 && book.mid(end, 4) == QByteArray("PK\x05\x06", 4));
    // The outer remainder turns a pad of 219 into 0 when the size already fits, so the pad lies
    // between 0 and 218.
    const int pad = int((219 - book.size() % 219) % 219);
    book[end + 20] = char(pad & 0xFF);
    book[end + 21] = char(pad >> 8);
    return book + QByteArray(pad, ' ');
}

// A station workbook of the given records, padded as above.
QByteArray StationWorkbook(const QString& path, const QList<QByteArray>& records) {
    // The workbook is written to `path` and read back. Only the returned bytes are padded: the
    // file at `path` keeps its first size, and callers write the result under another name.
    StationFile sf;
    for (const QByteArray& r : records)
        sf.stations << StationRecordFromText(r);
    EXPECT_TRUE(WriteStationFileXlsx(path, sf).IsOk());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return PaddedToRecords(f.readAll());
}
} // namespace

// Each test runs once per list; the parameter is true for the reference list. A test first writes
// its files, then calls Start, and only then uses tab() or Names(), which need the window. The
// window is declared last so that it is destroyed first, while the folder, the prompter and the
// chooser still exist.
class ListButtons : public ::testing::TestWithParam<bool> {
protected:
    // The folder `elsewhere` lies outside both lists, so files put there do not turn up as rows.
    // The window is not made here, because each test needs its own files on disk before the lists
    // are read.
    void SetUp() override {
        pf.write("Files/ListOfCountries.txt", "KEN\n");
        QDir().mkpath(pf.file("Stations/RefList"));
        QDir().mkpath(pf.file("Stations/TestList"));
        QDir().mkpath(pf.file("elsewhere"));
    }
    void Start() { w = std::make_unique<MobileService>(); }
    bool isRef() const { return GetParam(); }
    QString dir() const { return QString::fromLatin1(ListDir(isRef())); }
    QString stations() const { return pf.file(dir() + "stations.txt"); }
    QByteArray stationsBytes() const { return pf.read(dir() + "stations.txt"); }
    // Replaces the working file of the list under test with a header and these records. Called
    // after Start, it would change the file behind the table's back.
    void WriteStations(const QList<QByteArray>& records) const {
        pf.write(dir() + "stations.txt", ListFileBytes(records));
    }
    Tab tab() { return TabOf(*w, isRef()); }
    QStringList Names() { return TableColumn(*tab().table, 1); }

    TempProgramFolder pf;
    ScriptedPrompter prompts;
    ScriptedFileChooser chooser;
    std::unique_ptr<MobileService> w;
};

// The flag becomes a readable suffix, so a failing case is reported as Reference or Test and not
// by its number.
INSTANTIATE_TEST_SUITE_P(BothLists, ListButtons, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Reference" : "Test"; });

TEST_P(ListButtons, RowsOfEveryFileUnderTheFolder) {
    // Five files, of which three count: the extension is matched without regard to case, so B.TXT
    // is read, while notes.dat is left out although its content is a good station file.
    pf.write(dir() + "a.txt", ListFileBytes({ListRecord("A0"), ListRecord("A1")}));
    pf.write(dir() + "sub/B.TXT", ListFileBytes({ListRecord("B0")}));
    pf.write(dir() + "x.json", "{}");
    pf.write(dir() + "notes.dat", ListFileBytes({ListRecord("N")}));
    WriteStations({ListRecord("S0")});
    Start();
    // Files of the folder itself come before those of a subfolder, so S0 stands ahead of B0. The
    // row numbers run on across files and do not restart.
    EXPECT_EQ(Names(), QStringList({"A0", "A1", "S0", "B0"}));
    EXPECT_EQ(TableColumn(*tab().table, 0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(TableColumn(*tab().table, 3), QStringList({"KEN", "KEN", "KEN", "KEN"}));
    // The cell shows decimal degrees and then the stored form. 030E3000 is 30 degrees 30 minutes,
    // or 30.5, and 50N1500 is 50 degrees 15 minutes, or 50.25.
    EXPECT_EQ(ViewCell(*tab().table, 0, 2), "30.500000   50.250000\t\t030E3000 50N1500");
    // Rows alternate between two background colours, so neighbouring rows 0 and 1 must differ.
    EXPECT_EQ(ViewCell(*tab().table, 0, 0, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 191));
    EXPECT_EQ(ViewCell(*tab().table, 1, 0, Qt::BackgroundRole).value<QColor>(), QColor(220, 236, 249));
    EXPECT_EQ(TabOf(*w, !isRef()).table->model()->rowCount(), 0);

    ASSERT_EQ(Access(*w).stationItems().size(), 4);
    EXPECT_EQ(Access(*w).stationItems()[3].file, pf.file(dir() + "sub/B.TXT")); // real case kept
    // The index counts within the item's own file: B0 is the fourth row but record 0 of B.TXT, and
    // A1 below is record 1 of a.txt.
    EXPECT_EQ(Access(*w).stationItems()[3].index, 0);
    EXPECT_EQ(Access(*w).stationItems()[1].index, 1);
}

TEST(ListButtonsBoth, ReferenceItemsComeFirst) {
    TempProgramFolder pf;
    // The test list's file is written first, so the order of writing cannot be what puts the
    // reference items in front. Both lists share one item list, R0, R1, T0, yet each table numbers
    // its rows from 1.
    pf.write("Files/ListOfCountries.txt", "KEN\n");
    pf.write("Stations/TestList/stations.txt", ListFileBytes({ListRecord("T0")}));
    pf.write("Stations/RefList/stations.txt", ListFileBytes({ListRecord("R0"), ListRecord("R1")}));
    MobileService w;
    ASSERT_EQ(Access(w).stationItems().size(), 3);
    EXPECT_TRUE(Access(w).stationItems()[0].isRef);
    EXPECT_TRUE(Access(w).stationItems()[1].isRef);
    EXPECT_FALSE(Access(w).stationItems()[2].isRef);
    EXPECT_EQ(TableColumn(Access(w).testTab().TestTable, 0), QStringList({"1"}));
    EXPECT_EQ(TableColumn(Access(w).refTab().RefTable, 0), QStringList({"1", "2"}));
}

TEST_P(ListButtons, OpenCopiesATextFileAndRemembersItsFolder) {
    Start();
    // The source is named .dat, which the dialog's filters do not offer. It is taken as text and
    // arrives in stations.txt byte for byte.
    const QByteArray source = ListFileBytes({ListRecord("O0"), ListRecord("O1")});
    const QString p = pf.write("elsewhere/src.dat", source);
    chooser.Answer(p);
    tab().open->click();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].kind, ChooseKind::OpenFile);
    EXPECT_EQ(chooser.requests[0].title, "Open");
    EXPECT_EQ(chooser.requests[0].start, pf.path());
    EXPECT_EQ(chooser.requests[0].filters, "Station in TXT, JSON, Excel formats (*.txt *.json *.xlsx)");
    EXPECT_EQ(stationsBytes(), source);
    EXPECT_EQ(Names(), QStringList({"O0", "O1"}));
    EXPECT_EQ(Access(*w).settings().stationFolder, pf.file("elsewhere"));
    // The folder is the fourth line of settings.ini. Splitting at the line feed leaves the
    // carriage return on the text, hence the \r in the expected value.
    EXPECT_EQ(pf.read("settings.ini").split('\n').value(3), (pf.file("elsewhere") + "\r").toUtf8());

    // Both tabs start their next dialog there.
    chooser.Cancel();
    // The other tab's Save is cancelled, yet its request still records the start folder, which
    // shows that the two tabs share the remembered one.
    TabOf(*w, !isRef()).save->click();
    EXPECT_EQ(chooser.requests[1].start, pf.file("elsewhere"));
    EXPECT_EQ(prompts.Count(), 0);
}

TEST_P(ListButtons, OpenJsonConverts) {
    StationFile sf;
    StationRecord rec = StationRecordFromText(ListRecord("Json One"));
    sf.stations << rec;
    // The mixed-case extension still selects the JSON reader. The record count below reads
    // stations.txt as text, so it shows that the list holds the converted form and not a copy of
    // the JSON.
    const QString p = pf.file("elsewhere/list.Json");
    ASSERT_TRUE(WriteStationFileJson(p, sf));
    Start();
    chooser.Answer(p);
    tab().open->click();
    EXPECT_EQ(Names(), QStringList({"Json One"}));
    EXPECT_EQ(CountStationRecords(stations()), 1);
}

TEST_P(ListButtons, OpenCancelledChangesNothing) {
    WriteStations({ListRecord("S0")});
    Start();
    // Settings are compared byte for byte, since a cancelled dialog must not store a folder
    // either.
    const QByteArray ini = pf.read("settings.ini");
    chooser.Cancel();
    tab().open->click();
    EXPECT_EQ(stationsBytes(), ListFileBytes({ListRecord("S0")}));
    EXPECT_EQ(pf.read("settings.ini"), ini);
    EXPECT_EQ(Names(), QStringList({"S0"}));
}

TEST_P(ListButtons, OpenOfTheWorkingFileItselfIsRefused) {
    WriteStations({ListRecord("S0")});
    Start();
    // The chosen file is the very one that Open would write to. It is refused with one message,
    // and both the file and its row stay.
    chooser.Answer(stations());
    tab().open->click();
    ASSERT_EQ(prompts.Count(), 1);
    EXPECT_TRUE(prompts.LastText().contains("onto itself"));
    EXPECT_EQ(stationsBytes(), ListFileBytes({ListRecord("S0")}));
    EXPECT_EQ(Names(), QStringList({"S0"}));
}

TEST_P(ListButtons, SaveByExtension) {
    const QByteArray bytes = ListFileBytes({ListRecord("S0"), ListRecord("S1")});
    WriteStations({ListRecord("S0"), ListRecord("S1")});
    pf.write(dir() + "other.txt", ListFileBytes({ListRecord("Not saved")}));
    Start();
    // The answers are used in order, one for each click below. They cover no extension, an unknown
    // extension, which gets the text form, and a JSON extension in mixed case.
    chooser.Answer(pf.file("elsewhere/copy"))
        .Answer(pf.file("elsewhere/copy.dat"))
        .Answer(pf.file("elsewhere/out.Json"));
    tab().save->click();
    tab().save->click();
    tab().save->click();
    ASSERT_EQ(chooser.requests.size(), 3);
    EXPECT_EQ(chooser.requests[0].kind, ChooseKind::SaveFile);
    EXPECT_EQ(chooser.requests[0].title, "Save as");
    EXPECT_EQ(chooser.requests[0].filters,
              "Station Txt format (*.txt);;Station JSON format (*.json);;Station Excel (*.xlsx)");
    // Without an extension the name takes the chosen filter's (the text form here).
    EXPECT_FALSE(QFileInfo::exists(pf.file("elsewhere/copy")));
    EXPECT_EQ(pf.read("elsewhere/copy.txt"), bytes); // only stations.txt is saved
    EXPECT_EQ(pf.read("elsewhere/copy.dat"), bytes);
    StationFile back;
    ASSERT_TRUE(ReadStationFileJson(pf.file("elsewhere/out.Json"), back));
    ASSERT_EQ(back.stations.size(), 2);
    EXPECT_EQ(back.stations[1].f4A.trimmed(), "S1");
    EXPECT_EQ(Access(*w).settings().stationFolder, pf.file("elsewhere"));
}

TEST_P(ListButtons, SavingALargeListAsAWorkbookShowsItsProgress) {
    // The window appears when a list has more than `many` stations, so the loop below makes many +
    // 1. The workbook limit must be lower than the JSON one, or saving the same list as JSON would
    // show a window too and the count of one below would fail.
    const int many = StationsSavedWithProgress(StationFileForm::Xlsx);
    ASSERT_LT(many, StationsSavedWithProgress(StationFileForm::Json));
    QList<QByteArray> records;
    for (int i = 0; i <= many; ++i)
        records << ListRecord("S" + QByteArray::number(i));
    WriteStations(records);
    Start();
    ProgressRecorder recorder;
    chooser.Answer(pf.file("elsewhere/big.xlsx"))
        .Answer(pf.file("elsewhere/big.json"))
        .Answer(pf.file("elsewhere/big.txt"));
    CapturedStdout([&] {
        for (int i = 0; i < 3; ++i)
            tab().save->click();
    });
    // JSON is quick at this size and the text form is a copy: neither shows a window.
    ASSERT_EQ(recorder.made.size(), 1);
    const ProgressRecord& rec = *recorder.made[0];
    EXPECT_EQ(rec.titles, QStringList{"Save as"});
    EXPECT_EQ(rec.texts, QStringList{pf.file("elsewhere/big.xlsx")});
    // Whole steps only: the division drops the remainder, so 1001 stations at 100 to a step would
    // make 10 steps.
    EXPECT_EQ(rec.steps, (many + 1) / kStationsPerStep);
    EXPECT_TRUE(rec.closed);
    StationFile back;
    ASSERT_TRUE(LoadStationFileXlsx(pf.file("elsewhere/big.xlsx"), back).IsOk());
    EXPECT_EQ(back.stations.size(), many + 1);
    ASSERT_TRUE(ReadStationFileJson(pf.file("elsewhere/big.json"), back));
    EXPECT_EQ(back.stations.size(), many + 1);
    EXPECT_EQ(pf.read("elsewhere/big.txt"), stationsBytes());

    // One station fewer converts without a window.
    ASSERT_TRUE(DeleteStationRecord(stations(), 0));
    // One record fewer puts the list exactly at the limit, which still shows no window. The count
    // read back, `many` and not many + 1, proves that the earlier workbook was replaced.
    chooser.Answer(pf.file("elsewhere/big.xlsx"));
    tab().save->click();
    EXPECT_EQ(recorder.made.size(), 1);
    ASSERT_TRUE(LoadStationFileXlsx(pf.file("elsewhere/big.xlsx"), back).IsOk());
    EXPECT_EQ(back.stations.size(), many);
    EXPECT_EQ(prompts.Count(), 0);
}

TEST_P(ListButtons, SaveWithoutWorkingFileIsReported) {
    Start();
    // The list has no stations.txt, so there is nothing to save. The one message must come without
    // an empty target file being left behind.
    chooser.Answer(pf.file("elsewhere/copy.txt"));
    tab().save->click();
    ASSERT_EQ(prompts.Count(), 1);
    EXPECT_TRUE(prompts.LastText().contains("Cannot read file"));
    EXPECT_FALSE(QFileInfo::exists(pf.file("elsewhere/copy.txt")));
}

TEST_P(ListButtons, DeleteAllThenAddNew) {
    WriteStations({ListRecord("S0"), ListRecord("S1")});
    pf.write(dir() + "keep.txt", ListFileBytes({ListRecord("K0")}));
    Start();
    // Delete All removes stations.txt itself, not just its records, and keep.txt in the same
    // folder is untouched.
    tab().clear->click();
    EXPECT_FALSE(QFileInfo::exists(stations()));
    EXPECT_EQ(Names(), QStringList({"K0"})); // the list's other files stay
    tab().clear->click();                    // no stations.txt: nothing happens
    EXPECT_EQ(prompts.Count(), 0);

    tab().addNew->click();
    // With no working file, Add New makes one: a header of 219 spaces followed by the default
    // record. The second click finds the file and adds a record without another header, so the
    // count is 2.
    EXPECT_EQ(stationsBytes(), QByteArray(219, ' ') + DefaultStationRecord());
    EXPECT_EQ(Names(), QStringList({"K0", "New Station"}));
    tab().addNew->click();
    EXPECT_EQ(CountStationRecords(stations()), 2);
}

TEST_P(ListButtons, AddStationsFromFile) {
    WriteStations({ListRecord("S0")});
    Start();
    const QString p = pf.write("elsewhere/more.txt", ListFileBytes({ListRecord("M0"), ListRecord("M1")}));
    chooser.Answer(p);
    tab().append->click();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].kind, ChooseKind::OpenFile);
    EXPECT_EQ(chooser.requests[0].title, "Open");
    EXPECT_EQ(chooser.requests[0].filters,
              "Station Txt format (*.txt);;Station JSON format (*.json);;Station Excel (*.xlsx)");
    EXPECT_EQ(Names(), QStringList({"S0", "M0", "M1"}));
    // The names are checked in the file as well as in the table. The added file's own header is
    // not carried over, or it would show up here as an extra record between S0 and M0.
    EXPECT_EQ(ListFileNames(stationsBytes()), QList<QByteArray>({"S0", "M0", "M1"}));
    EXPECT_EQ(Access(*w).settings().stationFolder, pf.file("elsewhere"));

    // A file that is not a text station file adds nothing.
    chooser.Answer(pf.write("elsewhere/x.json", "{\"header\":{}}"));
    // The JSON has a header but no stations, so the count stays at the 3 records from before.
    tab().append->click();
    EXPECT_EQ(CountStationRecords(stations()), 3);
}

// Each form is read as Open reads it, and its records are appended as Open would write them: a
// workbook whose size is a whole number of records adds its stations, not its bytes.
TEST_P(ListButtons, AddStationsFromFileReadsEveryFormAsOpenDoes) {
    WriteStations({ListRecord("S0")});
    const QString txt = pf.write("elsewhere/more.dat", ListFileBytes({ListRecord("M0"), ListRecord("M1")}));
    StationFile sf;
    sf.stations << StationRecordFromText(ListRecord("J0"));
    const QString json = pf.file("elsewhere/more.Json");
    ASSERT_TRUE(SaveStationFileJson(json, sf).IsOk());
    // The padding matters here: a reader that judged a file by its size alone would take this
    // workbook for station text and append its bytes as records.
    const QByteArray book = StationWorkbook(pf.file("elsewhere/plain.xlsx"),
                                            {ListRecord("X0"), ListRecord("X1", "010W051502S3000", "TZA")});
    // Guards the test itself, because a size that did not fit would no longer try that case.
    ASSERT_EQ(book.size() % 219, 0);
    const QString xlsx = pf.write("elsewhere/more.XLSX", book);
    Start();
    chooser.Answer(txt).Answer(json).Answer(xlsx);
    for (int i = 0; i < 3; ++i)
        tab().append->click();
    EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();
    EXPECT_EQ(Names(), QStringList({"S0", "M0", "M1", "J0", "X0", "X1"}));
    EXPECT_EQ(TableColumn(*tab().table, 3), QStringList({"KEN", "KEN", "KEN", "KEN", "KEN", "TZA"}));
    // Seconds and signs count too: 010W0515 and the 02 that follows belong to 010W051502S3000,
    // which splits into 10 degrees 5 minutes 15 seconds west, so 10 + 5/60 + 15/3600 = 10.0875
    // with a minus sign, and 2 degrees 30 minutes south, or -2.5.
    EXPECT_EQ(ViewCell(*tab().table, 5, 2), "-10.087500   -2.500000\t\t010W0515 02S3000");

    // The same bytes Open gives for each file.
    QByteArray expected = ListFileBytes({ListRecord("S0"), ListRecord("M0"), ListRecord("M1")});
    const QString otherStations = pf.file(QString::fromLatin1(ListDir(!isRef())) + "stations.txt");
    // Each file is opened in the other list, which leaves the list under test alone. What Open
    // wrote there, less the 219-byte header, is what Add must have appended, so the two buttons
    // are held to the same conversion.
    for (const QString& p : {json, xlsx}) {
        chooser.Answer(p);
        TabOf(*w, !isRef()).open->click();
        expected += pf.read(QString::fromLatin1(ListDir(!isRef())) + "stations.txt").mid(219);
    }
    ASSERT_TRUE(QFileInfo::exists(otherStations));
    EXPECT_EQ(stationsBytes(), expected);
}

// A file that is no station file of its form adds nothing, says so once with its name and why, and
// leaves stations.txt byte for byte.
TEST_P(ListButtons, AddFromAFileThatIsNoStationFileAppendsNothingAndSaysWhy) {
    WriteStations({ListRecord("S0")});
    const QByteArray kept = stationsBytes();
    QDir().mkpath(pf.file("elsewhere/folder.txt"));
    QByteArray lineBreak = ListFileBytes({ListRecord("L0"), ListRecord("L1")});
    // The header and station 1 take 438 bytes, so station 2 starts at offset 438. Field 4A starts
    // 28 bytes into a record, and the line break replaces its third byte, at offset 468. The
    // length is unchanged, so only a check of the content can refuse the file.
    lineBreak[219 * 2 + 28 + 2] = '\n';
    const QString bomb = pf.file("elsewhere/bomb.xlsx");
    ASSERT_TRUE(QFile::copy(TestDataPath("base/zip_bomb.xlsx"), bomb));
    const QString cut = pf.file("elsewhere/cut.xlsx");
    ASSERT_TRUE(QFile::copy(TestDataPath("base/cut_xml.xlsx"), cut));
    const QByteArray book = StationWorkbook(pf.file("elsewhere/plain.xlsx"), {ListRecord("X0")});
    // The text is filled up to 438 bytes, the size of a header and one station. The .xlsx name
    // must still send it to the workbook reader, which then refuses it.
    const QString notBook =
        pf.write("elsewhere/not.xlsx", QByteArray("PK not a workbook").leftJustified(438, ' '));
    // The start of the message for a workbook that opens as an archive but fails inside. For the
    // cut file just this part is compared, so the reason after the colon is left open.
    auto excel = [](const QString& path) { return "Error while open excel file\n" + path + ": "; };
    struct Case {
        QString path;
        QString why;
    } cases[] = {
        {pf.file("elsewhere/missing.txt"), "Cannot read file"},
        {pf.file("elsewhere/folder.txt"), "Cannot read file"},
        {pf.write("elsewhere/empty.txt", ""), "empty"},
        {pf.write("elsewhere/short.txt", QByteArray(300, ' ')), "not a multiple of 219"},
        {pf.write("elsewhere/header.txt", QByteArray(219, ' ')), "holds no stations"},
        {pf.write("elsewhere/book.dat", book),
         "Its header holds a byte that is not text (0x03 in field H02)"},
        {pf.write("elsewhere/lines.txt", lineBreak),
         "Its station 2 holds a byte that is not text (0x0A in field 4A)"},
        {pf.write("elsewhere/bad.json", "{ not json"), "does not convert to a station file"},
        {pf.write("elsewhere/other.json", R"({"stations":[{"name":"x"}]})"),
         "Its station 1 holds none of the station fields"},
        {pf.write("elsewhere/none.json", R"({"header":{}})"), "holds no stations"},
        {notBook, "Error while open excel file\nNot a workbook (Not a zip archive): " + notBook},
        {bomb, excel(bomb) + "The workbook part xl/worksheets/sheet1.xml is too large"},
        {cut, excel(cut)},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Messages pile up over the loop, so each case is measured from the count before its
        // click: exactly one more, with the path in it once.
        const int shown = prompts.Count();
        chooser.Answer(c.path);
        tab().append->click();
        ASSERT_EQ(prompts.Count(), shown + 1);
        EXPECT_EQ(prompts.LastText().count(c.path), 1) << prompts.LastText().toStdString();
        EXPECT_TRUE(prompts.LastText().contains(c.why)) << prompts.LastText().toStdString();
        EXPECT_EQ(stationsBytes(), kept);
        EXPECT_EQ(Names(), QStringList({"S0"}));
    }
    // Without a stations.txt none is made.
    tab().clear->click();
    // Case 5 is book.dat, the workbook under a text file's name. The index follows the order of
    // the table above, so a case inserted before it would change which file is tried.
    chooser.Answer(cases[5].path);
    tab().append->click();
    EXPECT_FALSE(QFileInfo::exists(stations()));
    EXPECT_EQ(Names(), QStringList());
}

// settings.ini that cannot be written once the window has started: the writes that follow a station
// file say so once a run, not at every open; OK in the Settings window says so again.
TEST_P(ListButtons, SettingsThatCannotBeWrittenAfterStationFilesAreSaidOnceARun) {
    WriteStations({ListRecord("S0")});
    Start();
    const QString ini = pf.file("settings.ini");
    // A folder in the place of settings.ini makes every later write fail, whoever runs the test,
    // which file permissions would not do. The swap comes after Start, so the window itself starts
    // with a normal file.
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkdir(ini));
    const QString told = "The settings could not be saved to \"" + ini + "\":\nIs a directory";
    const QByteArray opened = ListFileBytes({ListRecord("O0")});
    const QString source = pf.write("elsewhere/src.txt", opened);
    QDir().mkpath(pf.file("other"));
    // One answer for each of the four clicks: open, save, add, and open in the other list. Each
    // chooses a folder and so leads to a settings write that fails, but only the first is told.
    chooser.Answer(source).Answer(pf.file("other/saved.txt")).Answer(source).Answer(source);
    tab().open->click();
    EXPECT_EQ(prompts.Texts(), QStringList({told}));
    tab().save->click();
    tab().append->click();
    TabOf(*w, !isRef()).open->click();
    EXPECT_EQ(prompts.Texts(), QStringList({told}));
    // The lists did their work, and the folder chosen last is in use.
    EXPECT_EQ(pf.read("other/saved.txt"), opened);
    // Open replaced S0 with O0 and Add then appended the same file, hence O0 twice. The save went
    // to `other` in between, so `elsewhere` below shows that the folder in memory keeps following
    // the last choice.
    EXPECT_EQ(ListFileNames(stationsBytes()), QList<QByteArray>({"O0", "O0"}));
    EXPECT_EQ(Access(*w).settings().stationFolder, pf.file("elsewhere"));

    // Accepting the Settings window is an explicit request to save, so the same message comes a
    // second time although the run has already told it.
    Access(*w).settingsWindow().Accept.click();
    EXPECT_EQ(prompts.Texts(), QStringList({told, told}));
}

TEST_P(ListButtons, CopySelectedDuplicatesTheSelectedRecord) {
    WriteStations({ListRecord("S0"), ListRecord("S1"), ListRecord("S2")});
    Start();
    // The copy goes to the end of the file and not beside its original, so S1 appears again after
    // S2.
    SetCurrentRow(*tab().table, 1);
    tab().copy->click();
    EXPECT_EQ(ListFileNames(stationsBytes()), QList<QByteArray>({"S0", "S1", "S2", "S1"}));
    EXPECT_EQ(Names(), QStringList({"S0", "S1", "S2", "S1"}));
}

TEST_P(ListButtons, CopySelectedWithoutRowOrWorkingFileDoesNothing) {
    pf.write(dir() + "a.txt", ListFileBytes({ListRecord("A0")}));
    WriteStations({ListRecord("S0")});
    Start();
    // The flag serves as a marker: a reload clears it, so finding it still set shows that the
    // lists were not read again.
    Access(*w).hasP2pResults() = true; // would be cleared by a reload
    tab().copy->click();               // no row selected
    EXPECT_TRUE(Access(*w).hasP2pResults());
    EXPECT_EQ(CountStationRecords(stations()), 1);

    QFile::remove(stations());
    // Row 0 is now A0 from a.txt, the table still being the old one. With no working file the
    // click is silent, and the row staying current is a second sign that nothing was reloaded.
    SetCurrentRow(*tab().table, 0);
    tab().copy->click(); // no stations.txt
    EXPECT_TRUE(Access(*w).hasP2pResults());
    EXPECT_EQ(tab().table->currentIndex().row(), 0);
    EXPECT_EQ(prompts.Count(), 0);
}

TEST_P(ListButtons, CopyAndDeleteOfAStationOutsideTheWorkingFileAreRefused) {
    const QByteArray other = ListFileBytes({ListRecord("A0"), ListRecord("A1")});
    pf.write(dir() + "a.txt", other);
    WriteStations({ListRecord("S0"), ListRecord("S1")});
    Start();
    ASSERT_EQ(Names(), QStringList({"A0", "A1", "S0", "S1"}));
    const QByteArray before = stationsBytes();

    SetCurrentRow(*tab().table, 1); // A1: row 1, but not record 1 of stations.txt
    // Taking the table row as the record number would copy S1 here, since A1 stands in row 1 and
    // S1 is record 1 of stations.txt. The refusal has to come from the file behind the row.
    tab().copy->click();
    SetCurrentRow(*tab().table, 0);
    tab().deleteOne->click();
    ASSERT_EQ(prompts.Count(), 2);
    EXPECT_TRUE(prompts.records[0].text.contains("not in the list's working file"));
    EXPECT_EQ(stationsBytes(), before);
    EXPECT_EQ(pf.read(dir() + "a.txt"), other);

    // Rows of stations.txt act on their own records, wherever they stand in the table.
    SetCurrentRow(*tab().table, 3);
    tab().copy->click();
    EXPECT_EQ(ListFileNames(stationsBytes()), QList<QByteArray>({"S0", "S1", "S1"}));
    // Row 2 is S0, record 0 of stations.txt, because the two rows of a.txt come first. Deleting it
    // leaves S1 and its copy.
    SetCurrentRow(*tab().table, 2);
    tab().deleteOne->click();
    EXPECT_EQ(ListFileNames(stationsBytes()), QList<QByteArray>({"S1", "S1"}));
    EXPECT_EQ(Names(), QStringList({"A0", "A1", "S1", "S1"}));
}

TEST_P(ListButtons, DeleteOne) {
    WriteStations({ListRecord("S0"), ListRecord("S1"), ListRecord("S2")});
    Start();
    SetCurrentRow(*tab().table, 1);
    tab().deleteOne->click();
    EXPECT_EQ(ListFileNames(stationsBytes()), QList<QByteArray>({"S0", "S2"}));
    EXPECT_EQ(Names(), QStringList({"S0", "S2"}));

    // Unlike Copy Selected, Delete One reloads even when no row is current, and the cleared flag
    // shows it.
    Access(*w).hasLineResults() = true;
    tab().deleteOne->click(); // no row after the reload: nothing deleted, still reloaded
    EXPECT_EQ(CountStationRecords(stations()), 2);
    EXPECT_FALSE(Access(*w).hasLineResults());

    // The first click removes S0 and leaves S2 alone. The second aims at that last record and is
    // declined, so the file does not end up as a bare header.
    SetCurrentRow(*tab().table, 0);
    tab().deleteOne->click();
    SetCurrentRow(*tab().table, 0);
    tab().deleteOne->click(); // the only record stays
    EXPECT_EQ(ListFileNames(stationsBytes()), QList<QByteArray>({"S2"}));
}

TEST_P(ListButtons, ButtonsReadFromTheLeft) {
    Start();
    Tab t = tab();
    QWidget* host = t.table->parentWidget();
    // A fixed, wide size gives the buttons room to be laid out, so the positions compared below do
    // not hang on the size the window starts with.
    host->resize(1000, 500);
    QList<QPushButton*> left = {t.open, t.append, t.save, t.addNew, t.copy};
    for (int i = 1; i < left.size(); ++i)
        EXPECT_LT(left[i - 1]->x(), left[i]->x());
    // The two deleting buttons come last, with Delete All at the far right. This order is not the
    // field order of Tab.
    EXPECT_LT(t.copy->x(), t.deleteOne->x());
    EXPECT_LT(t.deleteOne->x(), t.clear->x());
    EXPECT_EQ(t.open->text(), "Open");
    EXPECT_EQ(t.append->text(), "Add stations from file");
    EXPECT_EQ(t.save->text(), "Save");
    EXPECT_EQ(t.addNew->text(), "Add New");
    EXPECT_EQ(t.copy->text(), "Copy Selected");
    EXPECT_EQ(t.deleteOne->text(), "Delete One");
    EXPECT_EQ(t.clear->text(), "Delete All");
}

TEST_P(ListButtons, SaveAsWorkbookAndOpenItInTheOtherList) {
    WriteStations({ListRecord("W0"), ListRecord("W1", "010W051502S3000", "TZA")});
    Start();
    const QString book = pf.file("elsewhere/list.XLSX");
    // The same path answers both dialogs: the first list saves to it and the other list opens it.
    chooser.Answer(book).Answer(book);
    tab().save->click();
    ASSERT_TRUE(QFileInfo(book).size() > 0);
    TabOf(*w, !isRef()).open->click();
    Tab other = TabOf(*w, !isRef());
    EXPECT_EQ(TableColumn(*other.table, 1), QStringList({"W0", "W1"}));
    EXPECT_EQ(TableColumn(*other.table, 3), QStringList({"KEN", "TZA"}));
    // The west and south signs and the seconds survive the way through the workbook, -10.0875
    // being 10 degrees 5 minutes 15 seconds west.
    EXPECT_EQ(ViewCell(*other.table, 1, 2), "-10.087500   -2.500000\t\t010W0515 02S3000");
}

TEST_P(ListButtons, OpenOfAFileThatIsNoStationFileKeepsTheListAndSaysWhy) {
    WriteStations({ListRecord("S0")});
    const QByteArray kept = stationsBytes();
    QDir().mkpath(pf.file("elsewhere/folder.txt"));
    QByteArray lineBreak = ListFileBytes({ListRecord("L0"), ListRecord("L1")});
    // The same spot as in the Add test: the third byte of field 4A in station 2, which starts
    // after 438 bytes.
    lineBreak[219 * 2 + 28 + 2] = '\n';
    struct Case {
        QString path;
        QString why;
    } cases[] = {
        {pf.file("elsewhere/missing.txt"), "Cannot read file"},
        {pf.write("elsewhere/empty.txt", ""), "empty"},
        {pf.write("elsewhere/short.txt", QByteArray(300, ' ')), "not a multiple of 219"},
        {pf.file("elsewhere/folder.txt"), "Cannot read file"},
        {pf.write("elsewhere/bad.json", "{ not json"), "does not convert"},
        {pf.write("elsewhere/bad.xlsx", "PK not a workbook"),
         "Error while open excel file\nNot a workbook (Not a zip archive): " + pf.file("elsewhere/bad.xlsx")},
        // A workbook of a text file's size, under a text file's name, is no station's text.
        {pf.write("elsewhere/book.dat", StationWorkbook(pf.file("elsewhere/plain.xlsx"), {ListRecord("X0")})),
         "Its header holds a byte that is not text (0x03 in field H02)"},
        {pf.write("elsewhere/lines.txt", lineBreak),
         "Its station 2 holds a byte that is not text (0x0A in field 4A)"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // One window takes every case in turn, so the message count is compared with the one
        // before the click. The unchanged bytes after it show that a source is judged before
        // stations.txt is replaced.
        const int shown = prompts.Count();
        chooser.Answer(c.path);
        tab().open->click();
        ASSERT_EQ(prompts.Count(), shown + 1);
        EXPECT_TRUE(prompts.LastText().contains(c.why)) << prompts.LastText().toStdString();
        EXPECT_EQ(stationsBytes(), kept);
        EXPECT_EQ(Names(), QStringList({"S0"}));
    }
}

TEST_P(ListButtons, SaveWithAFilterAddsItsExtensionAndWritesItsForm) {
    WriteStations({ListRecord("S0"), ListRecord("S1")});
    Start();
    // The second argument is the filter picked in the dialog. It decides the form only for a bare
    // name: `j` becomes j.json, while kept.dat keeps its name and is written as text although the
    // JSON filter was chosen.
    chooser.Answer(pf.file("elsewhere/j"), "Station JSON format (*.json)")
        .Answer(pf.file("elsewhere/x"), "Station Excel (*.xlsx)")
        .Answer(pf.file("elsewhere/t"), "Station Txt format (*.txt)")
        .Answer(pf.file("elsewhere/kept.dat"), "Station JSON format (*.json)");
    for (int i = 0; i < 4; ++i)
        tab().save->click();
    EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();
    for (const char* bare : {"elsewhere/j", "elsewhere/x", "elsewhere/t"})
        EXPECT_FALSE(QFileInfo::exists(pf.file(bare))) << bare;
    StationFile back;
    ASSERT_TRUE(ReadStationFileJson(pf.file("elsewhere/j.json"), back));
    ASSERT_EQ(back.stations.size(), 2);
    EXPECT_EQ(back.stations[1].f4A.trimmed(), "S1");
    StationFile book;
    ASSERT_TRUE(LoadStationFileXlsx(pf.file("elsewhere/x.xlsx"), book).IsOk());
    ASSERT_EQ(book.stations.size(), 2);
    EXPECT_EQ(book.stations[0].f4A.trimmed(), "S0");
    EXPECT_EQ(pf.read("elsewhere/t.txt"), stationsBytes());
    // A name with an extension keeps it and is written in the form it names.
    EXPECT_EQ(pf.read("elsewhere/kept.dat"), stationsBytes());
}

namespace {
// What a model told its views: the list actions change rows, never reset the whole list.
struct ModelSignals {
    // The handlers hold a pointer to this object, so it must not be copied or moved, and the model
    // must not change its rows once the object is gone.
    explicit ModelSignals(QAbstractItemModel* m) {
        QObject::connect(m, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(
            m, &QAbstractItemModel::rowsInserted,
            [this](const QModelIndex&, int first, int last) { inserted << qMakePair(first, last); });
        QObject::connect(
            m, &QAbstractItemModel::rowsRemoved,
            [this](const QModelIndex&, int first, int last) { removed << qMakePair(first, last); });
    }
    int resets = 0;
    // Each pair is the first and last row of one change, both included, so a single row 4 is
    // recorded as {4, 4}.
    QList<QPair<int, int>> inserted, removed;
};
} // namespace

TEST_P(ListButtons, ListActionsUpdateTheRowsOfTheirFileOnly) {
    pf.write(dir() + "a.txt", ListFileBytes({ListRecord("A0"), ListRecord("A1")}));
    pf.write(dir() + "sub/b.txt", ListFileBytes({ListRecord("B0")}));
    WriteStations({ListRecord("S0"), ListRecord("S1")});
    // A row in the other list is there to show that an action on this one sends nothing to its
    // neighbour.
    pf.write(QString::fromLatin1(ListDir(!isRef())) + "w.txt", ListFileBytes({ListRecord("W0")}));
    Start();
    ASSERT_EQ(Names(), QStringList({"A0", "A1", "S0", "S1", "B0"}));
    const QByteArray a = pf.read(dir() + "a.txt");
    const QByteArray b = pf.read(dir() + "sub/b.txt");
    Tab other = TabOf(*w, !isRef());
    // Connected after Start, so the first filling of the tables is not counted.
    ModelSignals mine(tab().table->model());
    ModelSignals theirs(other.table->model());

    struct Step {
        const char* action;
        int row;
        QStringList names;
    } steps[] = {
        {"copy", 3, {"A0", "A1", "S0", "S1", "S1", "B0"}},
        {"new", -1, {"A0", "A1", "S0", "S1", "S1", "NEW STATION", "B0"}},
        {"delete", 2, {"A0", "A1", "S1", "S1", "NEW STATION", "B0"}},
    };
    // The steps carry a placeholder because the default record's name is known only at run time.
    // The stored field is padded, so it is trimmed to match what the table shows.
    const QString newName = TrimBoth(QString::fromUtf8(StationRecordFromText(DefaultStationRecord()).f4A));
    for (Step& s : steps) {
        SCOPED_TRACE(s.action);
        s.names.replaceInStrings("NEW STATION", newName);
        // Add New needs no row, and its step has -1 to leave the current one as it is.
        if (s.row >= 0)
            SetCurrentRow(*tab().table, s.row);
        const QString action = s.action;
        (action == "copy" ? tab().copy : action == "new" ? tab().addNew : tab().deleteOne)->click();
        EXPECT_EQ(Names(), s.names);
        // Rows behind the change must be renumbered as well: B0 goes from number 5 to 6, then 7,
        // and back to 6.
        QStringList numbers;
        for (int i = 1; i <= s.names.size(); ++i)
            numbers << QString::number(i);
        EXPECT_EQ(TableColumn(*tab().table, 0), numbers);
        EXPECT_EQ(ViewCell(*tab().table, 1, 0, Qt::BackgroundRole).value<QColor>(), QColor(220, 236, 249));
        EXPECT_EQ(TableColumn(*other.table, 1), QStringList({"W0"}));
        EXPECT_EQ(pf.read(dir() + "a.txt"), a);
        EXPECT_EQ(pf.read(dir() + "sub/b.txt"), b);
    }
    EXPECT_EQ(prompts.Count(), 0);
    EXPECT_EQ(mine.resets, 0);
    // The rows of stations.txt start at 2. The copy of S1 goes in at 4, behind S1 and ahead of B0,
    // the new station at 5, and removing S0 takes out row 2. A full rebuild would give the same
    // names but show up as a reset or a wider range.
    EXPECT_EQ(mine.inserted, (QList<QPair<int, int>>{{4, 4}, {5, 5}}));
    EXPECT_EQ(mine.removed, (QList<QPair<int, int>>{{2, 2}}));
    EXPECT_EQ(theirs.resets + theirs.inserted.size() + theirs.removed.size(), 0);
    // The items behind the rows name their file and record as a fresh reading would.
    const QList<StationItem> fresh = BuildStationItems(Access(*w).refFiles(), Access(*w).testFiles());
    // The items were patched along with the rows, so they are compared with a list built anew. A
    // stale index would send the next Copy or Delete to the wrong record: after the last step the
    // three stations in stations.txt must again be 0, 1 and 2.
    ASSERT_EQ(Access(*w).stationItems().size(), fresh.size());
    for (int i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(Access(*w).stationItems()[i].file, fresh[i].file);
        EXPECT_EQ(Access(*w).stationItems()[i].index, fresh[i].index);
        EXPECT_EQ(Access(*w).stationItems()[i].name, fresh[i].name);
    }
}
