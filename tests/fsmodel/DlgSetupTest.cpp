/*
 * Checks the setup dialog against a real ini file in a temporary current folder. The fixture
 * writes the file, a test opens the dialog over an AppCFG, and scripted runners, prompters and
 * file choosers play the user. Values go from the file to the editors on opening, and on OK from
 * the editors to the AppCFG and back to the file; a second AppCFG or IniCfg then reads the file to
 * prove what was written. Runner steps must be queued before Execute, which blocks until a step
 * closes the dialog.
 */
#include "fsmodel/AppCFG.h"
#include "fsmodel/CfgDlg.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"
#include "uikit/Editors.h"
#include "uikit/Layout.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <type_traits>
#include <variant>

using namespace uikit;
using namespace fsmodel;

namespace {

// The ini file lives in the current folder; each test gets a folder of its own with map folders in it.
struct DlgSetup : ::testing::Test {
    // The test framework builds a new fixture object for each test, so no ini file or folder is
    // carried over from one test to the next.
    TempCurrentFolder dir;
    QString topo, morpho, border, other;

    void SetUp() override {
        QDir d(dir.path());
        // The first three folders pass the map folder check by their names. The last one exists
        // but has no map name, which lets a test tell "exists" from "is a map folder".
        for (const char* sub : {"map/TOPO", "map/MORPHO", "map/BORDER", "other"})
            d.mkpath(sub);
        topo = dir.file("map/TOPO");
        morpho = dir.file("map/MORPHO");
        border = dir.file("map/BORDER");
        other = dir.file("other");
        // The numbers are picked to be recognised in the editors. calc_test_dir and plz have no
        // editor in the dialog: the first shows what happens to an unshown value, the second to a
        // key that AppCFG does not own.
        WriteIni("topo_path=" + topo.toUtf8() + "\nmorpho_path=" + morpho.toUtf8() +
                 "\nborder_path=" + border.toUtf8() +
                 "\nmaxDeltaFreqTxRx=250.5\nmaxDistTxRX=800\nmaxDistPtxRX=3\ncoMinTD=0.25\n"
                 "isInControl=0\ncalc_test_dir=/from/file\nplz=2\n");
    }

    QString IniPath() const { return dir.file(IniCfg::DefaultFileName()); }
    void WriteIni(const QByteArray& text) const { dir.write(IniCfg::DefaultFileName(), text); }
    QByteArray ReadIni() const { return dir.read(IniCfg::DefaultFileName()); }
};

} // namespace

TEST_F(DlgSetup, OpensOverTheFileAndShowsTheConfiguration) {
    AppCFG cfg;
    cfg.paths.calc_test_dir = "/changed/in/memory";
    // LoadIni is not called here; building the dialog is what brings the file's values into the
    // editors checked below.
    CfgDlg dlg(cfg);
    EXPECT_EQ(dlg.windowTitle(), "Setup");
    EXPECT_EQ(dlg.minimumSize(), LayoutPx(QSize(584, 272)));
    ASSERT_EQ(dlg.tab.count(), 3);
    EXPECT_EQ(dlg.tab.tabText(0), "Paths");
    EXPECT_EQ(dlg.tab.tabText(1), "Calculation");
    EXPECT_EQ(dlg.tab.tabText(2), "Edit");
    EXPECT_EQ(dlg.ok.text(), "OK");
    EXPECT_EQ(dlg.cancel.text(), "Cancel");
    EXPECT_EQ(dlg.pathPage.lb_Topo.text(), " Path TOPO:");
    EXPECT_EQ(dlg.calcPage.lbx_Calc.title(),
              "Perform calculation if the following conditions are met (FS options)");
    EXPECT_EQ(dlg.editPage.op_InControl.text(), " Enable control of input values");

    EXPECT_EQ(dlg.pathPage.ed_Topo.text(), topo);
    EXPECT_EQ(dlg.pathPage.ed_Morpho.text(), morpho);
    EXPECT_EQ(dlg.pathPage.ed_Border.text(), border);
    EXPECT_EQ(dlg.calcPage.ed_FreqDif.text(), "250.5");
    EXPECT_EQ(dlg.calcPage.ed_DistTxRx.text(), "800");
    EXPECT_EQ(dlg.calcPage.ed_DistPTxRx.text(), "3");
    EXPECT_EQ(dlg.calcPage.ed_CoMinTD.text(), "0.25");
    EXPECT_FALSE(dlg.editPage.op_InControl.isChecked());
    // Opening re-read the file, but a folder the program remembered and has not written yet stays.
    EXPECT_EQ(cfg.paths.calc_test_dir, "/changed/in/memory");
}

