#include "msapp/MobileService.h"
#include "msapp/MsAboutDlg.h"
#include "msapp/VelantraImages.h"
#include "tests/support/MobileServiceTestAccess.h"

#include "base/Null.h"
#include "base/Program.h"
#include "base/SaveFile.h"
#include "tests/common/TestUtil.h"
#include "tests/msstation/StationLockedFolder.h"
#include "tests/support/TestSeams.h"
#include "uikit/ScreenFit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace velantra;
using namespace uikit;
using namespace base;
using namespace msstation;

namespace {
QList<QByteArray> IniLines(const TempProgramFolder& pf) {
    QList<QByteArray> lines = pf.read("settings.ini").split('\n');
    EXPECT_TRUE(lines.last().isEmpty());
    lines.removeLast();
    for (QByteArray& l : lines) {
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }
    return lines;
}

QStringList MenuTexts(QMenuBar* bar) {
    QStringList texts;
    for (QAction* a : bar->actions()) {
        EXPECT_EQ(a->menu(), nullptr) << a->text().toStdString(); // commands of the bar itself
        texts << a->text();
    }
    return texts;
}

QAction* MenuAction(MobileService& w, const QString& text) {
    for (QAction* a : w.menuBar()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}
} // namespace

TEST(MainWindow, FirstStartWithoutSettingsOrCountryList) {
    TempProgramFolder pf;
    ScriptedPrompter prompts;
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    EXPECT_EQ(prompts.Count(), 0);
    EXPECT_EQ(w.windowTitle(), "Velantra version 1.20");
    EXPECT_EQ(w.minimumSize(), QSize(800, 600));
    EXPECT_EQ(w.size(), QSize(1400, 800));

    ASSERT_EQ(Access(w).mainTab().count(), 7);
    const QStringList titles = {
        "Test List",         "Reference List",   "Maps",           "Calculations Point to Point",
        "Calculations Line", "Calculations CBR", "Combine results"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Access(w).mainTab().tabText(i), titles[i]);
    EXPECT_EQ(Access(w).mainTab().currentIndex(), 0);
    EXPECT_EQ(Access(w).mainTab().widget(0), &Access(w).testTab());
    EXPECT_EQ(Access(w).mainTab().widget(1), &Access(w).refTab());

    // settings.ini is written at start in its five-line form.
    EXPECT_EQ(IniLines(pf),
              QList<QByteArray>({(pf.path() + "/Maps/Topo/").toUtf8(), (pf.path() + "/Maps/Morpho/").toUtf8(),
                                 (pf.path() + "/Maps/Border/").toUtf8(), pf.path().toUtf8(), "200"}));
    // The missing country list is replaced by the built-in one.
    EXPECT_EQ(Access(w).settings().countriesFile, pf.path() + "/file/ListOfCountries.txt");
    EXPECT_EQ(pf.read("file/ListOfCountries.txt").count('\n'), 58);
    EXPECT_EQ(w.MapData().countriesFile, pf.path() + "/Files/ListOfCountries.txt");

    EXPECT_EQ(Access(w).refTab().RefTable.model()->rowCount(), 0);
    EXPECT_EQ(Access(w).testTab().TestTable.model()->rowCount(), 0);
    EXPECT_EQ(Access(w).stationEditor().windowTitle(), "Station Editor");
    EXPECT_EQ(Access(w).settingsWindow().windowTitle(), "Settings");
}

// On a small screen the window opens cut to it and inside it, frame and all, so neither its title bar nor
// a button at its right or bottom edge lies off the screen, whether the window manager makes its frame
// known before the show or, as X11 window managers do, only once the window is mapped; on a 1920 x 1080
// screen it opens at its own 1400 x 800. Each case runs in a program of its own over three screens.
TEST(MainWindow, OpensWithinTheScreen) {
    struct Case {
        const char* screen;
        int known; // ScriptedFrame::Known, or -1 for the platform's own frame (known before the show)
        QSize size;
    };
    // openbox's frame under Xvfb: a title bar of 20, borders of 1, a bottom edge of 5.
    const QMargins openbox(1, 20, 1, 5);
    static const Case cases[] = {
        {"small", ScriptedFrame::WhenExposed, QSize(1364, 743)},
        {"narrow", ScriptedFrame::WhenExposed, QSize(1022, 743)},
        {"small", ScriptedFrame::BeforeShow, QSize(1364, 743)},
        {"small", ScriptedFrame::Never, QSize(1366, 768)},
        {"small", -1, QSize()},
        {"large", ScriptedFrame::WhenExposed, QSize(1400, 800)},
    };
    TempFolder folder;
    const QString screens = folder.write(
        "screens.json", R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1366, "height": 768},
                                        {"name": "large", "x": 1366, "y": 0, "width": 1920, "height": 1080},
                                        {"name": "narrow", "x": 3286, "y": 0, "width": 1024, "height": 768}]})");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    EachCaseInAFreshProcess(
        int(std::size(cases)), qint64(1) << 30, 60,
        [&](int i, QString& said) {
            const Case& c = cases[i];
            TempProgramFolder pf;
            ScriptedPrompter prompts;
            std::optional<ScriptedFrame> frame;
            if (c.known >= 0)
                frame.emplace(openbox, ScriptedFrame::Known(c.known));
            QScreen* screen = nullptr;
            for (QScreen* each : QGuiApplication::screens())
                if (each->name() == c.screen)
                    screen = each;
            if (!screen)
                return false;
            MobileService w;
            // Where the system would first put it, on the case's screen.
            w.setScreen(screen);
            w.move(screen->geometry().topLeft() + QPoint(40, 30));
            w.ShowOnScreen();
            if (!SettleShown(w))
                return false;
            const QRect area = screen->availableGeometry();
            const QMargins m = FrameMargins(w);
            said = QStringLiteral("%1x%2 and its frame %3x%4 %5")
                       .arg(w.width())
                       .arg(w.height())
                       .arg(m.left() + m.right())
                       .arg(m.top() + m.bottom())
                       .arg(area.contains(w.geometry().marginsAdded(m)) ? "inside" : "outside");
            return !w.StartFailed() && w.isVisible();
        },
        [&](int i, const LimitedRun& run) {
            const Case& c = cases[i];
            EXPECT_TRUE(run.ok) << i;
            const QStringList parts = run.said.split(' ');
            ASSERT_EQ(parts.size(), 6) << run.said.toStdString();
            const QStringList size = parts[0].split('x'), frame = parts[4].split('x');
            const QSize shown(size.value(0).toInt(), size.value(1).toInt());
            const QSize margins(frame.value(0).toInt(), frame.value(1).toInt());
            EXPECT_EQ(shown, c.size.isValid() ? c.size : QSize(1366, 768) - margins)
                << i << ": " << run.said.toStdString();
            EXPECT_EQ(parts[5], "inside") << i << ": " << run.said.toStdString();
        });
    qputenv("QT_QPA_PLATFORM", platform);
}

