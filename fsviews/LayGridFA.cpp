/*
 * Shows pairs of coded values, one pair a row, and in edit mode lays a number editor over each
 * value cell. Each value cell has an entry in sides_ with its code, the text it was given, the
 * editor's reading at that moment and the editor itself. StoreRecord compares the editor's present
 * reading with that entry, updates pairs and passes just the changed codes on to the record. It
 * looks its fields up in pairs even when ShowPoints has put other points on screen.
 */
#include "fsviews/LayGridFA.h"

#include "base/Format.h"
#include "base/Null.h"
#include "base/Scan.h"
#include "base/Tr.h"
#include "fsviews/CellDisplays.h"
#include "fsviews/DialogValues.h"
#include "fsviews/GridSetup.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/TextTableModel.h"
#include "uikit/Editors.h"
#include "uikit/Layout.h"
#include "uikit/WindowState.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

using namespace uikit;
using namespace fsmodel;
using namespace base;

namespace fsviews {

// grid is declared as a QTableView but holds an EditorGrid, which the static_casts in ShowList and
// Clear rely on.
LayGridFA::LayGridFA(bool edit_, QWidget* parent)
    : QWidget(parent), grid(new EditorGrid), btn_mask(new QPushButton), edit(edit_),
      model_(new TextTableModel(
          {{QStringLiteral("T_A_CODE"), tr_("Code"), Qt::AlignHCenter, Qt::AlignLeft},
           {QStringLiteral("T_A_VALUE"), tr_("Frequency, MHz"), Qt::AlignHCenter, Qt::AlignHCenter},
           {QStringLiteral("T_B_CODE"), tr_("Code"), Qt::AlignHCenter, Qt::AlignLeft},
           {QStringLiteral("T_B_VALUE"), tr_("Attenuation, bB"), Qt::AlignHCenter, Qt::AlignHCenter}},
          this)) {
    setObjectName(QStringLiteral("LayGrid_FA"));
    auto* placer = new LayoutPlacer(this, 396, 292);
    // The grid and its tool strip share the area above the button.
    auto* area = new QWidget;
    // The margins leave the area 396 - 4 - 4 = 388 by 292 - 4 - 44 = 244, the size given to the
    // inner placer. The 44 below hold the button, 28 high and 8 from the bottom, and a gap of 8.
    placer->Add(area, HSizePos(4, 4), VSizePos(4, 44));
    AddGridToolStrip(new LayoutPlacer(area, 388, 244, LayoutPlacer::NoSize), grid, true);
    btn_mask->setObjectName(QStringLiteral("btn_mask"));
    btn_mask->setText(tr_("Select Mask ..."));
    btn_mask->setFont(LayoutButtonFont());
    placer->Add(btn_mask, LeftPos(4, 132), BottomPos(8, 28));
    besideGrid_ = height() - grid->height();

    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(model_);
    SetUpRecordGrid(grid);
    SetColumnMinWidth(grid, T_A_CODE, 50);
    SetColumnMinWidth(grid, T_A_VALUE, 250);
    SetColumnMinWidth(grid, T_B_CODE, 50);
    SetColumnMinWidth(grid, T_B_VALUE, 250);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

LayGridFA::~LayGridFA() {
    DeleteEditors();
}

// The view owns the widgets set on its cells and may have deleted some already. Such a QPointer
// reads null, and deleting null does nothing.
void LayGridFA::DeleteEditors() {
    for (auto& e : pointEditors)
        delete e.data();
    pointEditors.clear();
}

void LayGridFA::ShowRecord(const HCMFS::HcmData& record) {
    pairs.Load(record);
    ShowList(pairs);
}

void LayGridFA::ShowPoints(const TwoCveList& points) {
    ShowList(points);
}

void LayGridFA::ShowList(const TwoCveList& list) {
    model_->ClearRows();
    sides_.clear();
    DeleteEditors();
    const QFont font = GetItemGrid().CellFont();
    for (const CvePair& p : list) {
        const QString a = PointValueText(p.a.val);
        const QString b = PointValueText(p.b.val);
        if (!edit) {
            model_->AppendRow({p.a.code, a, p.b.code, b});
            sides_.append({p.a.code, a, a, nullptr});
            sides_.append({p.b.code, b, b, nullptr});
            continue;
        }
        const QString an = EditorValueText(HCMFS::FldEditType::FLOAT, a);
        const QString bn = EditorValueText(HCMFS::FldEditType::FLOAT, b);
        const int row = model_->AppendRow({p.a.code, an, p.b.code, bn});
        for (int side = 0; side < 2; ++side) {
            auto* ed = new EditDouble;
            ed->SetValue(ScanDouble(side == 0 ? a : b));
            pointEditors.append(ed);
            grid->setIndexWidget(model_->index(row, side == 0 ? T_A_VALUE : T_B_VALUE), ed);
            // The editor is read back right after SetValue, so whatever it does to the number on
            // the way in does not count later as an edit. Side 0 goes in before side 1, the order
            // PointEditor counts on.
            sides_.append(
                {side == 0 ? p.a.code : p.b.code, side == 0 ? a : b, LayGridCNV::EditorValue(ed), ed});
        }
    }
    static_cast<EditorGrid*>(grid)->ChainEditors();
    modified = false;
}

void LayGridFA::StoreRecord(HCMFS::HcmData& record) {
    if (!edit)
        return;
    // The flag tells the outcome of the latest store: it ends up true when at least one value
    // changed, and typing alone does not set it.
    modified = false;
    QStringList changed;
    for (Side& s : sides_) {
        HCMFS::FldCVE& f = pairs.Find(s.code);
        // A code the pairs lack (points of another list) has no field to go to.
        if (f.code != s.code)
            continue;
        // An editor that no longer exists counts as unedited.
        const QString now = s.editor ? LayGridCNV::EditorValue(s.editor) : s.shown;
        const StoredValue sv = StorePointValue(f.val.toString(), s.given, s.shown, now);
        // The base of the comparison moves on even when nothing changed, so the next store looks
        // for edits made after this one.
        s.given = sv.text;
        s.shown = now;
        if (!sv.changed)
            continue;
        modified = true;
        f.val = sv.text;
        changed.append(s.code);
    }
    for (const QString& code : changed)
        record.SetValue(code, pairs.Find(code).val.toString());
}

void LayGridFA::Clear() {
    model_->ClearRows();
    sides_.clear();
    DeleteEditors();
    static_cast<EditorGrid*>(grid)->ChainEditors();
    pairs.ClearValues();
}

void LayGridFA::Serialize(WindowState& state, const QString& key) {
    state.AddHeader(key, grid->horizontalHeader());
}

int LayGridFA::HeightForRows(int rows) const {
    // Room for a horizontal scroll bar too: the columns' least widths are wider than a first-size page.
    return besideGrid_ + GridHeightForRows(grid, rows);
}

int LayGridFA::RowCount() const {
    return model_->rowCount();
}

QString LayGridFA::Cell(int row, int column) const {
    return model_->Cell(row, column);
}

// There are two entries a row, so row 2, side 1 is entry 5. An index outside the list gives null.
// The caller keeps side to 0 or 1, since row 0 with side 2 would land on row 1.
EditDouble* LayGridFA::PointEditor(int row, int side) const {
    const int i = row * 2 + side;
    return i >= 0 && i < sides_.size() ? sides_[i].editor.data() : nullptr;
}

} // namespace fsviews
