/*
 * Edits one pack in two tables, its header above and its entries below, and saves it as an answer
 * file. OpenFile fills the pack and ShowPack puts it into both tables. Entry edits reach the pack
 * when the dialog is accepted, but header edits stay in headV until TakeHeaderEdits fetches them,
 * so SaveAs and AskToKeepChanges call it before they rely on the pack or on the modified flag.
 */
#include "fsviews/CoEditPanel.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "fsviews/CellDisplays.h"
#include "fsviews/DlgState.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackFiles.h"
#include "fsviews/PackPanels.h"
#include "uikit/BusyCursor.h"
#include "uikit/ModalRun.h"
#include "uikit/ProgressDialog.h"
#include "uikit/Prompter.h"
#include "uikit/WindowState.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

using namespace fsmodel;
using namespace uikit;
using namespace base;

namespace fsviews {

void AnswerHeaderColumns(OneCveList& list) {
    list.clear();
    // H03 alone is passed with false; OpenFile fills that field itself.
    list.append(HCMFS::FldCVE(QStringLiteral("H03"), false));
    for (const char* code : {"H04", "H05", "H06", "H07", "H08", "H10"})
        list.append(HCMFS::FldCVE(QString::fromLatin1(code), true));
    list.Load(HCMFS::HcmHeader());
}

LayHcmPackCoEdit::LayHcmPackCoEdit(QWidget* parent) : QWidget(parent), splitter(Qt::Vertical) {
    OneCveList columns;
    AnswerHeaderColumns(columns);
    headV = new LayHeadV(true, columns);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setLineWidth(1);
    label.setFont(BoldStandardFont(3));
    label.setFixedHeight(2 * QFontMetrics(label.font()).height());
    label.setText(tr_(" Fill in a responding country contacts"));
    box->addWidget(&label);
    box->addWidget(&splitter);
    splitter.addWidget(headV);
    splitter.addWidget(&entris);
    // In a low window both tables keep rows in sight: the entries take the larger share.
    splitter.setChildrenCollapsible(false);
    splitter.setStretchFactor(0, 2);
    splitter.setStretchFactor(1, 3);
    // At first both share the height alike, so the contacts to fill in show; a stored layout replaces it.
    splitter.setSizes({1000, 1000});
    // Neither table leaves the view, wherever the splitter or a stored position puts it: each keeps
    // its captions and tool strip, which is all the window's least height has room for.
    headV->setMinimumHeight(headV->cnv->HeightForRows(0));
    entris.setMinimumHeight(entris.table->HeightForRows(0));
    pack.Clear();
    headV->ShowRecord(pack.header);
    Setup();
}

// Without this the splitter would delete entris as its child, although its memory belongs to the
// panel.
LayHcmPackCoEdit::~LayHcmPackCoEdit() {
    // A member, not a child of the splitter that is destroyed first.
    entris.setParent(nullptr);
}

void LayHcmPackCoEdit::Setup() {
    QTableView* grid = entris.table->grid;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        QMenu menu;
        EntriesMenu(menu);
        // The position comes in viewport coordinates, so the viewport has to map it, not the grid.
        menu.exec(grid->viewport()->mapToGlobal(at));
    });
    // The clicked index is not used: EditEntry takes the entry at the table's cursor.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { EditEntry(); });
}

void LayHcmPackCoEdit::EntriesMenu(QMenu& menu) {
    connect(menu.addAction(editIcon, tr_("Edit ..")), &QAction::triggered, this,
            &LayHcmPackCoEdit::EditEntry);
}

void LayHcmPackCoEdit::Clear() {
    pack.Clear();
    pack.header.ClearValues();
    headV->Clear();
    entris.Clear();
    modified = false;
}

void LayHcmPackCoEdit::ShowPack() {
    headV->ShowRecord(pack.header);
    entris.ShowEntries(pack);
    entris.SelectFirst();
}

