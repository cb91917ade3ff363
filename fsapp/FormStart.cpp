/*
 * Builds the start window and leads from it to the editor, calculation and trigger windows, which
 * are created once and run modally whenever they are asked for. Dialog states travel through the
 * shared dlgState map: the editor loads and stores its part around each run, the calculation
 * window at program start and end. LoadAppState and StoreAppState frame the program's life, and
 * both use Serialize, so reading and writing cover the same keys. Problems with files are
 * collected along the way and told to the user together, without stopping the program.
 */
#include "fsapp/FormStart.h"

#include "base/Log.h"
#include "base/Program.h"
#include "base/SaveFile.h"
#include "base/Tr.h"
#include "fsapp/FormCalcHCM.h"
#include "fsapp/FormEditHCM.h"
#include "fsapp/FormHTrigCalc.h"
#include "fsapp/KorvessaImages.h"
#include "fsapp/LoadCodeLists.h"
#include "fsapp/TopStrip.h"
#include "fscalc/ListCalculation.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/CfgDlg.h"
#include "fsviews/DlgState.h"
#include "fsviews/Selectors.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"
#include "uikit/ProgressDialog.h"
#include "uikit/Prompter.h"
#include "uikit/WindowState.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QMenu>
#include <QMenuBar>

using namespace uikit;
using namespace fsmodel;
using namespace base;

namespace korvessa {

namespace {
// The prefix must be the same when the state is loaded and stored, or the calculation window would
// not find what it saved.
const QString kCalcStateKey = QStringLiteral("frmCalc_");
} // namespace

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr_("About Korvessa"));
    auto* placer = new LayoutPlacer(this, 472, 144);
    placer->Add(&cancel, HCenterPos(76, -174), TopPos(108, 28));
    placer->Add(&image, LeftPos(8, 112), TopPos(8, 92));
    placer->Add(&richText, HSizePos(128, 8), TopPos(8, 128));

    cancel.setText(tr_("OK"));
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(LayoutPx(14));
    cancel.setFont(bold);
    cancel.setDefault(true);
    // Esc rejects a QDialog already; the button does the same.
    connect(&cancel, &QPushButton::clicked, this, &QDialog::reject);

    image.setPixmap(QPixmap::fromImage(Images::ABOUT_96()));
    image.setAlignment(Qt::AlignCenter);

    // Plain text keeps any angle brackets in the text from being read as markup.
    richText.setTextFormat(Qt::PlainText);
    richText.setWordWrap(true);
    richText.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    richText.setTextInteractionFlags(Qt::TextSelectableByMouse);
    richText.setText(AboutText());
}

// The dialog lives on the stack and is built anew for each showing, so it keeps nothing between
// two calls.
void RunAbout(QWidget* parent) {
    AboutDlg dlg(parent);
    RunModal(dlg);
}