// settings.ini or the configured country list as a named pipe, a link to a device or a file far too
// large: the start completes, a settings.ini is named once with the reason and left as it is by every
// save of the run, and a country list is taken for a missing one. Each case in a fresh process with
// a time and a memory limit, so a reader that waits on the pipe or reads the device cannot hang the test.
TEST(MainWindow, ASettingsFileOrCountryListThatIsNoFileIsToldAndLeftAsItIs) {
    const struct {
        const char* file;
        qint64 limit;
    } files[] = {{"settings.ini", kSettingsFileLimit}, {"Files/ListOfCountries.txt", kListFileLimit}};
    const int kinds = int(std::size(kOddKinds));
    EachCaseInAFreshProcess(
        int(std::size(files)) * kinds, qint64(1) << 30, 60,
        [&](int i, QString& said) {
            const auto& f = files[i / kinds];
            const OddKind kind = kOddKinds[i % kinds];
            TempProgramFolder pf;
            pf.write("Files/ListOfCountries.txt", "KEN\nTZA\n");
            if (!PlaceOddFile(kind, pf.file(f.file), f.limit))
                return false;
            ScriptedPrompter prompts;
            bool started = false;
            {
                MobileService w;
                started = !w.StartFailed();
                // The settings chosen in this run stay in use and are not written over the file.
                Access(w).settingsWindow().Accept.click();
                // One line goes back to the parent.
                said = prompts.Texts().join("|").replace(u'\n', u'^') + u'#' +
                       Access(w).settings().countriesFile;
            }
            return started && OddFileIntact(kind, pf.file(f.file), f.limit);
        },
        [&](int i, const LimitedRun& run) {
            const auto& f = files[i / kinds];
            const OddKind kind = kOddKinds[i % kinds];
            SCOPED_TRACE(std::string(f.file) + " as " + OddKindName(kind));
            EXPECT_TRUE(run.ok) << run.said.toStdString();
            const QStringList parts = run.said.split(u'#');
            ASSERT_EQ(parts.size(), 2) << run.said.toStdString();
            if (i / kinds == 0) {
                EXPECT_TRUE(parts[0].startsWith("The settings could not be read from \""))
                    << parts[0].toStdString();
                EXPECT_TRUE(parts[0].endsWith("/settings.ini\":^" + OddFileReasonText(kind, f.limit) +
                                              "^The program starts with the default settings and leaves "
                                              "the file as it is: settings changed now are not saved."))
                    << parts[0].toStdString();
                EXPECT_TRUE(parts[1].endsWith("/Files/ListOfCountries.txt")) << parts[1].toStdString();
            } else {
                // The built-in list, as for a missing file: nothing to tell.
                EXPECT_EQ(parts[0], "");
                EXPECT_TRUE(parts[1].endsWith("/file/ListOfCountries.txt")) << parts[1].toStdString();
            }
        });
}

