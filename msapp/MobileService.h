#pragma once
// Velantra's main window: seven tabs, the menu, the station lists, the settings and the Station
// Editor. It owns all of the program's state for the program's lifetime.
#include "mapview/MapFolders.h"
#include "mapview/MapResultLine.h"
#include "msapp/CombineTabDlg.h"
#include "msapp/MainTabPage.h"
#include "msapp/MainWindowHost.h"
#include "msapp/MapsTabDlg.h"
#include "msapp/ResultTabs.h"
#include "msengine/P2pRun.h"
#include "msstation/SettingsData.h"
#include "msstation/SettingsWindow.h"
#include "msstation/StationEditor.h"
#include "msstation/StationFile.h"
#include "msstation/StationListTabs.h"
#include "msstation/StationLists.h"

#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <QTabWidget>

#include <functional>
#include <map>
#include <memory>

class QMenuBar;

namespace velantra {

inline constexpr const char* ProgramVersion = "1.20";

// What the program's file selectors keep between their runs: the file types they offer, in the
// settings' form (one "description\tmasks" entry a line).
struct StationSelector {
    QString types;
};

// What a list action did to one station file, so that only its new records are read again.
struct ListChange {
    enum Kind { Whole, Appended, Removed } kind = Whole;
    QString file;
    int record = -1; // the removed record
};

// The tab pages built by their own classes, at their place in the tab control.
enum class MainTabSlot { Maps = 2, PointToPoint, Line, Cbr, Combine };

class MobileService : public QMainWindow, public MainWindowHost {
    Q_OBJECT
public:
    explicit MobileService(QWidget* parent = nullptr);
    ~MobileService() override;

    // True when the start-up found no country list; the window must not be shown then.
    bool StartFailed() const { return startFailed; }
    // Shows the window at its first size, cut to the screen it opens on: on a small screen no edge
    // lies off it.
    void ShowOnScreen();

    // Puts a page class in its slot of the tab control, under the slot's caption; the window owns it
    // from then on and passes it the list and result changes.
    void SetTabPage(MainTabSlot slot, std::unique_ptr<MainTabPage> page);
    MainTabPage* TabPage(MainTabSlot slot) const;

    // What its pages and runs may ask of the window.
    const QList<msstation::StationItem>& StationItems() const override { return stationItems; }
    const QList<mapview::MapResultLine>& ResultLines() const override { return runResultLines; }
    RunSettings CurrentRunSettings() const override;
    mapview::MapFolders& MapData() override { return mapFolders; }
    void OpenDebugFile(int row) override;

private:
    // The tests reach the widgets, the state and the steps through this one type.
    friend struct MobileServiceTestAccess;

    // Settings.
    void PrepareSettings();
    void ApplySettings();
    // Writes settings.ini and shows its failure as settingsSaver decides.
    void WriteSettings(msstation::SettingsWrite write);
    void PrepareCountriesList();
    // The result tabs: built, filled and wired once; the Line tab first (its country list).
    void PrepareResultLayouts();
    void PrepareResultLayoutLine();
    void PrepareResultLayoutP2p();
    void PrepareResultLayoutCbr();
    void PrepareResultLayoutCombine();

    // Station lists.
    void PrepareStationsLists();
    void ReloadStations();
    void RebuildStationItems();
    // After an action: the rows of the station files in `touched` and of every file whose size or
    // time changed are read again; the other files keep their rows. A file that came or went under
    // a list folder reloads the lists.
    void RefreshStations(const QStringList& touched = {}, const ListChange& change = {});
    int CurrentListRow(bool isRef) const;
    QString ListFolder(bool isRef) const { return isRef ? refListFolder : testListFolder; }
    QString ListStationsFile(bool isRef) const { return msstation::ListWorkingFile(ListFolder(isRef)); }
    QTableView& ListTable(bool isRef) { return isRef ? refTab.RefTable : testTab.TestTable; }
    msstation::StationListModel& ListModel(bool isRef) { return isRef ? refModel : testModel; }

    // The list buttons.
    void ListOpen(bool isRef);
    void ListSave(bool isRef);
    void ListAddNew(bool isRef);
    void ListDeleteAll(bool isRef);
    void ListAppend(bool isRef);
    void ListCopySelected(bool isRef);
    void ListDeleteOne(bool isRef);

