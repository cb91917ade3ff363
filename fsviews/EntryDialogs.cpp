/*
 * Builds the modal dialogs around page widgets whose grids hold the values while a dialog is open.
 * A record is copied into the grids by the show methods, and in the edit dialogs StoreRecord
 * writes it back from them. The modified flag of an edit dialog gathers the grids' own flags and
 * stays set until ClearModify. Serialize only registers what is to be kept, so the same method
 * serves both restoring and saving.
 */
#include "fsviews/EntryDialogs.h"

#include "base/Tr.h"
#include "fsmodel/FldCVE.h"
#include "fsviews/DlgState.h"
#include "fsviews/EntryPages.h"
#include "fsviews/GridSetup.h"
#include "fsviews/HcmViews.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridCpXp.h"
#include "fsviews/LayGridFA.h"
#include "fsviews/RecordColumns.h"
#include "maskdb/MaskDlg.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"
#include "uikit/WindowState.h"
#include "uikit/WorkWindowKeys.h"

#include <QTableView>

using namespace uikit;
using namespace fsmodel;
using namespace base;

namespace fsviews {

namespace {

void DialogFrame(QDialog& dlg, const QString& title) {
    dlg.setWindowTitle(title);
    // The flags are added to those the dialog has already. Qt hides a visible window when its
    // flags change, so this belongs in the constructor, before the dialog is shown.
    dlg.setWindowFlags(dlg.windowFlags() | Qt::WindowMinMaxButtonsHint);
    dlg.setSizeGripEnabled(true);
}

void Button(QPushButton& b, const QString& text) {
    b.setText(text);
    b.setFont(LayoutButtonFont());
}

// The tab widget becomes the page's parent and deletes it, which is why the dialogs never delete
// the pages they create.
void AddPage(QTabWidget& tab, QWidget* page, const char* label) {
    tab.addTab(page, tr_(label));
}

// The map of a dialog's own child dialogs becomes one part of its state and so travels inside the
// text its owner keeps. The state holds a reference to the map and must not be used after the
// dialog is gone.
void AddOwnState(WindowState& state, DlgStateMap& map) {
    AddDlgStates(state, QStringLiteral("dlgState"), map);
}

// The first and least height of the dialogs with the Equipment page: the equipment fields show a
// few rows above the mask's caption, six points and "Select Mask ...", and the dialog still fits a
// 1366 x 768 screen.
constexpr int kEntryPagesHeight = 520;

// An entry editor's frame: its tab pages above OK and Cancel. The pages are in the tab control
// already, so Tab runs through their fields before it comes to the buttons.
void EditFrame(AcceptDialog& dlg, QTabWidget& tab, QPushButton& ok, QPushButton& cancel, int height) {
    DialogFrame(dlg, tr_("Entry Edit Dlg"));
    Button(ok, tr_("OK"));
    Button(cancel, tr_("Cancel"));
    auto* placer = new LayoutPlacer(&dlg, 472, height);
    placer->Add(&tab, HSizePos(4, 4), VSizePos(8, 44));
    placer->Add(&ok, RightPos(80, 64), BottomPos(8, 28));
    // Cancel covers 4 to 68 from the right edge and OK begins at 80, which leaves a gap of 12. The
    // buttons reach 8 + 28 = 36 above the bottom, 8 short of the tab's margin of 44.
    placer->Add(&cancel, RightPos(4, 64), BottomPos(8, 28));
    dlg.SetOkButton(&ok);
    dlg.SetCancelButton(&cancel);
    SetDialogKeys(dlg);
}

// Borrowed pointers to the three pages, put together for a single call, so that the view and edit
// dialogs treat their six grids alike. A grid added to a page has to be entered in Show and Clear
// here, and also in GridsModified and StoreRecord of EntryEditDlg.
struct EntryPagesRef {
    LayEntryGeneral* general;
    LayEntryEquip* equip;
    LayEntryAnt* ant;

