// What Korvessa remembers for the next time (a list run's two files, the folders of the files last
// chosen) survives the Setup dialog, whether it is left with OK or Cancel, the exit and the next
// start: the program run from its main routine, as a user starts it, twice.
#include "base/Log.h"
#include "base/Program.h"
#include "fsapp/CalcParamDlg.h"
#include "fsapp/FormCalcHCM.h"
#include "fsapp/FormEditHCM.h"
#include "fsapp/FormHTrigCalc.h"
#include "fsapp/FormStart.h"
#include "fsapp/KorvessaMain.h"
#include "fsapp/OpenHcmDlg.h"
#include "fscalc/EngineDll.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/CfgDlg.h"
#include "fsmodel/IniCfg.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"
#include "tests/support/HcmTestUtil.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace fsmodel;

namespace {

// File names are appended directly, so the trailing slash is needed.
const QString kData = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/");

enum class SetupAnswer { Ok, Cancel };

// Runs the whole program in a temporary folder that serves as program folder, current folder and
// home. Scripted helpers answer its messages, file selectors and modal dialogs. The runs change
// state of the whole process (HOME, current folder, configuration, locale, log file, engine
// library), so whatever SetUp or a run alters has to be undone in TearDown.
class RememberedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Held by pointer, so the folder is made when the suite starts and removed when it ends,
        // not during static initialisation and exit.
        tiles = new TempFolder;
        // The demo stations stand between 37 and 40 E, 3 and 6 S.
        ASSERT_TRUE(WriteFlatProfileTiles(tiles->path(), 36, 40, -7, -2, 120));
    }
    static void TearDownTestSuite() {
        delete tiles;
        tiles = nullptr;
    }

    void SetUp() override {
        // oldProgram_ still names the real program folder, from which the engine library is copied
        // into the temporary one.
        ASSERT_TRUE(QFile::copy(oldProgram_ + "/ombrelfs.so", folder.file("ombrelfs.so")));
        // Lets go of a library that an earlier test may have loaded, so the next load takes the
        // copy above.
        fscalc::GetEngineDll().Free();
        // The ini file is opened in the current folder, the program's as `./dev run` starts it.
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(folder.path());
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", folder.path().toUtf8());
        uikit::SetLayoutScale(1);
        ResetAppConfig();
        // All five code list files must exist, or start-up would warn about missing files and the
        // tests' check for no messages would fail.
        for (const char* name : {"FreqCategory", "CategoryOfUse", "Countries", "MaxCapacitLink"})
            folder.write(QStringLiteral("Data/") + name, "A;a\n");
        folder.write("Data/StatusOfCoo", "C;c\nG;g\nZ;z\n");
        // The old work folders really exist, so a selector would open in them if a newer folder
        // had been forgotten.
        for (const char* sub : {"BORDER", "old/test", "old/ref", "old/edit", "old/trig"})
            QDir().mkpath(folder.file(sub));
    }
    void TearDown() override {
        // The library was loaded from the temporary folder, so it is released before that folder
        // goes away with the fixture's members.
        fscalc::GetEngineDll().Free();
        ResetAppConfig();
        uikit::SetLayoutScale(0);
        QLocale::setDefault(QLocale::system());
        // A log file left open here would lie in the folder that is about to be removed.
        base::SetLogFile(QString());
        qputenv("HOME", oldHome_);
        QDir::setCurrent(oldCwd_);
    }

    // The map folders exist, the run's two files are empty and the work folders name old ones.
    void WriteFirstIni() {
        QByteArray ini;
        const auto add = [&](const char* key, const QString& value) {
            ini += QByteArray(key) + '=' + value.toUtf8() + '\n';
        };
        add("topo_path", tiles->file("TOPO"));
        add("morpho_path", tiles->file("MORPHO"));
        add("border_path", folder.file("BORDER"));
        add("calc_test_dir", folder.file("old/test"));
        add("calc_ref_dir", folder.file("old/ref"));
        add("edit_work_dir", folder.file("old/edit"));
        add("trig_work_dir", folder.file("old/trig"));
        // Present but empty, so a path found under these keys later can only come from the test's
        // own steps.
        add("fPackTest", "");
        add("fPackRef", "");
        folder.write(IniCfg::DefaultFileName(), ini);
    }
    QByteArray Ini() const { return folder.read(IniCfg::DefaultFileName()); }
    // A new IniCfg for each call, so the value comes from the file and not from what the running
    // program holds in memory.
    QString IniValue(const QString& key) const { return IniCfg().Get(key); }

    QString Copy(const QString& name, const QString& to) {
        QDir().mkpath(folder.file(to));
        // QFile::copy does not overwrite, so a test can use each pair of name and target folder
        // only once.
        const QString path = folder.file(to + "/" + name);
        EXPECT_TRUE(QFile::copy(kData + name, path)) << name.toStdString();
        return path;
    }

    // One program run: `inside` sees the shown start window, which is then closed; the exit saves.
    void RunProgram(const std::function<void(FormStart&)>& inside) {
        // The callback gets the start window while the program is up; closing that window lets the
        // main routine end.
        KorvessaMain([&](FormStart& form) {
            inside(form);
            form.close();
        });
        // The library would outlive the main routine, so it is freed for the next run to start
        // without it, as a new process would.
        fscalc::GetEngineDll().Free();
    }

    // A list run with both paths typed into the pair dialog and the parameters taken as they are.
    void RunListWithPathsTyped(FormCalcHCM& w, const QString& test, const QString& ref) {
        // Both answers are queued before RunCalcList, in the order the dialogs appear: the file
        // pair first, then the parameters.
        runner.ThenAs<OpenHcmDlg>([&](OpenHcmDlg& d) {
            d.ed_FileTest.setText(test);
            d.ed_FileRef.setText(ref);
            d.ok.click();
        });
        runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) { d.ok.click(); });
        w.RunCalcList();
    }

    // The Setup dialog from the window the user is in, left with `answer`.
    void RunSetup(const std::function<void()>& open, SetupAnswer answer) {
        runner.ThenAs<CfgDlg>([answer](CfgDlg& d) { (answer == SetupAnswer::Ok ? d.ok : d.cancel).click(); });
        // The count shows that the click opened exactly one dialog. A failing ASSERT leaves only
        // this helper, and the calling test goes on.
        const int before = int(runner.results.size());
        open();
        ASSERT_EQ(int(runner.results.size()), before + 1);
        EXPECT_EQ(runner.titles.last(), "Setup");
    }

    // What the next use of each remembered value shows: the next pair dialog's fields, and the folder
    // the next selector of a file opens in.
    QString NextUse(FormStart& form, const QString& key) {
        FormCalcHCM& calc = *form.frmCalc;
        if (key == "fPackTest" || key == "fPackRef") {
            QString shown;
            // The dialog is closed before RunCalcList returns, so shown is set by then. It is only
            // read and cancelled, with no selector opened.
            runner.ThenAs<OpenHcmDlg>([&](OpenHcmDlg& d) {
                shown = (key == "fPackTest" ? d.ed_FileTest : d.ed_FileRef).text();
                d.cancel.click();
            });
            calc.RunCalcList();
            return shown;
        }
        // Meant for the one selector that the branch below opens, so this probe chooses no new
        // file.
        chooser.Cancel();
        const int asked = int(chooser.requests.size());
        if (key == "calc_test_dir") {
            calc.RunCalcSingle();
        } else if (key == "calc_ref_dir") {
            // A reference path without a file: the run asks for one, and then says it has none.
            runner.ThenAs<OpenHcmDlg>([&](OpenHcmDlg& d) {
                d.ed_FileTest.setText(kData + "demo_links.txt");
                d.ed_FileRef.clear();
                d.ok.click();
            });
            const int said = prompter.Count();
            calc.RunCalcList();
            EXPECT_EQ(prompter.Count(), said + 1);
            // The message about the missing reference file is expected here. It is taken off the
            // record so that the test's final check for no messages still holds; the condition
            // keeps removeLast away from an empty list.
            if (prompter.Count() > said)
                prompter.records.removeLast();
        } else if (key == "edit_work_dir") {
            form.frmEdit->OpenFile();
        } else if (key == "trig_work_dir") {
            form.RunTrigger();
        } else {
            ADD_FAILURE() << "no use of " << key.toStdString();
        }
        if (int(chooser.requests.size()) != asked + 1) {
            // ADD_FAILURE instead of ASSERT, which cannot be used in a function that returns a
            // value.
            ADD_FAILURE() << "no selector for " << key.toStdString();
            return {};
        }
        // cleanPath drops a trailing slash and doubled separators, so the result compares equal to
        // a path made by folder.file.
        return QDir::cleanPath(chooser.requests.last().start);
    }

    static TempFolder* tiles;
    // Must stay above folder: members are initialised in order, and this has to be read before
    // TempProgramFolder takes over as the program folder.
    QString oldProgram_ = base::ProgramFolder();
    TempProgramFolder folder;
    ScriptedPrompter prompter;
    ScriptedFileChooser chooser;
    ScriptedModalRunner runner;
    ProgressRecorder progress;
    QString oldCwd_;
    QByteArray oldHome_;
};

