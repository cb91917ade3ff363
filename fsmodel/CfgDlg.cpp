/*
 * Builds the settings dialog from three pages and moves values between their controls and an
 * AppCFG. Opening it reloads the ini file through the configuration and fills the pages; on OK the
 * pages are copied back and the configuration is saved. Only the dialog knows the AppCFG, by a
 * plain pointer, so the configuration must outlive it; the pages are handed just the records or
 * values they show.
 */
#include "fsmodel/CfgDlg.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "fsmodel/AppCFG.h"
#include "uikit/FileChooser.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"
#include "uikit/Prompter.h"
#include "uikit/WorkWindowKeys.h"

#include <QFileInfo>
#include <QStyle>
#include <cmath>
#include <limits>

using namespace uikit;
using namespace base;

namespace fsmodel {

namespace {

bool FolderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// 1000.0 is set as the integer 1000, while 2.5 and 3e9 go in as text, the latter being whole but
// beyond int. The range test must come before the cast, because converting a double that does not
// fit an int is undefined.
void ShowLimit(EditInt& ed, double v) {
    // A limit edited by hand to a fraction is shown as it is, so the editor refuses it rather
    // than silently changing it.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) <= 2147483647.0)
        ed.SetValue(int(v));
    else if (std::isfinite(v))
        ed.setText(QString::number(v, 'g', 15));
    else
        ed.SetValue(NullInt);
}

// The integer null has to be translated, or its marker value would be stored as an ordinary
// distance.
double TakeLimit(const EditInt& ed) {
    int v = ed.Value();
    return IsNull(v) ? NullDouble : double(v);
}

// What the dialog shows opens as the file holds it; every other value keeps what the program
// remembered in memory (the folders and files last chosen), which OK then saves with the rest.
const QStringList& ShownKeys() {
    // The spelling must match the key tables exactly, since ReloadIni compares these names with
    // theirs. A control added to a page needs its key here, or an unsaved value in memory would be
    // shown instead of the file's.
    static const QStringList keys{"topo_path",   "morpho_path",  "border_path", "maxDeltaFreqTxRx",
                                  "maxDistTxRX", "maxDistPtxRX", "coMinTD",     "isInControl"};
    return keys;
}

} // namespace

CfgPathCtrl::CfgPathCtrl(QWidget* parent) : QWidget(parent) {
    lb_Topo.setText(tr_(" Path TOPO:"));
    lb_Morpho.setText(tr_(" Path MORPHO:"));
    lb_Border.setText(tr_(" Path BORDER:"));
    const QIcon folder = style()->standardIcon(QStyle::SP_DirOpenIcon);
    for (QPushButton* b : {&btn_Topo, &btn_Morpho, &btn_Border})
        b->setIcon(folder);

    auto* placer = new LayoutPlacer(this, 552, 140, LayoutPlacer::SizeOnly);
    int top = 20;
    struct Row {
        EditString* ed;
        QLabel* lb;
        QPushButton* btn;
    } rows[] = {{&ed_Topo, &lb_Topo, &btn_Topo},
                {&ed_Morpho, &lb_Morpho, &btn_Morpho},
                {&ed_Border, &lb_Border, &btn_Border}};
    // The rows start at 20, 56 and 92, so the last one ends at 116, within the page height of 140.
    for (const Row& r : rows) {
        placer->Add(r.ed, HSizePos(112, 44), TopPos(top, 24));
        placer->Add(r.lb, LeftPos(8, 100), TopPos(top, 24));
        placer->Add(r.btn, RightPos(8, 32), TopPos(top, 24));
        top += 36;
    }

    // The chosen folder goes into the editor only; topoPath and the configuration follow when
    // GetPaths runs. The same holds for the other two buttons.
    connect(&btn_Topo, &QPushButton::clicked, this, [this] { ed_Topo.setText(SelectDir(topoPath, "TOPO")); });
    connect(&btn_Morpho, &QPushButton::clicked, this,
            [this] { ed_Morpho.setText(SelectDir(morphoPath, "MORPHO")); });
    connect(&btn_Border, &QPushButton::clicked, this,
            [this] { ed_Border.setText(SelectDir(borderPath, "BORDER")); });
}

void CfgPathCtrl::SetPaths(const PathCfg& paths) {
    topoPath = paths.topo_path;
    morphoPath = paths.morpho_path;
    borderPath = paths.border_path;
    ed_Topo.SetValue(topoPath);
    ed_Morpho.SetValue(morphoPath);
    ed_Border.SetValue(borderPath);
}

// The page's own members take whatever the editors hold, but the setters filter what reaches
// `paths`: clearing the TOPO editor empties topoPath and leaves paths.topo_path as it was.
void CfgPathCtrl::GetPaths(PathCfg& paths) {
    topoPath = ed_Topo.Value();
    morphoPath = ed_Morpho.Value();
    borderPath = ed_Border.Value();
    paths.SetTopoPath(topoPath);
    paths.SetMorphoPath(morphoPath);
    paths.SetBorderPath(borderPath);
}

QString CfgPathCtrl::SelectDir(const QString& path, const QString& name) {
    // An existing lastDir wins over `path`, and `path` over the program's folder. After a choice
    // for TOPO, the MORPHO button therefore opens where that choice was made, even if the MORPHO
    // folder exists.
    QString start = FolderExists(path) ? path : ProgramFolder();
    if (FolderExists(lastDir))
        start = lastDir;
    QString chosen = ChooseFolder(tr_("Select %1 directory").arg(name), start);
    lastDir = chosen.isEmpty() ? start : chosen;
    return lastDir;
}

CfgCalcPage::CfgCalcPage(QWidget* parent) : QWidget(parent) {
    lb_FreqDif.setText(tr_(" Frequency difference between Tx and Rx <"));
    lbx_Calc.setTitle(tr_("Perform calculation if the following conditions are met (FS options)"));
    lb_CoMinTD.setText(tr_(" Co-ordination is required if TD >"));
    lb_DistPTxRx.setText(tr_(" Distance between PTx and Rx <"));
    lb_DistPTxRxV.setText(tr_(" km"));
    lb_DistTxRx.setText(tr_(" Distance between Tx and Rx <"));
    lb_DistTxRxV.setText(tr_(" km"));
    lb_FreqV.setText(tr_(" MHz"));
    // Zero is the lower bound, and the largest double leaves the top open.
    ed_CoMinTD.SetRange(0, std::numeric_limits<double>::max());

    // The box goes first so that the rows lie over it.
    auto* placer = new LayoutPlacer(this, 416, 176, LayoutPlacer::SizeOnly);
    placer->Add(&lbx_Calc, HSizePos(4, 4), VSizePos(4, 4));
    struct Row {
        QLabel* lb;
        QWidget* ed;
        QLabel* unit;
    } rows[] = {{&lb_FreqDif, &ed_FreqDif, &lb_FreqV},
                {&lb_DistTxRx, &ed_DistTxRx, &lb_DistTxRxV},
                {&lb_DistPTxRx, &ed_DistPTxRx, &lb_DistPTxRxV},
                {&lb_CoMinTD, &ed_CoMinTD, nullptr}};
    // Tops run 28, 62, 96 and 130, so the fourth row ends at 154 of the page's 176. Another row
    // would need a taller page.
    int top = 28;
    for (const Row& r : rows) {
        placer->Add(r.lb, LeftPos(10, 272), TopPos(top, 24));
        placer->Add(r.ed, LeftPos(284, 80), TopPos(top, 24));
        // The TD row has no unit label and passes null.
        if (r.unit)
            placer->Add(r.unit, LeftPos(366, 44), TopPos(top, 24));
        top += 34;
    }
}

CfgEditPage::CfgEditPage(QWidget* parent) : QWidget(parent) {
    op_InControl.setText(tr_(" Enable control of input values"));
    auto* placer = new LayoutPlacer(this, 416, 144, LayoutPlacer::SizeOnly);
    // As on the calculation page, the box is placed before the option that lies over it.
    placer->Add(&lbx_Calc, HSizePos(4, 4), VSizePos(4, 4));
    placer->Add(&op_InControl, LeftPos(20, 380), TopPos(28, 24));
}

// The two distances have whole-number editors and need ShowLimit; the frequency difference and TD
// editors take the double directly.
void SetCfgCalc(CfgCalcPage& page, const CalcCfg& calc) {
    page.ed_FreqDif.SetValue(calc.maxDeltaFreqTxRx);
    ShowLimit(page.ed_DistTxRx, calc.maxDistTxRX);
    ShowLimit(page.ed_DistPTxRx, calc.maxDistPtxRX);
    page.ed_CoMinTD.SetValue(calc.coMinTD);
}

void GetCfgCalc(const CfgCalcPage& page, CalcCfg& calc) {
    calc.maxDeltaFreqTxRx = page.ed_FreqDif.Value();
    calc.maxDistTxRX = TakeLimit(page.ed_DistTxRx);
    calc.maxDistPtxRX = TakeLimit(page.ed_DistPTxRx);
    calc.coMinTD = page.ed_CoMinTD.Value();
}

void SetCfgEdit(CfgEditPage& page, bool isInControl) {
    page.op_InControl.Set(isInControl);
}
bool GetCfgEdit(const CfgEditPage& page) {
    return page.op_InControl.Get();
}

CfgDlg::CfgDlg(AppCFG& config, QWidget* parent) : AcceptDialog(parent), cfg(&config) {
    setWindowTitle(tr_("Setup"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    ok.setText(tr_("OK"));
    cancel.setText(tr_("Cancel"));
    SetOkButton(&ok);
    SetCancelButton(&cancel);
    SetDialogKeys(*this);

    auto* placer = new LayoutPlacer(this, 584, 272);
    placer->Add(&tab, HSizePos(4, 4), VSizePos(4, 40));
    placer->Add(&ok, RightPos(80, 68), BottomPos(8, 24));
    placer->Add(&cancel, RightPos(6, 68), BottomPos(8, 24));

    QFont bold = tab.tabBar()->font();
    bold.setBold(true);
    tab.tabBar()->setFont(bold);
    // The pages are members that addTab reparents. They are declared after `tab` and so destroyed
    // before it, detaching themselves; declared earlier, they would be deleted by the tab widget
    // as its children and then destroyed again.
    tab.addTab(&pathPage, tr_("Paths"));
    tab.addTab(&calcPage, tr_("Calculation"));
    tab.addTab(&editPage, tr_("Edit"));

    // The configuration is reloaded during construction, so Cancel discards the edits on the pages
    // but not the values just read from the file.
    LoadValues();
}

void CfgDlg::LoadValues() {
    // If maxDistTxRX is 500 in memory, unsaved, and 1000 in the file, the page shows 1000; an
    // unsaved fPackTest is not a shown key and keeps its value in memory.
    cfg->ReloadIni(ShownKeys());
    ShowValues();
}

void CfgDlg::ShowValues() {
    pathPage.SetPaths(cfg->paths);
    SetCfgCalc(calcPage, cfg->calc);
    SetCfgEdit(editPage, cfg->edit.isInControl);
}

void CfgDlg::TakeValues() {
    pathPage.GetPaths(cfg->paths);
    GetCfgCalc(calcPage, cfg->calc);
    cfg->edit.isInControl = GetCfgEdit(editPage);
}

// The values are taken before the write, so after a failed save they stay in force in memory. The
// next LoadValues reads the shown ones from the file again.
bool CfgDlg::SaveValues() {
    TakeValues();
    if (cfg->SaveIni())
        return true;
    PromptError(
        tr_("The settings could not be saved to \"%1\":\n%2").arg(cfg->ini.fileName, cfg->IniError()));
    return false;
}

bool CfgDlg::Execute(AppCFG& config, QWidget* parent) {
    CfgDlg dlg(config, parent);
    if (!RunModalOK(dlg))
        return false;
    // The result reports the OK press, not the save: a failed write has already been shown to the
    // user and still returns true.
    dlg.SaveValues();
    return true;
}

} // namespace fsmodel
