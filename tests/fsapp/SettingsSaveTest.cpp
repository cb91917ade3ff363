// Settings that cannot be written are said to the user, with the file's path and the reason: the
// calculation parameters when the user confirms them, the window layout and the configuration at
// exit, which ends the program all the same.
#include "base/Log.h"
#include "base/Program.h"
#include "fsapp/CalcParamDlg.h"
#include "fsapp/FormStart.h"
#include "fsapp/KorvessaMain.h"
#include "fscalc/CalcParams.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/IniCfg.h"
#include "tests/common/TestUtil.h"
#include "tests/msstation/StationLockedFolder.h"
#include "tests/support/HcmTestUtil.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace korvessa;
using namespace fsmodel;

static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The program folder is the current folder, where the ini file is opened by its bare name; the
// configuration is as a fresh process has it.
class SettingsSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldProgram_ = base::ProgramFolder();
        base::SetProgramFolder(folder.path());
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", folder.path().toUtf8()); // the default map folders lie under it
        uikit::SetLayoutScale(1);
        ResetAppConfig();
        // The code lists the start loads: none is reported missing.
        for (const char* name :
             {"FreqCategory", "CategoryOfUse", "Countries", "MaxCapacitLink", "StatusOfCoo"})
            folder.write(QStringLiteral("Data/") + name, "A;a\n");
    }
    void TearDown() override {
        ResetAppConfig();
        uikit::SetLayoutScale(0);
        base::SetLogFile(QString());
        qputenv("HOME", oldHome_);
        base::SetProgramFolder(oldProgram_);
    }
    QString IniPath() const { return folder.file(IniCfg::DefaultFileName()); }
    QString StatePath() const { return WindowStateFile(); }

    TempCurrentFolder folder;
    QString oldProgram_;
    QByteArray oldHome_;
};

// Runs the dialog as a run does, the user choosing "Vert" and pressing OK; what the boxes said.
QStringList ConfirmParameters(fscalc::CalcParams& params) {
    AppCFG cfg;
    ScriptedPrompter prompter;
    ScriptedModalRunner runner;
    runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) { d.dl_Plz.SetKey("Vert"); }).PressOk();
    CalcParamDlg dlg(params, cfg);
    EXPECT_TRUE(uikit::RunModalOK(dlg));
    dlg.StoreParams();
    dlg.DialogToParams();
    EXPECT_EQ(prompter.records.value(0).kind, uikit::PromptKind::Error);
    return prompter.Texts();
}

// The main routine from start to end, the start window closed as soon as it shows; what the boxes
// said, and the routine's result in `result`.
QStringList RunProgram(int& result) {
    ScriptedPrompter prompter;
    ScriptedModalRunner runner; // the Setup dialog of folders that are missing is cancelled
    result = KorvessaMain([](FormStart& form) { form.close(); });
    return prompter.Texts();
}

QString ParamsText(const QString& path, const QString& reason) {
    return "The calculation parameters could not be saved to \"" + path + "\":\n" + reason;
}
QString SettingsText(const QString& path, const QString& reason) {
    return "The settings could not be saved to \"" + path + "\":\n" + reason;
}
QString LayoutText(const QString& path, const QString& reason) {
    return "The window layout could not be saved to \"" + path + "\":\n" + reason;
}

} // namespace

