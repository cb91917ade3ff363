#include "msapp/MobileService.h"
#include "base/Tr.h"

#include "base/Null.h"
#include "base/Program.h"
#include "msapp/MsAboutDlg.h"
#include "msapp/VelantraImages.h"
#include "msstation/StationDropList.h"
#include "msstation/StationEditorActions.h"
#include "uikit/Editors.h"
#include "uikit/FileChooser.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"
#include "uikit/Prompter.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QStyle>
#include <QTabBar>

namespace velantra {

namespace {
// The program always paints with the light colours, whatever the desktop's colour scheme.
void UseLightColours() {
    QApplication::setPalette(QApplication::style()->standardPalette());
}
} // namespace

MobileService::MobileService(QWidget* parent) : QMainWindow(parent) {
    SetDefaultPromptTitle(QStringLiteral("Velantra"));
    statusFont = QApplication::font();
    statusFont.setPixelSize(22);
    statusInk = QColor(94, 33, 41);
    UseLightColours();

    PrepareSettings();
    LoadSettings(settings);
    refListFolder = RefListFolderPath();
    testListFolder = TestListFolderPath();
    ApplySettings();
    PrepareResultLayouts();

    if (!QFileInfo(settings.countriesFile).isFile()) {
        // An error box, not a warning: the program cannot go on and ends after it.
        PromptError(tr_("NO FILE WITH COUNTRIES CODES. TRY TO RE-INSTALL PROGRAM"));
        startFailed = true;
        return;
    }

    openStationSel.types = settings.openTypes;
    saveStationSel.types = settings.saveTypes;

    MainMenu(*menuBar());

    // The layout's tab control, then stretched over the whole client area.
    auto* lay = new LayoutPlacer(&central, 464, 276, LayoutPlacer::NoSize);
    lay->Add(&mainTab, LeftPos(12, 232), TopPos(16, 132));
    lay->SetPlace(&mainTab, HSizePos(0, 0), VSizePos(0, 0));
    setCentralWidget(&central);
    setWindowTitle(tr_("Velantra version ") + QLatin1String(ProgramVersion));
    setWindowIcon(QIcon(QPixmap::fromImage(Images::icon96x96())));
    setMinimumSize(800, 600);
    resize(1400, 800);

    mainTab.addTab(&testTab, QStringLiteral("Test List"));
    mainTab.addTab(&refTab, QStringLiteral("Reference List"));
    mainTab.addTab(&mapsTab, QStringLiteral("Maps"));
    mainTab.addTab(&p2pTab, QStringLiteral("Calculations Point to Point"));
    mainTab.addTab(&lineTab, QStringLiteral("Calculations Line"));
    mainTab.addTab(&cbrTab, QStringLiteral("Calculations CBR"));
    mainTab.addTab(&combineTab, QStringLiteral("Combine results"));
    mainTab.setCurrentIndex(0);
    mainTab.tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: 30px; font-size: 18px; padding: 0 10px; }"
                       "QTabBar::tab:selected { background: rgb(255,255,150); }"));
    UseLightColours();

    settingsWindow.setWindowTitle(tr_("Settings"));
    stationEditor.setWindowTitle(tr_("Station Editor"));

    PrepareMapTree();
    PrepareStationsLists();
    ReloadStations();
    PrepareStationEditor();
    FillEditorDefaults();
    SetDateFieldFormat(u'/', "dmy");
    mapsTab.map.SetCenter(-21.0, 28.0, 4);
}

MobileService::~MobileService() = default;

// ---------------------------------------------------------------- settings

void MobileService::PrepareSettings() {
    settingsWindow.setParent(this, settingsWindow.windowFlags() | Qt::Dialog);
    settingsWindow.setModal(true);
    connect(&settingsWindow.BtnBorderPath, &QPushButton::clicked, this, [this] {
        BrowseFolder(settings.borderPath, QStringLiteral("Choose folder with Borders [*.ALL; *.000 etc.]"));
    });
    connect(&settingsWindow.BtnMorphoPath, &QPushButton::clicked, this, [this] {
        BrowseFolder(settings.morphoPath, QStringLiteral("Choose folder with MORPHO maps [*.33M *.63M]"));
    });
    connect(&settingsWindow.BtnTopoPath, &QPushButton::clicked, this, [this] {
        BrowseFolder(settings.topoPath, QStringLiteral("Choose folder with TOPO maps [*.33E *.63E]"));
    });
    connect(&settingsWindow.Accept, &QPushButton::clicked, this, [this] {
        int km = settingsWindow.EdMaxCalcDistKm.Value();
        // Out of range counts as no value; the runs clamp the distance when they use it.
        if (IsNull(km) || km < kMinCalcDistKm || km > kMaxCalcDistKm)
            km = NullInt;
        settings.maxCalcDistKm = km;
        SaveSettings(settings);
        settingsWindow.done(QDialog::Accepted);
    });
    connect(&settingsWindow.Deny, &QPushButton::clicked, this,
            [this] { settingsWindow.done(QDialog::Rejected); });
}

