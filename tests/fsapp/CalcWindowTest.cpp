// The calculation window as a user drives it: from the start window through the single-entry and
// list-to-list runs with the real library over terrain tiles written here, to the result window,
// reports, exports, validation, map and the state kept between program runs.
#include "base/Program.h"
#include "base/XlsxReader.h"
#include "fsapp/CalcParamDlg.h"
#include "fsapp/FormCalcHCM.h"
#include "fsapp/FormEditHCM.h"
#include "fsapp/FormHTrigCalc.h"
#include "fsapp/FormStart.h"
#include "fsapp/OpenHcmDlg.h"
#include "fscalc/EngineDll.h"
#include "fscalc/ResultXlsx.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/CodeLists.h"
#include "fsmodel/HcmPack.h"
#include "fsmodel/IniCfg.h"
#include "fsviews/CoEditPanel.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/EntryPages.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridCpXp.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackFiles.h"
#include "fsviews/Selectors.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"
#include "tests/support/FieldTyping.h"
#include "tests/support/TestSeams.h"
#include "uikit/ModalRun.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace fsmodel;
using namespace fscalc;
using namespace fsviews;

// GoogleTest finds this overload through QString's own global namespace, which is why it stands
// outside the anonymous one. A failed comparison then prints readable quoted text.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The demo files are read or copied from here; what a test changes or writes goes to a temporary
// folder.
const QString kData = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/");
constexpr std::int16_t kGround = 120;

// The texts of one grid row, by column id.
QString Cell(const QTableView& grid, int row, const QString& id) {
    // The column is looked up by the id in its header, so the checks do not depend on column order
    // or on the visible titles.
    const QAbstractItemModel* model = grid.model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, kColumnIdRole).toString() == id)
            return model->index(row, c).data().toString();
    // The empty text returned next would equal the "" some tests expect, so a missing column is
    // reported as a failure of its own.
    ADD_FAILURE() << "no column " << id.toStdString();
    return {};
}