FormStart::FormStart() {
    // The main window becomes the parent of a member object. This works because members are
    // destroyed before the QMainWindow base, so client_ has left the list of children by the time
    // the base deletes them.
    setCentralWidget(&client_);
    auto* placer = new LayoutPlacer(&client_, 396, 148);
    PlaceTopStrip(*placer, lb_TopPanel, {&btn_Edit, &btn_Calc, &btn_Trigger, &btn_Config, &btn_About},
                  btn_Exit, 8);
    // The title strip writes its text in the palette's Dark colour; only this label's palette
    // changes.
    QPalette strip = lb_TopPanel.palette();
    strip.setColor(QPalette::WindowText, strip.color(QPalette::Dark));
    lb_TopPanel.setPalette(strip);

    setWindowTitle(StartWindowTitle(ExeTitle()));
    // The menus have to be in place before the menu bar's size hint is read below, as the hint
    // depends on them.
    MainMenu(*menuBar());
    // The menu bar sits above the layout; the window starts at, and never shrinks below, both.
    const QSize layout = client_.minimumSize();
    // With a layout of 396 by 148 and a menu bar 22 high, the window would start at 396 by 170.
    const QSize withMenu(layout.width(), layout.height() + menuBar()->sizeHint().height());
    setMinimumSize(withMenu);
    resize(withMenu);

    SetStripButton(btn_Edit, Images::I_EDIT, tr_("Create or edit HCM-FS files."));
    SetStripButton(btn_Calc, Images::I_CALC, tr_("Calculate interference between fixed service stations."));
    // These three tool tips are shown as they stand, untranslated, as the program always has.
    SetStripButton(btn_Trigger, Images::I_TRIG, QStringLiteral("Trigger for Co-ordination"));
    SetStripButton(btn_Config, Images::I_CONFIG, QStringLiteral("Options"));
    SetStripButton(btn_About, Images::I_ABOUT, QStringLiteral("About Korvessa"));
    SetStripButton(btn_Exit, Images::I_EXIT, tr_("Close the program."));
    connect(&btn_Edit, &QPushButton::clicked, this, &FormStart::OpenEditor);
    connect(&btn_Calc, &QPushButton::clicked, this, &FormStart::OpenCalculation);
    connect(&btn_Trigger, &QPushButton::clicked, this, &FormStart::RunTrigger);
    connect(&btn_Config, &QPushButton::clicked, this, &FormStart::Options);
    connect(&btn_About, &QPushButton::clicked, this, &FormStart::About);
    connect(&btn_Exit, &QPushButton::clicked, this, &QWidget::close);

    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(Images::ICON_18()));
    icon.addPixmap(QPixmap::fromImage(Images::ICON_64()));
    setWindowIcon(icon);

    // The working windows have no parent widget; the unique pointers own them. They must exist
    // before LoadAppState runs, which reaches into frmCalc and frmTrig.
    frmEdit = std::make_unique<FormEditHCM>();
    frmEdit->setWindowIcon(QIcon(QPixmap::fromImage(Images::ICON_64())));
    frmCalc = std::make_unique<FormCalcHCM>();
    frmCalc->setWindowIcon(QIcon(QPixmap::fromImage(Images::ICON_64())));
    frmTrig = std::make_unique<FormHTrigCalc>();
}

FormStart::~FormStart() = default;

void FormStart::MainMenu(QMenuBar& bar) {
    act_Edit = bar.addAction(tr_("Create/Edit"), this, &FormStart::OpenEditor);
    QMenu* calc = bar.addMenu(tr_("Calculation"));
    CalcMenu(*calc);
    bar.addAction(tr_("Config"), this, &FormStart::Options);
    bar.addAction(tr_("About"), this, &FormStart::About);
    bar.addAction(tr_("Exit"), this, &QWidget::close);
}

void FormStart::CalcMenu(QMenu& menu) {
    act_CalcEntry =
        menu.addAction(Images::Icon(Images::I_CALC), tr_("(Single | List-to-List) Entry Calculation"), this,
                       &FormStart::OpenCalculation);
    act_Trigger = menu.addAction(Images::Icon(Images::I_TRIG), tr_("Trigger for Co-ordination "), this,
                                 &FormStart::RunTrigger);
}

// The state is loaded before the modal run and stored after it under the same prefix. RunModal
// returns only when the editor has closed, so the stored state is the final one.
void FormStart::OpenEditor() {
    fsviews::LoadDlgState(*frmEdit, QStringLiteral("frmEdit_"), dlgState);
    RunModal(*frmEdit);
    fsviews::StoreDlgState(*frmEdit, QStringLiteral("frmEdit_"), dlgState);
}

void FormStart::OpenCalculation() {
    // Stations left on the calculation window's map are removed before each run, and the tree is
    // refilled so that it matches the empty list.
    LayGisMap& map = frmCalc->mapWnd.panel;
    map.stations.clear();
    map.FillMapTree();
    map.update();
    RunModal(*frmCalc);
}

void FormStart::RunTrigger() {
    // The old rows go first, so a cancelled chooser or an unfinished run leaves trigRows empty
    // instead of holding an earlier result.
    trigRows.clear();
    AppCFG& cfg = GetAppCFG();
    const QString folder = cfg.paths.trig_work_dir;
    const QString path =
        fsviews::SelectTxtFile(!folder.isEmpty() && QDir(folder).exists() ? folder : ProgramFolder());
    if (path.isEmpty())
        return;
    const auto showError = [](const QString& text) { PromptExclamation(text); };
    const auto makeProgress = [](const QString& title) { return MakeProgress(title); };
    std::vector<fscalc::TriggerResultRow> rows;
    const fscalc::TriggerRunEnd end = fscalc::RunTriggerCalculation(rows, path, cfg, makeProgress, showError);
    // The folder is remembered as soon as the file could be loaded, even if the run then ended
    // early. A file that did not load leaves the saved folder alone.
    if (end != fscalc::TriggerRunEnd::NotLoaded)
        cfg.paths.SetTrigWorkDir(QFileInfo(path).absolutePath());
    if (end != fscalc::TriggerRunEnd::Done)
        return;
    // Only a finished run hands over its rows. Fill copies them, so trigRows and the panel each
    // hold their own set.
    trigRows = std::move(rows);
    frmTrig->panel.Fill(trigRows, path);
    frmTrig->setWindowTitle(QFileInfo(path).fileName());
    RunModal(*frmTrig);
}