TEST_F(DlgSetup, OkStoresTheValuesInTheConfigurationAndTheFile) {
    AppCFG cfg;
    ScriptedPrompter prompts;
    ScriptedModalRunner runner;
    runner.ThenAs<CfgDlg>([&](CfgDlg& d) {
        // The path leads to the TOPO folder through "..". It is expected back exactly as typed, so
        // an accepted folder must not be normalised on the way to the file.
        d.pathPage.ed_Topo.setText(other + "/../map/TOPO");
        d.pathPage.ed_Morpho.setText(dir.path() + "/missing/MORPHO"); // dropped: no such folder
        d.pathPage.ed_Border.setText("   ");                          // dropped: blank
        // A decimal comma is accepted and gives 12.5.
        d.calcPage.ed_FreqDif.setText("12,5");
        d.calcPage.ed_DistTxRx.setText("150");
        d.calcPage.ed_DistPTxRx.setText("4");
        // Zero is the lowest threshold allowed, so this tests the edge of the range.
        d.calcPage.ed_CoMinTD.setText("0");
        d.editPage.op_InControl.setChecked(true);
        d.ok.click();
    });
    EXPECT_TRUE(CfgDlg::Execute(cfg));
    // The two dropped folders are passed over silently: they neither block OK nor raise a message,
    // and the rows keep the file's folders.
    EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();

    EXPECT_EQ(cfg.paths.topo_path, other + "/../map/TOPO");
    EXPECT_EQ(cfg.paths.morpho_path, morpho);
    EXPECT_EQ(cfg.paths.border_path, border);
    EXPECT_EQ(cfg.calc.maxDeltaFreqTxRx, 12.5);
    EXPECT_EQ(cfg.calc.maxDistTxRX, 150.0);
    EXPECT_EQ(cfg.calc.maxDistPtxRX, 4.0);
    EXPECT_EQ(cfg.calc.coMinTD, 0.0);
    EXPECT_TRUE(cfg.edit.isInControl);

    // Read from disk into a fresh object, so the values cannot come from the memory of the
    // dialog's configuration.
    AppCFG back;
    back.LoadIni();
    EXPECT_EQ(back.paths.topo_path, other + "/../map/TOPO");
    EXPECT_EQ(back.paths.morpho_path, morpho);
    EXPECT_EQ(back.calc.maxDeltaFreqTxRx, 12.5);
    EXPECT_EQ(back.calc.maxDistTxRX, 150.0);
    EXPECT_EQ(back.calc.coMinTD, 0.0);
    EXPECT_TRUE(back.edit.isInControl);
    IniCfg file;
    EXPECT_EQ(file.Get("plz"), "2"); // the calculation parameters' key stays
}

TEST_F(DlgSetup, CancelLeavesTheFileAndKeepsWhatTheFileHeld) {
    QByteArray before = ReadIni();
    AppCFG cfg;
    // Memory says 5, the file 800 and the user types 1. Opening replaces 5 with 800 because the
    // dialog shows this value, and Cancel discards the 1, so 800 is expected at the end.
    cfg.calc.maxDistTxRX = 5;
    ScriptedModalRunner runner;
    runner.ThenAs<CfgDlg>([&](CfgDlg& d) {
        d.calcPage.ed_DistTxRx.setText("1");
        d.pathPage.ed_Topo.setText(other);
    });
    // The step above only edits and leaves the dialog open, so a second step is needed to close
    // it.
    runner.PressCancel();
    EXPECT_FALSE(CfgDlg::Execute(cfg));
    EXPECT_EQ(ReadIni(), before);
    EXPECT_EQ(cfg.calc.maxDistTxRX, 800.0);
    EXPECT_EQ(cfg.paths.topo_path, topo);
}