// The workbook's active sheet, cell by cell.
void ExpectSheet(const QString& path, const std::vector<std::vector<QString>>& rows) {
    // An ASSERT here leaves this helper and not the calling test, which carries on with its next
    // step.
    base::XlsxSheet sheet;
    const base::Result read = base::ReadXlsxActiveSheet(path, sheet);
    ASSERT_TRUE(read) << read.Reason().toStdString();
    // The row count must match exactly. Columns are compared as far as the expected row goes, so
    // extra cells to its right would go unnoticed.
    ASSERT_EQ(sheet.RowCount(), int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
            EXPECT_EQ(sheet.DisplayText(r, c), rows[size_t(r)][size_t(c)]) << "row " << r << " column " << c;
}

// Runs the window against a program folder, ini folder and work folder made for the single test,
// with the terrain tiles shared by the suite. The configuration and the engine library belong to
// the whole process, so SetUp saves and redirects them and TearDown puts them back.
class CalcWindowTest : public ::testing::Test {
protected:
    // Tiles are written once for a suite because the tests just read them. ListRunTest inherits
    // this pair of functions, so its suite makes and deletes a set of its own through the same
    // pointer.
    static void SetUpTestSuite() {
        tiles = new TempFolder;
        // The demo stations stand between 37 and 40 E, 3 and 6 S.
        ASSERT_TRUE(WriteFlatProfileTiles(tiles->path(), 36, 40, -7, -2, kGround));
    }
    static void TearDownTestSuite() {
        delete tiles;
        tiles = nullptr;
    }

    void SetUp() override {
        // Read before the folder is redirected: the library is copied from the old one, and
        // TearDown needs it to go back.
        oldProgram_ = base::ProgramFolder();
        // The library is loaded from the program's folder: a copy of it sits in the test's.
        ASSERT_TRUE(QFile::copy(oldProgram_ + "/ombrelfs.so", program.file("ombrelfs.so")));
        base::SetProgramFolder(program.path());
        // Drops a library still held from an earlier test, so this one begins with the copy in its
        // own folder.
        GetEngineDll().Free();
        oldCfg_ = GetAppCFG().paths;
        oldCalc_ = GetAppCFG().calc;
        GetAppCFG().paths.topo_path = tiles->file("TOPO");
        GetAppCFG().paths.morpho_path = tiles->file("MORPHO");
        // With no remembered folders or files, the paths of a run come from the scripted chooser
        // or from what the test sets itself.
        GetAppCFG().paths.calc_test_dir.clear();
        GetAppCFG().paths.calc_ref_dir.clear();
        GetAppCFG().calc.fPackTest.clear();
        GetAppCFG().calc.fPackRef.clear();
    }
    void TearDown() override {
        // Released before the fixture's members go, since the library was loaded from a temporary
        // folder that is deleted with them.
        GetEngineDll().Free();
        GetAppCFG().paths = oldCfg_;
        GetAppCFG().calc = oldCalc_;
        base::SetProgramFolder(oldProgram_);
    }

    // After one case of a table: the scripted steps it did not use dropped, the library back in
    // the program's folder when the case took it away, the terrain folder back, the library released.
    void EndCase(bool libraryRemoved) {
        // A case may stop before the dialogs it queued steps for. The empty dialog's modal run
        // uses up what is left, so that the next case's first dialog does not get an old step, and
        // the cancel queued last closes it.
        runner.PressCancel();
        QDialog none;
        uikit::RunModal(none);
        if (libraryRemoved) {
            ASSERT_TRUE(QFile::copy(oldProgram_ + "/ombrelfs.so", program.file("ombrelfs.so")));
        }
        GetAppCFG().paths.topo_path = tiles->file("TOPO");
        GetEngineDll().Free();
    }

    QString Copy(const QString& name) {
        const QString to = work.file(name);
        // QFile::copy does not overwrite, so a name can be copied just once per test. EXPECT is
        // used because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(QFile::copy(kData + name, to)) << name.toStdString();
        return to;
    }

    static TempFolder* tiles;
    // The ini files are opened by bare name: each test has its own.
    TempCurrentFolder cwd;
    TempFolder program;
    TempFolder work;
    ScriptedPrompter prompter;
    ScriptedFileChooser chooser;
    ScriptedModalRunner runner;
    ProgressRecorder progress;
    QString oldProgram_;
    PathCfg oldCfg_;
    CalcCfg oldCalc_;
};

TempFolder* CalcWindowTest::tiles = nullptr;

TEST_F(CalcWindowTest, StartWindowOpensTheCalculationWindow) {
    FormStart form;
    EXPECT_TRUE(form.btn_Calc.isEnabled());
    EXPECT_TRUE(form.act_CalcEntry->isEnabled());
    // click() returns after the modal run has ended, so the step has to close the window itself
    // with Exit.
    runner.ThenAs<FormCalcHCM>([](FormCalcHCM& w) {
        EXPECT_TRUE(w.btn_CalcSingle.isEnabled());
        EXPECT_TRUE(w.btn_CalcList.isEnabled());
        w.Exit();
    });
    form.btn_Calc.click();
    // The blank at the start belongs to the window title.
    EXPECT_EQ(runner.titles, QStringList{" Calculate interference between fixed service"});
}

// One window is taken through a whole session for a link and then for a chain. The order matters:
// Validate reuses the report window, so the run's own report is checked before it, and Exit comes
// last because it hides the windows and empties the loaded pack.
TEST_F(CalcWindowTest, SingleRunShowsReportsExportsValidatesAndMaps) {
    for (const QString name : {"demo_single_link.txt", "demo_single_chain.txt"}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Copy(name);
        FormCalcHCM w;
        // Both answers must be waiting before the run starts: it asks for the file first and then
        // for the parameters, and returns when it is done.
        chooser.Answer(path);
        runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) { d.ok.click(); });
        w.RunCalcSingle();
        EXPECT_EQ(prompter.Texts(), QStringList());
        ASSERT_EQ(w.singleCtrl.grid().model()->rowCount(), 1);
        EXPECT_EQ(Cell(w.singleCtrl.grid(), 0, "T_Error"), "0: There are no errors");
        EXPECT_EQ(Cell(w.singleCtrl.grid(), 0, "T_No"), "1");
        const QString td = Cell(w.singleCtrl.grid(), 0, "T_TD");
        // The text after the point must have four digits, as in "-12.3456". A value without a
        // point gives an empty section and fails too.
        EXPECT_EQ(td.section('.', 1).size(), 4) << td.toStdString();
        EXPECT_TRUE(w.resWnd.shown);
        // The first letter is the Cyrillic capital U+0421, which looks like a Latin C; a title
        // typed with the Latin letter would not match.
        EXPECT_EQ(w.resWnd.windowTitle(), "\u0421alculation result: " + QFileInfo(path).completeBaseName());
        EXPECT_TRUE(w.resWnd.reportPage.isAncestorOf(&w.singleCtrl.grid()));

        w.singleCtrl.WhenReport();
        EXPECT_TRUE(w.reportWnd.flag);
        EXPECT_EQ(w.reportWnd.windowTitle(), "Detailed calculation report");
        EXPECT_EQ(w.reportWnd.reportName, QFileInfo(path).fileName());
        EXPECT_EQ(w.reportWnd.de_Report.toPlainText(), w.singleRow.report);
        EXPECT_FALSE(w.singleRow.report.isEmpty());

        // The chosen name has no suffix; the export adds ".xlsx", so the sheet is read back from
        // the longer name.
        const QString book = work.file("single");
        chooser.Answer(book);
        w.singleCtrl.WhenExport();
        std::vector<QString> keys, values;
        // The expected cells come from the row itself, so this checks that the workbook holds what
        // the row says. The count of 16 guards the number of columns separately.
        w.singleRow.XlsxHeader(keys);
        w.singleRow.XlsxValues(values);
        ASSERT_EQ(keys.size(), 16u);
        ExpectSheet(book + ".xlsx", {keys, values});

        w.Validate();
        EXPECT_EQ(w.reportWnd.windowTitle(), "VOR FS file validation results");
        EXPECT_TRUE(w.reportWnd.de_Report.toPlainText().startsWith(w.testView.pack.fileName + ":\n"));

        w.ShowMap();
        EXPECT_TRUE(w.mapWnd.shown);
        EXPECT_EQ(w.mapWnd.panel.stations.size(), w.testView.pack.GetCount());
        EXPECT_EQ(w.mapWnd.panel.nodeTargets.size(), size_t(w.testView.pack.GetCount()));
        w.Exit();
        EXPECT_FALSE(w.mapWnd.shown);
        EXPECT_FALSE(w.resWnd.shown);
        EXPECT_FALSE(w.reportWnd.flag);
        EXPECT_EQ(w.testView.pack.GetCount(), 0);
    }
}

} // namespace

namespace {

QString Today() {
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// `number` counts from 0, while the messages to the user count from 1: "Entry 2" is GetEntry(1).
QString Value(const HcmPack& pack, int number, const char* code) {
    return pack.GetEntry(number).GetFld(QString::fromLatin1(code)).GetText();
}

class ListRunTest : public CalcWindowTest {
protected:
    void SetUp() override {
        // Has to come first: the base clears fPackTest and fPackRef, and would wipe the two files
        // set below.
        CalcWindowTest::SetUp();
        // The 13Y list as the program loads it: codes only.
        CodeLists::Add(CodeList("13Y", QStringList{"C", "G", "Z"}));
        test = Copy("demo_links.txt");
        ref = Copy("demo_reference.txt");
        GetAppCFG().calc.fPackTest = test;
        GetAppCFG().calc.fPackRef = ref;
    }
    // The pair dialog and the parameters confirmed as they come.
    void Run(FormCalcHCM& w) {
        // Queued in the order the run opens them: the pair dialog, which takes its files from the
        // configuration, and then the parameters.
        runner.ThenAs<OpenHcmDlg>([](OpenHcmDlg& d) { d.ok.click(); });
        runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) { d.ok.click(); });
        w.RunCalcList();
    }
    QString test, ref;
};

