// The Combine tab in the main window: the three result tables (filled here as the runs fill them)
// combined into the Test list's working file, the answer saved in each form through the window's
// save path and read back, the result flags shown, and the clearing hooks.
#include "msapp/MobileService.h"
#include "msengine/ResultTable.h"
#include "msstation/StationFile.h"
#include "msstation/StationJson.h"
#include "msstation/StationXlsx.h"
#include "tests/common/TestUtil.h"
#include "tests/msstation/StationLockedFolder.h"
#include "tests/support/MobileServiceTestAccess.h"
#include "tests/support/TestSeams.h"

#include <QCalendarWidget>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace velantra;
using namespace uikit;
using namespace base;
using namespace msstation;

namespace {

struct Row {
    const char* name;
    const char* margin;
    const char* comment;
};

// Rows as a run adds them: number, transmitter name, ..., margin, comment.
void FillTable(ResultTableModel& table, const QList<Row>& rows) {
    // A model that already has columns keeps them, so the helper works both on a bare model and on
    // one the window has set up.
    if (table.columnCount() == 0)
        AddResultColumns(table);
    table.ClearRows();
    int number = 1;
    for (const Row& r : rows) {
        // Cells not set below stay invalid QVariants. The list must be longer than the highest
        // index used, 21, because writing past the end of a QList is undefined.
        QList<QVariant> values(25);
        values[0] = number++;
        values[1] = QString::fromUtf8(r.name);
        values[8] = QStringLiteral("REF");
        values[16] = QStringLiteral("12.00");
        values[20] = QString::fromUtf8(r.margin);
        values[21] = QString::fromUtf8(r.comment);
        table.AddRow(values);
    }
}

// Gives each test its own program folder with a six-station working file, a started window and a
// pointer to its Combine page. The result tables start unfilled and the flags unset; a test calls
// FillResults and SetFlags, or CombineAll for both and the press.
class CombineWindow : public ::testing::Test {
protected:
    // An ASSERT only returns from the function it stands in, but GoogleTest skips the test body
    // after a fatal failure in SetUp, so tests may use w and page without checking them.
    void SetUp() override {
        StationFile f;
        f.header.H01 = "07";
        f.header.H02 = "request";
        f.header.H04 = "KEN";
        f.header.H11 = "TZA";
        f.header.H13 = "1";
        // ALPHA stands twice so that a test can tell the first record of a name from a later one;
        // the indices 0 to 5 used in the tests follow this order.
        for (const char* name : {"ALPHA", "BETA", "GAMMA", "ALPHA", "DELTA", "EPSILON"}) {
            StationRecord s;
            s.f4A = name;
            s.f4B = "KEN";
            s.f1A = "455.5M";
            // X is not one of the letters the page offers, and the old remark is not one a combine
            // makes, so either of them left in a combined record shows it was not rewritten.
            s.f13Y = "X";
            s.f13Z = "old remark";
            f.stations.append(s);
        }
        // pf.write supplies the path, and SaveStationFile then puts the stations there. The window
        // does not show this file at start-up; it is read when Update is pressed.
        ASSERT_TRUE(SaveStationFile(pf.write("Stations/TestList/stations.txt", {}), f));
        w = std::make_unique<MobileService>();
        ASSERT_FALSE(w->StartFailed());
        page = Access(*w).CombinePage();
        ASSERT_NE(page, nullptr);
    }