void FormStart::Options() {
    CfgDlg::Execute(GetAppCFG(), this);
}

void FormStart::About() {
    RunAbout(this);
}

void FormStart::Serialize(WindowState& state) {
    // A key the file lacks keeps its built state.
    frmTrig->Serialize(state);
    state.AddWindow(QStringLiteral("frmStart"), this);
    fsviews::AddDlgStates(state, QStringLiteral("dlgState"), dlgState);
}

// The base class decides first. The signal goes out only for an accepted close, so a refused one
// does not end the event loop waiting for it.
void FormStart::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void LoadAppState(FormStart& form) {
    QList<RefusedFile> refused;
    // The file is examined before it is read, so that a refusal can be told to the user; the
    // restore itself reports nothing here.
    if (const QString odd = OddFileReason(WindowStateFile(), kStateFileLimit); !odd.isEmpty())
        refused.append({WindowStateFile(), odd});
    WindowState state;
    // Serialize registers the windows and dlgState, and only then can the restore fill them.
    // LoadState for the calculation window follows because it takes its part from the restored
    // dlgState.
    form.Serialize(state);
    state.RestoreFromFile(WindowStateFile());
    // Also without a state file: the calculation parameters come from the ini file.
    form.frmCalc->LoadState(kCalcStateKey, form.dlgState);

    AppCFG& cfg = GetAppCFG();
    cfg.LoadIni();
    if (!cfg.ini.Refusal().isEmpty())
        refused.append({cfg.ini.FullPath(), cfg.ini.Refusal()});
    // Each refused file gets its own log line, but the user sees a single box for all of them.
    for (const RefusedFile& f : refused)
        LogLine(QStringLiteral("%1 not read: %2").arg(f.path, f.reason));
    if (!refused.isEmpty())
        PromptExclamation(FilesNotReadText(refused));
    LoadCodeLists();
    // The folders can be checked only once LoadIni has read them. The Setup dialog is offered
    // once, and the start goes on whatever the user enters there.
    if (!GetAppCFG().paths.CheckMapDirs())
        form.Options();
}

void StoreAppState(FormStart& form) {
    // Every file is tried; what could not be written is said once, in one box, and the program
    // ends all the same. Both ini savers write the same file, so one fault is one text.
    QStringList failures;
    const auto failed = [&failures](const QString& text) {
        LogLine(text);
        // If StoreState and SaveIni fail with the same text, the log has it twice and the box
        // once.
        if (!failures.contains(text))
            failures.append(text);
    };
    // Saves the calculation parameters into the ini file as well.
    if (const Result stored = form.frmCalc->StoreState(kCalcStateKey, form.dlgState); !stored)
        failed(stored.Reason());
    // The calculation window has stored its state by now, so dlgState is up to date when it is
    // registered and written.
    WindowState state;
    form.Serialize(state);
    // One that the start could not read stays as it is, as the start said.
    if (OddFileReason(WindowStateFile(), kStateFileLimit).isEmpty()) {
        if (const Result saved = state.SaveToFile(WindowStateFile()); !saved)
            failed(WindowStateNotSavedText(WindowStateFile(), saved.Reason()));
    }
    // SaveIni reloads the file first, so keys written by others meanwhile stay in it.
    AppCFG& cfg = GetAppCFG();
    if (!cfg.SaveIni())
        failed(SettingsNotSavedText(cfg.ini.FullPath(), cfg.IniError()));
    if (!failures.isEmpty())
        PromptError(failures.join(QStringLiteral("\n\n")));
}

} // namespace korvessa