// Follows one list run through its results: progress titles, grid rows, the marked answer, an
// edited remark saved as JSON, a row's report and the workbook. The later parts use the rows and
// the answer of that same run, so a change early in the test affects what follows.
TEST_F(ListRunTest, RowsAnswerReportAndExport) {
    FormCalcHCM w;
    Run(w);
    EXPECT_EQ(prompter.Texts(), QStringList());
    // Both configured files exist, so no selector comes up; WaysOut has the cases where one does.
    EXPECT_EQ(chooser.requests.size(), 0);
    QStringList titles;
    // The files' own progress windows (shown only for large files) aside.
    for (const auto& p : progress.made)
        if (p->titles.value(0).endsWith("calculation ..."))
            titles << p->titles.value(0);
    // The run makes three passes in this order, each with a progress window of its own.
    EXPECT_EQ(titles, (QStringList{"Passive calculation ...", "TX calculation ...", "RX calculation ..."}));
    ASSERT_FALSE(w.rows.empty());
    const QTableView& grid = w.multCtrl.grid();
    ASSERT_EQ(grid.model()->rowCount(), int(w.rows.size()));
    for (int r = 0; r < int(w.rows.size()); ++r) {
        EXPECT_EQ(Cell(grid, r, "T_No"), QString::number(r + 1));
        const CalcResultRow& row = w.rows[size_t(r)];
        // Names by row type: the Testing station's name in its own column, the other file's in its.
        bool txTest = false, repeaterTest = false, rxTest = false;
        // Turns the row's path kind and type into flags saying which stations come from the
        // Testing file. With txTest set, TX_TEST_NAME must be filled and TX_REF_NAME empty;
        // without it, the other way round.
        ASSERT_TRUE(RowSources(row.path.kind, row.path.rowType, txTest, repeaterTest, rxTest));
        EXPECT_EQ(Cell(grid, r, txTest ? "TX_TEST_NAME" : "TX_REF_NAME").isEmpty(), false);
        EXPECT_EQ(Cell(grid, r, rxTest ? "RX_TEST_NAME" : "RX_REF_NAME").isEmpty(), false);
        EXPECT_EQ(Cell(grid, r, txTest ? "TX_REF_NAME" : "TX_TEST_NAME"), "");
    }
    EXPECT_EQ(w.resWnd.windowTitle(), "\u0421alculation result: demo_links <<=>> demo_reference");
    EXPECT_TRUE(w.resWnd.reportPage.isAncestorOf(&w.multCtrl.grid()));

    // The answer: the test file again, marked.
    const HcmPack& answer = w.resWnd.coEdit.pack;
    ASSERT_EQ(answer.GetCount(), 8);
    EXPECT_EQ(answer.header.GetFld("H03").GetText(), "A");
    // The marks are collected so that the checks after the loop can require each of G, Z and C at
    // least once. Without them the remark patterns could pass without having met a marked entry.
    QStringList marks;
    for (int n = 0; n < answer.GetCount(); ++n) {
        marks << Value(answer, n, "13Y");
        EXPECT_EQ(Value(answer, n, "2Z"), Today());
        const QString remark = Value(answer, n, "13Z");
        // The patterns are anchored at both ends and ask for one decimal, as in "Max TD = -3.4,
        // dB", where the grid shows four.
        if (marks.last() == "G") {
            EXPECT_TRUE(remark.contains(
                QRegularExpression("^Interference from recognized Tx\\. Max TD = -?\\d+\\.\\d, dB$")))
                << remark.toStdString();
        }
        if (marks.last() == "Z") {
            EXPECT_TRUE(remark.contains(
                QRegularExpression("^Interference to protected Rx\\. Max TD = -?\\d+\\.\\d, dB$")))
                << remark.toStdString();
        }
    }
    EXPECT_TRUE(marks.contains("G")) << marks.join(',').toStdString();
    EXPECT_TRUE(marks.contains("Z")) << marks.join(',').toStdString();
    EXPECT_TRUE(marks.contains("C")) << marks.join(',').toStdString();

    // One entry's remark edited, the answer saved as JSON.
    runner.ThenAs<CoEntryEditDlg>([](CoEntryEditDlg& d) {
        LayGridCNV* cnv = d.coEntry->cnv;
        Type(cnv->RowEditor(cnv->FindRow("13Z")), "Agreed after talks");
        d.accept();
    });
    QAbstractItemModel* entries = w.resWnd.coEdit.entris.table->grid->model();
    // EditEntry works on the current row of the entry table, so the first entry is made current
    // before it is called.
    w.resWnd.coEdit.entris.table->grid->setCurrentIndex(entries->index(0, 0));
    w.resWnd.coEdit.EditEntry();
    const QString saved = work.file("answer.json");
    // Index 2 is the third of the ";;"-separated filters; the file saved with it is compared with
    // a JSON one below.
    chooser.Answer(saved, HcmFileFilters().split(";;").value(2));
    w.resWnd.SaveAs();
    EXPECT_FALSE(w.resWnd.coEdit.IsModified());
    QFile golden(QStringLiteral(HCM_SOURCE_DIR "/tests/data/fsapp/demo_answer.json"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QByteArray expected = golden.readAll();
    // The answer carries the day of the run in 2Z, so the stored file has a placeholder that is
    // filled in here before the comparison.
    expected.replace("@TODAY@", Today().toUtf8());
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QString::fromUtf8(expected));

    // The report of the row numbered 3 is named by its index.
    ASSERT_GE(w.rows.size(), 3u);
    w.multCtrl.grid().setCurrentIndex(w.multCtrl.grid().model()->index(2, 0));
    w.multCtrl.WhenReport();
    EXPECT_EQ(w.reportWnd.reportName, "demo_links_2.txt");
    EXPECT_EQ(w.reportWnd.windowTitle(), "Detailed calculation report");
    EXPECT_FALSE(w.reportWnd.de_Report.toPlainText().isEmpty());

    // The rows exported and read back cell by cell.
    const QString book = work.file("rows");
    chooser.Answer(book);
    w.multCtrl.WhenExport();
    // The first line is the header and each result row adds one, so the sheet must have
    // rows.size() + 1 lines.
    std::vector<std::vector<QString>> cells(1);
    w.rows.front().XlsxHeader(cells[0]);
    EXPECT_EQ(cells[0].size(), 22u);
    for (const CalcResultRow& row : w.rows) {
        cells.emplace_back();
        row.XlsxValues(cells.back());
    }
    ExpectSheet(book + ".xlsx", cells);
    // Marks the answer as unchanged, so that closing finds no edits to ask about.
    w.resWnd.coEdit.modified = false;
    w.Exit();
}

} // namespace