// A settings.ini that holds what the start would write is not written again, so a read-only install
// starts without a word; a change is written.
TEST(MainWindow, SettingsUnchangedAreNotWrittenAgain) {
    TempProgramFolder pf;
    pf.write("Files/ListOfCountries.txt", "KEN\n");
    for (const char* folder : {"Maps/Topo", "Maps/Morpho", "Maps/Border"})
        ASSERT_TRUE(QDir().mkpath(pf.file(folder)));
    {
        ScriptedPrompter prompts;
        MobileService first;
        ASSERT_FALSE(first.StartFailed());
        EXPECT_EQ(prompts.Count(), 0);
    }
    const QByteArray written = pf.read("settings.ini");
    ASSERT_FALSE(written.isEmpty());
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(pf.file("settings.ini")).constData(), &before), 0);
    {
        ScriptedPrompter prompts;
        MobileService again;
        ASSERT_FALSE(again.StartFailed());
        Access(again).settingsWindow().Accept.click();
        EXPECT_EQ(prompts.Count(), 0);
    }
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(pf.file("settings.ini")).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino); // not replaced
    EXPECT_EQ(pf.read("settings.ini"), written);
    {
        StationLockedFolder locked(pf.path());
        if (locked.locked()) {
            ScriptedPrompter prompts;
            MobileService readOnly;
            EXPECT_FALSE(readOnly.StartFailed());
            EXPECT_EQ(prompts.Count(), 0) << prompts.Texts().join("|").toStdString();
            // A change still says that it could not be saved.
            Access(readOnly).settings().maxCalcDistKm = 300;
            Access(readOnly).settingsWindow().EdMaxCalcDistKm.SetValue(300);
            Access(readOnly).settingsWindow().Accept.click();
            ASSERT_EQ(prompts.Count(), 1);
            EXPECT_TRUE(prompts.records[0].text.startsWith("The settings could not be saved to \""));
        }
    }
    EXPECT_EQ(pf.read("settings.ini"), written);
}

TEST(MainWindow, ConfiguredCountryListIsUsedAsItIs) {
    TempProgramFolder pf;
    pf.write("Files/ListOfCountries.txt", "KEN\nTZA\n");
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    EXPECT_EQ(Access(w).settings().countriesFile, pf.path() + "/Files/ListOfCountries.txt");
    EXPECT_FALSE(QFileInfo::exists(pf.file("file")));
    // The map loaded it with the start-up settings (the folders changed from nothing).
    EXPECT_EQ(w.MapData().countryCodes, QStringList({"KEN", "TZA"}));
}

