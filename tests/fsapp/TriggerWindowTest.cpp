#include "base/Program.h"
#include "base/XlsxReader.h"
#include "fsapp/FormHTrigCalc.h"
#include "fsmodel/AppCFG.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"
#include "uikit/WindowState.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvessa;
using fscalc::TriggerResultRow;

namespace {

// The height follows from the id, so a value found later tells which row it came from: id 7 gives
// 127 and id 3 gives 123. A row with an error has no countries, which leaves an empty text in the
// middle of its row.
TriggerResultRow Row(int id, const QString& name, double lon, double lat, int error) {
    TriggerResultRow r;
    r.id = id;
    r.name = name;
    r.longitude = lon;
    r.latitude = lat;
    r.azimuth = 45.5;
    r.h_asl = 120 + id;
    r.reference = "REF" + QString::number(id);
    r.countries = error ? QString() : QStringLiteral("HRV, SVN");
    r.error = error;
    return r;
}

// Two good rows and one whose error code, 777, has no message, so the known and the unknown code
// both appear in the grid.
std::vector<TriggerResultRow> ThreeRows() {
    // The ids are not the row numbers: the grid numbers the rows itself.
    return {Row(7, "North", 15.5, 45.5, 0), Row(3, "South", 16, 44, 0), Row(9, "West", 14, 45, 777)};
}

// The workbook's one sheet as texts, row by row.
std::vector<QStringList> ReadBack(const QString& path) {
    // The checks here are the EXPECT kind because gtest allows ASSERT only in functions returning
    // void. A file that does not open gives an empty result, and the callers stop at their own
    // ASSERT on the number of rows before they index into it.
    std::vector<QStringList> rows;
    base::XlsxReader reader;
    const base::Result opened = reader.Open(path);
    EXPECT_TRUE(opened) << opened.Reason().toStdString();
    if (!opened)
        return rows;
    EXPECT_EQ(reader.SheetNames(), QStringList{"Trigger for Co-ordination"});
    base::XlsxSheet sheet;
    EXPECT_TRUE(reader.ReadSheet(0, sheet));
    for (int r = 0; r < sheet.RowCount(); ++r)
        rows.push_back(sheet.UsedRowTexts(r));
    return rows;
}

// The header row of the workbook. It has eight columns against the grid's five, since the
// coordinates, azimuth and height are saved but not shown in the grid, while the grid's row number
// is not saved.
const QStringList kKeys{"name",  "longitude", "latitude",  "azimuth",
                        "h_asl", "reference", "countries", "error"};

QString Cell(const HTrigCalcCtrl& panel, int row, int column) {
    return panel.grid.model()->index(row, column).data().toString();
}

// A program folder of the test and map folders the loads can read; both put back afterwards.
class TriggerWindowTest : public ::testing::Test {
protected:
    // The old program folder and paths are kept before they are replaced; TearDown puts them back,
    // as later tests in the same process read the same globals.
    void SetUp() override {
        uikit::SetLayoutScale(1);
        oldProgram_ = base::ProgramFolder();
        base::SetProgramFolder(dir.path());
        savedPaths_ = fsmodel::GetAppCFG().paths;
        fsmodel::PathCfg& p = fsmodel::GetAppCFG().paths;
        p.topo_path = dir.filePath("TOPO");
        p.morpho_path = dir.filePath("MORPHO");
        p.border_path = dir.filePath("BORDER");
    }
    void TearDown() override {
        fsmodel::GetAppCFG().paths = savedPaths_;
        base::SetProgramFolder(oldProgram_);
        uikit::SetLayoutScale(0);
    }
    QTemporaryDir dir;

private:
    QString oldProgram_;
    fsmodel::PathCfg savedPaths_;
};

} // namespace

TEST_F(TriggerWindowTest, FillNumbersTheRowsFromOneAndPutsTheStationsUnderTheTestList) {
    FormHTrigCalc window;
    HTrigCalcCtrl& panel = window.panel;
    panel.Fill(ThreeRows(), "/data/north.txt");

    EXPECT_EQ(panel.fileName, "/data/north.txt");
    // Fatal, because the cells read below only mean something if the grid has this shape.
    ASSERT_EQ(panel.grid.model()->rowCount(), 3);
    ASSERT_EQ(panel.grid.model()->columnCount(), 5);
    QStringList captions;
    for (int c = 0; c < 5; ++c)
        captions << panel.grid.model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, QStringList({"№", "NAME", "REFERENCE", "COUNTRIES", "Error"}));
    EXPECT_EQ(Cell(panel, 0, 0), "1");
    EXPECT_EQ(Cell(panel, 2, 0), "3");
    EXPECT_EQ(Cell(panel, 1, 1), "South");
    EXPECT_EQ(Cell(panel, 1, 2), "REF3");
    EXPECT_EQ(Cell(panel, 0, 3), "HRV, SVN");
    // A known code shows as the code, a colon and its message. The message text is left open here,
    // while the unknown code 777 below turns into -1 with the original number in the text.
    EXPECT_TRUE(Cell(panel, 0, 4).startsWith("0: ")) << Cell(panel, 0, 4).toStdString();
    EXPECT_EQ(Cell(panel, 2, 4), "-1: Unknown error code: 777");

    // The tree has one root with two groups. The first stays empty, as Fill puts its stations
    // under the second one only, and the map itself gets the same three.
    const QTreeWidgetItem* root = panel.map.panel.mapTree.topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->childCount(), 0);
    ASSERT_EQ(root->child(1)->text(0), "Test list");
    EXPECT_EQ(root->child(1)->childCount(), 3);
    EXPECT_EQ(panel.map.panel.map.Stations().size(), 3);

    // A run without rows leaves nothing of the one before.
    panel.Fill({}, "/data/empty.txt");
    // Grid, rows, the panel's stations and the map's stations are separate stores, so each is
    // checked: one that was only appended to would still hold the three of the first run.
    EXPECT_EQ(panel.grid.model()->rowCount(), 0);
    EXPECT_TRUE(panel.rows.empty());
    EXPECT_TRUE(panel.map.panel.stations.isEmpty());
    EXPECT_TRUE(panel.map.panel.map.Stations().isEmpty());
}