namespace {

// A data file of the demo's entries with these record numbers.
QString DemoPart(const TempFolder& folder, const QString& name, const QList<int>& keep) {
    // `keep` holds indexes counted from 0. Entries are deleted from the last to the first, because
    // a deletion moves the ones behind it: keeping {1} out of 8 removes 7 down to 2 and then 0,
    // and each index still means the entry it meant at the start.
    HcmPack pack;
    EXPECT_TRUE(OpenPackFile(pack, kData + "demo_links.txt").IsOk());
    for (int n = pack.GetCount() - 1; n >= 0; --n)
        if (!keep.contains(n)) {
            EXPECT_TRUE(DeletePackEntry(pack, n));
        }
    const QString path = folder.file(name);
    EXPECT_TRUE(SavePackFile(pack, path, HcmFileType::TXT).IsOk());
    return path;
}

// A single run whose row carries a station's error shows the row and names that entry once.
TEST_F(CalcWindowTest, ASingleRunNamesTheStationThatStoppedIt) {
    HcmPack pack;
    ASSERT_TRUE(OpenPackFile(pack, kData + "demo_single_link.txt").IsOk());
    ASSERT_EQ(pack.GetCount(), 2);
    HCMFS::HcmEntry& rx = pack.GetEntry(1);
    ASSERT_EQ(rx.type, HCMFS::HcmEntity::RX);
    // The receiver gets a copolar pattern with no points. The file can still be saved and opened,
    // and the run then reports error 1211 for this station.
    rx.SetValues("9Xptcp", {"CP"});
    rx.SetValues("9Xcpsize", {"0"});
    const QString path = work.file("emptied.txt");
    ASSERT_TRUE(SavePackFile(pack, path, HcmFileType::TXT).IsOk());
    FormCalcHCM w;
    chooser.Answer(path);
    runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) { d.ok.click(); });
    w.RunCalcSingle();
    ASSERT_EQ(w.singleCtrl.grid().model()->rowCount(), 1);
    EXPECT_EQ(Cell(w.singleCtrl.grid(), 0, "T_Error"),
              "1211: Invalid or missing Rx copolar antenna data (part of 9X)");
    EXPECT_TRUE(w.resWnd.shown);
    // The box names the entry by its place counted from 1, its 4A text and the file, followed by
    // the same error text as the grid cell.
    EXPECT_EQ(prompter.Texts(),
              QStringList{"Entry 2 \"" + rx.GetFld("4A").GetText() + "\" of the file \"" + path +
                          "\" cannot be calculated:\n"
                          "1211: Invalid or missing Rx copolar antenna data (part of 9X)"});
}

// Each case stops the single run at another point, from the file selector to the terrain. What
// they share is the end state: no row in the grid and no result window.
TEST_F(CalcWindowTest, SingleRunWaysOut) {
    const QString link = Copy("demo_single_link.txt");
    // Entries 0 and 2 alone do not have the structure a single run accepts, though the file itself
    // opens.
    const QString twoTx = DemoPart(work, "two_tx.txt", {0, 2});
    const QString garbage = work.write("garbage.txt", "not a data file\n");
    // Begins with the letters a zip archive begins with but is none, so opening fails with a
    // reason of its own after the general error text.
    const QString badBook = work.write("bad.xlsx", "PK not a workbook");
    const QString missing = work.file("missing.txt");
    const QString noTiles = work.file("none");
    enum Setup { Plain, NoLibrary, NoTiles };
    struct Case {
        const char* name;
        QString path; // empty: the selector is cancelled
        Setup setup;
        bool cancelParams;
        // "?" stands for exactly one box whose wording is not compared.
        QString message;   // the one box shown; empty: none
        bool paramsDialog; // the parameters dialog came up
    };
    const QList<Case> cases = {
        {"selector cancelled", "", Plain, false, "", false},
        {"file missing", missing, Plain, false, "Error opening the file " + missing + "!", false},
        {"not a data file", garbage, Plain, false, OpenErrorText(garbage), false},
        {"unreadable workbook", badBook, Plain, false,
         OpenErrorText(badBook) + "\nNot a workbook (Not a zip archive): " + badBook, false},
        {"wrong structure", twoTx, Plain, false, NotValidatedText(), false},
        {"parameters cancelled", link, Plain, true, "", true},
        {"library missing", link, NoLibrary, false, QString::fromLatin1(kEngineLoadError), true},
        {"tiles missing", link, NoTiles, false, "?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormCalcHCM w;
        // What an earlier run showed stays when the selector is cancelled.
        w.testView.OpenFile(link);
        prompter.Clear();
        // The runner lives through all cases, so its titles are cleared here: the check below must
        // see just the dialogs of this case.
        runner.titles.clear();
        if (c.setup == NoLibrary) {
            ASSERT_TRUE(QFile::remove(program.file("ombrelfs.so")));
        }
        if (c.setup == NoTiles)
            GetAppCFG().paths.topo_path = noTiles;
        // The answers are queued for every case, including those that stop before the parameters;
        // EndCase gets rid of the step that was not used.
        chooser.Answer(c.path);
        if (c.cancelParams)
            runner.PressCancel();
        else
            runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) { d.ok.click(); });
        w.RunCalcSingle();
        if (c.message == "?") {
            EXPECT_EQ(prompter.Count(), 1);
        } else if (c.message.isEmpty()) {
            EXPECT_EQ(prompter.Texts(), QStringList());
        } else {
            EXPECT_EQ(prompter.Texts(), QStringList{c.message});
        }
        EXPECT_EQ(runner.titles.contains("Set the calculation parameters"), c.paramsDialog);
        EXPECT_EQ(w.singleCtrl.grid().model()->rowCount(), 0);
        EXPECT_FALSE(w.resWnd.shown);
        if (c.path.isEmpty()) {
            EXPECT_EQ(w.testView.pack.GetCount(), 2);
        }
        EndCase(c.setup == NoLibrary);
    }
}