TEST_F(DlgSetup, RefusedValuesKeepTheDialogOpenWithTheEditorsMessage) {
    struct Case {
        const char* what;
        std::function<void(CfgDlg&)> edit;
        const char* message; // nullptr: accepted
    } cases[] = {
        {"empty Tx-Rx distance", [](CfgDlg& d) { d.calcPage.ed_DistTxRx.clear(); },
         "Null value not allowed."},
        {"empty PTx-Rx distance", [](CfgDlg& d) { d.calcPage.ed_DistPTxRx.setText(" "); },
         "Null value not allowed."},
        {"empty frequency", [](CfgDlg& d) { d.calcPage.ed_FreqDif.clear(); }, "Null value not allowed."},
        {"empty threshold", [](CfgDlg& d) { d.calcPage.ed_CoMinTD.clear(); }, "Null value not allowed."},
        {"fractional distance", [](CfgDlg& d) { d.calcPage.ed_DistTxRx.setText("1.5"); }, "Invalid number !"},
        {"threshold 0", [](CfgDlg& d) { d.calcPage.ed_CoMinTD.setText("0"); }, nullptr},
        {"negative distance", [](CfgDlg& d) { d.calcPage.ed_DistTxRx.setText("-5"); }, nullptr},
    };
    // Text of blanks counts as empty, and the distances take whole numbers, so 1.5 is refused.
    // They have no lower limit at zero, so -5 passes, unlike the threshold tested after the loop.
    for (const auto& c : cases) {
        // Written again for each case because an accepted case saves its values. With a single
        // line in the file, the comparison after a refusal also shows that no key was added.
        WriteIni("maxDistTxRX=800\n");
        AppCFG cfg;
        ScriptedPrompter prompts;
        ScriptedModalRunner runner;
        // The steps run in order on one dialog: edit, press OK, then Cancel. If OK is accepted,
        // the dialog is already closed when the third would be due.
        runner.ThenAs<CfgDlg>([&](CfgDlg& d) { c.edit(d); });
        runner.PressOk();
        runner.PressCancel(); // ends the dialog when OK was refused
        bool ok = CfgDlg::Execute(cfg);
        if (!c.message) {
            EXPECT_TRUE(ok) << c.what;
            EXPECT_EQ(prompts.Count(), 0) << c.what;
            continue;
        }
        EXPECT_FALSE(ok) << c.what;
        // One message per refused OK; the Cancel that follows must not validate the editors again,
        // or there would be two.
        ASSERT_EQ(prompts.Count(), 1) << c.what;
        EXPECT_EQ(prompts.LastText(), c.message) << c.what;
        EXPECT_EQ(ReadIni(), "maxDistTxRX=800\n") << c.what;
    }
    // A negative threshold is refused with the range message.
    AppCFG cfg;
    ScriptedPrompter prompts;
    ScriptedModalRunner runner;
    QString rangeMessage;
    runner.ThenAs<CfgDlg>([&](CfgDlg& d) {
        d.calcPage.ed_CoMinTD.setText("-0.1");
        // Asked inside the step, while the dialog can be reached. The editor's own refusal text
        // must be the one the user is shown.
        rangeMessage = d.calcPage.ed_CoMinTD.Refusal();
    });
    runner.PressOk();
    runner.PressCancel();
    EXPECT_FALSE(CfgDlg::Execute(cfg));
    ASSERT_EQ(prompts.Count(), 1);
    EXPECT_EQ(rangeMessage, "Number must be at least 0.");
    EXPECT_EQ(prompts.LastText(), rangeMessage);
}

TEST_F(DlgSetup, BrowseStartsAtTheOpenedFolderOrTheLastChoice) {
    AppCFG cfg;
    CfgDlg dlg(cfg);
    ScriptedFileChooser chooser;
    // This folder is not created. The typed text differs from the opened folder, so the start
    // folder reveals which of the two the button uses.
    QString typed = dir.path() + "/typed";
    dlg.pathPage.ed_Topo.setText(typed);

    chooser.Cancel();
    dlg.pathPage.btn_Topo.click();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].kind, ChooseKind::Folder);
    EXPECT_EQ(chooser.requests[0].title, "Select TOPO directory");
    EXPECT_EQ(chooser.requests[0].start, topo); // the folder the row had when the dialog opened
    // A cancelled choice still changes the row: the typed text gives way to the start folder.
    EXPECT_EQ(dlg.pathPage.ed_Topo.text(), topo);

    // The cancelled start folder became the page's last folder; a choice replaces it for every row.
    chooser.Answer(other);
    dlg.pathPage.btn_Morpho.click();
    EXPECT_EQ(chooser.requests[1].title, "Select MORPHO directory");
    EXPECT_EQ(chooser.requests[1].start, topo);
    EXPECT_EQ(dlg.pathPage.ed_Morpho.text(), other);
    chooser.Cancel();
    dlg.pathPage.btn_Border.click();
    EXPECT_EQ(chooser.requests[2].title, "Select BORDER directory");
    EXPECT_EQ(chooser.requests[2].start, other);
    // Cancel again puts the start folder in the row, here the one chosen for MORPHO, although this
    // row opened with the BORDER folder.
    EXPECT_EQ(dlg.pathPage.ed_Border.text(), other);
}

