/*
 * Runs the editor dialog around the one pack held by editPanel; toolbar buttons and menu entries
 * lead to the same handlers, which leave the file work to the panel. Starting a new file, opening
 * another and leaving each ask the panel first, and a refusal ends the handler there. OpenFile
 * also clears the label and closes the report, since both describe the file being replaced. Esc,
 * the Exit button and the close box all meet in Exit, which ends the dialog.
 */
#include "fsapp/FormEditHCM.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "fsapp/FormStart.h"
#include "fsapp/KorvessaImages.h"
#include "fsapp/TopStrip.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/CfgDlg.h"
#include "fsviews/DlgState.h"
#include "fsviews/PackFiles.h"
#include "fsviews/Selectors.h"
#include "uikit/BusyCursor.h"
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
using namespace base;

namespace korvessa {

namespace {

// The map is built on the first call and kept. A name that is not in it gives a null icon rather
// than an error.
QIcon PanelIcon(const QString& name) {
    static const QMap<QString, int> images{
        {"VIEW_DATA", Images::I_VIEW_DATA}, {"VIEW_TXT", Images::I_VIEW_TXT},
        {"EDIT", Images::I_EDIT},           {"ADD", Images::I_ADD},
        {"CLONE", Images::I_CLONE},         {"DEL", Images::I_DEL}};
    const auto found = images.constFind(name);
    return found == images.constEnd() ? QIcon() : Images::Icon(*found);
}

// The empty path is turned away first because QDir takes it as the current directory, which would
// count as existing.
bool FolderExists(const QString& folder) {
    return !folder.isEmpty() && QDir(folder).exists();
}

} // namespace

FormEditHCM::FormEditHCM(QWidget* parent) : QDialog(parent) {
    SetPanelIcons(PanelIcon);
    QVBoxLayout& inner =
        PlaceWorkWindow(*this, menuBar, client_, lb_TopPanel,
                        {&btn_New, &btn_Open, &btn_Save, &btn_SaveAs, &btn_Check, &btn_Config, &btn_About},
                        btn_Exit, pCtrl, tr_(" Create/edit HCM-FS files"));
    inner.addWidget(&editPanel);
    MainMenu(menuBar);

    SetStripButton(btn_New, Images::I_NEW, tr_("New VOR FS file"));
    SetStripButton(btn_Open, Images::I_OPEN, tr_("Open VOR FS file"));
    SetStripButton(btn_Save, Images::I_SAVE, tr_("Save VOR FS file"));
    SetStripButton(btn_SaveAs, Images::I_SAVE_AS, tr_("Save VOR FS file as"));
    SetStripButton(btn_Check, Images::I_CHECKIT, tr_("Validate VOR FS file"));
    SetStripButton(btn_Config, Images::I_CONFIG, QStringLiteral("Options"));
    SetStripButton(btn_About, Images::I_ABOUT, QStringLiteral("About Korvessa"));
    SetStripButton(btn_Exit, Images::I_EXIT, QStringLiteral("Exit"));
    connect(&btn_New, &QPushButton::clicked, this, &FormEditHCM::NewFile);
    connect(&btn_Open, &QPushButton::clicked, this, &FormEditHCM::OpenFile);
    // The panel is the context object, so the connection ends with it.
    connect(&btn_Save, &QPushButton::clicked, &editPanel, [this] { editPanel.Save(); });
    connect(&btn_SaveAs, &QPushButton::clicked, &editPanel, [this] { editPanel.SaveAs(); });
    connect(&btn_Check, &QPushButton::clicked, this, &FormEditHCM::Validate);
    connect(&btn_Config, &QPushButton::clicked, this, &FormEditHCM::Options);
    connect(&btn_About, &QPushButton::clicked, this, &FormEditHCM::About);
    connect(&btn_Exit, &QPushButton::clicked, this, &FormEditHCM::Exit);
    OwnWindow(reportWnd, *this);
}

FormEditHCM::~FormEditHCM() = default;

void FormEditHCM::MainMenu(QMenuBar& bar) {
    FileMenu(*bar.addMenu(tr_("File")));
    ToolsMenu(*bar.addMenu(tr_("Tools")));
}

void FormEditHCM::FileMenu(QMenu& menu) {
    menu.addAction(Images::Icon(Images::I_NEW), tr_("New"), this, &FormEditHCM::NewFile);
    menu.addAction(Images::Icon(Images::I_OPEN), tr_("Open"), this, &FormEditHCM::OpenFile);
    menu.addAction(Images::Icon(Images::I_SAVE), tr_("Save"), &editPanel, [this] { editPanel.Save(); });
    menu.addAction(Images::Icon(Images::I_SAVE_AS), tr_("Save As"), &editPanel,
                   [this] { editPanel.SaveAs(); });
    menu.addSeparator();
    menu.addAction(Images::Icon(Images::I_EXIT), tr_("Exit"), this, &FormEditHCM::Exit);
}

void FormEditHCM::ToolsMenu(QMenu& menu) {
    menu.addAction(Images::Icon(Images::I_CONFIG), tr_("Options"), this, &FormEditHCM::Options);
    menu.addAction(Images::Icon(Images::I_CHECKIT), tr_("Validate VOR FS file"), this,
                   &FormEditHCM::Validate);
}

// A new file starts with one entry and counts as modified at once, although nothing has been typed
// yet. ShowPack comes last so that it shows the pack with that entry in it.
void FormEditHCM::NewFile() {
    if (!editPanel.ResetFile())
        return;
    editPanel.label.clear();
    editPanel.pack.AddEntry();
    editPanel.modified = true;
    editPanel.ShowPack();
}

void FormEditHCM::OpenFile() {
    const PathCfg& paths = GetAppCFG().paths;
    const QString last = QFileInfo(GetAppCFG().calc.fEditPack).absolutePath();
    // The chooser starts in the folder of the last edited pack, else in the saved work folder,
    // else in the program's folder. A folder that has since been deleted is passed over in favour
    // of the next one.
    QString start = ProgramFolder();
    if (!GetAppCFG().calc.fEditPack.isEmpty() && FolderExists(last))
        start = last;
    else if (FolderExists(paths.edit_work_dir))
        start = paths.edit_work_dir;
    const QString path = SelectHcmFile(start);
    if (path.isEmpty())
        return;
    // The folder is remembered before the current file is closed, so it is kept even when
    // CloseFile refuses or the new file fails to open.
    GetAppCFG().paths.SetEditWorkDir(QFileInfo(path).absolutePath());
    if (!editPanel.CloseFile())
        return;
    editPanel.label.clear();
    if (reportWnd.flag) {
        reportWnd.flag = false;
        reportWnd.close();
    }
    if (!editPanel.OpenFile(path)) {
        // After a failed open the header view is refreshed from whatever header the pack now
        // holds, and the label stays empty because no file is shown.
        editPanel.headV->ShowRecord(editPanel.pack.header);
        PromptExclamation(editPanel.OpenFailure());
        return;
    }
    editPanel.label.setText(tr_(" hcm file:  %1").arg(path));
}

// With an empty pack the user is first offered a file to open; the second count covers a cancelled
// chooser and a failed open.
void FormEditHCM::Validate() {
    if (editPanel.pack.GetCount() == 0)
        OpenFile();
    if (editPanel.pack.GetCount() == 0)
        return;
    BusyCursor busy;
    // Edits still in the header controls must reach the pack before the structure check and the
    // report read it.
    editPanel.TakeHeaderEdits();
    if (!PassesStructureCheck(editPanel.pack)) {
        PromptExclamation(NotValidatedText());
        return;
    }
    QString text = editPanel.pack.fileName + QStringLiteral(":\n");
    // The progress window stays while the report takes the text, which is long for a large file.
    auto progress = MakeProgress(tr_("Validation"));
    editPanel.ValidationReport(text, progress.get());
    reportWnd.ShowReport(QStringLiteral("VOR FS file validation results"), text);
    progress->Close();
}

void FormEditHCM::Options() {
    CfgDlg::Execute(GetAppCFG(), this);
}

void FormEditHCM::About() {
    RunAbout(this);
}

void FormEditHCM::Exit() {
    if (!editPanel.CloseFile())
        return;
    editPanel.label.clear();
    QDialog::done(QDialog::Rejected);
}

// QDialog sends Esc here. Exit ends the window through done(), not reject(), so the two do not
// call each other endlessly.
void FormEditHCM::reject() {
    Exit();
}

void FormEditHCM::closeEvent(QCloseEvent* event) {
    // The close box asks as Exit does; done() ends the window without coming back here.
    event->ignore();
    Exit();
}

// The panel's keys share the prefix "editPanel."; changing a key cuts the link to states already
// saved under it.
void FormEditHCM::Serialize(WindowState& state) {
    editPanel.Serialize(state, QStringLiteral("editPanel."));
    state.AddWindow(QStringLiteral("frmEditHCM"), this);
    AddDlgStates(state, QStringLiteral("dlgState"), dlgState);
}

} // namespace korvessa