// Every point of the first entry's patterns deleted in the editor's entry dialog and the file saved:
// every row of the list run carries that station's error, as before, and the run names the entry
// once over its result, with its file, its place and its name.
TEST_F(ListRunTest, AnEntryWhosePatternsWereEmptiedInTheEditorIsNamedOnce) {
    // Switched off while the entry is edited and put back afterwards, since the configuration
    // outlives this test.
    const bool inControl = GetAppCFG().edit.isInControl;
    GetAppCFG().edit.isInControl = false;
    // The entry dialog checks the co-ordination reference's country against its list; the lists
    // are left as they were.
    QList<CodeList> lists;
    // The lists are kept by static functions, so they are copied first. After the editing the
    // registry is cleared and refilled from this copy, which also drops the 4B list added below.
    for (const QString& name : CodeLists::GetNames())
        lists << CodeLists::Get(name);
    CodeLists::Add(CodeList("4B", QStringList{"KEN", "TZA"}));
    {
        FormEditHCM ed;
        chooser.Answer(test);
        ed.OpenFile();
        ASSERT_EQ(ed.editPanel.pack.GetCount(), 8);
        QTableView* entries = ed.editPanel.entris.table->grid;
        entries->setCurrentIndex(entries->model()->index(0, 0));
        runner
            .ThenAs<EntryEditDlg>([this](EntryEditDlg& d) {
                // The antenna page is brought up first, as a user would do before deleting points
                // there.
                d.tab.setCurrentWidget(d.ant);
                for (LayGridCpXp* pattern : {d.ant->cp, d.ant->xp}) {
                    // An empty pattern would skip the loop and prove nothing, so both must start
                    // with points.
                    ASSERT_GT(pattern->grid->model()->rowCount(), 0);
                    while (pattern->grid->model()->rowCount() > 0) {
                        // Each deletion asks "Delete?", so a Yes is queued just before each one.
                        // The seven boxes expected later are the points of both patterns together.
                        prompter.AnswerButton("Yes");
                        pattern->grid->setCurrentIndex(pattern->grid->model()->index(0, 0));
                        pattern->DeletePoint();
                    }
                }
            })
            .PressOk();
        ed.editPanel.EditEntry();
        // Zero wrong classes means the step met the entry dialog it was written for; zero left
        // open means the script closed it.
        EXPECT_EQ(runner.wrongClass, 0);
        EXPECT_EQ(runner.leftOpen, 0);
        // Saved under the same path, because the list run below reads its Testing file from there.
        EXPECT_TRUE(ed.editPanel.Save());
        ed.Exit();
    }
    GetAppCFG().edit.isInControl = inControl;
    CodeLists::Clear();
    for (const CodeList& list : lists)
        CodeLists::Add(list);
    EXPECT_EQ(prompter.Texts(), QStringList(7, "Delete?"));
    QFile saved(test);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    ASSERT_GT(lines.size(), 1);
    EXPECT_TRUE(lines[1].startsWith("TX;") && lines[1].trimmed().endsWith("CP;0;XP;0;"))
        << lines[1].toStdString();
    prompter.Clear();

    FormCalcHCM w;
    Run(w);
    ASSERT_FALSE(w.rows.empty());
    for (const CalcResultRow& row : w.rows) {
        EXPECT_EQ(row.error, 1205);
        EXPECT_EQ(row.msgError, "Invalid or missing Tx copolar antenna data (part of 9X)");
    }
    EXPECT_EQ(w.multCtrl.grid().model()->rowCount(), int(w.rows.size()));
    EXPECT_TRUE(w.resWnd.shown);
    // One box for the whole run, however many rows repeat the error. Its last sentence goes with
    // the fact that no row escaped error 1205.
    EXPECT_EQ(
        prompter.Texts(),
        QStringList{"Entry 1 \"Voi Hill\" of the file \"" + test +
                    "\" cannot be calculated:\n1205: Invalid or missing Tx copolar antenna data (part of 9X)"
                    "\nNo path of the run was calculated: every row carries this error."});
}

// A list run whose TOPO folder was moved away shows its rows, each with the terrain error, and says
// once which folder it could not read.
TEST_F(ListRunTest, ARunWithoutItsTerrainFolderNamesItOnce) {
    // This folder is not created, so no tile can be opened from it. The MORPHO folder stays in
    // place, which keeps the error to TOPO alone.
    const QString moved = work.file("moved/TOPO");
    GetAppCFG().paths.topo_path = moved;
    FormCalcHCM w;
    Run(w);
    ASSERT_FALSE(w.rows.empty());
    for (const CalcResultRow& row : w.rows)
        EXPECT_EQ(row.error, 36);
    EXPECT_EQ(Cell(w.multCtrl.grid(), 0, "T_Error"), "36: Error opening topo data file (no data)");
    EXPECT_TRUE(w.resWnd.shown);
    EXPECT_EQ(prompter.Texts(),
              QStringList{"The TOPO folder \"" + moved +
                          "\" cannot be read.\nThe rows with error 36 are the paths that need it."});
    w.resWnd.coEdit.modified = false;
    w.Exit();
}

