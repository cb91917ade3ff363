// The calculation window as a user drives it: from the start window through the single-entry and
// list-to-list runs with the real library over terrain tiles written here, to the result window,
// reports, exports, validation, map and the state kept between program runs.
#include "base/Program.h"
#include "base/XlsxReader.h"
#include "fsapp/CalcParamDlg.h"
#include "fsapp/FormCalcHCM.h"
#include "fsapp/FormStart.h"
#include "fsapp/OpenHcmDlg.h"
#include "fscalc/EngineDll.h"
#include "fscalc/ResultXlsx.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/CodeLists.h"
#include "fsmodel/HcmPack.h"
#include "fsviews/CoEditPanel.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/EntryPages.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackFiles.h"
#include "fsviews/Selectors.h"
#include "terrain/TileFormat.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"
#include "tests/support/FieldTyping.h"
#include "tests/support/TestSeams.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace fsmodel;
using namespace fscalc;
using namespace fsviews;

static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kData = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/");
constexpr std::int16_t kGround = 120;

// The texts of one grid row, by column id.
QString Cell(const QTableView& grid, int row, const QString& id) {
    const QAbstractItemModel* model = grid.model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, kColumnIdRole).toString() == id)
            return model->index(row, c).data().toString();
    ADD_FAILURE() << "no column " << id.toStdString();
    return {};
}

// The workbook's active sheet, cell by cell.
void ExpectSheet(const QString& path, const std::vector<std::vector<QString>>& rows) {
    base::XlsxSheet sheet;
    const base::Result read = base::ReadXlsxActiveSheet(path, sheet);
    ASSERT_TRUE(read) << read.Reason().toStdString();
    ASSERT_EQ(sheet.RowCount(), int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
            EXPECT_EQ(sheet.DisplayText(r, c), rows[size_t(r)][size_t(c)]) << "row " << r << " column " << c;
}

class CalcWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tiles = new TempFolder;
        const std::string ground = TerrainTileBytesAt(101, [](int, int) { return kGround; });
        const std::string inland = TerrainTileBytesAt(101, [](int, int) { return std::int16_t(0); });
        // The demo stations stand between 37 and 40 E, 3 and 6 S.
        for (int lon = 36; lon <= 40; ++lon)
            for (int lat = -7; lat <= -2; ++lat)
                for (int kind : {0, 1}) {
                    const QString rel =
                        QString::fromStdString(terrain::ProfileTileName(kind, lon + 0.5, lat + 0.5));
                    const QString path = tiles->file((kind ? "MORPHO/" : "TOPO/") + rel);
                    ASSERT_TRUE(WriteTestFile(QFile::encodeName(path).toStdString(), kind ? inland : ground));
                }
    }
    static void TearDownTestSuite() {
        delete tiles;
        tiles = nullptr;
    }

    void SetUp() override {
        oldProgram_ = base::ProgramFolder();
        // The library is loaded from the program's folder: a copy of it sits in the test's.
        ASSERT_TRUE(QFile::copy(oldProgram_ + "/ombrelfs.so", program.file("ombrelfs.so")));
        base::SetProgramFolder(program.path());
        GetEngineDll().Free();
        oldCfg_ = GetAppCFG().paths;
        oldCalc_ = GetAppCFG().calc;
        GetAppCFG().paths.topo_path = tiles->file("TOPO");
        GetAppCFG().paths.morpho_path = tiles->file("MORPHO");
        GetAppCFG().paths.calc_test_dir.clear();
        GetAppCFG().paths.calc_ref_dir.clear();
        GetAppCFG().calc.fPackTest.clear();
        GetAppCFG().calc.fPackRef.clear();
    }
    void TearDown() override {
        GetEngineDll().Free();
        GetAppCFG().paths = oldCfg_;
        GetAppCFG().calc = oldCalc_;
        base::SetProgramFolder(oldProgram_);
    }

    QString Copy(const QString& name) {
        const QString to = work.file(name);
        EXPECT_TRUE(QFile::copy(kData + name, to)) << name.toStdString();
        return to;
    }

    static TempFolder* tiles;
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
    runner.ThenAs<FormCalcHCM>([](FormCalcHCM& w) {
        EXPECT_TRUE(w.btn_CalcSingle.isEnabled());
        EXPECT_TRUE(w.btn_CalcList.isEnabled());
        w.Exit();
    });
    form.btn_Calc.click();
    EXPECT_EQ(runner.titles, QStringList{" Calculate interference between fixed service"});
}

