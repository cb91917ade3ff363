/*
 * Runs the main window: it loads and saves the settings, builds the tabs and passes stations, run
 * results and map folders between them. The constructor depends on its order: settings are loaded
 * before the result pages are made, the pages wait in tabPages, and PlaceTabPage puts them into
 * the tab control once its tabs exist. A missing countries file ends the constructor early with
 * startFailed set. Afterwards ApplySettings carries changed folders to the dialog, the map and the
 * settings file. StationItemsChanged tells the pages about new stations and puts off the tree
 * rebuild while the Maps tab is hidden, and the Clear methods empty a result page together with
 * its flag.
 */
#include "msapp/MobileService.h"
#include "base/Tr.h"
#include "uikit/AcceptDialog.h"

#include "base/Null.h"
#include "base/Program.h"
#include "msapp/MsAboutDlg.h"
#include "msapp/ResultExport.h"
#include "msapp/VelantraImages.h"
#include "msengine/EngineBinding.h"
#include "msstation/StationDropList.h"
#include "msstation/StationEditorActions.h"
#include "uikit/Editors.h"
#include "uikit/FileChooser.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"
#include "uikit/ProgressDialog.h"
#include "uikit/Prompter.h"
#include "uikit/ScreenFit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenuBar>
#include <QStyle>
#include <QTabBar>
#include <QUrl>

using namespace mapview;
using namespace uikit;
using namespace base;
using namespace msstation;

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

    // Only connects the dialog's buttons; the fields get their values from ApplySettings once the
    // settings are loaded.
    PrepareSettings();
    // Told before anything else the start may say; the defaults are then used.
    if (const QString refused = settingsSaver.CheckFile(); !refused.isEmpty())
        PromptExclamation(refused);
    LoadSettings(settings);
    refListFolder = RefListFolderPath();
    testListFolder = TestListFolderPath();
    ApplySettings();
    // Comes before the countries check on purpose: PrepareCountriesList calls EnsureCountriesFile
    // on the way, and only then is a missing file final.
    PrepareResultLayouts();

    if (!QFileInfo(settings.countriesFile).isFile()) {
        // An error box, not a warning: the program cannot go on and ends after it.
        PromptError(tr_("NO FILE WITH COUNTRIES CODES. TRY TO RE-INSTALL PROGRAM"));
        // A constructor has no return value, so this flag carries the failure. At this point the
        // menu, the tabs and the station lists have not been set up.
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

    // The tabs must be added in the order of MainTabSlot, because int(slot) is used as the tab
    // index, in PlaceTabPage for example.
    mainTab.addTab(&testTab, QStringLiteral("Test List"));
    mainTab.addTab(&refTab, QStringLiteral("Reference List"));
    mainTab.addTab(&mapsTab, QStringLiteral("Maps"));
    mainTab.addTab(&p2pTab, QStringLiteral("Calculations Point to Point"));
    mainTab.addTab(&lineTab, QStringLiteral("Calculations Line"));
    mainTab.addTab(&cbrTab, QStringLiteral("Calculations CBR"));
    mainTab.addTab(&combineTab, QStringLiteral("Combine results"));
    // The result pages were made before the tab control had any tabs. Each now takes the place of
    // the widget at its index and keeps that tab's caption.
    for (const auto& [slot, page] : tabPages)
        PlaceTabPage(slot);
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
    // Longitude comes first: 21 degrees west, 28 degrees north, at zoom 4.
    mapsTab.map.SetCenter(-21.0, 28.0, 4);
}

MobileService::~MobileService() {
    // The pages leave the tab control while they are destroyed, which makes another tab current:
    // nothing may then rebuild what they are part of.
    disconnect(&mainTab, nullptr, this, nullptr);
}

// ---------------------------------------------------------------- settings

void MobileService::ShowOnScreen() {
    SetFirstSize(*this, size());
    show();
}

