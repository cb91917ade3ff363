/*
 * Shows one data file in a panel, read-only or editable, and carries menu and double-click actions
 * to the pack held in memory. Opening goes from a path or a file dialog through ReadPack into the
 * panel's pack, and ShowPack then puts the pack on screen. After an entry action the edit panel
 * refills its table from the pack. Header edits stay in their table until TakeHeaderEdits moves
 * them to the pack, which has to happen before the modified flag is judged or the pack is written.
 * CloseFile asks about unsaved changes, so the edit panel runs it before it loads another file.
 */
#include "fsviews/PackPanels.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "fscalc/FormReport.h"
#include "fsmodel/AppCFG.h"
#include "fsviews/CellDisplays.h"
#include "fsviews/DlgState.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackFiles.h"
#include "fsviews/RecordColumns.h"
#include "fsviews/Selectors.h"
#include "uikit/BusyCursor.h"
#include "uikit/FileChooser.h"
#include "uikit/ModalRun.h"
#include "uikit/ProgressDialog.h"
#include "uikit/Prompter.h"
#include "uikit/WindowState.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

using namespace fsmodel;
using namespace uikit;
using namespace base;

namespace fsviews {

namespace {

// One function shared by the menus of both panels. The menus are built anew on each request, so a
// function set later still takes effect at the next opening.
PanelIconFn& Icons() {
    static PanelIconFn icons;
    return icons;
}

QAction* AddItem(QMenu& menu, const char* image, const QString& text) {
    return Icons() ? menu.addAction(Icons()(QLatin1String(image)), text) : menu.addAction(text);
}

// The height is twice the line height of the label's own font, so the font has to be set before
// the metrics are read.
void CaptionLabel(QLabel& label) {
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setLineWidth(1);
    label.setFont(BoldStandardFont(3));
    label.setFixedHeight(2 * QFontMetrics(label.font()).height());
    // A long path is cut at the pane's edge instead of widening the pane over its neighbour.
    label.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

// A panel's column, edge to edge, with the file's caption at its top.
QVBoxLayout* CaptionColumn(QWidget* panel, QLabel& label) {
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    CaptionLabel(label);
    box->addWidget(&label);
    return box;
}

// The path goes in after translation, so the translated text has to keep its %1.
QString CaptionText(const QString& path) {
    return tr_(" hcm file:  %1").arg(path);
}

// `owner` is the context of both connections, so they end with it and the callbacks cannot run on
// a destroyed panel. The requested point is in viewport coordinates, hence the mapping through the
// viewport and not the grid.
void BindMenu(QTableView* grid, QWidget* owner, std::function<void(QMenu&)> fill,
              std::function<void()> onDouble) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, owner, [grid, fill](const QPoint& at) {
        QMenu menu;
        fill(menu);
        menu.exec(grid->viewport()->mapToGlobal(at));
    });
    QObject::connect(grid, &QAbstractItemView::doubleClicked, owner, [onDouble] { onDouble(); });
}

// A row outside the table, such as -1 for an empty pack, leaves the cursor where it is.
void SelectRow(LayViewEntrisH& entris, int row) {
    QAbstractItemModel* model = entris.table->grid->model();
    if (row >= 0 && row < model->rowCount())
        entris.table->grid->setCurrentIndex(model->index(row, 0));
}

// Reads a pack with the busy cursor and a progress window; a pack that fails to read is left empty.
Result ReadPack(HcmPack& pack, const std::function<Result(Progress*)>& read) {
    // The result outlives the inner block, so the busy cursor and the progress window are gone
    // before a caller shows any message.
    Result r;
    {
        BusyCursor busy;
        auto progress = MakeProgress(tr_("Opening"));
        r = read(progress.get());
    }
    // A read can fail halfway. Entries and header are emptied separately, so that nothing of a
    // partly read file is shown or saved.
    if (!r) {
        pack.Clear();
        pack.header.ClearValues();
    }
    return r;
}

// The form OpenFile reads a path in; the text form for a path it does not open.
HcmFileType FormOfPath(const QString& path) {
    return HcmTypeOfExtension(PathExtension(path)).value_or(HcmFileType::TXT);
}

// The empty text is tested first because QDir takes an empty path as the working directory, which
// would pass the exists test.
QString StartFolder(const QString& folder) {
    return !folder.isEmpty() && QDir(folder).exists() ? folder : ProgramFolder();
}

} // namespace

void SetPanelIcons(PanelIconFn icons) {
    Icons() = std::move(icons);
}