TEST(MainWindow, NoCountryListObtainableEndsTheStart) {
    TempProgramFolder pf;
    pf.write("plain", "x");
    SetProgramFolder(pf.file("plain/velantra")); // nothing can be written below a plain file
    ScriptedPrompter prompts;
    MobileService w;
    EXPECT_TRUE(w.StartFailed());
    // The settings written at start cannot be written there either, and say so first.
    ASSERT_EQ(prompts.Count(), 2);
    EXPECT_EQ(prompts.records[0].text, "The settings could not be saved to \"" +
                                           pf.file("plain/velantra/settings.ini") + "\":\nNot a directory");
    EXPECT_EQ(prompts.records[1].kind, PromptKind::Error);
    EXPECT_EQ(prompts.records[1].text, "NO FILE WITH COUNTRIES CODES. TRY TO RE-INSTALL PROGRAM");
    EXPECT_EQ(prompts.records[1].title, "Velantra");
    EXPECT_EQ(prompts.records[1].buttons, QStringList({"OK"}));
    EXPECT_EQ(Access(w).mainTab().count(), 0);
}

TEST(MainWindow, SettingsThatCannotBeWrittenAtStartAreSaidAndTheStartGoesOn) {
    TempProgramFolder pf;
    pf.write("Files/ListOfCountries.txt", "KEN\n");
    ASSERT_TRUE(QDir().mkdir(pf.file("settings.ini")));
    ScriptedPrompter prompts;
    MobileService w;
    EXPECT_FALSE(w.StartFailed());
    EXPECT_EQ(prompts.Texts(), QStringList({"The settings could not be saved to \"" +
                                            pf.file("settings.ini") + "\":\nIs a directory"}));
    EXPECT_EQ(w.MapData().borderFolder, pf.file("Maps/Border/"));
}

TEST(MainWindow, MenuHasThreeCommands) {
    TempProgramFolder pf;
    MobileService w;
    EXPECT_EQ(MenuTexts(w.menuBar()), QStringList({"Paths", "About", "Exit"}));
}

TEST(MainWindow, AboutBox) {
    TempProgramFolder pf;
    MobileService w;
    ScriptedModalRunner runner;
    QString text;
    QSize imageSize;
    bool alpha = false;
    runner.ThenAs<AboutDlg>([&](AboutDlg& d) {
        text = d.richText.toPlainText();
        imageSize = d.image.pixmap().size();
        alpha = d.image.pixmap().hasAlphaChannel();
        d.cancel.click();
    });
    MenuAction(w, "About")->trigger();
    EXPECT_EQ(runner.titles, QStringList({"About Velantra"}));
    EXPECT_EQ(runner.results, QList<int>({0}));
    EXPECT_EQ(text, "HCM software is used for co-ordination of mobile service stations according to "
                    "Ombrel-Agreement\n\nVersion: 1.20");
    EXPECT_EQ(imageSize, QSize(96, 96));
    EXPECT_TRUE(alpha);
    EXPECT_EQ(runner.wrongClass, 0);
}

TEST(MainWindow, ExitClosesTheWindow) {
    TempProgramFolder pf;
    MobileService w;
    w.show();
    ASSERT_TRUE(w.isVisible());
    MenuAction(w, "Exit")->trigger();
    EXPECT_FALSE(w.isVisible());
}

TEST(MainWindow, ClosesFromEveryTabWithTheMapTreeStale) {
    TempProgramFolder pf;
    ScriptedPrompter prompts;
    pf.write("Files/ListOfCountries.txt", "KEN\n");
    for (int tab = 0;; ++tab) {
        auto w = std::make_unique<MobileService>();
        ASSERT_FALSE(w->StartFailed());
        w->show();
        QTabWidget& tabs = Access(*w).mainTab();
        if (tab >= tabs.count())
            break;
        tabs.setCurrentIndex(tab);
        Access(*w).StationItemsChanged(); // the map tree is rebuilt when the maps tab is next shown
        w.reset();                        // must not rebuild it out of pages being destroyed
    }
}

TEST(MainWindow, ImageList) {
    EXPECT_EQ(Images::GetCount(), 1);
    const QImage icon = Images::Get(0);
    EXPECT_EQ(icon.size(), QSize(96, 96));
    EXPECT_TRUE(icon.hasAlphaChannel());
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);     // transparent corner
    EXPECT_EQ(icon.pixelColor(48, 60).alpha(), 255); // opaque artwork
    EXPECT_EQ(Images::Get("icon96x96"), icon);
    EXPECT_TRUE(Images::Get("nothing").isNull());
    Images::Register();
    EXPECT_EQ(RegisteredImage("Images", "icon96x96"), icon);
    EXPECT_TRUE(RegisteredImage("Other", "icon96x96").isNull());
}