void MobileService::PrepareSettings() {
    // setParent without flags would reset the window flags and embed the settings in the main
    // window as a child widget. Passing them with Qt::Dialog keeps a window of its own.
    settingsWindow.setParent(this, settingsWindow.windowFlags() | Qt::Dialog);
    settingsWindow.setModal(true);
    // The three browse buttons act at once: a chosen folder is applied and saved by BrowseFolder,
    // so Deny does not take it back. Only the distance waits for Accept.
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
        // A distance out of range stays in its field for the user to correct; stored, it would
        // silently become the default at the next start.
        if (!AcceptChecks(&settingsWindow))
            return;
        settings.maxCalcDistKm = settingsWindow.EdMaxCalcDistKm.Value();
        WriteSettings(SettingsWrite::Chosen);
        settingsWindow.done(QDialog::Accepted);
    });
    connect(&settingsWindow.Deny, &QPushButton::clicked, this,
            [this] { settingsWindow.done(QDialog::Rejected); });
}

void MobileService::BrowseFolder(QString& folder, const QString& title) {
    const QString chosen = ChooseFolder(title, folder);
    // Nothing chosen, so the setting stays as it was.
    if (chosen.isEmpty())
        return;
    QString value;
    // The choice is converted into a local value first. `folder` refers to the setting itself, so
    // a refused choice must not touch it.
    if (const Result fits = FolderChoiceToSetting(chosen, value); !fits) {
        PromptExclamation(fits.Reason());
        return;
    }
    folder = value;
    ApplySettings();
}

void MobileService::ApplySettings() {
    settingsWindow.EdBorderPath.SetValue(settings.borderPath);
    settingsWindow.EdTopoPath.SetValue(settings.topoPath);
    settingsWindow.EdMorphoPath.SetValue(settings.morphoPath);
    // Clamped before it is shown and saved, so the field, the runs and the file all get the same
    // value in range, even when the loaded one was not.
    settings.maxCalcDistKm = ClampCalcDistKm(settings.maxCalcDistKm);
    settingsWindow.EdMaxCalcDistKm.SetValue(settings.maxCalcDistKm);

    MapFolders& map = MapData();
    // Has to be worked out before the assignments below; after them the folders would always match
    // and nothing would be loaded again.
    const bool changed = !SameFolderPath(map.borderFolder, settings.borderPath) ||
                         !SameFolderPath(map.morphoFolder, settings.morphoPath) ||
                         !SameFolderPath(map.topoFolder, settings.topoPath);
    map.borderFolder = settings.borderPath;
    map.countriesFile = settings.countriesFile;
    map.morphoFolder = settings.morphoPath;
    map.topoFolder = settings.topoPath;
    mapsTab.map.SetTerrainFolders(settings.topoPath, settings.morphoPath);
    WriteSettings(SettingsWrite::Chosen);
    // Borders, countries and terrain tiles are loaded again only when one of the three folders
    // differs, so applying unchanged settings does not repeat the loading.
    if (changed) {
        map.LoadBorders();
        map.LoadCountries();
        map.LoadTerrainTiles();
    }
    // Handed over last, so the map widget gets the folders together with what was just loaded from
    // them.
    mapsTab.map.SetFolders(map);
}

void MobileService::WriteSettings(SettingsWrite write) {
    // An empty text from Save means success; any other text is the reason shown to the user.
    if (const QString failure = settingsSaver.Save(settings, write); !failure.isEmpty())
        PromptError(failure);
}

void MobileService::PrepareResultLayouts() {
    // The Line page comes first because it calls EnsureCountriesFile through PrepareCountriesList,
    // and the CBR page then reads its list from the same file.
    PrepareResultLayoutLine();
    PrepareResultLayoutP2p();
    PrepareResultLayoutCbr();
    PrepareResultLayoutCombine();
}

// Connects what the three result pages have in common. `clear` is a pointer to the window's own
// method for that kind of result, which lets one function serve them all.
void MobileService::WireResultTab(ResultsLayoutBase& page, void (MobileService::*clear)()) {
    page.PrepareStatus(statusFont, statusInk);
    // Goes through the window and not straight to the page, so the flag for these results and the
    // Combine tab change along with the table.
    connect(&page.BtnClearTable, &QPushButton::clicked, this, [this, clear] { (this->*clear)(); });
    // Capturing the page by reference holds because the button is part of the page: when the page
    // is destroyed, the connection goes with it.
    connect(&page.BtnSaveToExcel, &QPushButton::clicked, this, [&page] { ExportTableXlsx(page.model, 23); });
    // The JSON export is not offered.
    page.BtnSaveToJson.hide();
    connect(&page.table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenDebugFile(index.row()); });
}

