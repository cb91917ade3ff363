/*
 * Tests the dialog that picks the test file and the reference file of a list run. It takes its
 * fields and folders from the configuration, and a file chosen through its buttons is written back
 * at once, however the dialog ends later. A scripted chooser and a scripted modal runner play the
 * user: a test queues their answers first, then clicks or opens the dialog. The fixture gives
 * every test a fresh configuration.
 */
#include "fsapp/OpenHcmDlg.h"
#include "base/Program.h"
#include "fsmodel/AppCFG.h"
#include "fsviews/Selectors.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace fsmodel;
using namespace uikit;

namespace {

class OpenHcmDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLayoutScale(1);
        // These must be real folders, since the selector's start depends on which ones exist.
        for (const char* f : {"runs/test", "runs/ref", "tests", "refs"})
            QDir().mkpath(folder.file(f));
    }
    void TearDown() override { SetLayoutScale(0); }

    QString File(const QString& relative) const { return folder.file(relative); }

    TempProgramFolder folder; // also where the selector starts when no folder is left
    // Must stay below folder: members are initialised in order, and the ini path is built from it.
    AppCFG cfg{folder.file("k.ini")};
    // Neither this nor the runner is handed to the dialog; while they live, selectors and modal
    // dialogs take the queued answers.
    ScriptedFileChooser chooser;
    ScriptedModalRunner runner;
};

} // namespace

TEST_F(OpenHcmDlgTest, OpeningAfterARunShowsItsTwoFiles) {
    cfg.calc.fPackTest = File("runs/test/a.txt");
    cfg.calc.fPackRef = File("runs/ref/b.json");
    OpenHcmDlg dlg(cfg);
    EXPECT_EQ(dlg.windowTitle(), "Choose an HCM data file");
    EXPECT_EQ(dlg.ed_FileTest.text(), File("runs/test/a.txt"));
    EXPECT_EQ(dlg.ed_FileRef.text(), File("runs/ref/b.json"));
    // The folder is the path without its last part: runs/test/a.txt gives runs/test.
    EXPECT_EQ(dlg.testFolder, File("runs/test"));
    EXPECT_EQ(dlg.refFolder, File("runs/ref"));
    EXPECT_FALSE(dlg.btn_SelFileTest.icon().isNull());
    EXPECT_FALSE(dlg.btn_SelFileRef.icon().isNull());
    EXPECT_EQ(dlg.size(), QSize(LayoutPxX(460), LayoutPx(184)));

    // OK checks nothing: paths the user typed go to the caller as they are.
    runner.Then([&](QDialog&) { dlg.ed_FileRef.setText("no such file"); }).PressOk();
    EXPECT_TRUE(RunModalOK(dlg));
    EXPECT_EQ(dlg.ed_FileRef.text(), "no such file");
    // Neither building the dialog nor pressing OK opens a selector.
    EXPECT_TRUE(chooser.requests.isEmpty());
}

TEST_F(OpenHcmDlgTest, TheSelectorStartsInTheFirstFolderThatExists) {
    // The candidates are tried in order: the folder of the last run's file, the remembered folder,
    // the program's folder. With "gone" and "tests" the selector starts in tests; with "gone" and
    // "gone too" only the program's folder is left.
    struct Case {
        bool test;
        const char* packFolder; // folder of the file of the last run; "" for no file
        const char* remembered; // calc_test_dir or calc_ref_dir
        const char* start;      // "" for the program's folder
    } cases[] = {
        {true, "runs/test", "tests", "runs/test"},
        {true, "gone", "tests", "tests"},
        {true, "", "tests", "tests"},
        {true, "gone", "gone too", ""},
        {false, "runs/ref", "refs", "runs/ref"},
        {false, "gone", "refs", "refs"},
        {false, "gone", "gone too", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.test).arg(c.packFolder, c.remembered).toStdString());
        // x.txt is never created, because only the existence of its folder counts.
        const QString pack = *c.packFolder ? File(QString(c.packFolder) + "/x.txt") : QString();
        (c.test ? cfg.calc.fPackTest : cfg.calc.fPackRef) = pack;
        (c.test ? cfg.paths.calc_test_dir : cfg.paths.calc_ref_dir) = File(c.remembered);
        // Built after the configuration is set, as the dialog reads its values on construction.
        OpenHcmDlg dlg(cfg);
        // Queued before the click, which opens the selector at once.
        chooser.Cancel();
        (c.test ? dlg.btn_SelFileTest : dlg.btn_SelFileRef).click();
        ASSERT_FALSE(chooser.requests.isEmpty());
        // Requests pile up over the cases, so the latest one belongs to this case.
        const ChooseRequest& r = chooser.requests.last();
        EXPECT_EQ(r.kind, ChooseKind::OpenFile);
        EXPECT_EQ(r.filters, fsviews::HcmFileFilters());
        // Compared as QDir, so that a trailing slash makes no difference.
        EXPECT_EQ(QDir(r.start), QDir(*c.start ? File(c.start) : base::ProgramFolder()));
    }
}