// ---- Settings window, run by "Paths"

class MainWindowSettings : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(pf.file("maps/Topo"));
        QDir().mkpath(pf.file("maps/Other"));
        pf.write("Files/ListOfCountries.txt", "KEN\n");
        pf.write("settings.ini", (pf.file("maps/Topo") + "\r\n" + pf.file("maps/Topo") + "\r\n" +
                                  pf.file("maps/Topo") + "\r\n\r\n640\r\n")
                                     .toUtf8());
        w = std::make_unique<MobileService>();
    }
    void RunPaths(std::function<void(SettingsWindow&)> step) {
        ScriptedModalRunner runner;
        runner.ThenAs<SettingsWindow>(step);
        MenuAction(*w, "Paths")->trigger();
        EXPECT_EQ(runner.titles, QStringList({"Settings"}));
        EXPECT_EQ(runner.leftOpen, 0);
    }
    TempProgramFolder pf;
    ScriptedPrompter prompts;
    std::unique_ptr<MobileService> w;
};

TEST_F(MainWindowSettings, FieldsShowTheSettings) {
    EXPECT_EQ(Access(*w).settingsWindow().EdTopoPath.text(), pf.file("maps/Topo"));
    EXPECT_EQ(Access(*w).settingsWindow().EdMaxCalcDistKm.text(), "640");
    EXPECT_TRUE(Access(*w).settingsWindow().EdTopoPath.isReadOnly());
}

TEST_F(MainWindowSettings, BrowseStoresTheFolderWithSeparatorAndSavesAtOnce) {
    ScriptedFileChooser chooser;
    chooser.Answer(pf.file("maps/Other"));
    RunPaths([](SettingsWindow& d) {
        d.BtnTopoPath.click();
        d.Deny.click();
    });
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].kind, ChooseKind::Folder);
    EXPECT_EQ(chooser.requests[0].title, "Choose folder with TOPO maps [*.33E *.63E]");
    EXPECT_EQ(chooser.requests[0].start, pf.file("maps/Topo"));
    EXPECT_EQ(Access(*w).settings().topoPath, pf.file("maps/Other/"));
    EXPECT_EQ(Access(*w).settingsWindow().EdTopoPath.text(), pf.file("maps/Other/"));
    EXPECT_TRUE(pf.read("settings.ini").startsWith((pf.file("maps/Other/") + "\r\n").toUtf8()));
    EXPECT_EQ(prompts.Count(), 0);
}

TEST_F(MainWindowSettings, BrowseTitlesOfTheOtherFolders) {
    ScriptedFileChooser chooser;
    chooser.Cancel().Cancel();
    const QByteArray before = pf.read("settings.ini");
    RunPaths([](SettingsWindow& d) {
        d.BtnMorphoPath.click();
        d.BtnBorderPath.click();
        d.Deny.click();
    });
    ASSERT_EQ(chooser.requests.size(), 2);
    EXPECT_EQ(chooser.requests[0].title, "Choose folder with MORPHO maps [*.33M *.63M]");
    EXPECT_EQ(chooser.requests[1].title, "Choose folder with Borders [*.ALL; *.000 etc.]");
    EXPECT_EQ(pf.read("settings.ini"), before); // cancelled: nothing changes
}

TEST_F(MainWindowSettings, SameFolderAgainReloadsNoMapData) {
    w->MapData().countryCodes = {"SENTINEL"};
    ScriptedFileChooser chooser;
    chooser.Answer(pf.file("maps/x/../Topo")).Answer(pf.file("maps/Other"));
    RunPaths([](SettingsWindow& d) {
        d.BtnTopoPath.click();
        d.Deny.click();
    });
    EXPECT_EQ(w->MapData().countryCodes, QStringList({"SENTINEL"}));
    RunPaths([](SettingsWindow& d) {
        d.BtnTopoPath.click();
        d.Deny.click();
    });
    EXPECT_EQ(w->MapData().countryCodes, QStringList({"KEN"}));
    EXPECT_EQ(w->MapData().topoFolder, pf.file("maps/Other/"));
}