bool WritePackShown(HcmPack& pack, const QString& path, HcmFileType type) {
    // Declared outside the block so that the busy cursor and the progress window end before the
    // message below waits for the user.
    Result written;
    {
        BusyCursor busy;
        auto progress = MakeProgress(tr_("Saving"));
        written = SavePackFile(pack, path, type, progress.get());
    }
    // A failed write of the text or workbook form names the file already: it is named once.
    const QString& why = written.Reason();
    if (!written)
        PromptExclamation(why.contains(path) ? why : tr_("The file was not saved:\n%1\n%2").arg(path, why));
    return bool(written);
}

// `path` and `form` are set only when a name was chosen. The form follows the chosen filter and
// not the typed extension.
bool ChooseSaveAsPath(const QString& start, QString& path, HcmFileType& form) {
    const QString filters = HcmFileFilters();
    QString chosen;
    const QString typed = ChooseSaveFile(tr_("Save as"), start, filters, &chosen);
    if (typed.isEmpty())
        return false;
    // The place of the filter in the list is the type index, so HcmFileFilters has to keep the
    // order text, XLSX, JSON. With the second filter chosen the index is 1, the form XLSX, and the
    // typed name "data" becomes "data.xlsx". An unknown filter gives -1 and so the text form.
    form =
        HcmTypeOfIndex(int(filters.split(QStringLiteral(";;")).indexOf(chosen))).value_or(HcmFileType::TXT);
    path = SaveAsPath(typed, form);
    return true;
}

// ---- LayHcmPackView

LayHcmPackView::LayHcmPackView(QWidget* parent) : QWidget(parent) {
    auto* box = CaptionColumn(this, label);
    box->addWidget(&tab);
    tab.addTab(&headH, QString());
    tab.addTab(&entris, QString());
    // Comes after both addTab calls, since it sets the text of tabs 0 and 1, which have to exist
    // by then.
    SetTitle(QString());
    pack.Clear();
    Setup();
}

// The tab control is declared after the two pages and so is destroyed before them. As their parent
// it would delete them, and they would then be destroyed again as members.
LayHcmPackView::~LayHcmPackView() {
    // The pages belong to this panel, not to the tab control.
    tab.removeTab(1);
    // The higher index was removed first, so index 0 still means the header page here. Removing a
    // tab does not change the page's parent, which is why both are detached below.
    tab.removeTab(0);
    headH.setParent(nullptr);
    entris.setParent(nullptr);
}

// The constructor has already called this. A second call would connect the grids again, and one
// right click would then open two menus in turn.
void LayHcmPackView::Setup() {
    BindMenu(
        entris.table->grid, this, [this](QMenu& m) { EntriesMenu(m); }, [this] { ViewEntry(); });
    BindMenu(
        headH.table->grid, this, [this](QMenu& m) { HeaderMenu(m); }, [this] { ViewHeader(); });
}

void LayHcmPackView::SetTitle(const QString& title) {
    title_ = title;
    tab.setTabText(0, tr_("%1 Header:").arg(title));
    tab.setTabText(1, tr_("%1 Data:").arg(title));
}

// The general failure text is set in advance for the return on an unknown extension. A failed read
// replaces it with the fuller one, and a successful read empties it.
bool LayHcmPackView::OpenFile(const QString& path) {
    Clear();
    loaded = false;
    openFailure_ = OpenErrorText(path);
    if (!HcmTypeOfExtension(PathExtension(path)))
        return false;
    const Result read =
        ReadPack(pack, [&](Progress* progress) { return OpenPackFile(pack, path, progress); });
    loaded = read.IsOk();
    if (!loaded) {
        openFailure_ = OpenFailureText(path, FormOfPath(path), read);
        return false;
    }
    openFailure_.clear();
    label.setText(CaptionText(path));
    ShowPack();
    return true;
}

void LayHcmPackView::Clear() {
    if (pack.GetCount() == 0)
        return;
    pack.Clear();
    pack.header.ClearValues();
    label.clear();
    ClearViews();
    headH.ShowHeader(pack.header);
    entris.ShowEntries(pack);
}

// Empties the tables only, not the pack. OpenWithSelector uses it after a failed read, when
// ReadPack has already emptied the pack.
void LayHcmPackView::ClearViews() {
    headH.Clear();
    entris.Clear();
}

// Selecting the first entry gives the entry actions a cursor to work from as soon as a file is
// open.
void LayHcmPackView::ShowPack() {
    headH.ShowHeader(pack.header);
    entris.ShowEntries(pack);
    entris.SelectFirst();
}

