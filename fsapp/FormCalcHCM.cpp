/*
 * Runs interference calculations over the packs held by two side-by-side views and hands the
 * outcome to a result window, a report window and a map. Both runs follow one path: ask about a
 * modified answer, choose and load files, drop the former results, take the parameters, calculate,
 * then fill a grid and attach its export and report actions. Those actions read the run's members
 * later, when the user asks, so rows, basis and actions are dropped together. Exit is the common
 * way out for the button, the menu, Escape and the close box.
 */
#include "fsapp/FormCalcHCM.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "fsapp/CalcParamDlg.h"
#include "fsapp/FormStart.h"
#include "fsapp/KorvessaImages.h"
#include "fsapp/OpenHcmDlg.h"
#include "fsapp/TopStrip.h"
#include "fscalc/CalcRuns.h"
#include "fscalc/ResultXlsx.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/CfgDlg.h"
#include "fsviews/DlgState.h"
#include "fsviews/PackFiles.h"
#include "fsviews/Selectors.h"
#include "uikit/BusyCursor.h"
#include "uikit/FileChooser.h"
#include "uikit/ModalRun.h"
#include "uikit/ProgressDialog.h"
#include "uikit/Prompter.h"
#include "uikit/WindowState.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QVBoxLayout>

using namespace uikit;
using namespace fsmodel;
using namespace fsviews;
using namespace fscalc;
using namespace base;