TEST_F(ListRunTest, WaysOut) {
    const QString rxOnly = DemoPart(work, "rx_only.txt", {1});
    struct Case {
        const char* name;
        QString testPath, refPath;
        // An entry of "" is a selector that is cancelled. The length of the list is also the
        // number of selectors the run may open, so {} means it must not ask at all.
        QStringList chosen; // the selectors' answers, in order
        bool noLibrary;
        QString message;
    };
    // The first message has a gap before the "!" because the cancelled selector left an empty
    // path. In the second case the missing Testing file is replaced through the selector and the
    // run succeeds, the one case without a message.
    const QList<Case> cases = {
        {"reference empty, selector cancelled", test, "", {""}, false, "Error opening the file !"},
        {"test missing, chosen", work.file("gone.txt"), ref, {test}, false, ""},
        {"library missing", test, ref, {}, true, QString::fromLatin1(kEngineLoadError)},
        {"test without valid lists",
         rxOnly,
         ref,
         {},
         false,
         "There is no way to perform calculation, file:\n\"" + rxOnly + "\"\n is not an hcm data file"},
        {"reference without valid lists",
         test,
         rxOnly,
         {},
         false,
         "There is no way to perform calculation, file:\n\"" + rxOnly + "\"\n is not an hcm data file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormCalcHCM w;
        prompter.Clear();
        chooser.requests.clear();
        GetAppCFG().calc.fPackTest = c.testPath;
        GetAppCFG().calc.fPackRef = c.refPath;
        for (const QString& path : c.chosen)
            chooser.Answer(path);
        if (c.noLibrary) {
            ASSERT_TRUE(QFile::remove(program.file("ombrelfs.so")));
        }
        Run(w);
        EXPECT_EQ(chooser.requests.size(), c.chosen.size());
        if (c.message.isEmpty()) {
            EXPECT_EQ(prompter.Texts(), QStringList());
        } else {
            EXPECT_EQ(prompter.Texts(), QStringList{c.message});
        }
        // Success is told by the missing message. The result window, the answer and the rows must
        // then all be there, and after a failure none of them.
        const bool done = c.message.isEmpty();
        EXPECT_EQ(w.resWnd.shown, done);
        EXPECT_EQ(w.resWnd.coEdit.pack.GetCount() > 0, done);
        EXPECT_EQ(!w.rows.empty(), done);
        EndCase(c.noLibrary);
        w.resWnd.coEdit.modified = false;
        w.Exit();
    }
}

TEST_F(ListRunTest, ASecondRunRetitlesTheOpenResultWindow) {
    FormCalcHCM w;
    Run(w);
    ASSERT_TRUE(w.resWnd.shown);
    const size_t first = w.rows.size();
    // The two files change places, so the title must come out the other way round if the window is
    // retitled and not just left open.
    GetAppCFG().calc.fPackTest = ref;
    GetAppCFG().calc.fPackRef = test;
    Run(w);
    EXPECT_TRUE(w.resWnd.shown);
    EXPECT_EQ(w.resWnd.windowTitle(), "\u0421alculation result: demo_reference <<=>> demo_links");
    EXPECT_GT(w.rows.size(), 0u);
    EXPECT_NE(w.rows.size(), first + w.rows.size());
    // The grid must hold the rows of the second run alone, with none left from the first.
    EXPECT_EQ(w.multCtrl.grid().model()->rowCount(), int(w.rows.size()));
    w.Exit();
}

TEST_F(ListRunTest, WindowsColumnsAndParametersComeBack) {
    QDir().mkpath(work.file("BORDER"));
    GetAppCFG().paths.border_path = work.file("BORDER");
    {
        // The block ends the first start window before the second is built, so sizes, column width
        // and parameters can come back just through what StoreAppState wrote.
        FormStart form;
        FormCalcHCM& w = *form.frmCalc;
        Run(w);
        w.resize(1500, 800);
        w.resWnd.resize(1400, 700);
        w.mapWnd.resize(1300, 750);
        w.reportWnd.resize(1200, 650);
        // A width of a column counts as window state too; section 1 is set to 260 and must have
        // that width after loading.
        w.multCtrl.grid().horizontalHeader()->resizeSection(1, 260);
        w.params.plz = 2;
        w.params.time_percentage = 7.5;
        StoreAppState(form);
        w.resWnd.coEdit.modified = false;
        w.Exit();
    }
    FormStart form;
    LoadAppState(form);
    FormCalcHCM& w = *form.frmCalc;
    EXPECT_EQ(w.size(), QSize(1500, 800));
    EXPECT_EQ(w.resWnd.size(), QSize(1400, 700));
    EXPECT_EQ(w.mapWnd.size(), QSize(1300, 750));
    EXPECT_EQ(w.reportWnd.size(), QSize(1200, 650));
    EXPECT_EQ(w.multCtrl.grid().horizontalHeader()->sectionSize(1), 260);
    EXPECT_EQ(w.params.plz, 2);
    EXPECT_EQ(w.params.time_percentage, 7.5);
    // The exit save keeps the parameters in the ini file beside the configuration's own keys.
    StoreAppState(form);
    const IniCfg file;
    EXPECT_EQ(file.Get("plz"), "2");
    EXPECT_EQ(file.Get("time_percentage"), "7.5");
    EXPECT_FALSE(file.Get("coMinTD").isEmpty());
}

} // namespace

namespace {

TEST_F(CalcWindowTest, TriggerRunShowsGridMapAndWorkbook) {
    const QString path = Copy("demo_links.txt");
    FormStart form;
    chooser.Answer(path);
    const QString book = work.file("trigger");
    // The checks sit inside the step because the trigger window is open just while it runs. The
    // click on the start window returns once the step has rejected the window.
    runner.ThenAs<FormHTrigCalc>([&](FormHTrigCalc& t) {
        EXPECT_EQ(t.windowTitle(), "demo_links.txt");
        HTrigCalcCtrl& panel = t.panel;
        ASSERT_FALSE(panel.rows.empty());
        ASSERT_EQ(panel.grid.model()->rowCount(), int(panel.rows.size()));
        for (int r = 0; r < int(panel.rows.size()); ++r) {
            EXPECT_EQ(Cell(panel.grid, r, "T_No"), QString::number(r + 1));
            EXPECT_EQ(Cell(panel.grid, r, "NAME"), panel.rows[size_t(r)].name);
            // The cell begins with the row's error number and a colon, as in "0: ", followed by
            // the text.
            EXPECT_TRUE(
                Cell(panel.grid, r, "Error").startsWith(QString::number(panel.rows[size_t(r)].error) + ": "));
        }
        // Every station under "Test list", radius 0.
        EXPECT_EQ(panel.map.panel.stations.size(), qsizetype(panel.rows.size()));
        for (const base::StationRec& s : panel.map.panel.stations) {
            EXPECT_FALSE(s.isRef);
            EXPECT_EQ(s.radius, 0.0);
        }
        panel.ShowMap();
        EXPECT_TRUE(panel.map.shown);

        chooser.Answer(book);
        panel.SaveXlsx();
        std::vector<std::vector<QString>> cells(1);
        panel.rows.front().XlsxHeader(cells[0]);
        EXPECT_EQ(cells[0].size(), 8u);
        for (const TriggerResultRow& row : panel.rows) {
            cells.emplace_back();
            row.XlsxValues(cells.back());
        }
        ExpectSheet(book + ".xlsx", cells);
        // Closing the trigger window must take its map along, which was shown a few lines above.
        t.reject();
        EXPECT_FALSE(panel.map.shown);
    });
    form.btn_Trigger.click();
    EXPECT_EQ(prompter.Texts(), QStringList());
    EXPECT_EQ(runner.wrongClass, 0);
    EXPECT_EQ(runner.results.size(), 1);
    // The start window keeps rows of its own beside those of the panel, and both must be of the
    // same run.
    EXPECT_EQ(form.trigRows.size(), form.frmTrig->panel.rows.size());
    // The folder of the chosen file is remembered in the configuration as the trigger work folder.
    EXPECT_EQ(GetAppCFG().paths.trig_work_dir, QFileInfo(path).absolutePath());
}

TEST_F(CalcWindowTest, ATriggerFileThatDoesNotLoadOpensNothing) {
    const QString garbage = work.write("garbage.txt", "not a data file\n");
    FormStart form;
    chooser.Answer(garbage);
    form.RunTrigger();
    // A file that cannot be loaded ends the run with one box, before a window is opened or a row
    // is made.
    EXPECT_EQ(prompter.Texts(), QStringList{"Error opening file: \"" + garbage +
                                            "\"\nThe selected file is not an hcm data file"});
    EXPECT_TRUE(runner.titles.isEmpty());
    EXPECT_TRUE(form.trigRows.empty());
}

TEST_F(CalcWindowTest, ATriggerRunWithoutTheLibraryOpensNothing) {
    // Removed before the start window is built, so the run has no library to load although the
    // chosen file is good.
    ASSERT_TRUE(QFile::remove(program.file("ombrelfs.so")));
    FormStart form;
    chooser.Answer(Copy("demo_links.txt"));
    form.RunTrigger();
    EXPECT_EQ(prompter.Texts(), QStringList{QString::fromLatin1(kEngineLoadError)});
    EXPECT_TRUE(runner.titles.isEmpty());
}

} // namespace