    // Hooks of the Maps tab, the result tabs and the Station Editor, which fill them.
    void PrepareMapTree();
    void UpdateMapTree();
    // After the lists changed: the result tabs hear it at once; the Maps tab's tree, a node for
    // every station, is rebuilt now when that tab is shown and otherwise when it is next shown.
    void StationItemsChanged();
    bool mapTreeStale = false;
    void ClearAllResults();
    void ClearP2pResults();
    void ClearLineResults();
    void ClearCbrResults();
    void ClearCombineTable();
    // Shows the three result flags on the Combine tab.
    void UpdateCombineState();
    // The Combine tab: reads the Test list's working file into `stationFile`, sets each station's
    // status from the result tables, shows it and saves it as the answer.
    bool LoadAnswerStations();
    void CombineResults();
    bool FillCombineTab();
    void SaveCombinedFile();

    // The runs, called by the tabs' Calculate buttons.
    void RunP2p();
    void RunLine();
    void RunCbr();
    // What every run does around itself: a progress window titled `title` and the engine bound
    // before it; after it the Combine tab's flags and, when it reached its end, the map.
    void CalculateRun(const QString& title, const std::function<RunOutcome(base::Progress*)>& run);

    // The result tabs, null when their slot holds another page.
    ResultsLayoutDlgP2p* P2pPage() const;
    ResultsLayoutDlgLine* LinePage() const;
    ResultsLayoutDlgCbr* CbrPage() const;
    ResultLayoutDlgCombine* CombinePage() const;
    void PrepareStationEditor();
    void FillEditorDefaults();
    void EditListStation(int kind, int row);

    // Menu and About.
    void MainMenu(QMenuBar& bar);
    void ShowAbout();

    // Members, in construction order.
    QStringList debugFiles;
    LostTraces lostTraces; // the debug files of the last run the engine could not write
    // The result lines of the most recent run, for the map.
    QList<mapview::MapResultLine> runResultLines;
    // The map data the settings feed; the map gets a copy after each change.
    mapview::MapFolders mapFolders;
    // The map tree's nodes and the positions they centre the map on.
    QList<MapNode> mapNodes;
    bool hasP2pResults = false;
    bool hasLineResults = false;
    bool hasCbrResults = false;
    QString refListFolder;
    QString testListFolder;
    QStringList refFiles;
    QStringList testFiles;
    QList<msstation::StationItem> stationItems;
    msstation::StationListModel refModel{&stationItems};
    msstation::StationListModel testModel{&stationItems};
    QWidget central;
    QTabWidget mainTab;
    msstation::StationsTabDlg refTab;
    msstation::StationsTestDlg testTab;
    MapsTabDlg mapsTab;
    // The result tabs are built by their own windows; until then their pages stay empty.
    QWidget p2pTab;
    QWidget lineTab;
    QWidget cbrTab;
    QWidget combineTab;
    QFont statusFont;
    QColor statusInk;
    msstation::SettingsWindow settingsWindow;
    StationSelector openStationSel;
    StationSelector saveStationSel;
    StationSelector folderSel;
    msstation::SettingsData settings;
    msstation::SettingsSaver settingsSaver;
    msstation::StationFile stationFile;
    msstation::StationEditor stationEditor;
    // The Line tab's country list; the Line tab sets it when it is built.
    QComboBox* lineLandTo = nullptr;

    std::map<MainTabSlot, std::unique_ptr<MainTabPage>> tabPages;
    // Shows the page of `slot` in the tab control, in place of what stands there.
    void PlaceTabPage(MainTabSlot slot);
    // The Calculate handler of a result tab.
    void Calculate(ResultsLayoutBase& page, QPushButton& button, const QString& status,
                   void (MobileService::*run)());
    // The wiring the three result tabs share.
    void WireResultTab(ResultsLayoutBase& page, void (MobileService::*clear)());
    void BrowseFolder(QString& folder, const QString& title);
    bool startFailed = false;
    struct FileStamp {
        qint64 size = -1;
        qint64 modified = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const QString& file);
    void UpdateFileRows(const QString& file, bool isRef, const ListChange& change);
    QHash<QString, FileStamp> fileStamps;
};

} // namespace velantra
