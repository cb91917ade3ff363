#include "base/Log.h"
#include "base/Program.h"
#include "base/QtStates.h"
#include "base/SaveFile.h"
#include "fsapp/FormCalcHCM.h"
#include "fsapp/FormEditHCM.h"
#include "fsapp/FormStart.h"
#include "fsapp/KorvessaImages.h"
#include "fsapp/KorvessaMain.h"
#include "fsapp/KorvessaStart.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/CfgDlg.h"
#include "fsmodel/IniCfg.h"
#include "fsviews/DlgStateMap.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/EntryPages.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/PackPanels.h"
#include "tests/common/TestUtil.h"
#include "tests/support/HcmTestUtil.h"
#include "tests/support/TestSeams.h"
#include "uikit/Editors.h"
#include "uikit/Layout.h"

#include <QApplication>
#include <QDataStream>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace uikit;
using namespace fsmodel;
using namespace base;

namespace {

const char* const kDataFiles[] = {"FreqCategory", "CategoryOfUse", "Countries", "MaxCapacitLink",
                                  "StatusOfCoo"};

// One program folder that is also the current folder (the ini file is opened by its bare name),
// and a configuration as a fresh process has it.
class StartTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldCwd_ = QDir::currentPath();
        oldHome_ = qgetenv("HOME");
        QDir::setCurrent(folder.path());
        // The default map folders lie under the home folder; keep them inside the test's folder.
        qputenv("HOME", folder.path().toUtf8());
        SetLayoutScale(1);
        ResetAppConfig();
    }
    void TearDown() override {
        QDir::setCurrent(oldCwd_);
        qputenv("HOME", oldHome_);
        SetLogFile(QString());
        SetLayoutScale(0);
        QLocale::setDefault(QLocale::system());
        ResetAppConfig();
    }
    QString IniPath() const { return folder.file(IniCfg::DefaultFileName()); }
    QString StatePath() const { return folder.file(ExeTitle() + ".cfg"); }
    QByteArray Ini() const { return folder.read(IniCfg::DefaultFileName()); }

    void WriteDataFiles(const QStringList& skip = {}) {
        for (const char* name : kDataFiles)
            if (!skip.contains(QLatin1String(name)))
                folder.write(QStringLiteral("Data/") + name, "A;a\n");
    }
    // The ini file names the three map folders; each is made when `make` says so.
    void WriteMapFolders(const QString& topo, const QString& morpho, const QString& border,
                         bool make = true) {
        QByteArray ini;
        for (auto [key, name] :
             {std::pair{"topo_path", topo}, {"morpho_path", morpho}, {"border_path", border}}) {
            const QString path = folder.file("maps/" + name);
            if (make)
                QDir().mkpath(path);
            ini += QByteArray(key) + '=' + path.toUtf8() + '\n';
        }
        folder.write(IniCfg::DefaultFileName(), ini);
    }
    // Runs the main routine; `atShow` sees the shown start window, which is then closed.
    int RunStart(const std::function<void(FormStart&)>& atShow = {}) {
        return KorvessaMain([&](FormStart& form) {
            shownTitle = form.windowTitle();
            if (atShow)
                atShow(form);
            form.close();
        });
    }

    TempProgramFolder folder;
    ScriptedPrompter prompter;
    ScriptedModalRunner runner;
    ScriptedFileChooser chooser;
    QString shownTitle;

private:
    QString oldCwd_;
    QByteArray oldHome_;
};

} // namespace

