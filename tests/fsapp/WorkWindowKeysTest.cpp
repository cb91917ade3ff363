// Enter and Escape in the working windows, as a user presses them: they belong to the cell being
// edited; no file or window is closed and nothing is run or asked.
#include "base/Program.h"
#include "fsapp/FormCalcHCM.h"
#include "fsapp/FormCalcRes.h"
#include "fsapp/FormEditHCM.h"
#include "fsapp/FormHTrigCalc.h"
#include "fsmodel/AppCFG.h"
#include "fsviews/HcmViews.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackFiles.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace fsviews;
using namespace fsmodel;

namespace {

const QString kDemo = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt");

// One key press: the text typed first, which may be empty, and what the cell should hold
// afterwards. With nothing typed, `kept` makes no difference to the expected text.
struct KeyCase {
    const char* name;
    QString typed;
    Qt::Key key;
    bool kept; // the typed text stays in the cell
};

// Enter accepts what was typed and Escape drops it. With "X1" typed behind "A", Enter leaves "AX1"
// and Escape leaves "A".
const KeyCase kKeys[] = {
    {"Enter", "", Qt::Key_Return, true},
    {"Escape", "", Qt::Key_Escape, true},
    {"Enter after typing", "X1", Qt::Key_Return, true},
    {"Escape after typing", "X1", Qt::Key_Escape, false},
};

// Shows the window active, as the user has it, with the focus on `target`.
bool ShowWithFocus(QWidget& window, QWidget& target) {
    window.show();
    window.activateWindow();
    // Key handling depends on the active window, so a desktop that does not activate it in time
    // gives false and the caller's ASSERT ends the run there.
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    target.setFocus();
    // A widget that is hidden or disabled does not get the focus; the comparison catches that
    // before keys are sent to it.
    return QApplication::focusWidget() == &target;
}

// Presses the case's key in `target` after typing its text; what was typed into a text cell stays
// or goes as the case says.
void Press(QWidget& target, const KeyCase& c) {
    // Guarded, since a key that closed the file could destroy the editor; the pointer then turns
    // null instead of dangling.
    const QPointer<QLineEdit> line = qobject_cast<QLineEdit*>(&target);
    const QString before = line ? line->text() : QString();
    // A cell is shown from its start; the user goes to its end to add to it.
    if (line)
        QTest::keyClick(&target, Qt::Key_End);
    QTest::keyClicks(&target, c.typed);
    QTest::keyClick(&target, c.key);
    // Only a line edit can give a text that is not null. For grids and text views Press sends the
    // keys and leaves the checks to the caller.
    if (before.isNull())
        return;
    // A closed file would take its cells with it.
    ASSERT_FALSE(line.isNull());
    EXPECT_EQ(line->text().toStdString(), (c.kept ? before + c.typed : before).toStdString());
}

enum Cell { Header, Entry };

// Runs every key case in a header cell and in an entry cell.
void ForEachCellAndKey(const std::function<void(Cell, const KeyCase&)>& run) {
    // Two cells times four keys make eight runs, and the trace names the pair in a failure
    // message.
    for (const Cell cell : {Header, Entry}) {
        for (const KeyCase& c : kKeys) {
            SCOPED_TRACE(std::string(cell == Header ? "header cell, " : "entry cell, ") + c.name);
            run(cell, c);
        }
    }
}

// Buttons that Enter could press from elsewhere in a dialog: the default one, and those with
// autoDefault, which QPushButton has switched on by itself inside a QDialog. The search goes
// through all descendants, so buttons of an owned window, such as the trigger window's map, are
// left out by comparing window().
QList<QPushButton*> DefaultButtons(QWidget& window) {
    QList<QPushButton*> found;
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->window() == &window && (b->isDefault() || b->autoDefault()))
            found << b;
    return found;
}

class WorkWindowKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Program folder, paths and calculation settings are shared by the process, so they are
        // kept before anything changes and put back in TearDown. TearDown runs even if the copy
        // below fails.
        oldProgram_ = base::ProgramFolder();
        base::SetProgramFolder(folder.path());
        oldPaths_ = GetAppCFG().paths;
        oldCalc_ = GetAppCFG().calc;
        GetAppCFG().paths.edit_work_dir.clear();
        GetAppCFG().calc.fEditPack.clear();
        path = folder.file("links.txt");
        // The tests work on a copy, which leaves the demo file untouched whatever a window might
        // write.
        ASSERT_TRUE(QFile::copy(kDemo, path));
    }
    void TearDown() override {
        GetAppCFG().paths = oldPaths_;
        GetAppCFG().calc = oldCalc_;
        base::SetProgramFolder(oldProgram_);
    }

    // Nothing was asked, chosen or run.
    void ExpectNothingShown() {
        // Covers everything since the fixture was built, so a test that goes through the file
        // chooser on purpose has to clear that request first.
        EXPECT_EQ(prompter.Count(), 0) << prompter.LastText().toStdString();
        EXPECT_TRUE(chooser.requests.isEmpty());
        EXPECT_TRUE(runner.titles.isEmpty()) << runner.titles.join(", ").toStdString();
    }

    TempCurrentFolder cwd; // the ini file is opened by bare name
    TempFolder folder;
    QString path;
    ScriptedPrompter prompter;
    ScriptedFileChooser chooser;
    ScriptedModalRunner runner;
    QString oldProgram_;
    PathCfg oldPaths_;
    CalcCfg oldCalc_;
};

} // namespace