    void Show(const HCMFS::HcmData& entry) const {
        general->cnv->ShowRecord(entry);
        equip->cnv->ShowRecord(entry);
        equip->fa->ShowRecord(entry);
        ant->cnv->ShowRecord(entry);
        ant->cp->ShowRecord(entry);
        ant->xp->ShowRecord(entry);
    }
    void Clear() const {
        general->cnv->Clear();
        equip->cnv->Clear();
        equip->fa->Clear();
        ant->cnv->Clear();
        ant->cp->Clear();
        ant->xp->Clear();
    }
    // The page prefixes keep the field grids apart, as "general/cnv", "equip/cnv" and "ant/cnv";
    // without them the three would share one key.
    void Serialize(WindowState& state) const {
        general->Serialize(state, QStringLiteral("general"));
        equip->Serialize(state, QStringLiteral("equip"));
        ant->Serialize(state, QStringLiteral("ant"));
    }
};

} // namespace

// ---- PackHeadViewDlg

PackHeadViewDlg::PackHeadViewDlg(QWidget* parent) : QDialog(parent) {
    DialogFrame(*this, tr_("Head View Dlg-"));
    Button(ok, tr_("OK"));
    ok.setDefault(true);
    auto* placer = new LayoutPlacer(this, 396, 292);
    placer->Add(&ok, RightPos(4, 64), BottomPos(8, 28));
    // The margins take 4 + 4 from 396 and 4 + 40 from 292. That leaves the 388 x 248 given to the
    // inner placer below, so the two sizes have to change together.
    placer->Add(&parentCtrl, HSizePos(4, 4), VSizePos(4, 40));
    OneCveList columns;
    HeaderViewColumns(columns);
    headV = new LayHeadV(false, columns);
    headV->setMinimumSize(0, 0);
    (new LayoutPlacer(&parentCtrl, 388, 248, LayoutPlacer::NoSize))
        ->Add(headV, HSizePos(0, 0), VSizePos(0, 0));
    connect(&ok, &QPushButton::clicked, this, &QDialog::accept);
}

PackHeadViewDlg::~PackHeadViewDlg() = default;

void PackHeadViewDlg::ShowHeader(const HCMFS::HcmHeader& header) {
    headV->ShowRecord(header);
}

void PackHeadViewDlg::Clear() {
    headV->Clear();
}

void PackHeadViewDlg::Serialize(WindowState& state) {
    headV->Serialize(state, QStringLiteral("headV"));
}

// ---- EntryViewDlg

EntryViewDlg::EntryViewDlg(QWidget* parent)
    : QDialog(parent), general(new LayEntryGeneral(false)), equip(new LayEntryEquip(false)),
      ant(new LayEntryAnt(false)) {
    DialogFrame(*this, tr_("Entry View Dlg"));
    Button(ok, tr_("OK"));
    ok.setDefault(true);
    // The pages first, so Tab runs through them before it comes to OK.
    AddPage(tab, general, "General");
    AddPage(tab, equip, "Equipment");
    AddPage(tab, ant, "Antenna");
    auto* placer = new LayoutPlacer(this, 472, kEntryPagesHeight);
    placer->Add(&tab, HSizePos(4, 4), VSizePos(8, 44));
    placer->Add(&ok, RightPos(4, 64), BottomPos(8, 28));
    connect(&ok, &QPushButton::clicked, this, &QDialog::accept);
}

EntryViewDlg::~EntryViewDlg() = default;

void EntryViewDlg::ShowEntry(const HCMFS::HcmData& entry) {
    EntryPagesRef{general, equip, ant}.Show(entry);
}

void EntryViewDlg::Clear() {
    EntryPagesRef{general, equip, ant}.Clear();
}

void EntryViewDlg::Serialize(WindowState& state) {
    EntryPagesRef{general, equip, ant}.Serialize(state);
    state.AddWindow(QStringLiteral("window"), this);
    AddOwnState(state, dlgState);
}

// ---- EntryEditDlg

EntryEditDlg::EntryEditDlg(bool edit_, QWidget* parent)
    : AcceptDialog(parent), general(new LayEntryGeneral(edit_)), equip(new LayEntryEquip(edit_)),
      ant(new LayEntryAnt(edit_)), edit(edit_) {
    AddPage(tab, general, "General");
    AddPage(tab, equip, "Equipment");
    AddPage(tab, ant, "Antenna");
    EditFrame(*this, tab, ok, cancel, kEntryPagesHeight);
    connect(equip->fa->btn_mask, &QPushButton::clicked, this, &EntryEditDlg::SelectMask);
}

EntryEditDlg::~EntryEditDlg() = default;

// Neither this nor Clear resets the modified flag. A dialog used again for another entry needs
// ClearModify, or it still reports the earlier change.
void EntryEditDlg::ShowEntry(const HCMFS::HcmData& entry) {
    EntryPagesRef{general, equip, ant}.Show(entry);
}

void EntryEditDlg::Clear() {
    EntryPagesRef{general, equip, ant}.Clear();
}

// Asks the grids only; a change already noted in the modified flag is added by the callers.
bool EntryEditDlg::GridsModified() const {
    return general->cnv->IsModified() || equip->cnv->IsModified() || ant->cnv->IsModified() ||
           equip->fa->IsModified() || ant->cp->IsModified() || ant->xp->IsModified();
}

void EntryEditDlg::StoreRecord(HCMFS::HcmData& record) {
    // A read-only dialog returns before it touches the record or the flag.
    if (!edit)
        return;
    general->cnv->StoreRecord(record);
    equip->cnv->StoreRecord(record);
    ant->cnv->StoreRecord(record);
    equip->fa->StoreRecord(record);
    // A pattern grid writes only a pattern the user changed.
    ant->cp->StoreRecord(record);
    ant->xp->StoreRecord(record);
    // The old flag is kept in the result: a mask chosen earlier still counts as a change even if
    // no grid reports one.
    modified = modified || GridsModified();
}

bool EntryEditDlg::UpdateModified() {
    // Without edit the result is false and an earlier true is cleared as well.
    modified = edit && (modified || GridsModified());
    return modified;
}

void EntryEditDlg::SelectMask() {
    LayGridFA* fa = equip->fa;
    maskdb::MaskDlg dlg(fa->pairs, lastMaskNode, this);
    // Cancel leaves the grid, the flag and the remembered node as they were.
    if (!RunModalOK(dlg))
        return;
    fa->ShowPoints(dlg.fields);
    // Set here directly, because the points came from the mask dialog and not from typing. It is
    // set even when the chosen points equal the old ones.
    modified = true;
    // Kept in this object only and not part of Serialize, so a newly built dialog starts at node 0
    // again.
    lastMaskNode = dlg.nodeId;
    // Makes the first cell of every row current in turn. With six rows the sixth stays current;
    // with none the current cell does not move.
    for (int row = 0; row < fa->RowCount(); ++row)
        fa->grid->setCurrentIndex(fa->grid->model()->index(row, 0));
}

void EntryEditDlg::Serialize(WindowState& state) {
    EntryPagesRef{general, equip, ant}.Serialize(state);
    state.AddWindow(QStringLiteral("window"), this);
    AddOwnState(state, dlgState);
}

// ---- CoEntryEditDlg

CoEntryEditDlg::CoEntryEditDlg(bool edit_, QWidget* parent)
    : AcceptDialog(parent), coEntry(new LayCoEntry(edit_)), edit(edit_) {
    AddPage(tab, coEntry, "General");
    // A single page without the mask grid needs less height than the 520 of the three-page
    // dialogs.
    EditFrame(*this, tab, ok, cancel, 380);
}

CoEntryEditDlg::~CoEntryEditDlg() = default;

void CoEntryEditDlg::ShowEntry(const HCMFS::HcmData& entry) {
    coEntry->cnv->ShowRecord(entry);
}

void CoEntryEditDlg::Clear() {
    coEntry->cnv->Clear();
}

// The one field grid does all the writing, so the mask points and antenna patterns of the record
// are not written from here.
void CoEntryEditDlg::StoreRecord(HCMFS::HcmData& record) {
    if (!edit)
        return;
    coEntry->cnv->StoreRecord(record);
    modified = modified || coEntry->cnv->IsModified();
}

// Follows the same rule as EntryEditDlg: once true it stays true until ClearModify, and it is
// false for a read-only dialog.
bool CoEntryEditDlg::UpdateModified() {
    modified = edit && (modified || coEntry->cnv->IsModified());
    return modified;
}

void CoEntryEditDlg::Serialize(WindowState& state) {
    coEntry->Serialize(state, QStringLiteral("coEntry"));
    state.AddWindow(QStringLiteral("window"), this);
    AddOwnState(state, dlgState);
}

} // namespace fsviews