TEST_F(OpenHcmDlgTest, AChosenFileStaysInTheConfigurationWhenTheDialogIsCancelled) {
    cfg.calc.fPackTest = File("runs/test/a.txt");
    cfg.calc.fPackRef = File("runs/ref/b.json");
    cfg.paths.calc_test_dir = File("tests");
    cfg.paths.calc_ref_dir = File("refs");
    QDir().mkpath(File("new/t"));
    QDir().mkpath(File("new/r"));
    // Answers are used up in the order asked, so the first goes to the test button and the second
    // to the reference button.
    chooser.Answer(File("new/t/t.xlsx")).Answer(File("new/r/r.txt"));
    runner.ThenAs<OpenHcmDlg>([](OpenHcmDlg& d) {
        d.btn_SelFileTest.click();
        d.btn_SelFileRef.click();
    });
    // Runs after the step above, when both files are already in cfg; the cancel does not take them
    // back.
    runner.PressCancel();
    OpenHcmDlg dlg(cfg);
    EXPECT_FALSE(RunModalOK(dlg));
    EXPECT_EQ(cfg.calc.fPackTest, File("new/t/t.xlsx"));
    EXPECT_EQ(cfg.calc.fPackRef, File("new/r/r.txt"));
    // Choosing a file also moves the remembered folder, here from tests to new/t.
    EXPECT_EQ(QDir(cfg.paths.calc_test_dir), QDir(File("new/t")));
    EXPECT_EQ(QDir(cfg.paths.calc_ref_dir), QDir(File("new/r")));
    EXPECT_EQ(dlg.ed_FileTest.text(), File("new/t/t.xlsx"));
    EXPECT_EQ(dlg.ed_FileRef.text(), File("new/r/r.txt"));
    EXPECT_EQ(QDir(dlg.testFolder), QDir(File("new/t")));
    EXPECT_EQ(QDir(dlg.refFolder), QDir(File("new/r")));
    ASSERT_EQ(chooser.requests.size(), 2);
    // The folder of the last run's file exists, so it wins over the remembered folder tests.
    EXPECT_EQ(QDir(chooser.requests[0].start), QDir(File("runs/test")));
    EXPECT_EQ(QDir(chooser.requests[1].start), QDir(File("runs/ref")));

    // The next opening shows the chosen files.
    OpenHcmDlg next(cfg);
    EXPECT_EQ(next.ed_FileTest.text(), File("new/t/t.xlsx"));
    EXPECT_EQ(next.ed_FileRef.text(), File("new/r/r.txt"));
}

TEST_F(OpenHcmDlgTest, ACancelledSelectorEmptiesTheFieldAndTheFile) {
    cfg.calc.fPackTest = File("runs/test/a.txt");
    cfg.calc.fPackRef = File("runs/ref/b.json");
    cfg.paths.calc_test_dir = File("tests");
    OpenHcmDlg dlg(cfg);
    // One cancel for each of the two SelectTest calls below.
    chooser.Cancel().Cancel();
    dlg.SelectTest();
    EXPECT_TRUE(dlg.ed_FileTest.text().isEmpty());
    EXPECT_TRUE(cfg.calc.fPackTest.isEmpty());
    EXPECT_TRUE(dlg.testFolder.isEmpty());
    EXPECT_EQ(cfg.paths.calc_test_dir, File("tests")); // a cancel remembers no folder
    // A cancel on the test side leaves the reference side alone.
    EXPECT_EQ(cfg.calc.fPackRef, File("runs/ref/b.json"));
    EXPECT_EQ(dlg.ed_FileRef.text(), File("runs/ref/b.json"));

    // The next selection falls back to the remembered folder.
    dlg.SelectTest();
    ASSERT_EQ(chooser.requests.size(), 2);
    EXPECT_EQ(QDir(chooser.requests[0].start), QDir(File("runs/test")));
    EXPECT_EQ(QDir(chooser.requests[1].start), QDir(File("tests")));

    // OK then hands an empty test path to the run, which asks for it itself.
    runner.PressOk();
    EXPECT_TRUE(RunModalOK(dlg));
    EXPECT_TRUE(dlg.ed_FileTest.text().isEmpty());
}