// Stations are appended behind what the list already holds: one blank, three from the first call
// and one from the second make five, so index 2 is "South" and index 4 is "Extra". The flag of
// each call becomes isRef of the stations it adds.
TEST(TriggerStationsTest, EveryRowBecomesAStationWithRadiusZero) {
    QList<base::StationRec> stations;
    stations.append(base::StationRec());
    AddTriggerStations(ThreeRows(), true, stations);
    AddTriggerStations({Row(1, "Extra", 1, 2, 0)}, false, stations);
    ASSERT_EQ(stations.size(), 5);
    const base::StationRec& s = stations[2];
    EXPECT_EQ(s.name, "South");
    EXPECT_EQ(s.longitude, 16);
    EXPECT_EQ(s.latitude, 44);
    EXPECT_EQ(s.azimut, 45.5);
    // 120 plus the id 3 of "South".
    EXPECT_EQ(s.heigth, 123.0);
    EXPECT_EQ(s.radius, 0.0);
    EXPECT_TRUE(s.isRef);
    EXPECT_FALSE(stations[4].isRef);
}

// The cursor number counts from one like the first grid column, so the current row index 1 gives
// 2, whatever the column. With no current cell it is -1, both before the first Fill and after
// Clear.
TEST_F(TriggerWindowTest, CursorNumberAndClear) {
    FormHTrigCalc window;
    HTrigCalcCtrl& panel = window.panel;
    EXPECT_EQ(panel.GetCursorNo(), -1);
    panel.Fill(ThreeRows(), "north.txt");
    panel.grid.setCurrentIndex(panel.grid.model()->index(1, 2));
    EXPECT_EQ(panel.GetCursorNo(), 2);
    panel.Clear();
    EXPECT_EQ(panel.grid.model()->rowCount(), 0);
    EXPECT_EQ(panel.GetCursorNo(), -1);
}

TEST_F(TriggerWindowTest, ShowMapLoadsOnceAndTheMapsCloseBoxLetsItOpenAgain) {
    // Has to be in place before the button is pressed, since its list of progress displays is how
    // the test counts the loads.
    ProgressRecorder progress;
    FormHTrigCalc window;
    window.show();
    // A marker text: each press of the map button empties the title, so its disappearance shows
    // that the press got through even when the map is already open.
    window.panel.map.setWindowTitle("stale");

    window.panel.btn_Map.click();
    EXPECT_TRUE(window.panel.map.shown);
    EXPECT_TRUE(window.panel.map.isVisible());
    EXPECT_TRUE(window.panel.map.windowTitle().isEmpty());
    EXPECT_EQ(progress.made.size(), 1);
    // A window of its own, owned by the trigger window so that it takes input while that runs modally.
    EXPECT_TRUE(window.panel.map.isWindow());
    EXPECT_EQ(window.panel.map.parentWidget(), &window);

    window.panel.map.setWindowTitle("stale");
    window.panel.btn_Map.click();
    EXPECT_TRUE(window.panel.map.windowTitle().isEmpty());
    EXPECT_EQ(progress.made.size(), 1); // the map data is not loaded again

    window.panel.map.close();
    // Closing the map by its own box must reset this flag too, or the window would go on taking
    // the map for open.
    EXPECT_FALSE(window.panel.map.shown);
    window.panel.btn_Map.click();
    EXPECT_TRUE(window.panel.map.isVisible());
    EXPECT_TRUE(window.panel.map.shown);
}