void MobileService::BrowseFolder(QString& folder, const QString& title) {
    const QString chosen = ChooseFolder(title, folder);
    if (chosen.isEmpty())
        return;
    QString problem;
    const QString value = FolderChoiceToSetting(chosen, &problem);
    if (value.isEmpty()) {
        PromptExclamation(problem);
        return;
    }
    folder = value;
    ApplySettings();
}

void MobileService::ApplySettings() {
    settingsWindow.EdBorderPath.SetValue(settings.borderPath);
    settingsWindow.EdTopoPath.SetValue(settings.topoPath);
    settingsWindow.EdMorphoPath.SetValue(settings.morphoPath);
    settings.maxCalcDistKm = ClampCalcDistKm(settings.maxCalcDistKm);
    settingsWindow.EdMaxCalcDistKm.SetValue(settings.maxCalcDistKm);

    MapFolders& map = MapData();
    const bool changed = !SameFolderPath(map.borderFolder, settings.borderPath) ||
                         !SameFolderPath(map.morphoFolder, settings.morphoPath) ||
                         !SameFolderPath(map.topoFolder, settings.topoPath);
    map.borderFolder = settings.borderPath;
    map.countriesFile = settings.countriesFile;
    map.morphoFolder = settings.morphoPath;
    map.topoFolder = settings.topoPath;
    mapsTab.map.terrain.topoFolder = settings.topoPath;
    mapsTab.map.terrain.morphoFolder = settings.morphoPath;
    SaveSettings(settings);
    if (changed) {
        map.LoadBorders();
        map.LoadCountries();
        map.LoadTerrainTiles();
    }
}

void MobileService::PrepareResultLayouts() {
    // The Line tab is prepared first; its country list needs the country file.
    PrepareCountriesList();
}

void MobileService::PrepareCountriesList() {
    EnsureCountriesFile(settings);
    if (lineLandTo)
        LoadDropListFromFile(settings.countriesFile, *lineLandTo);
}

// ---------------------------------------------------------------- hooks filled by later tabs

void MobileService::PrepareMapTree() {
    mapsTab.optionResults.setChecked(true);
    mapsTab.map.showResults = true;
    connect(&mapsTab.optionResults, &QCheckBox::toggled, this, [this](bool on) {
        mapsTab.map.showResults = on;
        mapsTab.map.update();
    });
    connect(&mapsTab.mapTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int id = mapsTab.NodeId(item);
        if (id < 0)
            return;
        for (const MapNode& n : mapNodes) {
            if (n.node == id) {
                mapsTab.map.SetCenter(n.lon, n.lat, n.zoom);
                return;
            }
        }
    });
}

void MobileService::UpdateMapTree() {
    mapsTab.RebuildTree(stationItems, runResultLines, mapNodes);
    for (const auto& [slot, page] : tabPages)
        page->StationsChanged(stationItems);
}

void MobileService::ClearAllResults() {
    hasP2pResults = false;
    hasLineResults = false;
    hasCbrResults = false;
    for (const auto& [slot, page] : tabPages)
        page->ClearResults();
}

void MobileService::SetTabPage(MainTabSlot slot, std::unique_ptr<MainTabPage> page) {
    const int index = int(slot);
    const QString caption = mainTab.tabText(index);
    const bool current = mainTab.currentIndex() == index;
    mainTab.removeTab(index);
    mainTab.insertTab(index, &page->Page(), caption);
    if (current)
        mainTab.setCurrentIndex(index);
    tabPages[slot] = std::move(page);
}

MainTabPage* MobileService::TabPage(MainTabSlot slot) const {
    auto it = tabPages.find(slot);
    return it == tabPages.end() ? nullptr : it->second.get();
}

void MobileService::PrepareStationEditor() {
    stationEditor.PrepareStationEditor(settings.countriesFile);
}

void MobileService::FillEditorDefaults() {
    stationEditor.FillEditorDefaults();
}

void MobileService::EditListStation(int kind, int row) {
    // Only the two lists open the editor; a row that matches no item still reports its missing file.
    if (kind != kEditorRefList && kind != kEditorTestList)
        return;
    QString path;
    int index = 0;
    FindListStation(stationItems, kind, row, path, index);
    if (stationEditor.OpenStationEditor(path, index))
        RunModal(stationEditor);
}

// ---------------------------------------------------------------- menu and About

void MobileService::MainMenu(QMenuBar& bar) {
    bar.clear();
    bar.addAction(QStringLiteral("Paths"), this, [this] {
        RunModal(settingsWindow);
        settingsWindow.close();
    });
    bar.addAction(QStringLiteral("About"), this, [this] { ShowAbout(); });
    bar.addAction(QStringLiteral("Exit"), this, [this] { close(); });
}

void MobileService::ShowAbout() {
    AboutDlg about(this);
    RunModal(about);
}

} // namespace velantra