TEST_F(StartTest, FirstStartWithoutFilesOpensSetupBeforeTheWindow) {
    WriteDataFiles();
    SetDateFieldFormat(u'/', "ymd"); // as another program part may have left it
    QStringList dialogsBeforeShow;
    QSize shownSize;
    RunStart([&](FormStart& form) {
        dialogsBeforeShow = runner.titles;
        shownSize = form.size();
        EXPECT_TRUE(form.isVisible());
    });
    EXPECT_EQ(dialogsBeforeShow, QStringList{"Setup"});
    EXPECT_EQ(runner.titles, QStringList{"Setup"});
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(shownTitle, StartWindowTitle(ExeTitle()));
    FormStart built;
    EXPECT_EQ(shownSize, built.minimumSize());

    // The log beside the program, numbers in the English form without grouping.
    EXPECT_TRUE(folder.read(ExeTitle() + ".log").startsWith("Korvessa 2.6.3 started\n"));
    EXPECT_EQ(QLocale().toString(1234.5), "1234.5");
    // Date fields in day.month.year.
    EXPECT_EQ(FormatDateField(Date{2024, 3, 5}), "05.03.2024");
    Date read;
    ASSERT_TRUE(ScanDateField("07/08/2023", read));
    EXPECT_EQ(read, (Date{2023, 8, 7}));

    // Cancelled Setup: the exit still writes both files, the default folders included.
    EXPECT_TRUE(QFile::exists(StatePath()));
    EXPECT_TRUE(Ini().contains("topo_path=" + folder.file("_MAP/TOPO").toUtf8() + "\n"));
}

TEST_F(StartTest, MapFolderChecksDecideTheSetupDialog) {
    struct Case {
        const char* topo;
        const char* morpho;
        const char* border;
        bool make;
        bool setup;
    };
    const Case cases[] = {
        {"TOPO", "MORPHO", "BORDER", true, false},   {"x/TOPO_2", "MORPHO", "y/BORDERS", true, false},
        {"TOPO", "MORPHO", "BORDER", false, true},   // none exists
        {"Terrain", "MORPHO", "BORDER", true, true}, // exists, lacks its word
        {"topo", "MORPHO", "BORDER", true, true},    // the words are case-sensitive
        {"TOPO", "MORPHO", "TOPO", true, true},      {"TOPO", "BORDER", "MORPHO", true, true},
    };
    WriteDataFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.topo) + " " + c.morpho + " " + c.border);
        QDir(folder.file("maps")).removeRecursively();
        ResetAppConfig();
        WriteMapFolders(c.topo, c.morpho, c.border, c.make);
        runner.titles.clear();
        RunStart();
        EXPECT_EQ(runner.titles, c.setup ? QStringList{"Setup"} : QStringList{});
    }
}

TEST_F(StartTest, SetupAcceptedAtStartIsSavedAndEndsTheQuestion) {
    WriteDataFiles();
    QDir().mkpath(folder.file("m/TOPO"));
    QDir().mkpath(folder.file("m/MORPHO"));
    QDir().mkpath(folder.file("m/BORDER"));
    runner.ThenAs<CfgDlg>([&](CfgDlg& dlg) {
        dlg.pathPage.ed_Topo.setText(folder.file("m/TOPO"));
        dlg.pathPage.ed_Morpho.setText(folder.file("m/MORPHO"));
        dlg.pathPage.ed_Border.setText(folder.file("m/BORDER"));
    });
    runner.PressOk();
    RunStart();
    ASSERT_EQ(runner.titles, QStringList{"Setup"});
    EXPECT_EQ(runner.wrongClass, 0);
    EXPECT_TRUE(Ini().contains("border_path=" + folder.file("m/BORDER").toUtf8() + "\n"));

    ResetAppConfig();
    runner.titles.clear();
    RunStart();
    EXPECT_TRUE(runner.titles.isEmpty());
}

TEST_F(StartTest, StateAndIniAreWrittenAtExitAndRestoredAtNextStart) {
    WriteDataFiles();
    WriteMapFolders("TOPO", "MORPHO", "BORDER");
    QDir().mkpath(folder.file("work/trig"));
    RunStart([&](FormStart& form) {
        form.resize(640, 300);
        GetAppCFG().paths.SetTrigWorkDir(folder.file("work/trig"));
        GetAppCFG().calc.maxDistTxRX = 250;
    });
    EXPECT_TRUE(runner.titles.isEmpty());
    ASSERT_TRUE(QFile::exists(StatePath()));
    EXPECT_TRUE(Ini().contains("trig_work_dir=" + folder.file("work/trig").toUtf8() + "\n"));

    ResetAppConfig(); // as a new process starts
    QSize restored;
    RunStart([&](FormStart& form) { restored = form.size(); });
    EXPECT_EQ(restored, QSize(640, 300));
    EXPECT_EQ(GetAppCFG().paths.trig_work_dir, folder.file("work/trig"));
    EXPECT_EQ(GetAppCFG().calc.maxDistTxRX, 250);
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(shownTitle, StartWindowTitle(ExeTitle()));
}