// Drops the former pack without asking, even before the extension is checked, so a caller that
// wants to keep edits calls AskToKeepChanges first.
bool LayHcmPackCoEdit::OpenFile(const QString& path) {
    if (pack.GetCount() > 0)
        Clear();
    modified = false;
    loaded = false;
    if (!HcmTypeOfExtension(PathExtension(path)))
        return false;
    {
        // The block closes the progress display and then the busy cursor before the result is
        // handled.
        BusyCursor busy;
        auto progress = MakeProgress(tr_("Opening"));
        loaded = OpenPackFile(pack, path, progress.get()).IsOk();
    }
    if (!loaded) {
        pack.Clear();
        pack.header.ClearValues();
        return false;
    }
    // Set before ShowPack, which hands the header to the table.
    pack.header.SetValue(QStringLiteral("H03"), QStringLiteral("A"));
    ShowPack();
    return true;
}

// With no entry at the cursor the dialog is not run, but its state is still loaded and stored.
void LayHcmPackCoEdit::EditEntry() {
    CoEntryEditDlg dlg(true, this);
    LoadDlgState(dlg, QStringLiteral("EditEntryDlg"), dlgStates);
    const int n = entris.GetCursorEntry();
    if (n >= 0 && pack.entries.contains(n)) {
        dlg.ShowEntry(pack.GetEntry(n));
        if (RunModal(dlg) == QDialog::Accepted) {
            dlg.StoreRecord(pack.GetEntry(n));
            if (dlg.UpdateModified())
                modified = true;
            // The row is the place of n in pack.entries, not n itself: with entries 4, 7, 9, n = 7
            // gives row 1.
            const int row = int(pack.entries.indexOf(n));
            entris.ShowEntries(pack);
            QAbstractItemModel* model = entris.table->grid->model();
            if (row >= 0 && row < model->rowCount())
                entris.table->grid->setCurrentIndex(model->index(row, 0));
        }
    }
    StoreDlgState(dlg, QStringLiteral("EditEntryDlg"), dlgStates);
}

void LayHcmPackCoEdit::TakeHeaderEdits() {
    if (pack.GetCount() == 0)
        return;
    headV->StoreRecord(pack.header);
    // The flag is only raised here, never lowered, so an earlier entry edit still counts.
    if (headV->IsModified())
        modified = true;
}

bool LayHcmPackCoEdit::SaveAs() {
    if (pack.GetCount() == 0)
        return false;
    TakeHeaderEdits();
    // Only the last suffix is dropped: net.v2.txt suggests net.v2_Answer.
    const QString name = QFileInfo(pack.fileName).completeBaseName() + QStringLiteral("_Answer");
    QString path;
    HcmFileType form = HcmFileType::TXT;
    if (!ChooseSaveAsPath(QDir(ProgramFolder()).filePath(name), path, form))
        return false;
    // The pack keeps the test file's name and form.
    modified = !WritePackShown(pack, path, form);
    // A failed write leaves modified true, so AskToKeepChanges asks again.
    return !modified;
}

// True tells the caller it may go on. Header edits are taken first because modified does not
// reflect them until then.
bool LayHcmPackCoEdit::AskToKeepChanges() {
    TakeHeaderEdits();
    if (!modified)
        return true;
    switch (PromptYesNoCancel(tr_("Do you want to save the changes to the HCM file?"))) {
    case 1:
        // Saving that fails or ends without a chosen path also holds the caller back.
        return SaveAs();
    case 0:
        return true;
    default:
        return false;
    }
}

// The key is a prefix: with co_ the splitter goes under co_splitter. dlgStates carries the dialog
// state EditEntry loads and stores.
void LayHcmPackCoEdit::Serialize(WindowState& state, const QString& key) {
    state.AddSplitter(key + QStringLiteral("splitter"), &splitter);
    headV->Serialize(state, key + QStringLiteral("headV"));
    entris.Serialize(state, key + QStringLiteral("entris"));
    AddDlgStates(state, key + QStringLiteral("dlgStates"), dlgStates);
}

} // namespace fsviews