namespace korvessa {

namespace {

const QString kReportTitle = QStringLiteral("Detailed calculation report");

QString StartFolder(const QString& folder) {
    // An empty string is tested apart because QDir takes it as the current directory, which
    // exists.
    return !folder.isEmpty() && QDir(folder).exists() ? folder : ProgramFolder();
}

bool FileExists(const QString& path) {
    // A folder counts as missing too, since isFile is true for files only.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString MissingFileText(const QString& path) {
    return tr_("Error opening the file %1!").arg(path);
}

// The result window's title: the first letter is the Cyrillic capital Es, as the program has
// always written it.
QString ResultTitle(const QString& files) {
    return QStringLiteral("\u0421alculation result: ") + files;
}

// A workbook name typed without extension gets the workbook's.
QString WithXlsxSuffix(const QString& path) {
    // The suffix is what follows the last dot: "run" becomes "run.xlsx", while "run.xls" is left
    // as typed.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".xlsx") : path;
}

QString ChooseWorkbook(QWidget*) {
    const QString path =
        ChooseSaveFile(tr_("Save as"), ProgramFolder(), tr_("Excel files") + QStringLiteral(" (*.xlsx)"));
    // An empty path stays empty. With the suffix added it would become ".xlsx" and pass the
    // callers' test for an empty path.
    return path.isEmpty() ? path : WithXlsxSuffix(path);
}

void ShowWriteFailure(const Result& written) {
    if (!written)
        PromptExclamation(written.Reason());
}

} // namespace

FormCalcHCM::FormCalcHCM(QWidget* parent) : QDialog(parent) {
    QVBoxLayout& inner =
        PlaceWorkWindow(*this, menuBar, client_, lb_TopPanel,
                        {&btn_CalcSingle, &btn_CalcList, &btn_Check, &btn_Map, &btn_Config, &btn_About},
                        btn_Exit, mainCtrl, tr_(" Calculate interference between fixed service"));
    inner.addWidget(&splitter);
    splitter.setOrientation(Qt::Horizontal);
    splitter.addWidget(&testView);
    splitter.addWidget(&refView);
    // Keeps the user from dragging the splitter until one of the views disappears.
    splitter.setChildrenCollapsible(false);
    testView.SetTitle(tr_("HCM Testing "));
    refView.SetTitle(tr_("HCM Reference "));
    MainMenu(menuBar);

    SetStripButton(btn_CalcSingle, Images::I_CALC_SINGLE, tr_("Single Entry Calculation"));
    SetStripButton(btn_CalcList, Images::I_CALC_LIST, tr_("List-to-List Entry Calculation"));
    SetStripButton(btn_Check, Images::I_CHECKIT, tr_("Validate VOR FS file"));
    SetStripButton(btn_Map, Images::I_MAP, tr_("Show Map"));
    SetStripButton(btn_Config, Images::I_CONFIG, QStringLiteral("Options"));
    SetStripButton(btn_About, Images::I_ABOUT, QStringLiteral("About Korvessa"));
    SetStripButton(btn_Exit, Images::I_EXIT, QStringLiteral("Exit"));
    connect(&btn_CalcSingle, &QPushButton::clicked, this, &FormCalcHCM::RunCalcSingle);
    connect(&btn_CalcList, &QPushButton::clicked, this, &FormCalcHCM::RunCalcList);
    connect(&btn_Check, &QPushButton::clicked, this, &FormCalcHCM::Validate);
    connect(&btn_Map, &QPushButton::clicked, this, &FormCalcHCM::ShowMap);
    connect(&btn_Config, &QPushButton::clicked, this, &FormCalcHCM::Options);
    connect(&btn_About, &QPushButton::clicked, this, &FormCalcHCM::About);
    connect(&btn_Exit, &QPushButton::clicked, this, &FormCalcHCM::Exit);

    for (QWidget* window :
         {static_cast<QWidget*>(&reportWnd), static_cast<QWidget*>(&mapWnd), static_cast<QWidget*>(&resWnd)})
        OwnWindow(*window, *this);

    // Load brings the file into params.ini and ReadIni then takes the values from it, so the order
    // matters. LoadState repeats the same pair.
    params.ini.Load();
    params.ReadIni(params.ini);
}

FormCalcHCM::~FormCalcHCM() = default;

// The menu entries call the same methods as the strip buttons, so a change to a run reaches both.
void FormCalcHCM::MainMenu(QMenuBar& bar) {
    FileMenu(*bar.addMenu(tr_("File")));
    CalcMenu(*bar.addMenu(tr_("Calculation")));
    ToolsMenu(*bar.addMenu(tr_("Tools")));
}

void FormCalcHCM::FileMenu(QMenu& menu) {
    menu.addAction(Images::Icon(Images::I_EXIT), tr_("Exit"), this, &FormCalcHCM::Exit);
}

void FormCalcHCM::CalcMenu(QMenu& menu) {
    act_CalcList = menu.addAction(Images::Icon(Images::I_CALC_LIST), tr_("List-to-List Entry Calculation"),
                                  this, &FormCalcHCM::RunCalcList);
    act_CalcSingle = menu.addAction(Images::Icon(Images::I_CALC_SINGLE), tr_("Single Entry Calculation"),
                                    this, &FormCalcHCM::RunCalcSingle);
}

void FormCalcHCM::ToolsMenu(QMenu& menu) {
    menu.addAction(Images::Icon(Images::I_CONFIG), tr_("Options"), this, &FormCalcHCM::Options);
    menu.addAction(Images::Icon(Images::I_CHECKIT), tr_("Validate VOR FS file"), this,
                   &FormCalcHCM::Validate);
}

// Rebuilds the map's stations from the loaded packs, so it has to follow OpenFile. The flag given
// to GetStations is false for the Testing pack and true for the Reference pack. A single run
// leaves the Reference pack out.
void FormCalcHCM::ShowTestStations(bool withReference) {
    mapWnd.panel.stations.clear();
    testView.pack.GetStations(false, mapWnd.panel.stations);
    if (withReference)
        refView.pack.GetStations(true, mapWnd.panel.stations);
    // The tree is filled from the station list, so it comes after the list is complete.
    mapWnd.panel.FillMapTree();
    mapWnd.panel.update();
}

void FormCalcHCM::ClearResults() {
    DropResults();
    testView.tab.setCurrentIndex(1);
    refView.tab.setCurrentIndex(1);
}

void FormCalcHCM::DropResults() {
    // A run that fails after this point must not leave an earlier run's result behind an empty grid.
    for (ResultGridCtrl* ctrl :
         {static_cast<ResultGridCtrl*>(&singleCtrl), static_cast<ResultGridCtrl*>(&multCtrl)}) {
        ctrl->Clear();
        // The actions go together with the data they read: one left behind would export or report
        // a row that has just been cleared.
        ctrl->WhenExport = nullptr;
        ctrl->WhenReport = nullptr;
    }
    singleRow.Clear();
    rows.clear();
    listBasis = ListRunBasis();
}

// False means the user cancelled and the run must stop. A failed save still returns true, because
// the accepted values are already in params.
bool FormCalcHCM::RunParamsDialog() {
    CalcParamDlg dlg(params, this);
    if (!RunModalOK(dlg))
        return false;
    // StoreParams reads the dialog into the parameters before it writes them.
    dlg.StoreParams();
    return true;
}

// The flag is the window's own record of being open. It is set here on the first showing, and
// later calls only raise the window. Whoever closes the window must clear it, or the next call
// would try to raise a hidden window.
void FormCalcHCM::OpenChild(QWidget& window, bool& flag) {
    if (!flag) {
        window.show();
        flag = true;
    }
    window.raise();
    window.activateWindow();
}

void FormCalcHCM::OpenResultWindow(const QString& title) {
    resWnd.setWindowTitle(ResultTitle(title));
    OpenChild(resWnd, resWnd.shown);
}

// Cancelling the file choice, or naming a missing file, leaves the former result as it was. Once
// the views are cleared the former result is gone, whatever happens to the run after that.
void FormCalcHCM::RunCalcSingle() {
    // A modified answer is emptied by the run: the user decides first.
    if (!resWnd.coEdit.AskToKeepChanges())
        return;
    AppCFG& cfg = GetAppCFG();
    const QString path = SelectHcmFile(StartFolder(cfg.paths.calc_test_dir));
    if (path.isEmpty())
        return;
    if (!FileExists(path)) {
        PromptExclamation(MissingFileText(path));
        return;
    }
    // Stored before the file is loaded, so the folder is kept even when the run stops later.
    cfg.paths.SetCalcTestDir(QFileInfo(path).absolutePath());

    testView.Clear();
    refView.Clear();
    // The outcome is judged only after the map, the grids and the answer are emptied, so a failed
    // load leaves nothing of the former run on screen.
    const bool opened = testView.OpenFile(path);
    ShowTestStations(false);
    ClearResults();
    resWnd.coEdit.Clear();
    // A file that does not load would only give the structure error of an empty pack.
    if (!opened) {
        PromptExclamation(testView.OpenFailure());
        return;
    }
    // Checked before the parameters, so the user is not asked for values that no run will use.
    if (!PassesStructureCheck(testView.pack)) {
        PromptExclamation(NotValidatedText());
        return;
    }
    if (!RunParamsDialog())
        return;

    singleRow.Clear();
    // CalcSingle tells of a stop through the callback, so this flag carries the news out of it.
    // stationFault is different: it does not stop the run and is shown after the result.
    bool failed = false;
    QString stationFault;
    {
        // The block ends the busy cursor before the result window opens.
        BusyCursor busy;
        CalcSingle(
            singleRow, testView.pack, params, cfg,
            [&failed](const QString& text) {
                failed = true;
                PromptExclamation(text);
            },
            &stationFault);
    }
    // A run the library or the terrain stopped has no row worth showing or exporting.
    if (failed)
        return;
    singleCtrl.Fill(singleRow);
    resWnd.ShowOnReportPage(singleCtrl.gridHost());
    // Attached only after a complete run. The lambdas capture the window, not the row, so they use
    // whatever singleRow holds when they are called.
    singleCtrl.WhenExport = [this] { ExportSingleXlsx(); };
    singleCtrl.WhenReport = [this] { ShowSingleReport(); };
    OpenResultWindow(QFileInfo(path).completeBaseName());
    // Said over the result, whose row carries the error without naming its entry.
    if (!stationFault.isEmpty())
        PromptExclamation(stationFault);
}

// The run has already put the text in singleRow.report, whereas a list row's report is made on
// request.
void FormCalcHCM::ShowSingleReport() {
    reportWnd.reportName = QFileInfo(testView.pack.fileName).fileName();
    reportWnd.ShowReport(kReportTitle, singleRow.report);
}

// Takes the two paths from the pair dialog, then runs the Testing pack against the Reference pack.
// The former results stay until both paths are known to be files.
void FormCalcHCM::RunCalcList() {
    if (!resWnd.coEdit.AskToKeepChanges())
        return;
    AppCFG& cfg = GetAppCFG();
    QString testPath, refPath;
    {
        // The paths are copied out and the dialog is destroyed at the end of the block, before a
        // file chooser may open.
        OpenHcmDlg dlg(cfg, this);
        if (!RunModalOK(dlg))
            return;
        testPath = dlg.ed_FileTest.text();
        refPath = dlg.ed_FileRef.text();
    }
    // A path that names no file gets one more chance through the chooser. If that gives no file
    // either, the checks below end the run with a message.
    if (!FileExists(testPath))
        testPath = SelectHcmFile(StartFolder(cfg.paths.calc_test_dir));
    if (!FileExists(refPath))
        refPath = SelectHcmFile(StartFolder(cfg.paths.calc_ref_dir));
    if (!FileExists(testPath)) {
        PromptExclamation(MissingFileText(testPath));
        return;
    }
    if (!FileExists(refPath)) {
        PromptExclamation(MissingFileText(refPath));
        return;
    }
    // The pair is remembered only when both files exist.
    cfg.calc.fPackTest = testPath;
    cfg.calc.fPackRef = refPath;

    testView.Clear();
    refView.Clear();
    testView.OpenFile(testPath);
    refView.OpenFile(refPath);
    ShowTestStations(true);
    ClearResults();
    resWnd.coEdit.Clear();
    if (!RunParamsDialog())
        return;

    rows.clear();
    // The input points at the packs inside the views, so neither view may be cleared or reloaded
    // while the run lasts.
    const ListRunInput input{&testView.pack, &refView.pack, testPath, refPath};
    QStringList notices;
    const ListRunEnd end = RunListCalculation(
        rows, listBasis, input, params, cfg, [](const QString& title) { return MakeProgress(title); },
        [](const QString& text) { PromptExclamation(text); }, &notices);
    // An end other than Done returns with the grid actions still unset, so no part of an
    // unfinished run can be exported or reported.
    if (end != ListRunEnd::Done)
        return;

    {
        BusyCursor busy;
        multCtrl.Fill(rows);
        // The answer starts as the Testing file read afresh and is then marked from the rows. The
        // file must come first, because SetAnswerStatus does nothing with an empty pack.
        resWnd.coEdit.OpenFile(testPath);
        resWnd.ShowOnReportPage(multCtrl.gridHost());
        resWnd.SetAnswerStatus(rows, params);
        resWnd.coEdit.ShowPack();
    }
    multCtrl.WhenExport = [this] { ExportListXlsx(); };
    multCtrl.WhenReport = [this] { ShowListReport(); };
    OpenResultWindow(QFileInfo(testPath).completeBaseName() + QStringLiteral(" <<=>> ") +
                     QFileInfo(refPath).completeBaseName());
    // Once for the run, over its rows: what no row names by itself.
    if (!notices.isEmpty())
        PromptExclamation(notices.join(QStringLiteral("\n\n")));
}

// The index counts from zero and also goes into the report's name: the third row of a run on
// "north.dat" gives "north_2.txt". An index outside the rows, as with an empty grid, shows
// nothing.
void FormCalcHCM::ShowListReport() {
    const int index = multCtrl.GetCursorIndex();
    if (index < 0 || index >= int(rows.size()))
        return;
    QString text;
    {
        BusyCursor busy;
        text = reportMaker.Report(rows[size_t(index)], listBasis);
    }
    // Named after the run's Testing file: the pair dialog may have stored another since.
    reportWnd.reportName =
        QStringLiteral("%1_%2.txt").arg(QFileInfo(listBasis.testPath).completeBaseName()).arg(index);
    reportWnd.ShowReport(kReportTitle, text);
}

void FormCalcHCM::ExportSingleXlsx() {
    const QString path = ChooseWorkbook(this);
    if (path.isEmpty())
        return;
    BusyCursor busy;
    ShowWriteFailure(WriteSingleXlsx(path, singleRow));
}

void FormCalcHCM::ExportListXlsx() {
    const QString path = ChooseWorkbook(this);
    if (path.isEmpty())
        return;
    auto progress = MakeProgress(tr_("Export to XLS .."));
    const Result written = WriteListXlsx(path, rows, progress.get());
    // Closed before the message, so that a failure is not announced under the progress window.
    progress->Close();
    ShowWriteFailure(written);
}

// Uses the packs already loaded and asks for a Testing file only when that view is empty. The
// report covers the packs that pass the structure check, so a Reference pack alone is enough.
void FormCalcHCM::Validate() {
    if (testView.pack.GetCount() == 0) {
        const QString path = SelectHcmFile(StartFolder(GetAppCFG().paths.calc_test_dir));
        if (FileExists(path))
            testView.OpenFile(path);
    }
    const bool testPasses = testView.pack.GetCount() > 0 && PassesStructureCheck(testView.pack);
    const bool refPasses = refView.pack.GetCount() > 0 && PassesStructureCheck(refView.pack);
    if (!testPasses && !refPasses) {
        // With nothing loaded in either view there is nothing to judge, and the method ends
        // without a message.
        if (testView.pack.GetCount() > 0 || refView.pack.GetCount() > 0)
            PromptExclamation(NotValidatedText());
        return;
    }
    BusyCursor busy;
    QString text;
    if (testPasses) {
        text += testView.pack.fileName + QStringLiteral(":\n");
        testView.ValidationReport(text);
    }
    if (refPasses) {
        text += QStringLiteral("\n\n") + refView.pack.fileName + QStringLiteral(":\n");
        refView.ValidationReport(text);
    }
    reportWnd.ShowReport(QStringLiteral("VOR FS file validation results"), text);
}

void FormCalcHCM::ShowMap() {
    mapWnd.setWindowTitle(QString());
    // The map data is read when the window is about to open, not when it is only raised. The test
    // has to precede OpenChild, which sets the flag.
    if (!mapWnd.shown)
        mapWnd.panel.LoadMapData();
    OpenChild(mapWnd, mapWnd.shown);
}

void FormCalcHCM::Options() {
    CfgDlg::Execute(GetAppCFG(), this);
}

void FormCalcHCM::About() {
    RunAbout(this);
}

void FormCalcHCM::Exit() {
    // Closing the result window may ask about a modified answer; a kept answer keeps both open.
    if (resWnd.shown && !resWnd.Exit())
        return;
    // Covers an answer that still has changes while its window is closed. After a successful
    // resWnd.Exit the answer is already empty.
    if (!resWnd.shown && !resWnd.coEdit.AskToKeepChanges())
        return;
    resWnd.coEdit.Clear();
    testView.Clear();
    refView.Clear();
    if (reportWnd.flag) {
        reportWnd.flag = false;
        reportWnd.close();
    }
    if (mapWnd.shown) {
        mapWnd.shown = false;
        mapWnd.close();
    }
    DropResults();
    // Calls the base class's done directly: reject() and close() are both routed to Exit and would
    // enter it again.
    QDialog::done(QDialog::Rejected);
}

void FormCalcHCM::reject() {
    Exit();
}

void FormCalcHCM::closeEvent(QCloseEvent* event) {
    // The event is refused in every case, since Exit ends the dialog itself through done. If the
    // user keeps the answer, the window simply stays open.
    event->ignore();
    Exit();
}

void FormCalcHCM::Serialize(WindowState& state) {
    // The strings are the names the state is kept under, so a renamed one would no longer match a
    // state stored before.
    testView.Serialize(state, QStringLiteral("testView."));
    refView.Serialize(state, QStringLiteral("refView."));
    singleCtrl.Serialize(state, QStringLiteral("singleGrid"));
    multCtrl.Serialize(state, QStringLiteral("multGrid"));
    reportWnd.Serialize(state, QStringLiteral("reportWnd"));
    mapWnd.Serialize(state, QStringLiteral("mapWnd"));
    resWnd.Serialize(state, QStringLiteral("resWnd."));
    state.AddSplitter(QStringLiteral("splitter"), &splitter);
    state.AddWindow(QStringLiteral("frmCalcHCM"), this);
    AddDlgStates(state, QStringLiteral("dlgState"), dlgState);
}

void FormCalcHCM::LoadState(const QString& key, const DlgStateMap& map) {
    LoadDlgState(*this, key, map);
    // The parameters come from the ini file, not from the map, so they are read again after the
    // window's state.
    params.ini.Load();
    params.ReadIni(params.ini);
}

Result FormCalcHCM::StoreState(const QString& key, DlgStateMap& map) {
    // The outcome is held until the window's state is stored. LastError is read only at the end,
    // so nothing in between may use params.ini.
    const bool saved = params.SaveIni();
    StoreDlgState(*this, key, map);
    return saved ? Result::Ok()
                 : Result::Fail(SettingsNotSavedText(params.ini.FullPath(), params.ini.LastError()));
}

} // namespace korvessa