void MobileService::PrepareResultLayoutLine() {
    auto page = std::make_unique<ResultsLayoutDlgLine>();
    // The reference is taken before the pointer moves into tabPages. Moving a unique_ptr does not
    // move the page, so `p` stays valid for the handlers below.
    ResultsLayoutDlgLine& p = *page;
    tabPages[MainTabSlot::Line] = std::move(page);
    // Must be set before PrepareCountriesList, which fills the list through this pointer and skips
    // it while it is null.
    lineLandTo = &p.lineLandTo;
    PrepareCountriesList();
    if (p.lineLandTo.count() > 0)
        p.lineLandTo.setCurrentIndex(0);
    p.lineCross.setText(QStringLiteral("6"));
    p.linePermFS.setText(QStringLiteral("0"));
    p.lineCross2.setText(QStringLiteral("0"));
    p.linePermFS2.setText(QStringLiteral("0"));
    p.Line2CheckBox.setChecked(true);
    p.CorrectionCheckBox.setChecked(true);
    // Connected after the box is ticked, so it runs only for later changes. The second pair of
    // fields can be edited only while the box is on.
    connect(&p.Line2CheckBox, &QCheckBox::toggled, this, [&p](bool on) {
        p.lineCross2.setEnabled(on);
        p.linePermFS2.setEnabled(on);
    });
    // Emptied first, so the list holds just the mode texts, in their own order, with the first one
    // chosen.
    p.drlLine.ClearList();
    for (const QString& mode : LineModeTexts())
        p.drlLine.Add(mode);
    p.drlLine.setCurrentIndex(0);
    connect(&p.BtnLine, &QPushButton::clicked, this, [this, &p] {
        Calculate(p, p.BtnLine, QStringLiteral("The calculation results for Line mode"),
                  &MobileService::RunLine);
    });
    WireResultTab(p, &MobileService::ClearLineResults);
}

void MobileService::PrepareResultLayoutP2p() {
    auto page = std::make_unique<ResultsLayoutDlgP2p>();
    ResultsLayoutDlgP2p& p = *page;
    tabPages[MainTabSlot::PointToPoint] = std::move(page);
    p.p2pPermFS.setText(QStringLiteral("0"));
    p.p2pDepolLoss.setText(QStringLiteral("0"));
    p.drlPointToPoint.ClearList();
    for (const QString& mode : P2pModeTexts())
        p.drlPointToPoint.Add(mode);
    p.drlPointToPoint.setCurrentIndex(0);
    connect(&p.BtnPtoP, &QPushButton::clicked, this, [this, &p] {
        Calculate(p, p.BtnPtoP, QStringLiteral("The calculation results for P2P mode"),
                  &MobileService::RunP2p);
    });
    WireResultTab(p, &MobileService::ClearP2pResults);
}

void MobileService::PrepareResultLayoutCbr() {
    auto page = std::make_unique<ResultsLayoutDlgCbr>();
    ResultsLayoutDlgCbr& p = *page;
    tabPages[MainTabSlot::Cbr] = std::move(page);
    // A missing file leaves the list empty without a message here; the constructor reports it once
    // for the whole program.
    if (QFileInfo(settings.countriesFile).isFile())
        LoadDropListFromFile(settings.countriesFile, p.cbrLandTo);
    if (p.cbrLandTo.count() > 0)
        p.cbrLandTo.setCurrentIndex(0);
    p.cbrCross.setText(QStringLiteral("6"));
    p.cbrPermFS.setText(QStringLiteral("0"));
    p.drlCbr.ClearList();
    for (const QString& mode : CbrModeTexts())
        p.drlCbr.Add(mode);
    p.drlCbr.setCurrentIndex(0);
    connect(&p.BtnCbr, &QPushButton::clicked, this, [this, &p] {
        Calculate(p, p.BtnCbr, QStringLiteral("The calculation results for CBR mode"),
                  &MobileService::RunCbr);
    });
    WireResultTab(p, &MobileService::ClearCbrResults);
}

void MobileService::ClearCombineTable() {
    // Reached through the page interface, so it works for whatever page fills the slot and does
    // nothing when the slot is empty.
    if (MainTabPage* page = TabPage(MainTabSlot::Combine))
        page->ClearResults();
}