TEST_F(MainWindowSettings, TooLongFolderIsRefusedWithAMessage) {
    const QString longPath = "/" + QString(300, u'd');
    ScriptedFileChooser chooser;
    chooser.Answer(longPath);
    const QByteArray before = pf.read("settings.ini");
    RunPaths([](SettingsWindow& d) {
        d.BtnBorderPath.click();
        d.Deny.click();
    });
    ASSERT_EQ(prompts.Count(), 1);
    EXPECT_EQ(prompts.records[0].kind, PromptKind::Exclamation);
    EXPECT_TRUE(prompts.LastText().contains("too long"));
    EXPECT_EQ(Access(*w).settings().borderPath, pf.file("maps/Topo"));
    EXPECT_EQ(pf.read("settings.ini"), before);
}

TEST_F(MainWindowSettings, LongestAcceptedFolderIsShownWhole) {
    // 255 bytes with the separator: the longest folder the engine takes.
    QString longFolder = pf.file("maps/");
    longFolder += QString(254 - longFolder.size(), u'm');
    ASSERT_TRUE(QDir().mkpath(longFolder));
    ScriptedFileChooser chooser;
    chooser.Answer(longFolder);
    RunPaths([](SettingsWindow& d) {
        d.BtnMorphoPath.click();
        d.Deny.click();
    });
    EXPECT_EQ(prompts.Count(), 0);
    EXPECT_EQ(Access(*w).settings().morphoPath, longFolder + "/");
    EXPECT_EQ(Access(*w).settingsWindow().EdMorphoPath.text(), longFolder + "/");
}

TEST_F(MainWindowSettings, AcceptSavesTheDistanceOrItsNull) {
    struct Case {
        const char* typed;
        QByteArray line5;
    } cases[] = {{"450", "450"}, {"999", "999"}, {"", ""}};
    for (const Case& c : cases) {
        RunPaths([&](SettingsWindow& d) {
            d.EdMaxCalcDistKm.setText(c.typed);
            d.Accept.click();
        });
        EXPECT_TRUE(pf.read("settings.ini").endsWith("\r\n" + c.line5 + "\r\n")) << c.typed;
    }
    // The null saved as an empty line reads as 500 at the next start.
    w.reset();
    MobileService again;
    EXPECT_EQ(Access(again).settings().maxCalcDistKm, 500);
}

TEST_F(MainWindowSettings, DistanceOutOfRangeKeepsTheWindowOpen) {
    for (const char* typed : {"150", "199", "1000"}) {
        const QByteArray before = pf.read("settings.ini");
        const int shown = prompts.Count();
        RunPaths([&](SettingsWindow& d) {
            d.EdMaxCalcDistKm.setText(typed);
            d.Accept.click();
            EXPECT_TRUE(d.isVisible()) << typed;
            d.Deny.click();
        });
        ASSERT_EQ(prompts.Count(), shown + 1) << typed;
        EXPECT_EQ(prompts.records.last().kind, PromptKind::Exclamation);
        EXPECT_EQ(prompts.LastText(), "Number must be between 200 and 999.");
        EXPECT_EQ(pf.read("settings.ini"), before) << typed;
        EXPECT_EQ(Access(*w).settings().maxCalcDistKm, 640);
    }
    // Corrected in the open window, the distance is saved.
    RunPaths([](SettingsWindow& d) {
        d.EdMaxCalcDistKm.setText("1000");
        d.Accept.click();
        d.EdMaxCalcDistKm.setText("200");
        d.Accept.click();
    });
    EXPECT_TRUE(pf.read("settings.ini").endsWith("\r\n200\r\n"));
}

TEST_F(MainWindowSettings, CancelKeepsTheSavedDistance) {
    RunPaths([](SettingsWindow& d) {
        d.EdMaxCalcDistKm.setText("300");
        d.Deny.click();
    });
    EXPECT_TRUE(pf.read("settings.ini").endsWith("\r\n640\r\n"));
    EXPECT_EQ(Access(*w).settings().maxCalcDistKm, 640);
}