    // The three tables as the runs leave them, with every kind of row the runs write.
    void FillResults() {
        // With a P2P limit of 3, ALPHA's two rows are both below it and the remark carries -0.5,
        // the lower and later one; the trailing space in the name does not stop the match.
        // EPSILON's -5.00 is below the limit as well, so only its code keeps it unmarked.
        FillTable(
            Access(*w).P2pPage()->model,
            {{"ALPHA", "2.00", "0 No error"},
             {"ALPHA ", "-0.50", "Annex1 used. 0 No error"},
             {"BETA", "3.00", "0 No error"}, // equal to the limit
             // Failed calls: what their margins show was never computed.
             {"GAMMA", "0.00", "1028 The distance is more than acceptable. Calculations are impossible"},
             {"DELTA", "", "ERROR IN DLL"},
             {"DELTA", "-12345.6789012345", "0 No error"},
             {"EPSILON", "-5.00", "10 No error"}});
        // With the limit at its starting value 0, ALPHA's -1.10 marks it. Were case ignored, the
        // later -9.00 of alpha would take part in ALPHA's result too.
        FillTable(Access(*w).LinePage()->model, {{"ALPHA", "-1.10", "Added 5Mhz corr. 0 No error"},
                                                 {"DELTA", "-12345.6789012345", "0 No error"},
                                                 {"OTHER", "-50.00", "0 No error"},  // in no station record
                                                 {"alpha", "-9.00", "0 No error"}}); // case counts
        // DELTA gets a margin at the limit of -7 and one below it, so only the second can mark it.
        // BETA's -9.00 is below the limit too, but code 1000 keeps the row out.
        FillTable(Access(*w).CbrPage()->model,
                  {{"DELTA", "-7.00", "Equivalent Tx. Annex1 used. 0 No error"},
                   {"DELTA", "-12345.6789012345", "0 No error"},
                   {"BETA", "-9.00", "1000 Distance between Tx and Rx = 0. Calculations not possible"}});
    }

    void SetFlags(bool p2p, bool line, bool cbr) {
        Access(*w).hasP2pResults() = p2p;
        Access(*w).hasLineResults() = line;
        Access(*w).hasCbrResults() = cbr;
        Access(*w).UpdateCombineState();
    }

    // Results of all three kinds, combined into the answer.
    void CombineAll() {
        // The flags must be set before the press: Update takes in a kind only if its check box is
        // ticked, and SetFlags ticks them. The limits and letters stay at their starting values.
        FillResults();
        SetFlags(true, true, true);
        page->BtnUpdate.click();
    }

    QStringList Shown(int column) const { return TableColumn(page->Table, column); }

    // Members are destroyed in reverse order, so the window goes before the prompter and the
    // folder it may still use. page points into the window and is valid only as long as w.
    TempProgramFolder pf;
    ScriptedPrompter prompts;
    std::unique_ptr<MobileService> w;
    ResultLayoutDlgCombine* page = nullptr;
};

} // namespace

TEST_F(CombineWindow, ThePageStandsInItsTabWithTheCountryList) {
    EXPECT_EQ(Access(*w).mainTab().widget(int(MainTabSlot::Combine)), page);
    EXPECT_EQ(Access(*w).mainTab().tabText(int(MainTabSlot::Combine)), "Combine results");
    EXPECT_EQ(page->statusLabel.text(), "Combine results to construct answer");
    EXPECT_EQ(page->statusLabel.font().pixelSize(), 22);
    EXPECT_EQ(page->statusLabel.palette().color(QPalette::WindowText), QColor(94, 33, 41));
    // h11 holds the country list's codes, in its order.
    QFile list(Access(*w).settings().countriesFile);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QStringList codes = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(codes.size(), 58);
    ASSERT_EQ(page->h11.count(), 58);
    for (int i = 0; i < 58; ++i)
        EXPECT_EQ(page->h11.itemText(i), codes[i]);
    EXPECT_EQ(prompts.Count(), 0);
}

// The cases run in order on one window, each starting from what the one before left. Flags and
// rows are checked apart because they can differ: at the start the tables hold 7, 4 and 3 rows
// while no flag is set.
TEST_F(CombineWindow, FlagsShownAndClearedByTheClearHooks) {
    FillResults();
    struct Case {
        const char* what;
        std::function<void()> act;
        bool p2p, line, cbr;
        int p2pRows, lineRows, cbrRows;
    } cases[] = {
        {"start", [] {}, false, false, false, 7, 4, 3},
        {"runs ended", [&] { SetFlags(true, true, true); }, true, true, true, 7, 4, 3},
        {"CBR cleared", [&] { Access(*w).CbrPage()->BtnClearTable.click(); }, true, true, false, 7, 4, 0},
        {"Line cleared", [&] { Access(*w).ClearLineResults(); }, true, false, false, 7, 0, 0},
        {"P2P only again", [&] { SetFlags(true, false, false); }, true, false, false, 7, 0, 0},
        {"all cleared", [&] { Access(*w).ClearAllResults(); }, false, false, false, 0, 0, 0},
    };
    // Clearing through the button or the window's hook must drop both the rows and the flag of
    // that kind and leave the others: after CBR is cleared, P2P and Line still show + with 7 and 4
    // rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        const std::tuple<const QLabel&, const QCheckBox&, bool> shown[] = {
            {page->ImgP2pResultsExists, page->ChBAddP2p, c.p2p},
            {page->ImgLineResultsExists, page->ChBAddLine, c.line},
            {page->ImgCbrResultsExists, page->ChBAddCrb, c.cbr}};
        for (const auto& [image, option, has] : shown) {
            EXPECT_EQ(image.text(), has ? "+" : "-");
            EXPECT_EQ(option.isChecked(), has);
        }
        EXPECT_EQ(Access(*w).P2pPage()->model.rowCount(), c.p2pRows);
        EXPECT_EQ(Access(*w).LinePage()->model.rowCount(), c.lineRows);
        EXPECT_EQ(Access(*w).CbrPage()->model.rowCount(), c.cbrRows);
    }
    EXPECT_EQ(prompts.Count(), 0);
}