int LayHcmPackView::GetCursorEntry() const {
    return entris.GetCursorEntry();
}

bool LayHcmPackView::ValidationReport(QString& text) {
    text += PackValidationText(pack);
    return true;
}

// Cancelling the dialog keeps the current file, because nothing is cleared before a path is known.
// The folder is remembered even if the file then fails to load.
void LayHcmPackView::OpenWithSelector() {
    int index = 0;
    const QString path = SelectHcmFile(StartFolder(GetAppCFG().paths.calc_test_dir), &index);
    if (path.isEmpty())
        return;
    Clear();
    GetAppCFG().paths.SetCalcTestDir(QFileInfo(path).absolutePath());
    // The form comes from the selector, so a file may have any extension. The index has to be 0, 1
    // or 2, as no other has a form.
    const HcmFileType type = *HcmTypeOfIndex(index);
    const Result read =
        ReadPack(pack, [&](Progress* progress) { return LoadPackFile(pack, path, type, progress); });
    loaded = read.IsOk();
    if (loaded) {
        label.setText(CaptionText(path));
        ShowPack();
        return;
    }
    ClearViews();
    PromptExclamation(OpenFailureText(path, type, read));
}

// The dialog's stored state is loaded before it is shown and saved after it closes, under the same
// name, so the next opening finds it. Without an entry at the cursor no dialog appears.
void LayHcmPackView::ViewEntry() {
    EntryViewDlg dlg(this);
    LoadDlgState(dlg, QStringLiteral("ViewEntry"), dlgStates);
    const int n = GetCursorEntry();
    if (n >= 0 && pack.entries.contains(n)) {
        dlg.ShowEntry(pack.GetEntry(n));
        RunModal(dlg);
    }
    StoreDlgState(dlg, QStringLiteral("ViewEntry"), dlgStates);
}

void LayHcmPackView::ViewHeader() {
    PackHeadViewDlg dlg(this);
    LoadDlgState(dlg, QStringLiteral("ViewHeader"), dlgStates);
    dlg.ShowHeader(pack.header);
    RunModal(dlg);
    StoreDlgState(dlg, QStringLiteral("ViewHeader"), dlgStates);
}

// Shows the entry's ToString text in a report window, whose own title is blanked first.
void LayHcmPackView::ViewAsTxt() {
    const int n = GetCursorEntry();
    if (n < 0 || !pack.entries.contains(n))
        return;
    fscalc::FormReport report(this);
    report.setWindowTitle(QString());
    report.de_Report.setPlainText(pack.GetEntry(n).ToString());
    RunModal(report);
}

// The first item does the same as a double click on the grid, as bound in Setup.
void LayHcmPackView::EntriesMenu(QMenu& menu) {
    connect(AddItem(menu, "VIEW_DATA", tr_("View ..")), &QAction::triggered, this,
            &LayHcmPackView::ViewEntry);
    menu.addSeparator();
    connect(AddItem(menu, "VIEW_TXT", tr_("View as Txt ..")), &QAction::triggered, this,
            &LayHcmPackView::ViewAsTxt);
}

void LayHcmPackView::HeaderMenu(QMenu& menu) {
    connect(AddItem(menu, "VIEW_DATA", tr_("View ..")), &QAction::triggered, this,
            &LayHcmPackView::ViewHeader);
}

// `key` is a prefix joined without a separator: "a" gives "aentris", "aheadH" and "adlgStates".
// Panels that share one state need different prefixes.
void LayHcmPackView::Serialize(WindowState& state, const QString& key) {
    entris.Serialize(state, key + QStringLiteral("entris"));
    headH.Serialize(state, key + QStringLiteral("headH"));
    AddDlgStates(state, key + QStringLiteral("dlgStates"), dlgStates);
}

// ---- LayHcmPackEdit

LayHcmPackEdit::LayHcmPackEdit(QWidget* parent) : QWidget(parent), splitter(Qt::Vertical) {
    OneCveList columns;
    HeaderViewColumns(columns);
    // Created on the heap because it needs the column list first. The splitter becomes its parent
    // and deletes it.
    headV = new LayHeadV(true, columns);
    auto* box = CaptionColumn(this, label);
    box->addWidget(&splitter);
    splitter.addWidget(headV);
    splitter.addWidget(&entris);
    // Header and entries share the height alike, so both show rows; a stored layout replaces it.
    splitter.setChildrenCollapsible(false);
    // QSplitter shares out the real height in the ratio of these numbers, so two equal ones mean
    // halves.
    splitter.setSizes({1000, 1000});
    // Neither table leaves the view, wherever the splitter or a stored position puts it: each keeps
    // its captions and tool strip, which is all the window's least height has room for.
    headV->setMinimumHeight(headV->cnv->HeightForRows(0));
    entris.setMinimumHeight(entris.table->HeightForRows(0));
    pack.Clear();
    headV->ShowRecord(pack.header);
    Setup();
}