// Each way out is tried with the map open, as the map is a window of its own and could otherwise
// stay on the screen after its owner has gone. QDialog turns Escape into reject(), so the third
// way calls that directly.
TEST_F(TriggerWindowTest, ClosingTheWindowClosesTheMap) {
    struct Way {
        const char* name;
        std::function<void(FormHTrigCalc&)> close;
    } const ways[] = {
        {"exit button", [](FormHTrigCalc& w) { w.panel.btn_Exit.click(); }},
        {"close box", [](FormHTrigCalc& w) { w.close(); }},
        {"escape", [](FormHTrigCalc& w) { w.reject(); }},
    };
    for (const Way& way : ways) {
        FormHTrigCalc window;
        ScriptedModalRunner runner;
        // The step runs inside RunModal, while the window is modal. The ASSERT leaves only this
        // lambda, not the test.
        runner.Then([&](QDialog&) {
            window.panel.btn_Map.click();
            ASSERT_TRUE(window.panel.map.isVisible());
            way.close(window);
        });
        EXPECT_EQ(uikit::RunModal(window), QDialog::Rejected) << way.name;
        EXPECT_EQ(runner.leftOpen, 0) << way.name;
        EXPECT_FALSE(window.panel.map.shown) << way.name;
        EXPECT_FALSE(window.panel.map.isVisible()) << way.name;
        EXPECT_FALSE(window.isVisible()) << way.name;
    }
}

TEST_F(TriggerWindowTest, CancellingTheSelectorWritesNothing) {
    ScriptedFileChooser chooser;
    ScriptedPrompter prompter;
    FormHTrigCalc window;
    window.panel.Fill(ThreeRows(), "/somewhere/else/north.txt");
    chooser.Cancel();
    window.panel.btn_SaveAs.click();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].kind, uikit::ChooseKind::SaveFile);
    // The suggestion joins the program folder with the base name of the result file:
    // "/somewhere/else/north.txt" gives "north" in the test's folder, without the old folder or
    // the extension.
    EXPECT_EQ(chooser.requests[0].start, dir.filePath("north"));
    EXPECT_EQ(chooser.requests[0].filters, "Excel files (*.xlsx)");
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(TriggerWindowTest, PlacementsAndColumnsComeBack) {
    QByteArray bytes;
    {
        FormHTrigCalc a;
        a.setGeometry(50, 60, 700, 520);
        a.panel.map.setGeometry(300, 200, 900, 480);
        a.panel.grid.horizontalHeader()->resizeSection(3, 321);
        // Serialize names the parts that belong to the state; Save and Restore then decide the
        // direction. That is why the second window calls Serialize before Restore, and why only
        // the bytes pass from one block to the other.
        uikit::WindowState state;
        a.Serialize(state);
        bytes = state.Save();
    }
    FormHTrigCalc b;
    uikit::WindowState state;
    b.Serialize(state);
    ASSERT_TRUE(state.Restore(bytes));
    EXPECT_EQ(b.size(), QSize(700, 520));
    EXPECT_EQ(b.panel.map.size(), QSize(900, 480));
    EXPECT_EQ(b.panel.grid.horizontalHeader()->sectionSize(3), 321);
}

TEST_F(TriggerWindowTest, ANameWithoutExtensionGetsXlsxAndTheRowsReadBack) {
    ScriptedFileChooser chooser;
    ScriptedPrompter prompter;
    FormHTrigCalc window;
    window.panel.Fill(ThreeRows(), "/data/north.txt");
    chooser.Answer(dir.filePath("north"));
    window.panel.btn_SaveAs.click();

    EXPECT_EQ(prompter.Count(), 0) << prompter.LastText().toStdString();
    const auto rows = ReadBack(dir.filePath("north.xlsx"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], kKeys);
    // The id is not saved, but it can be seen in the height 127 and in "REF7".
    EXPECT_EQ(rows[1], QStringList({"North", "15.5", "45.5", "45.5", "127", "REF7", "HRV, SVN", "0"}));
    // The countries of "West" are empty, yet its error is still found at index 7: an empty cell
    // keeps its place in the row.
    EXPECT_EQ(rows[3][0], "West");
    EXPECT_EQ(rows[3][7], "777"); // the bare code, not its message
}

TEST_F(TriggerWindowTest, ARunWithoutRowsSavesTheHeaderRowAlone) {
    ScriptedFileChooser chooser;
    FormHTrigCalc window;
    window.panel.Fill({}, "/data/empty.txt");
    chooser.Answer(dir.filePath("empty.xlsx"));
    // Calls the handler itself instead of the button. The answer already ends in .xlsx and is used
    // as it stands.
    window.OnSaveAs();
    const auto rows = ReadBack(dir.filePath("empty.xlsx"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], kKeys);
}

TEST_F(TriggerWindowTest, AFailedWriteIsShownWithThePathAndTheReason) {
    ScriptedFileChooser chooser;
    ScriptedPrompter prompter;
    FormHTrigCalc window;
    window.panel.Fill(ThreeRows(), "/data/north.txt");
    // The missing folder makes the write fail on every platform, without touching access rights.
    const QString path = dir.filePath("no such folder/north.xlsx");
    chooser.Answer(path);
    window.panel.btn_SaveAs.click();

    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.records[0].kind, uikit::PromptKind::Exclamation);
    const QString text = prompter.LastText();
    EXPECT_EQ(text.count(path), 1) << text.toStdString();
    // Longer than the bare prefix means that some reason follows the path; its wording is left to
    // the writer.
    EXPECT_GT(text.size(), QString("Cannot write " + path + ": ").size()) << text.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}