namespace {

// Counts the times a window is blocked by a modal window.
struct BlockedCounter : QObject {
    int blocked = 0;
    // Returns false so that the event still reaches the window: the filter counts and changes
    // nothing.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::WindowBlocked)
            ++blocked;
        return false;
    }
};

// The windows the calculation window opens take the user's input while it runs modally.
TEST_F(CalcWindowTest, ChildWindowsStayUsableWhileTheWindowIsModal) {
    FormCalcHCM w;
    BlockedCounter counter;
    QList<QWidget*> windows{&w.resWnd, &w.reportWnd, &w.mapWnd};
    for (QWidget* child : windows)
        child->installEventFilter(&counter);
    // The timer fires once exec() runs its event loop, so the windows are shown while the dialog
    // is already modal. Qt sends WindowBlocked to a window that a modal one shuts out;
    // processEvents lets such events arrive before done() ends the loop.
    QTimer::singleShot(0, &w, [&] {
        for (QWidget* child : windows)
            child->show();
        QApplication::processEvents();
        w.done(QDialog::Rejected);
    });
    w.exec();
    EXPECT_EQ(counter.blocked, 0);
    for (QWidget* child : windows)
        child->hide();
}

} // namespace

namespace {

TEST_F(CalcWindowTest, TheTriggerMapAndTheEditorReportStayUsableToo) {
    // Declared before both windows, so it outlives them; its count runs on from the first window
    // to the second and must still be 0 at the end.
    BlockedCounter counter;
    FormHTrigCalc trig;
    trig.panel.map.installEventFilter(&counter);
    QTimer::singleShot(0, &trig, [&] {
        trig.panel.map.show();
        QApplication::processEvents();
        trig.panel.map.hide();
        trig.done(QDialog::Rejected);
    });
    trig.exec();
    EXPECT_EQ(counter.blocked, 0);
    trig.panel.map.removeEventFilter(&counter);
    FormEditHCM editor;
    editor.reportWnd.installEventFilter(&counter);
    QTimer::singleShot(0, &editor, [&] {
        editor.reportWnd.show();
        QApplication::processEvents();
        editor.reportWnd.hide();
        editor.done(QDialog::Rejected);
    });
    editor.exec();
    EXPECT_EQ(counter.blocked, 0);
}

} // namespace

namespace {

// A changed answer is not emptied by a new run without the question; Cancel keeps it and the run
// does not start.
TEST_F(ListRunTest, ANewRunAsksBeforeAChangedAnswerIsLost) {
    FormCalcHCM w;
    Run(w);
    ASSERT_GT(w.resWnd.coEdit.pack.GetCount(), 0);
    // Set by hand in place of a real edit, since the question depends on this flag.
    w.resWnd.coEdit.modified = true;
    prompter.Clear();
    prompter.AnswerButton("Cancel");
    w.RunCalcSingle();
    EXPECT_EQ(prompter.Texts(), QStringList{"Do you want to save the changes to the HCM file?"});
    EXPECT_TRUE(chooser.requests.isEmpty());
    EXPECT_GT(w.resWnd.coEdit.pack.GetCount(), 0);
    // No drops it and the run goes on to its file selector.
    prompter.AnswerButton("No");
    chooser.Cancel();
    w.RunCalcSingle();
    // The requests are not cleared in between, so a total of 1 shows that neither the list run nor
    // the cancelled one opened a selector.
    EXPECT_EQ(chooser.requests.size(), 1);
    w.resWnd.coEdit.modified = false;
    w.Exit();
}

// An export that cannot be written says where and why.
TEST_F(ListRunTest, AFailedExportIsShownWithItsPath) {
    FormCalcHCM w;
    Run(w);
    ASSERT_FALSE(w.rows.empty());
    prompter.Clear();
    // The folders in this path are not created, so the workbook cannot be written. The name has
    // its suffix already and must appear in the message as given.
    const QString book = work.file("missing/folder/rows.xlsx");
    chooser.Answer(book);
    w.multCtrl.WhenExport();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_TRUE(prompter.LastText().contains(book)) << prompter.LastText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(book));
    w.resWnd.coEdit.modified = false;
    w.Exit();
}

} // namespace