// The frame around the three kinds of run. `run` is the window's method for the kind, and the page
// passed in must be the one whose table that run fills, since its columns are fitted afterwards.
void MobileService::Calculate(ResultsLayoutBase& page, QPushButton& button, const QString& status,
                              void (MobileService::*run)()) {
    // Disabled for the length of the run, so the same button cannot start a second one meanwhile.
    button.setEnabled(false);
    page.statusLabel.setText(status);
    (this->*run)();
    // The columns widen to the values the run brought.
    page.FitColumns();
    button.setEnabled(true);
}

// Collects the values at the moment of the call. The folders and the distance come from the
// settings, while the debug folder comes from DebugFolderPath.
RunSettings MobileService::CurrentRunSettings() const {
    RunSettings s;
    s.topoPath = settings.topoPath;
    s.morphoPath = settings.morphoPath;
    s.borderPath = settings.borderPath;
    s.maxCalcDistKm = settings.maxCalcDistKm;
    s.debugFolder = DebugFolderPath();
    return s;
}

void MobileService::OpenDebugFile(int row) {
    // A trace known to be lost is explained first, and then no file is looked for.
    if (const QString lost = LostTraceText(lostTraces, debugFiles, row); !lost.isEmpty()) {
        PromptExclamation(lost);
        return;
    }
    const QString path = DebugFileToOpen(debugFiles, row, DebugFolderPath());
    if (path.isEmpty()) {
        // A file deleted since the run is named; a row past the run's files says nothing.
        if (row >= 0 && row < debugFiles.size() && !QFileInfo::exists(debugFiles[row]))
            PromptExclamation(tr_("The debug file does not exist any more: ") + debugFiles[row]);
        return;
    }
    // fromLocalFile turns the path into a proper file URL, so spaces or a drive letter in it are
    // not misread. openUrl returns false when the desktop could not open it.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        PromptExclamation(tr_("No program could open the debug file: ") + path);
}

// Null when the slot is empty or holds a page of another class, which SetTabPage allows, so
// callers have to test the result. The same goes for LinePage and CbrPage.
ResultsLayoutDlgP2p* MobileService::P2pPage() const {
    return dynamic_cast<ResultsLayoutDlgP2p*>(TabPage(MainTabSlot::PointToPoint));
}
ResultsLayoutDlgLine* MobileService::LinePage() const {
    return dynamic_cast<ResultsLayoutDlgLine*>(TabPage(MainTabSlot::Line));
}
ResultsLayoutDlgCbr* MobileService::CbrPage() const {
    return dynamic_cast<ResultsLayoutDlgCbr*>(TabPage(MainTabSlot::Cbr));
}

void MobileService::PrepareCountriesList() {
    // Called before the file is tested, so the test sees the outcome of this step.
    EnsureCountriesFile(settings);
    // Without the file the start ends with its own message; the lists would only add more boxes.
    if (lineLandTo && QFileInfo(settings.countriesFile).isFile())
        LoadDropListFromFile(settings.countriesFile, *lineLandTo);
}

// ---------------------------------------------------------------- hooks filled by later tabs

void MobileService::PrepareMapTree() {
    // The box is ticked before its signal is connected, so the layer has to be switched on by hand
    // in the next line.
    mapsTab.optionResults.setChecked(true);
    mapsTab.ShowResults(true);
    connect(&mapsTab.optionResults, &QCheckBox::toggled, this, [this](bool on) { mapsTab.ShowResults(on); });
    connect(&mainTab, &QTabWidget::currentChanged, this, [this](int index) {
        // Catches up on a rebuild that StationItemsChanged put off, and only when the Maps tab is
        // the one being opened.
        if (mapTreeStale && index == int(MainTabSlot::Maps))
            UpdateMapTree();
    });
    connect(&mapsTab.mapTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Gives -1 when no item is current, for example after the selection was lost.
        const int id = mapsTab.NodeId(item);
        if (id < 0)
            return;
        // mapNodes comes from the same RebuildTree call as the ids. A group node or a line without
        // points has no entry, so the loop ends without moving the map.
        for (const MapNode& n : mapNodes) {
            if (n.node == id) {
                mapsTab.map.SetCenter(n.lon, n.lat, n.zoom);
                return;
            }
        }
    });
}

void MobileService::UpdateMapTree() {
    mapTreeStale = false;
    mapsTab.RebuildTree(stationItems, runResultLines, mapNodes);
    // After a delayed rebuild the pages are told a second time, since StationItemsChanged already
    // did so when it set the flag. A page must therefore accept the same list twice.
    for (const auto& [slot, page] : tabPages)
        page->StationsChanged(stationItems);
}