TEST_F(SettingsSaveTest, ParametersThatCannotBeSavedAreSaidWhenConfirmed) {
    const QString file = folder.write("plain-file", "not a folder");
    const struct {
        const char* name;
        QString ini; // the parameters' ini file
        QString reason;
    } cases[] = {
        {"ini is a folder", IniCfg::DefaultFileName(), "Is a directory"},
        {"folder is a file", file + "/Korvessa.ini", "Not a directory"},
    };
    QDir().mkpath(IniPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fscalc::CalcParams params;
        params.ini.fileName = c.ini;
        EXPECT_EQ(ConfirmParameters(params),
                  QStringList{ParamsText(QFileInfo(c.ini).absoluteFilePath(), c.reason)});
        // The run goes on with what the user chose.
        EXPECT_EQ(params.plz, 2);
    }
    QDir().rmdir(IniPath());

    // A full disk, and a folder that cannot be written to.
    folder.write(IniCfg::DefaultFileName(), "plz=1\n");
    const LimitedRun run = RunWithFileSizeLimit(16, [](QString& said) {
        fscalc::CalcParams params;
        said = ConfirmParameters(params).join("|");
        return params.plz == 2;
    });
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.said, ParamsText(IniPath(), "File too large"));
    EXPECT_EQ(folder.read(IniCfg::DefaultFileName()), "plz=1\n");
    {
        StationLockedFolder locked(folder.path());
        if (locked.locked()) {
            fscalc::CalcParams params;
            EXPECT_EQ(ConfirmParameters(params),
                      QStringList{ParamsText(IniPath(), "Operation not permitted")});
        }
    }
    EXPECT_EQ(folder.read(IniCfg::DefaultFileName()), "plz=1\n");

    // Saved: nothing is said.
    fscalc::CalcParams params;
    ScriptedPrompter prompter;
    ScriptedModalRunner runner;
    runner.PressOk();
    CalcParamDlg dlg(params, GetAppCFG());
    ASSERT_TRUE(uikit::RunModalOK(dlg));
    dlg.StoreParams();
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(IniCfg().Get("plz"), "1");
}

TEST_F(SettingsSaveTest, TheExitSaysOnceWhatItCouldNotWriteAndEndsAllTheSame) {
    const struct {
        const char* name;
        bool stateFails, iniFails;
    } cases[] = {
        {"both saved", false, false},
        {"window layout", true, false},
        {"settings", false, true},
        {"both", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAppConfig();
        QFile::remove(StatePath());
        QFile::remove(IniPath());
        if (c.stateFails)
            QDir().mkpath(StatePath());
        if (c.iniFails)
            QDir().mkpath(IniPath());
        QStringList said;
        // The two ini savers fail alike on the one file: it is said once.
        if (c.iniFails)
            said << SettingsText(IniPath(), "Is a directory");
        if (c.stateFails)
            said << LayoutText(StatePath(), "Is a directory");
        int result = -1;
        EXPECT_EQ(RunProgram(result), said.isEmpty() ? QStringList() : QStringList{said.join("\n\n")});
        EXPECT_EQ(result, 0);
        EXPECT_EQ(QFileInfo(StatePath()).isFile(), !c.stateFails);
        EXPECT_EQ(QFileInfo(IniPath()).isFile(), !c.iniFails);
        QDir().rmdir(StatePath());
        QDir().rmdir(IniPath());
    }

    // A full disk and a folder that cannot be written to: both files are named, the old ones kept.
    const QByteArray oldIni = "plz=2\n";
    folder.write(IniCfg::DefaultFileName(), oldIni);
    const QByteArray oldState = "old state";
    folder.write(QFileInfo(StatePath()).fileName(), oldState);
    const QString both = SettingsText(IniPath(), "%1") + "\n\n" + LayoutText(StatePath(), "%1");
    ResetAppConfig();
    const LimitedRun run = RunWithFileSizeLimit(16, [](QString& said) {
        int result = -1;
        said = RunProgram(result).join("|");
        return result == 0;
    });
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.said, both.arg("File too large"));
    // Neither save leaves the part it wrote beside its file.
    EXPECT_EQ(QDir(folder.path()).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList());
    {
        StationLockedFolder locked(folder.path());
        if (locked.locked()) {
            ResetAppConfig();
            int result = -1;
            EXPECT_EQ(RunProgram(result), QStringList{both.arg("Operation not permitted")});
            EXPECT_EQ(result, 0);
        }
    }
    EXPECT_EQ(folder.read(IniCfg::DefaultFileName()), oldIni);
    EXPECT_EQ(folder.read(QFileInfo(StatePath()).fileName()), oldState);
}

// From a shell with `ulimit -f` the program starts with SIGXFSZ at its default, which would end it at
// the first write past the limit (its log at start, the window state at exit) without a word.
TEST(KorvessaStart, UnderAFileSizeLimitTheProgramSetsTheSignalAside) {
    const ProgramStart start = StartUnderFileSizeLimit(QStringLiteral(KORVESSA_PROGRAM), 16, 30);
    EXPECT_TRUE(start.ignoresFileSizeSignal) << start.ended.toStdString();
}