// Goes through the outcomes of the Update button in turn: no results, all three kinds, one kind
// left out, and no working file. The prompt count is carried through, so a count that stays the
// same shows that a press reported nothing.
TEST_F(CombineWindow, UpdateMarksStationsFromTheComputedRowsOfAllThreeTables) {
    // Before any run: the file is read, but there is nothing to combine.
    page->BtnUpdate.click();
    ASSERT_EQ(prompts.Count(), 1);
    EXPECT_EQ(prompts.records[0].kind, PromptKind::Error);
    EXPECT_EQ(prompts.records[0].title, "Error");
    EXPECT_EQ(prompts.records[0].text, "No calculations were made");
    EXPECT_EQ(prompts.records[0].buttons, QStringList{"Ok"});
    EXPECT_EQ(page->Table.rowCount(), 0);
    ASSERT_EQ(Access(*w).stationFile().stations.size(), 6);
    // Trimmed because a field read from the text form may carry padding; the remarks made by
    // combining are compared untrimmed further down.
    EXPECT_EQ(Access(*w).stationFile().stations[0].f13Z.trimmed(), "old remark");

    FillResults();
    SetFlags(true, true, true);
    // A margin marks a station only when it is below the limit: with 3 set here, ALPHA's -0.5
    // marks and BETA's 3.00 does not.
    page->ExceedP2p.setValue(3);
    page->ExceedCbr.setValue(-7); // -7 itself does not mark
    page->text13YJam.setCurrentText("H");
    page->BtnUpdate.click();
    EXPECT_EQ(prompts.Count(), 1);

    // Its parts are 22, 23 and 22 characters long, 67 in all, which is more than the 50 that the
    // text form of the file keeps.
    const QString longRemark = "P2P=-12345.6789012345;Line=-12345.6789012345;Cbr=-12345.6789012345;";
    struct Want {
        const char* name;
        const char* letter;
        QString remark;
    } want[] = {
        {"ALPHA", "H", "P2P=-0.5;Line=-1.1;"},
        {"BETA", "C", ""},  // P2P margin equal to its limit; its CBR row failed
        {"GAMMA", "C", ""}, // only a failed P2P call
        {"ALPHA", "C", ""}, // only the first record of a name
        {"DELTA", "H", longRemark},
        {"EPSILON", "C", ""}, // "10 No error" is code 10
    };
    ASSERT_EQ(Access(*w).stationFile().stations.size(), 6);
    ASSERT_EQ(page->Table.rowCount(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Access(*w).stationFile().stations[i].f4A.trimmed(), want[i].name);
        EXPECT_EQ(Access(*w).stationFile().stations[i].f13Y, want[i].letter);
        EXPECT_EQ(Access(*w).stationFile().stations[i].f13Z, want[i].remark);
    }
    EXPECT_EQ(Shown(0), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(Shown(3)[4], want[4].remark); // whole in memory and in the tab
    EXPECT_EQ(Shown(4), QStringList({"H", "C", "C", "C", "H", "C"}));
    EXPECT_EQ(Shown(27), Shown(4));
    EXPECT_EQ(page->h03.currentText(), "A");
    // The working file has KEN in H04 and TZA in H11; the answer shows them the other way round,
    // and h09 counts the six records, as the file left H09 unset.
    EXPECT_EQ(page->h04.text(), "TZA");
    EXPECT_EQ(page->h11.currentText(), "KEN");
    EXPECT_EQ(page->h09.text(), "6");
    const QDate today = QDate::currentDate();
    EXPECT_EQ(page->h10.Value(), (Date{today.year(), today.month(), today.day()}));

    // Each press reads the file again; a kind whose option is unticked is left out.
    page->ChBAddP2p.setChecked(false);
    page->BtnUpdate.click();
    // ALPHA's P2P part is gone rather than left from the previous press, because the records come
    // fresh from the file; the Line margin alone still marks it with H.
    EXPECT_EQ(Access(*w).stationFile().stations[0].f13Z, "Line=-1.1;");
    EXPECT_EQ(Access(*w).stationFile().stations[0].f13Y, "H");
    EXPECT_EQ(prompts.Count(), 1);

    // The Combine table empties; the answer in memory stays.
    page->BtnClearTable.click();
    EXPECT_EQ(page->Table.rowCount(), 0);
    EXPECT_EQ(page->Table.columnCount(), 29);
    EXPECT_EQ(Access(*w).stationFile().stations[0].f13Z, "Line=-1.1;");

    // Without the working file: the message, and the answer in memory stays as it was.
    page->BtnUpdate.click();
    // The table is filled again first, so that the zero rows after the failed press come from that
    // press and not from the clearing above.
    ASSERT_EQ(page->Table.rowCount(), 6);
    ASSERT_TRUE(QFile::remove(pf.file("Stations/TestList/stations.txt")));
    page->BtnUpdate.click();
    ASSERT_EQ(prompts.Count(), 2);
    EXPECT_EQ(prompts.records[1].kind, PromptKind::Error);
    EXPECT_EQ(prompts.records[1].title, "Error");
    EXPECT_EQ(prompts.records[1].text, "No stations available");
    EXPECT_EQ(page->Table.rowCount(), 0);
    ASSERT_EQ(Access(*w).stationFile().stations.size(), 6);
    EXPECT_EQ(Access(*w).stationFile().stations[0].f13Z, "Line=-1.1;");
}

TEST_F(CombineWindow, AnswerSavedInEachFormReadsBack) {
    CombineAll();
    ASSERT_EQ(prompts.Count(), 0);
    StationFile answer = Access(*w).stationFile();
    // DELTA's remark has to be longer than 50 characters, or the shortening in the text form would
    // go untested.
    ASSERT_GT(answer.stations[4].f13Z.size(), 50);
    // What the user typed into the form is what is saved: two header fields and one remark.
    page->h05.setText("ops@example.org");
    page->h08.setText("N. Typed");
    ASSERT_EQ(page->Table.horizontalHeaderItem(3)->text(), "13Z remarks");
    page->Table.item(1, 3)->setText("typed remark");
    answer.stations[1].f13Z = "typed remark";

    const QString txt = "Station Txt format (*.txt)", json = "Station JSON format (*.json)";
    // The first three rows pair an extension with the filter of another type, so a save that went
    // by the filter would write the wrong form. A remark limit of 1000 is well beyond the remarks
    // made here and so means that they are kept whole.
    struct Form {
        const char* name;    // as typed
        QString filter;      // the type chosen in the dialog
        const char* written; // the file written
        std::function<Result(const QString&, StationFile&)> load;
        int remarkBytes; // what of 13Z the form keeps
    } forms[] = {
        {"answer.txt", json, "answer.txt", LoadStationFile, 50}, // the extension decides
        {"answer.JSON", txt, "answer.JSON", LoadStationFileJson, 1000},
        {"answer.Xlsx", txt, "answer.Xlsx", LoadStationFileXlsx, 1000},
        {"typed", json, "typed.json", LoadStationFileJson, 1000}, // no extension: the chosen type's
        {"plain", txt, "plain.txt", LoadStationFile, 50},
    };
    const QString answerFilters =
        "Station Txt format (*.txt);;Station JSON format (*.json);;Station Excel (*.xlsx)";
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        ScriptedFileChooser chooser;
        const QString path = pf.file(QStringLiteral("out/") + form.written);
        chooser.Answer(pf.file(QStringLiteral("out/") + form.name), form.filter);
        // Copied before the press, because the save itself changes the folder: the first pass
        // starts from the initial setting, the later ones from out.
        const QString startedIn = Access(*w).settings().stationFolder;
        QDir().mkpath(pf.file("out"));
        page->BtnSaveToFile.click();
        ASSERT_EQ(chooser.requests.size(), 1);
        EXPECT_EQ(chooser.requests[0].kind, ChooseKind::SaveFile);
        EXPECT_EQ(chooser.requests[0].filters, answerFilters);
        EXPECT_EQ(chooser.requests[0].start, startedIn);
        // The usual types come back, and the folder is kept in settings.ini.
        EXPECT_EQ(Access(*w).saveStationSel().types, Access(*w).settings().saveTypes);
        EXPECT_EQ(Access(*w).settings().stationFolder, pf.file("out"));
        // Reading the file itself shows that the folder was written to disk at once, not just kept
        // in memory; the line break after it makes sure the value was matched to its end.
        EXPECT_TRUE(pf.read("settings.ini").contains(pf.file("out").toUtf8() + "\r\n"));

        StationFile back;
        const Result r = form.load(path, back);
        ASSERT_TRUE(r) << r.Reason().toStdString();
        ASSERT_EQ(back.stations.size(), answer.stations.size());
        for (int i = 0; i < answer.stations.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(back.stations[i].f4A.trimmed(), answer.stations[i].f4A.trimmed());
            EXPECT_EQ(back.stations[i].f13Y.trimmed(), answer.stations[i].f13Y);
            EXPECT_EQ(back.stations[i].f13Z.trimmed(), answer.stations[i].f13Z.left(form.remarkBytes));
            EXPECT_EQ(back.stations[i].f1A.trimmed(), "455.5M");
        }
        // The header written is the one shown: the countries exchanged, the typed fields.
        EXPECT_EQ(back.header.H04.trimmed(), "TZA");
        EXPECT_EQ(back.header.H11.trimmed(), "KEN");
        EXPECT_EQ(back.header.H02.trimmed(), "request");
        EXPECT_EQ(back.header.H03.trimmed(), "A");
        EXPECT_EQ(back.header.H05.trimmed(), "ops@example.org");
        EXPECT_EQ(back.header.H08.trimmed(), "N. Typed");
        EXPECT_EQ(back.header.H09.trimmed(), "6");
        EXPECT_EQ(back.header.H10.trimmed(), QDate::currentDate().toString("ddMMyyyy").toUtf8());
    }
    EXPECT_EQ(prompts.Count(), 0);

    // A cancelled chooser writes nothing and keeps settings.ini; a failed write is shown.
    const QByteArray ini = pf.read("settings.ini");
    {
        ScriptedFileChooser chooser;
        chooser.Cancel();
        page->BtnSaveToFile.click();
        EXPECT_EQ(pf.read("settings.ini"), ini);
        EXPECT_EQ(Access(*w).saveStationSel().types, Access(*w).settings().saveTypes);
    }
    {
        ScriptedFileChooser chooser;
        // blocker is a plain file, so nothing can be created below it and the open fails whatever
        // rights the account has.
        const QString blocked = pf.write("blocker", "x") + "/answer.json";
        chooser.Answer(blocked);
        page->BtnSaveToFile.click();
        ASSERT_EQ(prompts.Count(), 1);
        EXPECT_TRUE(prompts.LastText().startsWith("Error cant open file to write: " + blocked))
            << prompts.LastText().toStdString();
    }
    // A folder that cannot be written to: every form names the file, with the error icon.
    QDir().mkpath(pf.file("locked"));
    // Kept to the end because the skip below leaves the test: where the folder cannot be locked,
    // the checks above have still run.
    StationLockedFolder locked(pf.file("locked"));
    if (!locked.locked())
        GTEST_SKIP() << "the folder could not be made read-only";
    for (const char* name : {"answer.txt", "answer.json", "answer.xlsx"}) {
        SCOPED_TRACE(name);
        prompts.Clear();
        ScriptedFileChooser chooser;
        const QString path = pf.file("locked/") + name;
        chooser.Answer(path);
        page->BtnSaveToFile.click();
        ASSERT_EQ(prompts.Count(), 1);
        EXPECT_TRUE(prompts.LastText().contains(path)) << prompts.LastText().toStdString();
        EXPECT_EQ(prompts.records.last().kind, PromptKind::Error);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

namespace {
// Saves the answer through the window as `name` (in the test folder's "out") and returns the path.
QString SaveAs(ResultLayoutDlgCombine& page, const TempFolder& pf, const QString& name) {
    QDir().mkpath(pf.file("out"));
    ScriptedFileChooser chooser;
    const QString path = pf.file("out/" + name);
    chooser.Answer(path);
    page.BtnSaveToFile.click();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a QString.
    EXPECT_EQ(chooser.requests.size(), 1);
    return path;
}

using Loader = std::function<Result(const QString&, StationFile&)>;
const std::pair<const char*, Loader> kForms[] = {
    {"txt", LoadStationFile}, {"json", LoadStationFileJson}, {"xlsx", LoadStationFileXlsx}};

// The header fields as the form shows them, H01 to H14.
QStringList HeaderTexts(const ResultLayoutDlgCombine& p) {
    return {p.h01.text(),        p.h02.text(), p.h03.currentText(), p.h04.text(), p.h05.text(),
            p.h06.text(),        p.h07.text(), p.h08.text(),        p.h09.text(), p.h10.text(),
            p.h11.currentText(), p.h12.text(), p.h13.text(),        p.h14.text()};
}
} // namespace

TEST_F(CombineWindow, SaveBeforeAnyCombineWritesTheEmptyFileOfStartUp) {
    // The form shows the empty header: no contents code, no country chosen from the full list.
    EXPECT_EQ(HeaderTexts(*page), QStringList(14, QString()));
    EXPECT_EQ(page->h03.currentIndex(), -1);
    EXPECT_EQ(page->h11.currentIndex(), -1);
    EXPECT_EQ(page->h11.count(), 58);
    EXPECT_EQ(page->ShownHeader(), StationFileHeader{});

    StationFile empty;
    ASSERT_TRUE(SaveStationFile(pf.file("empty.txt"), empty));
    const QByteArray emptyBytes = pf.read("empty.txt");
    // An empty station file is its header alone, 219 spaces in the text form; checking that first
    // keeps the later comparison from passing on two files that are both wrong.
    ASSERT_EQ(emptyBytes, QByteArray(219, ' '));
    for (const auto& [ext, load] : kForms) {
        SCOPED_TRACE(ext);
        const QString path = SaveAs(*page, pf, QStringLiteral("start.") + ext);
        StationFile back;
        // Puts a record in first, so that an empty list afterwards proves the loader replaces what
        // the object held.
        back.stations.append(StationRecord{});
        ASSERT_TRUE(load(path, back));
        EXPECT_TRUE(back.stations.isEmpty());
        for (const QByteArray& field :
             {back.header.H01, back.header.H03, back.header.H09, back.header.H10, back.header.H11})
            EXPECT_EQ(field.trimmed(), "");
    }
    EXPECT_EQ(pf.read("out/start.txt"), emptyBytes);
    EXPECT_EQ(prompts.Count(), 0);
}

TEST_F(CombineWindow, SettingsThatCannotBeWrittenAfterTheAnswerIsSavedAreSaidOnce) {
    const QString ini = pf.file("settings.ini");
    ASSERT_TRUE(QFile::remove(ini));
    // A folder standing where settings.ini should be makes writing the settings fail, while the
    // answer itself can still be written to out.
    ASSERT_TRUE(QDir().mkdir(ini));
    const QString first = SaveAs(*page, pf, "first.txt");
    ASSERT_EQ(prompts.Count(), 1);
    EXPECT_EQ(prompts.records[0].kind, PromptKind::Error);
    EXPECT_EQ(prompts.LastText(), "The settings could not be saved to \"" + ini + "\":\nIs a directory");
    const QString second = SaveAs(*page, pf, "second.txt");
    EXPECT_EQ(prompts.Count(), 1);
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_TRUE(QFileInfo(second).isFile());
    EXPECT_EQ(Access(*w).settings().stationFolder, pf.file("out"));
}

// When there is nothing to combine, the form must drop the earlier answer and show the file just
// read, unchanged: the countries are not exchanged and contents code N stays.
TEST_F(CombineWindow, AfterNoCalculationsTheFormShowsTheFileItSaves) {
    // An answer first, so the form holds another file's header.
    CombineAll();
    ASSERT_EQ(page->h03.currentText(), "A");
    ASSERT_EQ(page->h04.text(), "TZA");

    // A new working file, read with no results to combine.
    StationFile request;
    request.header.H01 = "03";
    request.header.H02 = "second request";
    request.header.H03 = "N";
    request.header.H04 = "UGA";
    request.header.H05 = "desk@example.org";
    request.header.H09 = "000002";
    request.header.H10 = "01022025";
    request.header.H11 = "KEN";
    request.header.H12 = "000777";
    request.header.H13 = "2.1";
    for (const char* name : {"ZETA", "ETA"}) {
        StationRecord s;
        s.f4A = name;
        s.f13Y = "B";
        s.f13Z = "as filed";
        request.stations.append(s);
    }
    const QString working = pf.file("Stations/TestList/stations.txt");
    ASSERT_TRUE(SaveStationFile(working, request));
    const QByteArray workingBytes = pf.read("Stations/TestList/stations.txt");
    // Resets the flags left by CombineAll; otherwise the press would combine the new file instead
    // of reporting that there are no results.
    Access(*w).ClearAllResults();
    page->BtnUpdate.click();
    ASSERT_EQ(prompts.Count(), 1);
    EXPECT_EQ(prompts.LastText(), "No calculations were made");
    EXPECT_EQ(page->Table.rowCount(), 0);

    // H10 is stored as 01022025 and shown with separators; H09 stays 000002 instead of becoming
    // the record count as it does in a combined answer.
    EXPECT_EQ(HeaderTexts(*page), QStringList({"03", "second request", "N", "UGA", "desk@example.org", "", "",
                                               "", "000002", "01/02/2025", "KEN", "000777", "2.1", ""}));
    // Saved, it is the working file as read: byte for byte in the text form, field for field in
    // the others.
    for (const auto& [ext, load] : kForms) {
        SCOPED_TRACE(ext);
        const QString path = SaveAs(*page, pf, QStringLiteral("read.") + ext);
        StationFile back;
        ASSERT_TRUE(load(path, back));
        // The workbook keeps leading zeros and decimals as written.
        const std::pair<QByteArray, QByteArray> numbers[] = {{back.header.H01, "03"},
                                                             {back.header.H09, "000002"},
                                                             {back.header.H12, "000777"},
                                                             {back.header.H13, "2.1"}};
        for (const auto& [read, want] : numbers)
            EXPECT_EQ(read.trimmed(), want);
        EXPECT_EQ(back.header.H02.trimmed(), "second request");
        EXPECT_EQ(back.header.H05.trimmed(), "desk@example.org");
        EXPECT_EQ(back.header.H03.trimmed(), "N");
        EXPECT_EQ(back.header.H04.trimmed(), "UGA");
        EXPECT_EQ(back.header.H10.trimmed(), "01022025");
        EXPECT_EQ(back.header.H11.trimmed(), "KEN");
        ASSERT_EQ(back.stations.size(), 2);
        EXPECT_EQ(back.stations[1].f13Z.trimmed(), "as filed");
        EXPECT_EQ(back.stations[1].f13Y, "B");
    }
    // Compares whole files, so padding and field widths count too, which the trimmed checks above
    // leave out.
    EXPECT_EQ(pf.read("out/read.txt"), workingBytes);
    EXPECT_EQ(prompts.Count(), 1);
}

// What was typed into the header comes back from the workbook as from the text form: a leading
// "+", leading zeros, an exponent and the decimals included.
TEST_F(CombineWindow, TypedHeaderReadsBackFromTheWorkbookAsFromTheTextForm) {
    CombineAll();
    ASSERT_EQ(prompts.Count(), 0);
    using H = StationFileHeader;
    struct Typing {
        QLineEdit* field;
        QByteArray H::*member;
        const char* typed;
    };
    // Several of these texts would change if the workbook held them as numbers: 002 would read
    // back as 2, 1e3 as 1000 and 1.250 as 1.25. Fields not typed in a round keep what the round
    // before left.
    const std::vector<std::vector<Typing>> rounds = {
        {{&page->h01, &H::H01, "07"},
         {&page->h06, &H::H06, "+254700111"},
         {&page->h07, &H::H07, "+254700222"},
         {&page->h13, &H::H13, "002"},
         {&page->h12, &H::H12, "12"}},
        {{&page->h13, &H::H13, "1e3"},
         {&page->h14, &H::H14, "1.250"},
         {&page->h06, &H::H06, "2e-3"},
         {&page->h07, &H::H07, "1.5"},
         {&page->h08, &H::H08, "5."}},
        {{&page->h13, &H::H13, "1e2"},
         {&page->h14, &H::H14, "0.002"},
         {&page->h06, &H::H06, "123456"},
         {&page->h07, &H::H07, "-3"},
         {&page->h08, &H::H08, "0"}},
    };
    for (const std::vector<Typing>& typing : rounds) {
        for (const Typing& t : typing) {
            t.field->clear();
            // Key presses go through the field's own input limits, some of which setText would
            // bypass; the check after them makes sure no character was refused.
            QTest::keyClicks(t.field, t.typed);
            ASSERT_EQ(t.field->text(), QString::fromUtf8(t.typed));
        }
        StationFile txt, xlsx;
        ASSERT_TRUE(LoadStationFile(SaveAs(*page, pf, "typed.txt"), txt));
        ASSERT_TRUE(LoadStationFileXlsx(SaveAs(*page, pf, "typed.xlsx"), xlsx));
        for (const Typing& t : typing) {
            EXPECT_EQ((txt.header.*t.member).trimmed(), t.typed);
            EXPECT_EQ((xlsx.header.*t.member).trimmed(), t.typed);
        }
        for (const StationHeaderFieldDef& f : StationHeaderFields())
            EXPECT_EQ((xlsx.header.*f.member).trimmed(), (txt.header.*f.member).trimmed()) << f.code;
        EXPECT_EQ(xlsx.stations.size(), txt.stations.size());
    }
    EXPECT_EQ(prompts.Count(), 0);
}

// Types what the fields partly refuse and checks that the file gets what the field kept: ab12cd
// leaves 12, and v2x9 is cut to the three characters v2x.
TEST_F(CombineWindow, TypedHeaderFieldsAreSavedInTheFileForm) {
    CombineAll();
    ASSERT_EQ(prompts.Count(), 0);
    struct Typing {
        QLineEdit* field;
        const char* typed;
    } typing[] = {{&page->h01, "xy"}, {&page->h12, "ab12cd"}, {&page->h13, "v2x9"}};
    for (const Typing& t : typing) {
        t.field->clear();
        QTest::keyClicks(t.field, t.typed);
    }
    QTest::keyClicks(&page->h09, "9");
    // The calendar is looked up only after it is dropped down, and its clicked signal is emitted
    // by hand in place of a mouse click.
    page->h10.DropCalendar();
    auto* calendar = page->h10.findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    emit calendar->clicked(QDate(2027, 3, 5));
    EXPECT_EQ(page->h10.text(), "05/03/2027");

    for (const auto& [ext, load] : kForms) {
        SCOPED_TRACE(ext);
        StationFile back;
        ASSERT_TRUE(load(SaveAs(*page, pf, QStringLiteral("typed.") + ext), back));
        EXPECT_EQ(back.header.H01.trimmed(), "");
        EXPECT_EQ(back.header.H12.trimmed(), "12");
        EXPECT_EQ(back.header.H13.trimmed(), "v2x");
        EXPECT_EQ(back.header.H09.trimmed(), "6"); // read-only: the count stays
        EXPECT_EQ(back.header.H10.trimmed(), "05032027");
    }
    EXPECT_EQ(prompts.Count(), 0);

    // A typed text that is no date is named, and nothing is asked or written.
    page->h10.setText("31/02/2026");
    ScriptedFileChooser chooser;
    // An answer is scripted all the same, so that a save which went ahead would leave the file and
    // be noticed; the empty request list shows that the date is checked before the chooser opens.
    chooser.Answer(pf.file("out/bad.txt"));
    page->BtnSaveToFile.click();
    EXPECT_TRUE(chooser.requests.isEmpty());
    ASSERT_EQ(prompts.Count(), 1);
    EXPECT_EQ(prompts.records[0].kind, PromptKind::Exclamation);
    EXPECT_EQ(prompts.LastText(), "Invalid date !");
    EXPECT_FALSE(QFileInfo::exists(pf.file("out/bad.txt")));
}