TempFolder* RememberedTest::tiles = nullptr;

} // namespace

TEST_F(RememberedTest, WhatARunOrADialogRemembersSurvivesSetupTheExitAndTheNextStart) {
    // The key is both the name in the ini file and the one NextUse branches on; both have to yield
    // the value.
    struct Remembered {
        const char* key;
        QString value;
    };
    struct Case {
        const char* name;
        // The user's steps, Setup opened from the window they are in.
        std::function<void(FormStart&, SetupAnswer)> steps;
        QList<Remembered> remembered;
    };
    // The copies lie in folders of their own, so a remembered path tells which step set it:
    // demo_links.txt alone is copied to lists, chosen/test and trigger.
    const QString test = Copy("demo_links.txt", "lists");
    const QString ref = Copy("demo_reference.txt", "lists");
    const QString chosenTest = Copy("demo_links.txt", "chosen/test");
    const QString chosenRef = Copy("demo_reference.txt", "chosen/ref");
    const QString single = Copy("demo_single_link.txt", "single");
    const QString edited = Copy("demo_single_chain.txt", "edited");
    const QString trigger = Copy("demo_links.txt", "trigger");
    const QList<Case> cases = {
        {"a list run with both paths typed",
         [&](FormStart& form, SetupAnswer answer) {
             FormCalcHCM& w = *form.frmCalc;
             RunListWithPathsTyped(w, test, ref);
             EXPECT_FALSE(w.rows.empty());
             RunSetup([&] { w.btn_Config.click(); }, answer);
             // A modified result text could make Exit ask about it, and the test allows no
             // message.
             w.resWnd.coEdit.modified = false;
             w.Exit();
         },
         {{"fPackTest", test}, {"fPackRef", ref}}},
        {"both files chosen in the pair dialog, which is then cancelled",
         [&](FormStart& form, SetupAnswer answer) {
             FormCalcHCM& w = *form.frmCalc;
             chooser.Answer(chosenTest).Answer(chosenRef);
             runner.ThenAs<OpenHcmDlg>([](OpenHcmDlg& d) {
                 d.btn_SelFileTest.click();
                 d.btn_SelFileRef.click();
                 // The cancel loses nothing, because each selector button has already written its
                 // file and folder to the configuration.
                 d.cancel.click();
             });
             w.RunCalcList();
             RunSetup([&] { w.Options(); }, answer);
             w.Exit();
         },
         {{"fPackTest", chosenTest},
          {"fPackRef", chosenRef},
          {"calc_test_dir", folder.file("chosen/test")},
          {"calc_ref_dir", folder.file("chosen/ref")}}},
        {"a single run's file",
         [&](FormStart& form, SetupAnswer answer) {
             FormCalcHCM& w = *form.frmCalc;
             chooser.Answer(single);
             // Cancelling the parameters stops the run, but the folder of the chosen file is
             // remembered by then.
             runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) { d.cancel.click(); });
             w.RunCalcSingle();
             RunSetup([&] { w.Options(); }, answer);
             w.Exit();
         },
         {{"calc_test_dir", folder.file("single")}}},
        {"a file opened in the editor",
         [&](FormStart& form, SetupAnswer answer) {
             FormEditHCM& e = *form.frmEdit;
             chooser.Answer(edited);
             e.OpenFile();
             // Makes sure the file was really read and not just chosen.
             EXPECT_GT(e.editPanel.pack.GetCount(), 0);
             RunSetup([&] { e.btn_Config.click(); }, answer);
             e.Exit();
         },
         {{"edit_work_dir", folder.file("edited")}}},
        {"a trigger run's file",
         [&](FormStart& form, SetupAnswer answer) {
             chooser.Answer(trigger);
             runner.ThenAs<FormHTrigCalc>([](FormHTrigCalc& t) { t.reject(); });
             form.btn_Trigger.click();
             RunSetup([&] { form.btn_Config.click(); }, answer);
         },
         {{"trig_work_dir", folder.file("trigger")}}},
    };
    for (const Case& c : cases) {
        for (const SetupAnswer answer : {SetupAnswer::Ok, SetupAnswer::Cancel}) {
            SCOPED_TRACE(std::string(c.name) + (answer == SetupAnswer::Ok ? ", Setup OK" : ", Setup Cancel"));
            // Drops what the previous round left in memory, so the program starts from the ini
            // file written next.
            ResetAppConfig();
            WriteFirstIni();
            RunProgram([&](FormStart& form) {
                c.steps(form, answer);
                // Only OK writes the file at once. After Cancel the values are still only in
                // memory, and the check after the exit finds them in the file.
                if (answer == SetupAnswer::Ok) {
                    for (const Remembered& r : c.remembered)
                        EXPECT_EQ(IniValue(r.key).toStdString(), r.value.toStdString())
                            << r.key << " right after the OK";
                }
                for (const Remembered& r : c.remembered)
                    EXPECT_EQ(NextUse(form, r.key).toStdString(), r.value.toStdString())
                        << r.key << " after Setup";
            });
            for (const Remembered& r : c.remembered)
                EXPECT_EQ(IniValue(r.key).toStdString(), r.value.toStdString()) << r.key << " after the exit";

            // Plays the part of a new process: memory is reset, and the ini file saved at the exit
            // is the only source left. WriteFirstIni must not be called again here, or it would
            // overwrite what is being tested.
            ResetAppConfig();
            RunProgram([&](FormStart& form) {
                for (const Remembered& r : c.remembered)
                    EXPECT_EQ(NextUse(form, r.key).toStdString(), r.value.toStdString())
                        << r.key << " after a restart";
            });
            EXPECT_EQ(prompter.Texts(), QStringList());
            // Stays 0 as long as each queued ThenAs step met a dialog of the class it names.
            EXPECT_EQ(runner.wrongClass, 0);
            // The prompter serves all cases, so one case's messages must not count against the
            // next.
            prompter.Clear();
        }
    }
}

