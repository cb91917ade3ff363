/*
 * Drives the calculation result window through its public members: its pages, the marking of an
 * answer, saving, the exit question and the restoring of its state. The fixture turns the demo
 * text file into a JSON file in a temporary folder; Answer opens that file in the window's edit
 * panel and marks it from four result rows. Scripted replies for prompts, file choices and modal
 * dialogs must be queued before the action that asks for them. The program folder and code lists
 * are process-wide, so each test sets them up and undoes that at its end.
 */
#include "fsapp/FormCalcRes.h"
#include "base/Date.h"
#include "base/Program.h"
#include "fsmodel/CodeLists.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/EntryPages.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackFiles.h"
#include "fsviews/Selectors.h"
#include "tests/common/TestUtil.h"
#include "tests/support/FieldTyping.h"
#include "tests/support/HcmTestUtil.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"
#include "uikit/WindowState.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QLayout>
#include <QPointer>
#include <QTableView>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace fsviews;
using namespace fsmodel;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in QString's own
// global namespace; inside the unnamed namespace below it would be passed over.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kDemo = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt");
const QString kAsk = QStringLiteral("Do you want to save the changes to the HCM file?");

// Counts from zero in the ";;"-separated list: 0 is text, 1 xlsx and 2 JSON. An index past the end
// gives an empty string.
QString Filter(int index) {
    return HcmFileFilters().split(QStringLiteral(";;")).value(index);
}

QString Today() {
    const QDate d = QDate::currentDate();
    return base::FormatDateDMY(base::Date{d.year(), d.month(), d.day()});
}

// The uid is the entry's hash, which ties a row to its entry, so the row must be built from the
// entry as it stands in the pack being marked.
fscalc::CalcResultRow Row(const HCMFS::HcmEntry& entry, double td) {
    fscalc::CalcResultRow row;
    row.uid = int(entry.GetHashValue());
    row.td = td;
    return row;
}

QString Value(const HcmPack& pack, int number, const char* code) {
    return pack.GetEntry(number).GetFld(QString::fromLatin1(code)).GetText();
}

class ResultWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old program folder is stored before the first ASSERT, since TearDown still runs
        // after a failed SetUp and needs it.
        oldProgram_ = base::ProgramFolder();
        base::SetProgramFolder(folder.path());
        // The 13Y list as the program loads it: codes only.
        CodeLists::Clear();
        CodeLists::Add(CodeList("13Y", QStringList{"C", "G", "Z"}));
        // The demo is copied into the temporary folder, so nothing the tests save touches the
        // source data. Its name there, links.json, is what the suggested answer name is built
        // from.
        HcmPack demo;
        ASSERT_TRUE(OpenPackFile(demo, kDemo).IsOk());
        test = folder.file("links.json");
        ASSERT_TRUE(SavePackFile(demo, test, HcmFileType::JSON).IsOk());
    }
    void TearDown() override {
        CodeLists::Clear();
        base::SetProgramFolder(oldProgram_);
    }

    // A run's answer: the test file read again and marked from rows.
    void Answer(FormCalcRes& res) {
        ASSERT_TRUE(res.coEdit.OpenFile(test));
        const HcmPack& pack = res.coEdit.pack;
        // Entry 1 has three rows with the largest in the middle, so taking the first or last value
        // would put 5.0 or 7.25 in the remark, not the expected 12.5. Entry 2 has one row and
        // entry 0 none.
        const std::vector<fscalc::CalcResultRow> rows{Row(pack.GetEntry(1), 5.0), Row(pack.GetEntry(1), 12.5),
                                                      Row(pack.GetEntry(1), 7.25),
                                                      Row(pack.GetEntry(2), 3.0)};
        fscalc::CalcParams params;
        params.minTD = 0;
        res.SetAnswerStatus(rows, params);
    }

    TempFolder folder;
    QString test;
    ScriptedPrompter prompter;
    ScriptedFileChooser chooser;
    ScriptedModalRunner runner;
    QString oldProgram_;
};

} // namespace