void MobileService::StationItemsChanged() {
    // With the Maps tab in view the tree is rebuilt now, and UpdateMapTree tells the pages.
    // Otherwise the tree is only marked stale, but the pages are still told at once.
    if (mainTab.currentIndex() == int(MainTabSlot::Maps)) {
        UpdateMapTree();
        return;
    }
    mapTreeStale = true;
    for (const auto& [slot, page] : tabPages)
        page->StationsChanged(stationItems);
}

void MobileService::ClearAllResults() {
    ClearP2pResults();
    ClearLineResults();
    ClearCbrResults();
    ClearCombineTable();
    // mapsTab is a plain widget and no MainTabPage, so this reaches something only when tabPages
    // holds a page for the slot.
    if (MainTabPage* page = TabPage(MainTabSlot::Maps))
        page->ClearResults();
}

void MobileService::ClearP2pResults() {
    if (MainTabPage* page = TabPage(MainTabSlot::PointToPoint))
        page->ClearResults();
    // Lowered before the Combine tab is updated, so that the update no longer counts results that
    // are gone. The Line and CBR methods keep the same order.
    hasP2pResults = false;
    UpdateCombineState();
}

void MobileService::ClearLineResults() {
    if (MainTabPage* page = TabPage(MainTabSlot::Line))
        page->ClearResults();
    hasLineResults = false;
    UpdateCombineState();
}

void MobileService::ClearCbrResults() {
    if (MainTabPage* page = TabPage(MainTabSlot::Cbr))
        page->ClearResults();
    hasCbrResults = false;
    UpdateCombineState();
}

// `page` must not be null: once the tabs exist, PlaceTabPage dereferences it. `old` lives until
// the end of the method, by which time its widget has been taken out of the tab control.
void MobileService::SetTabPage(MainTabSlot slot, std::unique_ptr<MainTabPage> page) {
    // The page it replaces leaves the tab control before it is destroyed.
    std::unique_ptr<MainTabPage> old = std::move(tabPages[slot]);
    tabPages[slot] = std::move(page);
    PlaceTabPage(slot);
    // The pointer led into the page that is about to be destroyed. It now follows the new Line
    // page, or becomes null when the new page is of another class.
    if (slot == MainTabSlot::Line)
        lineLandTo = LinePage() ? &LinePage()->lineLandTo : nullptr;
}

void MobileService::PlaceTabPage(MainTabSlot slot) {
    const int index = int(slot);
    // Before the constructor has added the tabs the count is 0, so nothing is placed; the
    // constructor places the pages itself later.
    if (index >= mainTab.count())
        return;
    // Caption and selection are read first because removeTab loses both. It does not delete the
    // widget it takes out.
    const QString caption = mainTab.tabText(index);
    const bool current = mainTab.currentIndex() == index;
    mainTab.removeTab(index);
    mainTab.insertTab(index, &tabPages[slot]->Page(), caption);
    // Removing the current tab made a neighbour current, so the choice is put back.
    if (current)
        mainTab.setCurrentIndex(index);
}

MainTabPage* MobileService::TabPage(MainTabSlot slot) const {
    // A slot without a page gives null and no entry is created for it; the loops over tabPages
    // dereference whatever entry they find. The pointer is only lent, tabPages stays the owner.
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
    // The editor window is shown only when it could open the station; a false result ends the
    // action here.
    if (stationEditor.OpenStationEditor(path, index))
        RunModal(stationEditor);
}

// ---------------------------------------------------------------- menu and About

void MobileService::MainMenu(QMenuBar& bar) {
    // Starts from an empty bar, so calling this again would not double the entries.
    bar.clear();
    bar.addAction(QStringLiteral("Paths"), this, [this] {
        // Returns once the user has finished with the dialog. The buttons have already done the
        // saving, so only closing is left.
        RunModal(settingsWindow);
        settingsWindow.close();
    });
    bar.addAction(QStringLiteral("About"), this, [this] { ShowAbout(); });
    bar.addAction(QStringLiteral("Exit"), this, [this] { close(); });
}

void MobileService::ShowAbout() {
    // Can live on the stack because RunModal does not return before the box is finished.
    AboutDlg about(this);
    RunModal(about);
}

} // namespace velantra
