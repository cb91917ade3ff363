#pragma once
// Velantra's main window: seven tabs, the menu, the station lists, the settings and the Station
// Editor. It owns all of the program's state for the program's lifetime.
#include "mapview/MapFolders.h"
#include "msapp/MainTabPage.h"
#include "msapp/MapsTabDlg.h"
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
#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <QTabWidget>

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

// The tab pages built by their own classes, at their place in the tab control.
enum class MainTabSlot { Maps = 2, PointToPoint, Line, Cbr, Combine };

class MobileService : public QMainWindow {
    Q_OBJECT
public:
    explicit MobileService(QWidget* parent = nullptr);
    ~MobileService() override;

    // True when the start-up found no country list; the window must not be shown then.
    bool StartFailed() const { return startFailed; }

    // Settings.
    void PrepareSettings();
    void ApplySettings();
    void PrepareCountriesList();
    void PrepareResultLayouts();
    // The map data the settings feed: the Maps tab's map holds it.
    MapFolders& MapData() { return mapsTab.map.mapData; }

    // Station lists.
    void PrepareStationsLists();
    void ReloadStations();
    void RebuildStationItems();
    QString ListFolder(bool isRef) const { return isRef ? refListFolder : testListFolder; }
    QString ListStationsFile(bool isRef) const { return ListWorkingFile(ListFolder(isRef)); }
    QTableWidget& ListTable(bool isRef) { return isRef ? refTab.RefTable : testTab.TestTable; }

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
    void ClearAllResults();
    void PrepareStationEditor();
    void FillEditorDefaults();
    void EditListStation(int kind, int row);

    // Puts a page class in its slot of the tab control, under the slot's caption; the window owns it
    // from then on and passes it the list and result changes.
    void SetTabPage(MainTabSlot slot, std::unique_ptr<MainTabPage> page);
    MainTabPage* TabPage(MainTabSlot slot) const;

    // Menu and About.
    void MainMenu(QMenuBar& bar);
    void ShowAbout();

    // Members, in construction order.
    QStringList debugFiles;
    // The result lines of the most recent run, for the map.
    QList<MapResultLine> runResultLines;
    // The map tree's nodes and the positions they centre the map on.
    QList<MapNode> mapNodes;
    bool hasP2pResults = false;
    bool hasLineResults = false;
    bool hasCbrResults = false;
    QString refListFolder;
    QString testListFolder;
    QStringList refFiles;
    QStringList testFiles;
    QList<StationItem> stationItems;
    QWidget central;
    QTabWidget mainTab;
    StationsTabDlg refTab;
    StationsTestDlg testTab;
    MapsTabDlg mapsTab;
    // The result tabs are built by their own windows; until then their pages stay empty.
    QWidget p2pTab;
    QWidget lineTab;
    QWidget cbrTab;
    QWidget combineTab;
    QFont statusFont;
    QColor statusInk;
    SettingsWindow settingsWindow;
    StationSelector openStationSel;
    StationSelector saveStationSel;
    StationSelector folderSel;
    SettingsData settings;
    StationFile stationFile;
    StationEditor stationEditor;
    // The Line tab's country list; the Line tab sets it when it is built.
    QComboBox* lineLandTo = nullptr;

private:
    std::map<MainTabSlot, std::unique_ptr<MainTabPage>> tabPages;
    void BrowseFolder(QString& folder, const QString& title);
    bool startFailed = false;
};

} // namespace velantra
