/*
 * Shows an antenna pattern as a table of angle and attenuation and, when built editable, lets the
 * user change it point by point. The pattern object holds the data and the table model holds only
 * formatted text, so a change goes to the pattern first and the rows are then rebuilt from it. Row
 * numbers serve as indexes into the pattern's points, which works because the rows are built in
 * the order of the points. Editing and adding share one modal dialog, and a change sets the
 * modified flag that StoreRecord requires before it writes.
 */
#include "fsviews/LayGridCpXp.h"

#include "base/Format.h"
#include "base/Tr.h"
#include "fsviews/DialogValues.h"
#include "fsviews/DlgState.h"
#include "fsviews/GridSetup.h"
#include "fsviews/TextTableModel.h"
#include "uikit/ImageList.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"
#include "uikit/Prompter.h"
#include "uikit/WindowState.h"
#include "uikit/WorkWindowKeys.h"

#include <QHeaderView>
#include <QMenu>
#include <QPixmap>
#include <QTableView>

using namespace uikit;
using namespace fsmodel;
using namespace base;

namespace fsviews {

namespace {

QIcon MenuIcon(const char* id) {
    const QImage image = RegisteredImage(QStringLiteral("Images"), QString::fromLatin1(id));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

// ---- AntCpXpEditDlg

AntCpXpEditDlg::AntCpXpEditDlg(QWidget* parent) : AcceptDialog(parent) {
    setWindowTitle(QStringLiteral("Edit..."));
    setSizeGripEnabled(true);
    ok.setText(tr_("OK"));
    cancel.setText(tr_("Cancel"));
    lb_Angle.setText(tr_("Angle"));
    lb_Attenuation.setText(tr_("Attenuation"));
    for (QPushButton* b : {&ok, &cancel})
        b->setFont(LayoutButtonFont());
    for (QWidget* w :
         std::initializer_list<QWidget*>{&ed_Angle, &ed_Attenuation, &lb_Angle, &lb_Attenuation}) {
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
    }
    auto* placer = new LayoutPlacer(this, 232, 116);
    // The first number is the distance from the right edge and the second the width: Cancel spans
    // 8 to 72 and OK starts at 80, which leaves 8 pixels between them.
    placer->Add(&ok, RightPos(80, 64), BottomPos(8, 28));
    placer->Add(&cancel, RightPos(8, 64), BottomPos(8, 28));
    placer->Add(&ed_Angle, LeftPos(88, 136), TopPos(8, 28));
    placer->Add(&ed_Attenuation, LeftPos(88, 136), TopPos(44, 28));
    placer->Add(&lb_Angle, LeftPos(8, 64), TopPos(12, 19));
    placer->Add(&lb_Attenuation, LeftPos(8, 64), TopPos(48, 19));
    SetOkButton(&ok);
    SetCancelButton(&cancel);
    SetDialogKeys(*this);
}

AntCpXpEditDlg::~AntCpXpEditDlg() = default;

// Keeps the exact point beside the texts made from it. Formatting can drop digits, so GetPoint
// needs both to tell an untouched field from an edited one: 12.34 shown as 12.3 and left alone
// comes back as 12.34.
void AntCpXpEditDlg::SetPoint(const QPointF& point) {
    given_ = point;
    shownAngle_ = ConvDouble::Format(point.x());
    shownAttenuation_ = ConvDouble::Format(point.y());
    ed_Angle.setText(shownAngle_);
    ed_Attenuation.setText(shownAttenuation_);
}

void AntCpXpEditDlg::GetPoint(QPointF& point) const {
    point = QPointF(PointFieldValue(given_.x(), shownAngle_, ed_Angle.text()),
                    PointFieldValue(given_.y(), shownAttenuation_, ed_Attenuation.text()));
}

void AntCpXpEditDlg::Serialize(WindowState& state) {
    state.AddWindow(QStringLiteral("AntCpXpEditDlg"), this);
}

// ---- LayGridCpXp

LayGridCpXp::LayGridCpXp(bool edit_, QWidget* parent)
    : QWidget(parent), grid(new QTableView), edit(edit_),
      model_(new TextTableModel(
          {{QStringLiteral("T_ANGLE"), tr_("Angle"), Qt::AlignHCenter, Qt::AlignHCenter},
           {QStringLiteral("T_ATTEN"), tr_("Attenuation"), Qt::AlignHCenter, Qt::AlignHCenter}},
          this)) {
    setObjectName(QStringLiteral("LayGrid"));
    auto* placer = new LayoutPlacer(this, 448, 268);
    AddGridToolStrip(placer, grid, true);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(model_);
    SetUpRecordGrid(grid);
    SetColumnMinWidth(grid, T_ANGLE, 250);
    SetColumnMinWidth(grid, T_ATTEN, 250);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A table view reports this position in viewport coordinates, hence the mapping through the
    // viewport. The menu is filled anew for each request and stays empty in read-only mode, so
    // nothing pops up then.
    connect(grid, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        GridMenu(menu);
        if (!menu.isEmpty())
            menu.exec(grid->viewport()->mapToGlobal(at));
    });
    // A double click on a point runs the menu's first item.
    connect(grid, &QTableView::doubleClicked, this, [this] { EditPoint(); });
}

LayGridCpXp::~LayGridCpXp() = default;

// Load adds to the points already held, so a caller that wants this record alone calls Clear
// first.
void LayGridCpXp::ShowRecord(const HCMFS::HcmData& record) {
    pattern.Load(record);
    ShowPattern();
    modified = false;
}

void LayGridCpXp::ShowPattern() {
    QList<QStringList> rows;
    rows.reserve(pattern.points.size());
    for (const QPointF& p : pattern.points)
        rows.append({FormatDouble(p.x()), FormatDouble(p.y())});
    model_->SetRows(std::move(rows));
}

// The row is clamped because the table may have shrunk: after the last of rows 0 to 4 is deleted,
// count is 4 and row 3 becomes current. A negative row or an empty table sets no current cell.
void LayGridCpXp::ShowAndKeepRow(int row) {
    ShowPattern();
    const int count = model_->rowCount();
    if (row >= 0 && count > 0)
        grid->setCurrentIndex(model_->index(std::clamp(row, 0, count - 1), 0));
}

void LayGridCpXp::StoreRecord(HCMFS::HcmData& record) {
    if (edit && modified)
        pattern.Store(record);
}

void LayGridCpXp::Clear() {
    model_->ClearRows();
    pattern.ClearPoints();
}

void LayGridCpXp::GridMenu(QMenu& menu) {
    if (!edit)
        return;
    menu.addAction(MenuIcon("EDIT"), tr_("Edit .."), this, &LayGridCpXp::EditPoint);
    menu.addAction(MenuIcon("ADD"), tr_("Add .."), this, &LayGridCpXp::AddPoint);
    menu.addSeparator();
    menu.addAction(MenuIcon("DEL"), tr_("Del .."), this, &LayGridCpXp::DeletePoint);
}

// The dialog's state is stored after Cancel as well as after OK, while point changes only on OK.
bool LayGridCpXp::RunPointDialog(QPointF& point) {
    AntCpXpEditDlg dlg(this);
    const QString key = QStringLiteral("EditAntCP");
    LoadDlgState(dlg, key, dlgState);
    dlg.SetPoint(point);
    const bool ok = RunModalOK(dlg);
    if (ok)
        dlg.GetPoint(point);
    StoreDlgState(dlg, key, dlgState);
    return ok;
}

// Works on a copy of the point, so cancelling leaves the pattern as it was. A double click arrives
// here without passing through the menu, hence the check of edit.
void LayGridCpXp::EditPoint() {
    const int row = CurrentRow();
    if (!edit || row < 0 || row >= pattern.points.size())
        return;
    QPointF point = pattern.points[row];
    if (!RunPointDialog(point))
        return;
    ReplacePatternRow(pattern, row, point);
    modified = true;
    ShowAndKeepRow(row);
}

void LayGridCpXp::AddPoint() {
    if (!edit)
        return;
    QPointF point(0, 0);
    if (!RunPointDialog(point))
        return;
    pattern.SetPoint(point);
    modified = true;
    // CurrentRow is evaluated before ShowAndKeepRow replaces the rows, so the row number that was
    // current is kept, whichever point now stands there.
    ShowAndKeepRow(CurrentRow());
}

void LayGridCpXp::DeletePoint() {
    const int row = CurrentRow();
    if (!edit || row < 0 || row >= pattern.points.size())
        return;
    if (!PromptYesNo(tr_("Delete?")))
        return;
    RemovePatternRow(pattern, row);
    modified = true;
    ShowAndKeepRow(row);
}

void LayGridCpXp::Serialize(WindowState& state, const QString& key) {
    state.AddHeader(key, grid->horizontalHeader());
}

int LayGridCpXp::RowCount() const {
    return model_->rowCount();
}

QString LayGridCpXp::Cell(int row, int column) const {
    return model_->Cell(row, column);
}

int LayGridCpXp::CurrentRow() const {
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

} // namespace fsviews