// The splitter is destroyed before `entris` and would delete it as a child, although it is a
// member. `headV` stays attached, since the splitter has to delete that one.
LayHcmPackEdit::~LayHcmPackEdit() {
    entris.setParent(nullptr);
}

void LayHcmPackEdit::Setup() {
    BindMenu(
        entris.table->grid, this, [this](QMenu& m) { EntriesMenu(m); }, [this] { EditEntry(); });
}

// A row past the end falls back to the last one. In an emptied pack the limit is -1, which
// SelectRow ignores.
void LayHcmPackEdit::RefillEntries(int currentRow) {
    entris.ShowEntries(pack);
    SelectRow(entris, std::min(currentRow, pack.GetCount() - 1));
}

void LayHcmPackEdit::EditEntry() {
    EntryEditDlg dlg(true, this);
    LoadDlgState(dlg, QStringLiteral("EditEntryDlg"), dlgStates);
    const int n = entris.GetCursorEntry();
    if (n >= 0 && pack.entries.contains(n)) {
        dlg.ShowEntry(pack.GetEntry(n));
        if (RunModal(dlg) == QDialog::Accepted) {
            // The dialog's values reach the pack only on acceptance. The flag is only ever raised
            // here, so accepting an unchanged entry does not hide earlier changes.
            dlg.StoreRecord(pack.GetEntry(n));
            if (dlg.UpdateModified())
                modified = true;
            // The table wants a row while `n` is a record number, so the entry's position in the
            // map is looked up.
            RefillEntries(int(pack.entries.indexOf(n)));
        }
    }
    StoreDlgState(dlg, QStringLiteral("EditEntryDlg"), dlgStates);
}

// The new entry is the last one, so the cursor goes to the last row.
void LayHcmPackEdit::AddEntry() {
    pack.AddEntry();
    modified = true;
    RefillEntries(pack.GetCount() - 1);
}

void LayHcmPackEdit::CopyEntry() {
    const int n = entris.GetCursorEntry();
    if (n < 0 || !pack.entries.contains(n))
        return;
    // A copy, since the entry may move when the map grows.
    const HCMFS::HcmEntry entry = pack.GetEntry(n);
    pack.AddEntryCopy(entry);
    modified = true;
    RefillEntries(pack.GetCount() - 1);
}

void LayHcmPackEdit::DeleteEntry() {
    const int n = entris.GetCursorEntry();
    if (n < 0)
        return;
    if (!PromptYesNo(tr_("Delete an entry?")))
        return;
    if (!DeletePackEntry(pack, n)) {
        PromptOK(tr_("\u0421an't delete an entry!"));
        return;
    }
    // The entries behind the deleted one have moved down by one number, so row `n` now holds its
    // successor. Deleting number 2 of three entries leaves rows 0 and 1, and the cursor goes to
    // row 1.
    modified = true;
    entris.Clear();
    RefillEntries(n);
}

void LayHcmPackEdit::EntriesMenu(QMenu& menu) {
    connect(AddItem(menu, "EDIT", tr_("Edit ..")), &QAction::triggered, this, &LayHcmPackEdit::EditEntry);
    connect(AddItem(menu, "ADD", tr_("Add ..")), &QAction::triggered, this, &LayHcmPackEdit::AddEntry);
    connect(AddItem(menu, "CLONE", tr_("Copy ..")), &QAction::triggered, this, &LayHcmPackEdit::CopyEntry);
    menu.addSeparator();
    connect(AddItem(menu, "DEL", tr_("Del ..")), &QAction::triggered, this, &LayHcmPackEdit::DeleteEntry);
}