TEST_F(WorkWindowKeysTest, EditorKeepsItsFileAndTheCellsAsTyped) {
    ForEachCellAndKey([&](Cell cell, const KeyCase& c) {
        FormEditHCM ed;
        chooser.Answer(path);
        ed.OpenFile();
        // Opening the file asked the chooser once; without this, ExpectNothingShown would count
        // that request.
        chooser.requests.clear();
        LayHcmPackEdit& panel = ed.editPanel;
        const QString h02 = panel.pack.header.GetFld(QStringLiteral("H02")).GetText();
        const int entries = panel.pack.GetCount();
        ASSERT_GT(entries, 1);
        LayGridCNV* head = panel.headV->cnv;
        // In the header the target is the line edit of one row; for the entries it is the grid
        // itself, so Press checks no text there and the pack is compared instead.
        QWidget* target = cell == Header ? head->RowEditor(head->FindRow("H02")) : panel.entris.table->grid;
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(ShowWithFocus(ed, *target));
        EXPECT_TRUE(DefaultButtons(ed).isEmpty());
        Press(*target, c);

        ExpectNothingShown();
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(panel.pack.fileName, path);
        EXPECT_EQ(panel.pack.GetCount(), entries);
        // Moves the texts of the header editors into the pack. Read before this, the field could
        // still hold its old text.
        panel.TakeHeaderEdits();
        // True in one of the eight runs: the header cell with "X1" and Enter. All others must
        // leave both the field and the modified flag as they were.
        const bool changed = cell == Header && c.kept && !c.typed.isEmpty();
        EXPECT_EQ(panel.pack.header.GetFld(QStringLiteral("H02")).GetText(), changed ? h02 + c.typed : h02);
        EXPECT_EQ(panel.IsModified(), changed);
        // The changed run would otherwise reach Exit as a modified pack.
        panel.modified = false;
        ed.Exit();
    });
}

TEST_F(WorkWindowKeysTest, CalculationWindowRunsNothingAndStaysOpen) {
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        FormCalcHCM w;
        ASSERT_TRUE(w.testView.OpenFile(path));
        const int entries = w.testView.pack.GetCount();
        QTableView* grid = w.testView.entris.table->grid;
        ASSERT_TRUE(ShowWithFocus(w, *grid));
        EXPECT_TRUE(DefaultButtons(w).isEmpty());
        Press(*grid, c);

        ExpectNothingShown();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.testView.pack.GetCount(), entries);
        // No result rows means that no calculation was started by the key.
        EXPECT_TRUE(w.rows.empty());
        w.Exit();
    }
}

TEST_F(WorkWindowKeysTest, TriggerWindowSavesNothingAndStaysOpen) {
    fscalc::TriggerResultRow row;
    row.id = 1;
    row.name = QStringLiteral("North");
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        FormHTrigCalc w;
        // The same row twice: two rows are expected in the grid, so equal ids are not merged.
        w.panel.Fill({row, row}, path);
        ASSERT_TRUE(ShowWithFocus(w, w.panel.grid));
        EXPECT_TRUE(DefaultButtons(w).isEmpty());
        Press(w.panel.grid, c);

        ExpectNothingShown();
        EXPECT_TRUE(w.isVisible());
        // Enter must not reach the map button either.
        EXPECT_FALSE(w.panel.map.shown);
        EXPECT_EQ(w.panel.grid.model()->rowCount(), 2);
        w.OnClose();
    }
}

TEST_F(WorkWindowKeysTest, ResultWindowKeepsTheAnswerAndItsCellsAsTyped) {
    ForEachCellAndKey([&](Cell cell, const KeyCase& c) {
        FormCalcRes res;
        ASSERT_TRUE(res.coEdit.OpenFile(path));
        // Set by hand, as the window is not opened through its usual route here; the check after
        // the key shows that neither key resets it.
        res.shown = true;
        const int entries = res.coEdit.pack.GetCount();
        const QString h05 = res.coEdit.pack.header.GetFld(QStringLiteral("H05")).GetText();
        LayGridCNV* head = res.coEdit.headV->cnv;
        QWidget* target =
            cell == Header ? head->RowEditor(head->FindRow("H05")) : res.coEdit.entris.table->grid;
        ASSERT_NE(target, nullptr);
        // The editor sits on a tab page, and a cell on a hidden page could not take the focus.
        res.tab.setCurrentWidget(&res.coEdit);
        ASSERT_TRUE(ShowWithFocus(res, *target));
        Press(*target, c);

        ExpectNothingShown();
        EXPECT_TRUE(res.isVisible());
        EXPECT_TRUE(res.shown);
        EXPECT_EQ(res.coEdit.pack.GetCount(), entries);
        res.coEdit.TakeHeaderEdits();
        const bool changed = cell == Header && c.kept && !c.typed.isEmpty();
        EXPECT_EQ(res.coEdit.pack.header.GetFld(QStringLiteral("H05")).GetText(),
                  changed ? h05 + c.typed : h05);
        res.coEdit.modified = false;
        res.Exit();
    });
}

TEST_F(WorkWindowKeysTest, ReportWindowStaysOpen) {
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        fscalc::FormReport report;
        report.ShowReport(QStringLiteral("Report"), QStringLiteral("line 1\nline 2\n"));
        ASSERT_TRUE(ShowWithFocus(report, report.de_Report));
        Press(report.de_Report, c);

        ExpectNothingShown();
        EXPECT_TRUE(report.isVisible());
        EXPECT_TRUE(report.flag);
        // Press compares nothing for a text view, so this is what shows that "X1" did not get into
        // the report.
        EXPECT_EQ(report.de_Report.toPlainText(), "line 1\nline 2\n");
    }
}