// A folder in its place fails for root too; the file-size limit fails the write itself, after the
// file beside it was made.
TEST_F(MainWindowSettings, SettingsThatCannotBeWrittenAreSaidAndStayInUse) {
    const QString ini = pf.file("settings.ini");
    const QByteArray old = pf.read("settings.ini");
    struct Way {
        const char* what;
        bool folderInItsPlace;
        const char* reason;
    } const ways[] = {{"a folder in its place", true, "Is a directory"},
                      {"a file-size limit", false, "File too large"}};
    for (const Way& way : ways) {
        for (const bool browse : {true, false}) {
            SCOPED_TRACE(std::string(way.what) + (browse ? ", Browse" : ", OK"));
            prompts.Clear();
            if (way.folderInItsPlace) {
                ASSERT_TRUE(QFile::remove(ini));
                ASSERT_TRUE(QDir().mkdir(ini));
            }
            const QStringList files = FilesIn(pf.path());
            {
                std::optional<FileSizeLimitScope> limit;
                if (!way.folderInItsPlace) {
                    limit.emplace(16);
                    ASSERT_TRUE(limit->ok());
                }
                ScriptedFileChooser chooser;
                chooser.Answer(pf.file("maps/Other"));
                RunPaths([browse](SettingsWindow& d) {
                    if (browse) {
                        d.BtnTopoPath.click();
                        d.Deny.click();
                    } else {
                        d.EdMaxCalcDistKm.setText("450");
                        d.Accept.click();
                    }
                });
            }
            ASSERT_EQ(prompts.Count(), 1);
            EXPECT_EQ(prompts.records[0].kind, PromptKind::Error);
            EXPECT_EQ(prompts.records[0].title, "Velantra");
            EXPECT_EQ(prompts.records[0].buttons, QStringList({"OK"}));
            EXPECT_EQ(prompts.LastText(), "The settings could not be saved to \"" + ini + "\":\n" +
                                              QString::fromLatin1(way.reason));
            // Nothing is left beside it, and the old file (or the folder) is as it was.
            EXPECT_EQ(FilesIn(pf.path()), files);
            if (way.folderInItsPlace) {
                EXPECT_TRUE(QFileInfo(ini).isDir());
                ASSERT_TRUE(QDir().rmdir(ini));
                pf.write("settings.ini", old);
            } else {
                EXPECT_EQ(pf.read("settings.ini"), old);
            }
            // What was chosen is in use all the same.
            if (browse) {
                EXPECT_EQ(Access(*w).settings().topoPath, pf.file("maps/Other/"));
                EXPECT_EQ(w->MapData().topoFolder, pf.file("maps/Other/"));
            } else {
                EXPECT_EQ(Access(*w).settings().maxCalcDistKm, 450);
                EXPECT_FALSE(Access(*w).settingsWindow().isVisible());
            }
        }
    }
}

TEST(MainWindow, FoldersEqualToTheCurrentFolderLoadNoMapData) {
    TempProgramFolder pf;
    pf.write("Files/ListOfCountries.txt", "KEN\n");
    pf.write("settings.ini", "/none/a\r\n/none/b\r\n/none/c\r\n\r\n\r\n");
    const QString before = QDir::currentPath();
    QDir::setCurrent(pf.path());
    {
        MobileService w;
        EXPECT_EQ(Access(w).settings().topoPath, pf.path());
        EXPECT_TRUE(w.MapData().countryCodes.isEmpty()); // the map's empty folders are the current one
        EXPECT_EQ(w.MapData().topoFolder, pf.path());
    }
    QDir::setCurrent(before);
}

TEST(MainWindow, CountriesListFillsTheLineTabList) {
    TempProgramFolder pf;
    MobileService w;
    QComboBox list;
    list.addItem("old");
    Access(w).lineLandTo() = &list;
    Access(w).PrepareCountriesList();
    ASSERT_EQ(list.count(), 58);
    EXPECT_EQ(list.itemText(0), "AFS");
    EXPECT_EQ(list.itemText(57), "ZWE");
    Access(w).lineLandTo() = nullptr;
}

// From a shell with `ulimit -f` the program starts with SIGXFSZ at its default, which would end it at
// the first write past the limit (a station file, a workbook, an engine trace) without a word.
TEST(MainWindow, UnderAFileSizeLimitTheProgramSetsTheSignalAside) {
    const ProgramStart start = StartUnderFileSizeLimit(QStringLiteral(VELANTRA_PROGRAM), 16, 30);
    EXPECT_TRUE(start.ignoresFileSizeSignal) << start.ended.toStdString();
}