// The current file is closed before the extension is checked, so a path of an unknown form also
// leaves the panel empty. If closing is refused, `loaded` and the pack stay as they were.
bool LayHcmPackEdit::OpenFile(const QString& path) {
    openFailure_ = OpenErrorText(path);
    if (!CloseFile())
        return false;
    loaded = false;
    if (!HcmTypeOfExtension(PathExtension(path)))
        return false;
    const Result read =
        ReadPack(pack, [&](Progress* progress) { return OpenPackFile(pack, path, progress); });
    loaded = read.IsOk();
    if (!loaded) {
        openFailure_ = OpenFailureText(path, FormOfPath(path), read);
        return false;
    }
    openFailure_.clear();
    ShowPack();
    return true;
}

// Raises the flag but never lowers it, so changes to entries stay marked. IsModified reads the
// flag alone and does not see header edits that have not been taken yet.
void LayHcmPackEdit::TakeHeaderEdits() {
    headV->StoreRecord(pack.header);
    if (headV->IsModified())
        modified = true;
}

bool LayHcmPackEdit::CloseFile() {
    TakeHeaderEdits();
    // The question comes only for a changed pack, and Save runs only on a yes. A no drops the
    // changes. A yes for a pack without entries fails in Save, so the file stays open.
    if (modified && PromptYesNo(tr_("Do you want to save the changes to the HCM file?")) && !Save())
        return false;
    pack.Clear();
    pack.header.ClearValues();
    headV->Clear();
    entris.Clear();
    modified = false;
    loaded = false;
    return true;
}

// The flag follows the outcome: a written pack counts as unchanged, and a failed write leaves it
// marked so that closing asks again.
bool LayHcmPackEdit::WriteTo(const QString& path, HcmFileType type) {
    modified = !WritePackShown(pack, path, type);
    return !modified;
}

bool LayHcmPackEdit::Save() {
    if (pack.GetCount() == 0) {
        PromptExclamation(NoEntriesText());
        return false;
    }
    // A pack that has no file name yet needs one from the user. SaveAs takes the header edits
    // itself.
    if (pack.fileName.isEmpty())
        return SaveAs();
    TakeHeaderEdits();
    return WriteTo(pack.fileName, pack.fileType);
}

bool LayHcmPackEdit::SaveAs() {
    if (pack.GetCount() == 0) {
        PromptExclamation(NoEntriesText());
        return false;
    }
    TakeHeaderEdits();
    QString path;
    HcmFileType form = HcmFileType::TXT;
    // The dialog starts in the program folder with the old name less its last extension:
    // "east.txt" is offered as "east", and the chosen form's extension is added afterwards.
    // Cancelling writes nothing, but the header edits taken above stay in the pack.
    if (!ChooseSaveAsPath(QDir(ProgramFolder()).filePath(QFileInfo(pack.fileName).completeBaseName()), path,
                          form))
        return false;
    return WriteTo(path, form);
}

void LayHcmPackEdit::OpenWithSelector() {
    int index = 0;
    const QString path = SelectHcmFile(StartFolder(GetAppCFG().paths.edit_work_dir), &index);
    // The file is chosen before the current one is closed, so cancelling the dialog raises no
    // question about saving.
    if (path.isEmpty() || !CloseFile())
        return;
    GetAppCFG().paths.SetEditWorkDir(QFileInfo(path).absolutePath());
    const HcmFileType type = *HcmTypeOfIndex(index);
    const Result read =
        ReadPack(pack, [&](Progress* progress) { return LoadPackFile(pack, path, type, progress); });
    loaded = read.IsOk();
    if (loaded) {
        ShowPack();
        return;
    }
    ClearViews();
    PromptExclamation(OpenFailureText(path, type, read));
}

void LayHcmPackEdit::ShowPack() {
    headV->ShowRecord(pack.header);
    entris.ShowEntries(pack);
    entris.SelectFirst();
}

void LayHcmPackEdit::ClearViews() {
    headV->Clear();
    entris.Clear();
}

bool LayHcmPackEdit::ResetFile() {
    if (!CloseFile())
        return false;
    headV->ShowRecord(pack.header);
    return true;
}

// Appends to `text` and checks the pack as it stands, so header edits count only after
// TakeHeaderEdits.
bool LayHcmPackEdit::ValidationReport(QString& text, Progress* progress) {
    text += PackValidationText(pack, progress);
    return true;
}

void LayHcmPackEdit::Serialize(WindowState& state, const QString& key) {
    state.AddSplitter(key + QStringLiteral("splitter"), &splitter);
    headV->Serialize(state, key + QStringLiteral("headV"));
    entris.Serialize(state, key + QStringLiteral("entris"));
    AddDlgStates(state, key + QStringLiteral("dlgStates"), dlgStates);
}

} // namespace fsviews