TEST_F(StartTest, DamagedStateFileLeavesTheBuiltStateSilently) {
    WriteDataFiles();
    WriteMapFolders("TOPO", "MORPHO", "BORDER");
    RunStart([](FormStart& form) { form.resize(700, 320); });
    const QByteArray good = folder.read(ExeTitle() + ".cfg");
    ASSERT_FALSE(good.isEmpty());
    const QSize built = FormStart().minimumSize();

    const QByteArray cases[] = {good.left(good.size() / 2), good.left(good.size() - 3), good + "tail",
                                QByteArray("not a state file"), QByteArray()};
    for (const QByteArray& bytes : cases) {
        folder.write(ExeTitle() + ".cfg", bytes);
        QSize shown;
        RunStart([&](FormStart& form) { shown = form.size(); });
        EXPECT_EQ(shown, built) << bytes.size();
        // The exit writes a sound file again.
        EXPECT_FALSE(folder.read(ExeTitle() + ".cfg").isEmpty());
    }
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_TRUE(runner.titles.isEmpty());
}

TEST_F(StartTest, MissingCodeListFilesGiveOneMessageInOrder) {
    WriteMapFolders("TOPO", "MORPHO", "BORDER");
    const QString heading = QString::fromUtf8("\xD0\x9Cissing data files:\n");
    struct Case {
        QStringList skip;
        QString listed;
    };
    const Case cases[] = {
        {{"FreqCategory", "CategoryOfUse", "Countries", "MaxCapacitLink", "StatusOfCoo"},
         "Data/FreqCategory\nData/CategoryOfUse\nData/Countries\nData/MaxCapacitLink\nData/StatusOfCoo\n"},
        {{"StatusOfCoo", "CategoryOfUse"}, "Data/CategoryOfUse\nData/StatusOfCoo\n"},
        {{}, QString()},
    };
    for (const Case& c : cases) {
        QDir(folder.file("Data")).removeRecursively();
        WriteDataFiles(c.skip);
        prompter.Clear();
        RunStart();
        if (c.listed.isEmpty()) {
            EXPECT_EQ(prompter.Count(), 0);
            continue;
        }
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.records[0].kind, PromptKind::Exclamation);
        EXPECT_EQ(prompter.records[0].text, heading + c.listed);
    }
}

// The window-state file, the ini file or a code list as a named pipe, a link to a device or a file far
// too large: the start completes and names the file with the reason once (a code list among the data
// files the start lacks), and the exit writes nothing over it. Each case in a fresh process with a
// time and a memory limit, so a reader that waits on the pipe or reads the device cannot hang the test.
TEST_F(StartTest, AStateIniOrCodeListFileThatIsNoFileIsToldOnceAndLeftAsItIs) {
    const struct {
        QString file;
        qint64 limit;
    } files[] = {{ExeTitle() + ".cfg", kStateFileLimit},
                 {IniCfg::DefaultFileName(), kSettingsFileLimit},
                 {"Data/Countries", kListFileLimit}};
    const int kinds = int(std::size(kOddKinds));
    EachCaseInAFreshProcess(
        int(std::size(files)) * kinds, qint64(1) << 30, 60,
        [&](int i, QString& said) {
            const auto& f = files[i / kinds];
            const OddKind kind = kOddKinds[i % kinds];
            WriteDataFiles();
            WriteMapFolders("TOPO", "MORPHO", "BORDER");
            if (!PlaceOddFile(kind, folder.file(f.file), f.limit))
                return false;
            bool shown = false;
            const int result = RunStart([&](FormStart& form) { shown = form.isVisible(); });
            // One line goes back to the parent.
            said = prompter.Texts().join("|").replace(u'\n', u'^').replace(folder.path(), "<folder>");
            return result == 0 && shown && OddFileIntact(kind, folder.file(f.file), f.limit);
        },
        [&](int i, const LimitedRun& run) {
            const auto& f = files[i / kinds];
            const OddKind kind = kOddKinds[i % kinds];
            SCOPED_TRACE(f.file.toStdString() + " as " + OddKindName(kind));
            EXPECT_TRUE(run.ok) << run.said.toStdString();
            const QString reason = OddFileReasonText(kind, f.limit);
            const QString told =
                i / kinds == 2
                    ? QString::fromUtf8("\xD0\x9Cissing data files:^Data/Countries: ") + reason + u'^'
                    : "\"<folder>/" + f.file + "\" could not be read:^" + reason +
                          "^^The program starts with its built window layout and default settings and "
                          "leaves these files as they are: nothing is saved to them.";
            EXPECT_EQ(run.said.toStdString(), told.toStdString());
        });
}