TEST_F(CalcWindowTest, SingleRunShowsReportsExportsValidatesAndMaps) {
    for (const QString name : {"demo_single_link.txt", "demo_single_chain.txt"}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Copy(name);
        FormCalcHCM w;
        chooser.Answer(path);
        runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) { d.ok.click(); });
        w.RunCalcSingle();
        EXPECT_EQ(prompter.Texts(), QStringList());
        ASSERT_EQ(w.singleCtrl.grid().model()->rowCount(), 1);
        EXPECT_EQ(Cell(w.singleCtrl.grid(), 0, "T_Error"), "0: There are no errors");
        EXPECT_EQ(Cell(w.singleCtrl.grid(), 0, "T_No"), "1");
        const QString td = Cell(w.singleCtrl.grid(), 0, "T_TD");
        EXPECT_EQ(td.section('.', 1).size(), 4) << td.toStdString();
        EXPECT_TRUE(w.resWnd.shown);
        EXPECT_EQ(w.resWnd.windowTitle(), "\u0421alculation result: " + QFileInfo(path).completeBaseName());
        EXPECT_TRUE(w.resWnd.reportPage.isAncestorOf(&w.singleCtrl.grid()));

        w.singleCtrl.WhenReport();
        EXPECT_TRUE(w.reportWnd.flag);
        EXPECT_EQ(w.reportWnd.windowTitle(), "Detailed calculation report");
        EXPECT_EQ(w.reportWnd.reportName, QFileInfo(path).fileName());
        EXPECT_EQ(w.reportWnd.de_Report.toPlainText(), w.singleRow.report);
        EXPECT_FALSE(w.singleRow.report.isEmpty());

        const QString book = work.file("single");
        chooser.Answer(book);
        w.singleCtrl.WhenExport();
        std::vector<QString> keys, values;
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

QString Value(const HcmPack& pack, int number, const char* code) {
    return pack.GetEntry(number).GetFld(QString::fromLatin1(code)).GetText();
}

class ListRunTest : public CalcWindowTest {
protected:
    void SetUp() override {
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
        runner.ThenAs<OpenHcmDlg>([](OpenHcmDlg& d) { d.ok.click(); });
        runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) { d.ok.click(); });
        w.RunCalcList();
    }
    QString test, ref;
};

TEST_F(ListRunTest, RowsAnswerReportAndExport) {
    FormCalcHCM w;
    Run(w);
    EXPECT_EQ(prompter.Texts(), QStringList());
    EXPECT_EQ(chooser.requests.size(), 0);
    QStringList titles;
    // The files' own progress windows (shown only for large files) aside.
    for (const auto& p : progress.made)
        if (p->titles.value(0).endsWith("calculation ..."))
            titles << p->titles.value(0);
    EXPECT_EQ(titles, (QStringList{"Passive calculation ...", "TX calculation ...", "RX calculation ..."}));
    ASSERT_FALSE(w.rows.empty());
    const QTableView& grid = w.multCtrl.grid();
    ASSERT_EQ(grid.model()->rowCount(), int(w.rows.size()));
    for (int r = 0; r < int(w.rows.size()); ++r) {
        EXPECT_EQ(Cell(grid, r, "T_No"), QString::number(r + 1));
        const CalcResultRow& row = w.rows[size_t(r)];
        // Names by row type: the Testing station's name in its own column, the other file's in its.
        bool txTest = false, repeaterTest = false, rxTest = false;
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
    QStringList marks;
    for (int n = 0; n < answer.GetCount(); ++n) {
        marks << Value(answer, n, "13Y");
        EXPECT_EQ(Value(answer, n, "2Z"), Today());
        const QString remark = Value(answer, n, "13Z");
        if (marks.last() == "G")
            EXPECT_TRUE(remark.contains(QRegularExpression("^Interference from recognized Tx\\. Max TD = -?\\d+\\.\\d, dB$")))
                << remark.toStdString();
        if (marks.last() == "Z")
            EXPECT_TRUE(remark.contains(QRegularExpression("^Interference to protected Rx\\. Max TD = -?\\d+\\.\\d, dB$")))
                << remark.toStdString();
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
    w.resWnd.coEdit.entris.table->grid->setCurrentIndex(entries->index(0, 0));
    w.resWnd.coEdit.EditEntry();
    const QString saved = work.file("answer.json");
    chooser.Answer(saved, HcmFileFilters().split(";;").value(2));
    w.resWnd.SaveAs();
    EXPECT_FALSE(w.resWnd.coEdit.IsModified());
    QFile golden(QStringLiteral(HCM_SOURCE_DIR "/tests/data/fsapp/demo_answer.json"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QByteArray expected = golden.readAll();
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
    std::vector<std::vector<QString>> cells(1);
    w.rows.front().XlsxHeader(cells[0]);
    EXPECT_EQ(cells[0].size(), 22u);
    for (const CalcResultRow& row : w.rows) {
        cells.emplace_back();
        row.XlsxValues(cells.back());
    }
    ExpectSheet(book + ".xlsx", cells);
    w.resWnd.coEdit.modified = false;
    w.Exit();
}

} // namespace