TEST_F(ResultWindowTest, PagesAndStrip) {
    FormCalcRes res;
    EXPECT_EQ(res.windowTitle(), "");
    EXPECT_FALSE(res.shown);
    ASSERT_EQ(res.tab.count(), 2);
    EXPECT_EQ(res.tab.tabText(0), "Calculation report");
    EXPECT_EQ(res.tab.tabText(1), "Result of coordination");
    EXPECT_EQ(res.tab.widget(0), &res.reportPage);
    EXPECT_EQ(res.tab.widget(1), &res.coEdit);
    EXPECT_EQ(res.btn_SaveAs.toolTip(), "Save VOR FS file as");
    EXPECT_EQ(res.btn_Exit.toolTip(), "Exit");
    EXPECT_FALSE(res.btn_SaveAs.icon().isNull());
    // The layout's size is the least; the first size is taller, so both tables of the answer show.
    EXPECT_EQ(res.minimumSize().width(), res.size().width());
    EXPECT_EQ(res.size().height(), uikit::LayoutPx(500));
    EXPECT_FALSE(res.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(res.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The buttons stand on the strip, Save as at its left, Exit at its right.
    res.show();
    EXPECT_TRUE(res.lb_TopPanel.geometry().contains(res.btn_SaveAs.geometry()));
    EXPECT_TRUE(res.lb_TopPanel.geometry().contains(res.btn_Exit.geometry()));
    EXPECT_LT(res.btn_SaveAs.x(), res.btn_Exit.x());
    EXPECT_GT(res.tab.y(), res.lb_TopPanel.geometry().bottom());
    // An empty answer: Exit asks nothing and closes.
    res.shown = true;
    EXPECT_TRUE(res.Exit());
    EXPECT_FALSE(res.shown);
    EXPECT_FALSE(res.isVisible());
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(ResultWindowTest, TheAnswerIsMarkedEditedAndSavedInEveryForm) {
    FormCalcRes res;
    Answer(res);
    HcmPack& pack = res.coEdit.pack;
    EXPECT_EQ(pack.header.GetFld("H03").GetText(), "A");
    const QString rx = "Interference from recognized Tx. Max TD = 12.5, dB";
    // The rows differ only in uid and value, so whether an entry gets G with "from recognized Tx"
    // or Z with "to protected Rx" depends on the entry itself.
    EXPECT_EQ(Value(pack, 1, "13Y"), "G");
    EXPECT_EQ(Value(pack, 1, "13Z"), rx);
    EXPECT_EQ(Value(pack, 2, "13Y"), "Z");
    EXPECT_EQ(Value(pack, 2, "13Z"), "Interference to protected Rx. Max TD = 3.0, dB");
    EXPECT_EQ(Value(pack, 0, "13Y"), "C");
    for (int n = 0; n < pack.GetCount(); ++n)
        EXPECT_EQ(Value(pack, n, "2Z"), Today());
    // Marking alone does not count as a change; the later edit in the dialog does.
    EXPECT_FALSE(res.coEdit.IsModified());
    // The marks are on screen, the first entry current.
    EXPECT_EQ(res.coEdit.entris.GetCursorEntry(), 0);
    QAbstractItemModel* model = res.coEdit.entris.table->grid->model();
    QStringList row1;
    for (int c = 0; c < model->columnCount(); ++c)
        row1 << model->index(1, c).data().toString();
    EXPECT_TRUE(row1.contains(rx));

    // One entry's remark edited in the entry dialog.
    runner.ThenAs<CoEntryEditDlg>([](CoEntryEditDlg& d) {
        // Runs inside the modal dialog that EditEntry opens further down; accept closes it with
        // the typed remark kept.
        LayGridCNV* grid = d.coEntry->cnv;
        Type(grid->RowEditor(grid->FindRow("13Z")), "Agreed after talks");
        d.accept();
    });
    res.coEdit.entris.table->grid->setCurrentIndex(model->index(4, 0));
    res.coEdit.EditEntry();
    EXPECT_EQ(Value(pack, 4, "13Z"), "Agreed after talks");
    EXPECT_TRUE(res.coEdit.IsModified());

    struct Case {
        int filter;
        const char* name;
        HcmFileType form;
    };
    for (const Case& c : {Case{2, "answer.json", HcmFileType::JSON}, Case{0, "answer.txt", HcmFileType::TXT},
                          Case{1, "answer.xlsx", HcmFileType::XLSX}}) {
        SCOPED_TRACE(c.name);
        // Each pass starts from a changed answer, so the check below shows that this save, and not
        // an earlier one, cleared the flag.
        res.coEdit.modified = true;
        chooser.Answer(folder.file(c.name), Filter(c.filter));
        res.btn_SaveAs.click();
        ASSERT_FALSE(chooser.requests.isEmpty());
        EXPECT_EQ(chooser.requests.last().start, QDir(folder.path()).filePath("links_Answer"));
        EXPECT_FALSE(res.coEdit.IsModified());
        HcmPack back;
        ASSERT_TRUE(OpenPackFile(back, folder.file(c.name)).IsOk());
        EXPECT_EQ(Lines(back), Lines(pack));
    }
    EXPECT_EQ(prompter.Count(), 0);
}

// A changed answer is not dropped without the question: a cancelled save keeps the window, the
// answer and its changes; No drops them.
TEST_F(ResultWindowTest, ExitAsksForAChangedAnswer) {
    FormCalcRes res;
    Answer(res);
    res.shown = true;
    res.show();
    Type(res.coEdit.headV->cnv->RowEditor(res.coEdit.headV->cnv->FindRow("H05")), "Answering Officer");

    // Exit takes two steps here: Yes to the question, then a cancelled file choice, which makes
    // Exit return false.
    prompter.AnswerButton("Yes");
    chooser.Cancel();
    EXPECT_FALSE(res.Exit());
    EXPECT_EQ(prompter.Texts(), QStringList{kAsk});
    EXPECT_TRUE(res.shown);
    EXPECT_TRUE(res.isVisible());
    EXPECT_EQ(res.coEdit.pack.GetCount(), 8);
    EXPECT_TRUE(res.coEdit.IsModified());
    EXPECT_EQ(res.coEdit.pack.header.GetFld("H05").GetText(), "Answering Officer");

    // The close box asks the same.
    prompter.AnswerButton("Cancel");
    res.close();
    // Count adds up all questions since the test began, so it reads 2 here, 3 after No and 4 after
    // the last Exit.
    EXPECT_EQ(prompter.Count(), 2);
    EXPECT_TRUE(res.isVisible());
    EXPECT_TRUE(res.shown);

    prompter.AnswerButton("No");
    EXPECT_TRUE(res.Exit());
    EXPECT_EQ(prompter.Count(), 3);
    EXPECT_FALSE(res.shown);
    EXPECT_FALSE(res.isVisible());
    EXPECT_EQ(res.coEdit.pack.GetCount(), 0);
    EXPECT_EQ(res.coEdit.entris.table->RowCount(), 0);
    EXPECT_FALSE(res.coEdit.IsModified());

    // Saved, the next Exit asks nothing.
    Answer(res);
    // A freshly marked answer is unmodified and Exit would ask nothing, so the flag is set by
    // hand.
    res.coEdit.modified = true;
    prompter.AnswerButton("Yes");
    // The chosen name has no extension; filter 1 supplies it, so the file is written as
    // answer.xlsx.
    chooser.Answer(folder.file("answer"), Filter(1));
    EXPECT_TRUE(res.Exit());
    EXPECT_EQ(prompter.Count(), 4);
    HcmPack back;
    EXPECT_TRUE(OpenPackFile(back, folder.file("answer.xlsx")).IsOk());
    EXPECT_EQ(back.GetCount(), 8);
}

TEST_F(ResultWindowTest, ReportPageHoldsOneGrid) {
    FormCalcRes res;
    auto* first = new QWidget;
    auto* second = new QWidget;
    QPointer<QWidget> firstAlive(first), secondAlive(second);
    res.ShowOnReportPage(*first);
    EXPECT_EQ(first->parentWidget(), &res.reportPage);
    res.ShowOnReportPage(*second);
    // The first is off the page and left to its owner.
    ASSERT_TRUE(firstAlive);
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_EQ(second->parentWidget(), &res.reportPage);
    EXPECT_EQ(res.reportPage.layout()->count(), 1);
    res.ShowOnReportPage(*second);
    EXPECT_EQ(res.reportPage.layout()->count(), 1);
    res.ShowOnReportPage(*first);
    EXPECT_EQ(res.reportPage.layout()->count(), 1);
    EXPECT_EQ(first->parentWidget(), &res.reportPage);
    // The last call took second off the page, so no parent would delete it; first is the page's
    // child and goes with the window.
    delete second;
    EXPECT_FALSE(secondAlive);
}

TEST_F(ResultWindowTest, StateRoundTrip) {
    const QString cfg = folder.file("korvessa.cfg");
    QRect placed;
    fsviews::DlgStateMap dialogs;
    {
        FormCalcRes res;
        Answer(res);
        res.show();
        res.setGeometry(60, 70, 1000, 400);
        placed = res.geometry();
        runner.Then([](QDialog& d) {
            // The dialog grows by 31 and 17 pixels and is then rejected, so its size must be
            // remembered after a cancel too.
            d.resize(d.width() + 31, d.height() + 17);
            d.reject();
        });
        res.coEdit.EditEntry();
        dialogs = res.coEdit.dlgStates;
        ASSERT_TRUE(dialogs.contains("EditEntryDlg"));
        uikit::WindowState state;
        res.Serialize(state, "resWnd");
        ASSERT_TRUE(state.SaveToFile(cfg));
    }
    FormCalcRes next;
    uikit::WindowState state;
    // Serialize ties the window's items to the state object, so it has to run before
    // RestoreFromFile, and under the same name as when the state was saved.
    next.Serialize(state, "resWnd");
    ASSERT_TRUE(state.RestoreFromFile(cfg));
    EXPECT_EQ(next.coEdit.dlgStates, dialogs);
    EXPECT_EQ(next.size(), placed.size());
}