TEST_F(StartTest, KeysWrittenByOthersStayInTheIniAtExit) {
    WriteDataFiles();
    WriteMapFolders("TOPO", "MORPHO", "BORDER");
    RunStart([&](FormStart&) {
        // The calculation parameters are saved into the same file while the program runs.
        IniCfg other(IniPath());
        other.Set("plz", "1");
        other.Set("time_percentage", "20");
        ASSERT_TRUE(other.Save());
    });
    const QByteArray ini = Ini();
    EXPECT_TRUE(ini.contains("plz=1\n"));
    EXPECT_TRUE(ini.contains("time_percentage=20\n"));
    EXPECT_TRUE(ini.contains("topo_path=" + folder.file("maps/TOPO").toUtf8() + "\n"));
}

// ---- the start window itself

TEST_F(StartTest, WindowLayoutButtonsAndIcons) {
    const ExeTitleScope title("Sample");
    FormStart form;
    EXPECT_EQ(form.windowTitle(), " Sample: Ombrel-FS ver. 2.6.3");
    const QList<QSize> iconSizes = form.windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(18, 18)));
    EXPECT_TRUE(iconSizes.contains(QSize(64, 64)));

    struct Row {
        QPushButton* button;
        QRect place;
        QString tip;
        int image;
        bool enabled;
    };
    const Row rows[] = {
        {&form.btn_Edit, {12, 8, 36, 28}, "Create or edit HCM-FS files.", Images::I_EDIT, true},
        {&form.btn_Calc,
         {52, 8, 36, 28},
         "Calculate interference between fixed service stations.",
         Images::I_CALC,
         true},
        {&form.btn_Trigger, {92, 8, 36, 28}, "Trigger for Co-ordination", Images::I_TRIG, true},
        {&form.btn_Config, {132, 8, 36, 28}, "Options", Images::I_CONFIG, true},
        {&form.btn_About, {172, 8, 36, 28}, "About Korvessa", Images::I_ABOUT, true},
        {&form.btn_Exit, {396 - 8 - 36, 8, 36, 28}, "Close the program.", Images::I_EXIT, true},
    };
    form.show();
    QWidget* client = form.centralWidget();
    ASSERT_EQ(client->size(), QSize(396, 148));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tip.toStdString());
        EXPECT_EQ(r.button->geometry(), r.place);
        EXPECT_EQ(r.button->toolTip(), r.tip);
        EXPECT_EQ(r.button->isEnabled(), r.enabled);
        EXPECT_EQ(r.button->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                  Images::Get(r.image).convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_EQ(form.lb_TopPanel.geometry(), QRect(4, 4, 388, 36));

    // The strip and the Exit button follow the right edge.
    form.resize(form.width() + 100, form.height() + 50);
    EXPECT_EQ(form.btn_Exit.geometry(), QRect(496 - 8 - 36, 8, 36, 28));
    EXPECT_EQ(form.lb_TopPanel.geometry(), QRect(4, 4, 488, 36));
}