TEST_F(DlgSetup, BrowseFromAMissingFolderStartsAtTheProgramsFolder) {
    WriteIni("topo_path=/no/such/TOPO\n");
    // Gives the program's folder a known path, distinct from the current folder, so the fallback
    // can be compared exactly.
    TempProgramFolder programFolder;
    AppCFG cfg;
    CfgDlg dlg(cfg);
    ScriptedFileChooser chooser;
    chooser.Cancel();
    dlg.pathPage.btn_Topo.click();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].start, programFolder.path());
    EXPECT_EQ(dlg.pathPage.ed_Topo.text(), programFolder.path());
}

TEST_F(DlgSetup, AFailedSaveIsShownAndTheValuesStayInMemory) {
    AppCFG cfg;
    ScriptedPrompter prompts;
    ScriptedModalRunner runner;
    // The file is swapped inside the step because the dialog has read it by then and the save on
    // OK is still to come. Swapping it earlier would disturb the opening instead.
    runner.ThenAs<CfgDlg>([&](CfgDlg& d) {
        d.calcPage.ed_DistTxRx.setText("321");
        // The file cannot be replaced once a folder stands in its place.
        QFile::remove(IniPath());
        QDir().mkdir(IniPath());
    });
    runner.PressOk();
    // A failed save is reported but does not count as a refusal: Execute still returns true, and
    // 321 stays in use for the running program.
    EXPECT_TRUE(CfgDlg::Execute(cfg));
    ASSERT_EQ(prompts.Count(), 1);
    EXPECT_EQ(prompts.records[0].kind, PromptKind::Error);
    EXPECT_TRUE(
        prompts.LastText().startsWith("The settings could not be saved to \"" + IniCfg::DefaultFileName()))
        << prompts.LastText().toStdString();
    EXPECT_EQ(cfg.calc.maxDistTxRX, 321.0);
}

TEST_F(DlgSetup, AnExistingFolderWithoutTheMapNameIsStoredAndFailsTheNextCheck) {
    AppCFG cfg;
    // The paths must be loaded before the check, which looks at the folders held in the object.
    cfg.LoadIni();
    EXPECT_TRUE(cfg.paths.CheckMapDirs());
    // One runner serves two runs of the dialog: the step queued for the first ends it with Cancel,
    // and another is queued before the second.
    ScriptedModalRunner runner;
    runner.ThenAs<CfgDlg>([&](CfgDlg& d) {
        d.pathPage.ed_Topo.setText(other);
        d.cancel.click();
    });
    EXPECT_FALSE(CfgDlg::Execute(cfg));
    EXPECT_EQ(cfg.paths.topo_path, topo);
    runner.ThenAs<CfgDlg>([&](CfgDlg& d) {
        d.pathPage.ed_Topo.setText(other);
        d.ok.click();
    });
    EXPECT_TRUE(CfgDlg::Execute(cfg));
    AppCFG next;
    next.LoadIni();
    // The folder exists, so OK keeps it, and the map folder check on the next load is what turns
    // it down.
    EXPECT_EQ(next.paths.topo_path, other);
    EXPECT_FALSE(next.paths.CheckMapDirs());
}

namespace {

// A value of the member's kind unlike any default, the memory's unlike the file's ("memory" or
// "file" in `tag`), different for each key; numbers are whole, as the distance fields take them.
template <class S> void SetOther(const IniKey<S>& k, S& s, int n, const char* tag) {
    // A key holds its member pointer in a variant, and the type behind the pointer decides the
    // value. With n = 3, a double becomes 503 for "memory" and 1003 for "file", and a text becomes
    // /memory/3 or /file/3.
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            // The choice is made at compile time, since the branches assign types that do not
            // convert to one another. What is not double, int or bool is treated as a QString.
            if constexpr (std::is_same_v<T, double>)
                s.*member = n + (*tag == 'f' ? 1000 : 500);
            else if constexpr (std::is_same_v<T, int>)
                s.*member = -7 - n;
            else if constexpr (std::is_same_v<T, bool>)
                s.*member = *tag == 'f';
            else
                s.*member = QStringLiteral("/%1/%2").arg(QLatin1String(tag)).arg(n);
        },
        k.member);
}

template <class S> QString ValueText(const IniKey<S>& k, const S& s) {
    // Sends one value through the ini writer and reads back its text, so that members of different
    // types can be compared and printed alike. The values are cleared first to leave this key
    // alone in the object; nothing is written to disk.
    IniCfg one(QStringLiteral("unused.ini"));
    one.values.clear();
    IniWriteKeys(IniKeys<S>(&k, 1), s, one);
    return one.Get(QString::fromLatin1(k.name));
}