// The issue's own steps, on the file the user reads: Setup's OK writes the run's two files at once,
// and Cancel writes nothing.
TEST_F(RememberedTest, SetupOkWritesTheListRunsFilesAndCancelLeavesTheFile) {
    const QString test = Copy("demo_links.txt", "lists");
    const QString ref = Copy("demo_reference.txt", "lists");
    for (const SetupAnswer answer : {SetupAnswer::Ok, SetupAnswer::Cancel}) {
        SCOPED_TRACE(answer == SetupAnswer::Ok ? "OK" : "Cancel");
        ResetAppConfig();
        WriteFirstIni();
        RunProgram([&](FormStart& form) {
            FormCalcHCM& w = *form.frmCalc;
            RunListWithPathsTyped(w, test, ref);
            // Read while the program still runs: the list run has changed the paths in memory but
            // not yet the file.
            const QByteArray before = Ini();
            // The newlines around the text make sure that whole lines are matched, with both
            // values empty.
            EXPECT_TRUE(before.contains("\nfPackTest=\nfPackRef=\n")) << before.constData();
            RunSetup([&] { w.Options(); }, answer);
            const QByteArray after = Ini();
            if (answer == SetupAnswer::Ok) {
                EXPECT_TRUE(
                    after.contains("\nfPackTest=" + test.toUtf8() + "\nfPackRef=" + ref.toUtf8() + "\n"))
                    << after.constData();
            } else {
                // Compared byte for byte, so a rewrite with changed values or order would show as
                // well.
                EXPECT_EQ(after, before);
            }
            w.resWnd.coEdit.modified = false;
            w.Exit();
        });
        // The exit has saved by now, so both answers end with the same two lines; Cancel only puts
        // off the write.
        const QByteArray atExit = Ini();
        EXPECT_TRUE(atExit.contains("\nfPackTest=" + test.toUtf8() + "\nfPackRef=" + ref.toUtf8() + "\n"))
            << atExit.constData();
    }
}