TEST_F(StartTest, MenuTexts) {
    FormStart form;
    QStringList top;
    QMenu* calc = nullptr;
    for (QAction* a : form.menuBar()->actions()) {
        top << a->text();
        if (a->menu())
            calc = a->menu();
    }
    EXPECT_EQ(top, (QStringList{"Create/Edit", "Calculation", "Config", "About", "Exit"}));
    ASSERT_NE(calc, nullptr);
    QStringList sub;
    for (QAction* a : calc->actions()) {
        sub << a->text();
        EXPECT_FALSE(a->icon().isNull());
    }
    EXPECT_EQ(sub, (QStringList{"(Single | List-to-List) Entry Calculation", "Trigger for Co-ordination "}));
    EXPECT_TRUE(form.act_Edit->isEnabled());
    EXPECT_TRUE(form.act_CalcEntry->isEnabled());
    EXPECT_TRUE(form.act_Trigger->isEnabled());
}

TEST_F(StartTest, CalculationAndTriggerOpenTheirWindows) {
    FormStart form;
    form.show();
    // The calculation window runs modally from the button and the menu item; the trigger asks for
    // a text file first, and a cancelled selector opens nothing.
    runner.ThenAs<FormCalcHCM>([](FormCalcHCM& w) { w.Exit(); });
    runner.ThenAs<FormCalcHCM>([](FormCalcHCM& w) { w.Exit(); });
    form.btn_Calc.click();
    form.act_CalcEntry->trigger();
    EXPECT_EQ(runner.titles, QStringList(2, " Calculate interference between fixed service"));
    EXPECT_EQ(runner.wrongClass, 0);
    const QWidgetList before = QApplication::topLevelWidgets();
    chooser.Cancel().Cancel();
    form.btn_Trigger.click();
    form.act_Trigger->trigger();
    EXPECT_EQ(chooser.requests.size(), 2);
    EXPECT_EQ(QApplication::topLevelWidgets(), before);
    EXPECT_EQ(runner.titles.size(), 2);
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(StartTest, ExitButtonAndMenuCloseTheWindow) {
    for (int viaMenu = 0; viaMenu < 2; ++viaMenu) {
        FormStart form;
        form.show();
        QSignalSpy closed(&form, &FormStart::closed);
        if (viaMenu)
            form.menuBar()->actions().last()->trigger();
        else
            form.btn_Exit.click();
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(StartTest, AboutDialog) {
    FormStart form;
    QString text;
    QSize image, dialog;
    runner.ThenAs<AboutDlg>([&](AboutDlg& dlg) {
        text = dlg.richText.text();
        image = dlg.image.pixmap().size();
        dialog = dlg.size();
        dlg.cancel.click();
    });
    form.btn_About.click();
    EXPECT_EQ(runner.titles, QStringList{"About Korvessa"});
    EXPECT_EQ(runner.results, QList<int>{QDialog::Rejected});
    EXPECT_EQ(runner.wrongClass, 0);
    EXPECT_EQ(text, AboutText());
    EXPECT_EQ(image, QSize(96, 96));
    EXPECT_EQ(dialog, QSize(472, 144));
}

TEST_F(StartTest, OptionsSaveOnlyOnOk) {
    FormStart form;
    QDir().mkpath(folder.file("m/TOPO"));
    runner.ThenAs<CfgDlg>([&](CfgDlg& dlg) { dlg.pathPage.ed_Topo.setText(folder.file("m/TOPO")); });
    runner.PressCancel();
    form.btn_Config.click();
    EXPECT_FALSE(QFile::exists(IniPath()));
    EXPECT_NE(GetAppCFG().paths.topo_path, folder.file("m/TOPO"));

    runner.ThenAs<CfgDlg>([&](CfgDlg& dlg) { dlg.pathPage.ed_Topo.setText(folder.file("m/TOPO")); });
    runner.PressOk();
    form.btn_Config.click();
    EXPECT_EQ(runner.titles, (QStringList{"Setup", "Setup"}));
    EXPECT_EQ(GetAppCFG().paths.topo_path, folder.file("m/TOPO"));
    EXPECT_TRUE(Ini().contains("topo_path=" + folder.file("m/TOPO").toUtf8() + "\n"));
}

TEST_F(StartTest, DarkDesktopGetsTheLightStandardLook) {
    WriteDataFiles();
    WriteMapFolders("TOPO", "MORPHO", "BORDER");
    const QPalette original = QApplication::palette();
    const QString originalStyle = QApplication::style()->name();
    for (bool dark : {false, true}) {
        QPalette p = original;
        p.setColor(QPalette::Base, dark ? QColor(20, 20, 24) : QColor(255, 255, 255));
        QApplication::setPalette(p);
        QColor base;
        RunStart([&](FormStart& form) { base = form.palette().color(QPalette::Base); });
        EXPECT_FALSE(IsDarkColor(base)) << dark;
    }
    QApplication::setStyle(originalStyle);
    QApplication::setPalette(original);
}

namespace {
// One item's bytes in a window-state stream, or the stream with that item's bytes replaced; empty
// when the stream does not read or lacks the key.
QByteArray StateItem(const QByteArray& state, const QString& key, const QByteArray* replace = nullptr) {
    QDataStream in(state);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0;
    qint32 count = 0;
    in >> magic >> version >> count;
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << magic << version << count;
    bool found = false;
    QByteArray item;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString name;
        quint8 kind = 0;
        QByteArray bytes;
        in >> name >> kind >> bytes;
        if (name == key) {
            found = true;
            item = bytes;
            if (replace)
                bytes = *replace;
        }
        s << name << kind << bytes;
    }
    if (in.status() != QDataStream::Ok || !found)
        return {};
    return replace ? out : item;
}

// The same for an item of the calculation window's state, kept inside the start window's saved
// dialog states.
const QString kCalcKey = QStringLiteral("frmCalc_");
QByteArray CalcStateItem(const QByteArray& cfg, const QString& key, const QByteArray* replace = nullptr) {
    StateTexts texts;
    QByteArray calc;
    if (!LoadStateTexts(StateItem(cfg, QStringLiteral("dlgState")), texts) ||
        !fsviews::StateBytes(texts.value(kCalcKey), calc))
        return {};
    if (!replace)
        return StateItem(calc, key);
    texts.insert(kCalcKey, fsviews::StateText(StateItem(calc, key, replace)));
    const QByteArray dlg = StoreStateTexts(texts);
    return StateItem(cfg, QStringLiteral("dlgState"), &dlg);
}

// What a start shows of the parts a damaged configuration may hold.
QString StartLayout(FormStart& form) {
    FormCalcHCM& calc = *form.frmCalc;
    // Laid out as shown.
    calc.resWnd.show();
    QApplication::processEvents();
    QStringList sizes;
    for (int size : calc.resWnd.coEdit.splitter.sizes())
        sizes << QString::number(size);
    const QFont font = calc.reportWnd.de_Report.font();
    return QStringLiteral("start %1x%2, answer splitter %3, report %4x%5, font %6 %7px")
        .arg(form.width())
        .arg(form.height())
        .arg(sizes.join(u' '))
        .arg(calc.reportWnd.width())
        .arg(calc.reportWnd.height())
        .arg(font.family())
        .arg(font.pixelSize());
}
} // namespace

// A configuration whose answer splitter, report placement or report font is damaged starts, within
// its time and asking for no more than 1 GB, with that part as built and the rest restored.
TEST_F(StartTest, DamagedSplitterPlacementOrFontInTheConfigurationStartsAsBuilt) {
    WriteDataFiles();
    WriteMapFolders("TOPO", "MORPHO", "BORDER");
    QString built;
    RunStart([&](FormStart& form) { built = StartLayout(form); });
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(17);
    RunStart([&](FormStart& form) {
        form.resize(700, 320);
        FormCalcHCM& calc = *form.frmCalc;
        calc.resWnd.coEdit.splitter.setSizes({150, 250});
        calc.reportWnd.resize(610, 410);
        calc.reportWnd.de_Report.setFont(font);
    });
    const QByteArray good = folder.read(ExeTitle() + ".cfg");
    QString saved;
    RunStart([&](FormStart& form) { saved = StartLayout(form); });
    // Every part restored from the sound file differs from the built one.
    const QStringList builtParts = built.split(QStringLiteral(", "));
    const QStringList savedParts = saved.split(QStringLiteral(", "));
    ASSERT_EQ(savedParts.size(), builtParts.size());
    for (qsizetype i = 0; i < savedParts.size(); ++i)
        ASSERT_NE(savedParts[i], builtParts[i]) << saved.toStdString();

    const QString splitterKey = QStringLiteral("resWnd..coEdit.splitter");
    const QByteArray splitter = CalcStateItem(good, splitterKey);
    const QByteArray report = CalcStateItem(good, QStringLiteral("reportWnd"));
    // The splitter of two as saveState writes it; the report's state: its version, its placement
    // of 66 bytes, then the font with its family's name at 74 and the list of families last.
    ASSERT_EQ(splitter.size(), 31);
    ASSERT_EQ(qFromBigEndian<quint32>(report.constData() + 4), 66u);
    ASSERT_EQ(qFromBigEndian<quint32>(report.constData() + 74), 10u); // "Serif"
    const qsizetype families = report.size() - 4 - 10 - 4;
    ASSERT_EQ(qFromBigEndian<quint32>(report.constData() + families), 1u);
    const auto withInt = [](const QByteArray& bytes, qsizetype at, qint32 value) {
        return WithWord(bytes, at, quint32(value));
    };
    // The font's point size follows its family's name and the null style name; a font given in
    // points has the pixel size -1.
    const auto WithPointSize = [&](QByteArray bytes, double size) {
        qToBigEndian<double>(size, bytes.data() + 74 + 4 + 10 + 4);
        return withInt(bytes, 74 + 4 + 10 + 4 + 8, -1);
    };
    const struct {
        const char* what;
        QString key;
        QByteArray patched;
        const char* part; // what stays as built
    } cases[] = {
        {"answer splitter: sizes -1, -1 and a handle 8388607 wide", splitterKey,
         withInt(withInt(withInt(splitter, 12, -1), 16, -1), 21, 8388607), "answer splitter"},
        {"answer splitter: a size count beyond the bytes", splitterKey, WithWord(splitter, 8, 0x7ffffff0),
         "answer splitter"},
        {"report font: a name length beyond the bytes", "reportWnd", WithWord(report, 74, 0x7ffffff0),
         "report"},
        {"report font: a list of families beyond the bytes", "reportWnd",
         WithWord(report, families, 0x30000000), "report"},
        {"report font: a point size of 1e300", "reportWnd", WithPointSize(report, 1e300), "report"},
        {"report placement: a huge frame", "reportWnd",
         withInt(withInt(report, 8 + 8 + 8, 0x7ffffff0), 8 + 8 + 12, 0x7ffffff0), "report"},
    };
    EachCaseInAFreshProcess(
        int(std::size(cases)), qint64(1) << 30, 30,
        [&](int i, QString& said) {
            const QByteArray cfg = CalcStateItem(good, cases[i].key, &cases[i].patched);
            folder.write(ExeTitle() + ".cfg", cfg);
            RunStart([&](FormStart& form) { said = StartLayout(form); });
            return !cfg.isEmpty() && prompter.Count() == 0;
        },
        [&](int i, const LimitedRun& run) {
            SCOPED_TRACE(cases[i].what);
            EXPECT_TRUE(run.ok);
            // The damaged part as built, the rest as saved.
            const QString part = QString::fromLatin1(cases[i].part);
            QStringList expected = savedParts;
            for (qsizetype p = 0; p < expected.size(); ++p)
                if (expected[p].startsWith(part) || (part == "report" && expected[p].startsWith("font")))
                    expected[p] = builtParts.value(p);
            EXPECT_EQ(run.said.toStdString(), expected.join(QStringLiteral(", ")).toStdString());
        });
    EXPECT_EQ(prompter.Count(), 0);
}

namespace {
// The Antenna page's splitter as an entry dialog of the editor window keeps it inside a
// configuration: the start window's dialog states, the editor's, its panel's, the entry dialog's.
QByteArray AntennaSplitterState(const QByteArray& cfg) {
    StateTexts start, panel;
    QByteArray editor, dialog;
    if (!LoadStateTexts(StateItem(cfg, QStringLiteral("dlgState")), start) ||
        !fsviews::StateBytes(start.value(QStringLiteral("frmEdit_")), editor) ||
        !LoadStateTexts(StateItem(editor, QStringLiteral("editPanel.dlgStates")), panel) ||
        !fsviews::StateBytes(panel.value(QStringLiteral("EditEntryDlg")), dialog))
        return {};
    return StateItem(dialog, QStringLiteral("ant/splitter"));
}
} // namespace

// Opened with no configuration, an entry cancelled on the General page and opened again on the
// Antenna page: what the exit writes opens the Antenna page with three whole rows of its fields, and
// so does a configuration in which an earlier build had written the fields pane as 0 px high.
TEST_F(StartTest, TheAntennaFieldsAreInViewAfterARestart) {
    WriteDataFiles();
    WriteMapFolders("TOPO", "MORPHO", "BORDER");
    QFile demo(QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QString data = folder.write("demo_links.txt", demo.readAll());
    // The editor opened on the file, its first entry opened as often as `pages` says, each time on
    // that page, then cancelled.
    const auto openEntries = [&](FormStart& form,
                                 const QList<std::function<void(fsviews::EntryEditDlg&)>>& pages) {
        runner.ThenAs<FormEditHCM>([&](FormEditHCM& editor) {
            ASSERT_TRUE(editor.editPanel.OpenFile(data));
            for (qsizetype i = 0; i < pages.size(); ++i)
                editor.editPanel.EditEntry();
        });
        for (const auto& page : pages)
            runner.ThenAs<fsviews::EntryEditDlg>(page).PressCancel();
        runner.PressCancel();
        form.OpenEditor();
    };
    const auto onAntenna = [](fsviews::EntryEditDlg& dlg) {
        dlg.tab.setCurrentWidget(dlg.ant);
        QApplication::processEvents();
    };
    RunStart([&](FormStart& form) {
        openEntries(form, {[](fsviews::EntryEditDlg&) { QApplication::processEvents(); }, onAntenna});
    });
    QFile earlier(TestDataPath("fsapp/korvessa-antenna-fields-collapsed.cfg"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const struct {
        const char* what;
        QByteArray cfg;
    } cases[] = {
        {"written by these steps", folder.read(ExeTitle() + ".cfg")},
        {"written by an earlier build, the fields pane collapsed", earlier.readAll()},
    };
    base::SplitterState collapsed;
    ASSERT_TRUE(base::ReadSplitterState(AntennaSplitterState(cases[1].cfg), 2, Qt::Vertical, collapsed));
    ASSERT_EQ(collapsed.sizes.value(0), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write(ExeTitle() + ".cfg", c.cfg);
        int wholeRows = 0;
        bool tabsShown = false;
        RunStart([&](FormStart& form) {
            openEntries(
                form, {[&](fsviews::EntryEditDlg& dlg) {
                    onAntenna(dlg);
                    const QTableView* fields = dlg.ant->cnv->grid;
                    for (int row = 0; fields->isVisible() && row < fields->model()->rowCount(); ++row) {
                        const int top = fields->rowViewportPosition(row);
                        wholeRows += top >= 0 && top + fields->rowHeight(row) <= fields->viewport()->height();
                    }
                    const QTabWidget* tab = dlg.ant->tab;
                    tabsShown =
                        tab->tabBar()->isVisible() && tab->height() >= tab->minimumHeight() &&
                        dlg.ant->rect().contains(QRect(tab->mapTo(dlg.ant, QPoint(0, 0)), tab->size()));
                }});
        });
        EXPECT_GE(wholeRows, 3);
        EXPECT_TRUE(tabsShown);
    }
    EXPECT_EQ(prompter.Count(), 0);
}