namespace {

// Every entry of both result grids' own menus, as the user picks them.
void PickEveryGridMenuEntry(FormCalcHCM& w) {
    // The two grids are of different classes; the casts give the list one element type, their
    // common base.
    for (ResultGridCtrl* ctrl :
         {static_cast<ResultGridCtrl*>(&w.singleCtrl), static_cast<ResultGridCtrl*>(&w.multCtrl)}) {
        QMenu menu;
        // The menu is filled by the grid's own GridMenu, so its entries are in the state a user
        // would find. Triggering a disabled action does nothing in Qt.
        ctrl->GridMenu(menu);
        for (QAction* entry : menu.actions())
            if (!entry->isSeparator())
                entry->trigger();
    }
}

// A run that fails leaves nothing of the run before it to report or export: after a good run and a
// failed one, the grids' "Report .." and "Export to XLS .." open no window, ask for no file and say
// nothing.
TEST_F(ListRunTest, AFailedRunLeavesNothingToReportOrExport) {
    const QString link = Copy("demo_single_link.txt");
    const QString rxOnly = DemoPart(work, "rx_only.txt", {1});
    const QString loadError = QString::fromLatin1(kEngineLoadError);
    const QString notValid =
        "There is no way to perform calculation, file:\n\"" + rxOnly + "\"\n is not an hcm data file";
    enum Kind { Single, List };
    enum Failure { TopoMissing, NoLibrary, NoLists, ParamsCancelled };
    // `good` runs first and must succeed, `failed` runs second in the same window. Mixed pairs are
    // included because a failed single run has to clear the rows of a list run as well, and the
    // reverse.
    struct Case {
        const char* name;
        Kind good, failed;
        Failure how;
        QString message; // the one box of the failed run; empty: none
    };
    const QList<Case> cases = {
        {"single, then single without TOPO", Single, Single, TopoMissing,
         "Error opening topo data file (no data)"},
        {"list, then single without TOPO", List, Single, TopoMissing,
         "Error opening topo data file (no data)"},
        {"single, then single without the library", Single, Single, NoLibrary, loadError},
        {"list, then list without the library", List, List, NoLibrary, loadError},
        {"single, then list of a file without lists", Single, List, NoLists, notValid},
        {"list, then list of a file without lists", List, List, NoLists, notValid},
        {"list, then single with the parameters cancelled", List, Single, ParamsCancelled, ""},
        {"single, then list with the parameters cancelled", Single, List, ParamsCancelled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormCalcHCM w;
        // Queues what each kind asks for. A single run takes its file from the chooser, a list run
        // from the configuration through the pair dialog; the parameters are then confirmed or
        // cancelled.
        auto run = [&](Kind kind, bool confirmParams) {
            if (kind == Single) {
                chooser.Answer(link);
            } else {
                runner.ThenAs<OpenHcmDlg>([](OpenHcmDlg& d) { d.ok.click(); });
            }
            if (confirmParams)
                runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) { d.ok.click(); });
            else
                runner.PressCancel();
            if (kind == Single)
                w.RunCalcSingle();
            else
                w.RunCalcList();
        };
        // An earlier case may have pointed this at the file without lists, so it is set again for
        // the good run.
        GetAppCFG().calc.fPackTest = test;
        run(c.good, true);
        ASSERT_EQ(prompter.Texts(), QStringList());
        ASSERT_TRUE(w.resWnd.shown);
        ASSERT_EQ((c.good == Single ? static_cast<ResultGridCtrl&>(w.singleCtrl) : w.multCtrl).RowCount() > 0,
                  true);
        // A changed answer would bring up the save question at the start of the next run and add a
        // box the case does not expect.
        w.resWnd.coEdit.modified = false;

        if (c.how == TopoMissing)
            GetAppCFG().paths.topo_path = work.file("none/TOPO");
        // The good run has just used the library and nothing releases it here; the next run must
        // still report that it cannot load it.
        if (c.how == NoLibrary) {
            ASSERT_TRUE(QFile::remove(program.file("ombrelfs.so")));
        }
        if (c.how == NoLists)
            GetAppCFG().calc.fPackTest = rxOnly;
        run(c.failed, c.how != ParamsCancelled);
        EXPECT_EQ(prompter.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(w.singleCtrl.RowCount(), 0);
        EXPECT_EQ(w.multCtrl.RowCount(), 0);

        prompter.Clear();
        // Requests add up over the cases, so the number before the menus are picked is kept and
        // must not grow.
        const qsizetype asked = chooser.requests.size();
        PickEveryGridMenuEntry(w);
        EXPECT_EQ(chooser.requests.size(), asked);
        EXPECT_EQ(prompter.Texts(), QStringList());
        EXPECT_FALSE(w.reportWnd.flag);
        EXPECT_TRUE(w.reportWnd.de_Report.toPlainText().isEmpty());

        // The library and the terrain folder must be back before the next case starts with its
        // good run.
        EndCase(c.how == NoLibrary);
        prompter.Clear();
        w.resWnd.coEdit.modified = false;
        w.Exit();
    }
}

// A row's report is the run's own: after the folders, the parameters and the pair dialog's files
// have changed, "Report .." shows the text and the name it showed right after the run, byte for byte.
TEST_F(ListRunTest, ARowsReportStaysTheRunsOwn) {
    FormCalcHCM w;
    Run(w);
    ASSERT_EQ(prompter.Texts(), QStringList());
    ASSERT_GE(w.rows.size(), 3u);
    // First, middle and last row. The check for at least three rows keeps them apart: with 3 rows
    // they are 0, 1 and 2.
    const QList<int> picked = {0, int(w.rows.size() / 2), int(w.rows.size()) - 1};
    // Opens the report as a user does, by making the row current and picking the first menu entry,
    // and returns name and text together so that one comparison covers both.
    auto report = [&](int row) {
        w.multCtrl.grid().setCurrentIndex(w.multCtrl.grid().model()->index(row, 0));
        QMenu menu;
        w.multCtrl.GridMenu(menu);
        menu.actions().value(0)->trigger(); // "Report .."
        return w.reportWnd.reportName + "\n" + w.reportWnd.de_Report.toPlainText();
    };
    QStringList right;
    for (int row : picked)
        right << report(row);
    // Makes sure real reports were recorded: two empty texts would match later and the test would
    // pass for nothing.
    for (const QString& text : right)
        ASSERT_TRUE(text.contains("Output values")) << text.toStdString();

    // Everything the run depended on is changed, with folders that do not exist and another plz,
    // time and pressure. A report worked out again from the present settings would differ from the
    // recorded one or bring up a box.
    GetAppCFG().paths.topo_path = work.file("none/TOPO");
    GetAppCFG().paths.morpho_path = work.file("none/MORPHO");
    GetAppCFG().calc.fPackTest = ref;
    w.params.plz = 2;
    w.params.time_percentage = 40;
    w.params.press = 900;
    for (int k = 0; k < picked.size(); ++k)
        EXPECT_EQ(report(picked[k]), right[k]) << "row " << picked[k];
    EXPECT_EQ(prompter.Texts(), QStringList());
    w.resWnd.coEdit.modified = false;
    w.Exit();
}

} // namespace