// Calls `f(keys, member of cfg, member of other)` for each of the configuration's three tables.
template <class F> void ForEachTable(AppCFG& a, AppCFG& b, F f) {
    // The tables belong to different structs, so f must be generic, such as a lambda with auto
    // parameters, and is compiled once per struct.
    f(PathCfg::Keys(), a.paths, b.paths);
    f(CalcCfg::Keys(), a.calc, b.calc);
    f(EditCfg::Keys(), a.edit, b.edit);
}

} // namespace

// Every key at once: what the dialog shows opens as the file holds it (edited by hand, say); any
// other value that the program changed and has not written keeps the program's, Cancel too, and OK
// writes it; a value the program did not change takes the file's.
TEST_F(DlgSetup, ShownValuesComeFromTheFileAndUnwrittenOnesStay) {
    // These are the keys the dialog has editors for. A key that gains or loses an editor must be
    // added or removed here, or the expected values below will be wrong.
    const QStringList shown{"topo_path",   "morpho_path",  "border_path", "maxDeltaFreqTxRx",
                            "maxDistTxRX", "maxDistPtxRX", "coMinTD",     "isInControl"};
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        AppCFG cfg;
        // Loading before changing makes the values set below the program's own unwritten changes
        // over a known file.
        cfg.LoadIni();
        AppCFG file;
        int n = 0;
        ForEachTable(cfg, file, [&](auto keys, auto& held, auto& edited) {
            for (const auto& k : keys) {
                // Both calls use the same n and the second one advances it, so a path key gets,
                // say, /memory/4 and /file/4, and the next key gets 5. The counter runs on across
                // the three tables.
                SetOther(k, held, n, "memory");
                SetOther(k, edited, n++, "file");
            }
        });
        // The file edited by hand while the program runs; the calculation parameters' key stays.
        ASSERT_TRUE(file.SaveIni());
        AppCFG expected;
        // The expected result is built in two passes: first what memory holds for every key, then
        // the file's value over it for the shown ones. The same result is expected after OK and
        // after Cancel.
        ForEachTable(expected, cfg, [&](auto keys, auto& want, auto& held) {
            for (const auto& k : keys)
                std::visit([&](auto member) { want.*member = held.*member; }, k.member);
        });
        ForEachTable(expected, file, [&](auto keys, auto& want, auto& edited) {
            for (const auto& k : keys)
                if (shown.contains(QString::fromLatin1(k.name)))
                    std::visit([&](auto member) { want.*member = edited.*member; }, k.member);
        });
        // Taken after the simulated hand edit, so Cancel is compared with the edited file.
        const QByteArray before = ReadIni();

        ScriptedPrompter prompts;
        ScriptedModalRunner runner;
        QString shownTopo;
        runner.ThenAs<CfgDlg>([&](CfgDlg& d) { shownTopo = d.pathPage.ed_Topo.text(); });
        if (ok)
            runner.PressOk();
        else
            runner.PressCancel();
        EXPECT_EQ(CfgDlg::Execute(cfg), ok);
        EXPECT_EQ(shownTopo, file.paths.topo_path);
        // The folders shown were made up: OK drops them and keeps the file's.
        ForEachTable(expected, cfg, [&](auto keys, auto& want, auto& now) {
            for (const auto& k : keys)
                EXPECT_EQ(ValueText(k, now), ValueText(k, want)) << k.name;
        });
        if (!ok) {
            EXPECT_EQ(ReadIni(), before);
            continue;
        }
        // After OK the file must hold the merged result, including the values that until now were
        // in memory alone.
        AppCFG back;
        back.LoadIni();
        ForEachTable(back, expected, [&](auto keys, auto& read, auto& want) {
            for (const auto& k : keys)
                EXPECT_EQ(ValueText(k, read), ValueText(k, want)) << k.name;
        });
        EXPECT_EQ(IniCfg().Get("plz"), "2");

        // Written, the values are the file's again: a later edit by hand comes in.
        WriteIni(ReadIni().replace("\ncalc_ref_dir=/memory/", "\ncalc_ref_dir=/hand/"));
        runner.PressCancel();
        EXPECT_FALSE(CfgDlg::Execute(cfg));
        // calc_ref_dir is not shown by the dialog, so its new value can come in only because the
        // OK above ended its unwritten state. The edit replaced just the front of the path, hence
        // the prefix check.
        EXPECT_TRUE(cfg.paths.calc_ref_dir.startsWith("/hand/")) << cfg.paths.calc_ref_dir.toStdString();
    }
}
