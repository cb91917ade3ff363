/*
 * Shows a record as code, name and value rows and, in edit mode, puts a suitable editor into the
 * value cell of each editable field. ShowRecord loads the record into `fields`, then builds the
 * rows; StoreRecord compares each editor with what it held at first and writes just the changed
 * fields back. The model and rows_ run in parallel, one entry for each row, so both must grow and
 * be cleared together. Editors belong to the view once they are in a cell, and are also tracked by
 * kind for deletion.
 */
#include "fsviews/LayGridCNV.h"

#include "base/Date.h"
#include "base/Format.h"
#include "base/Null.h"
#include "base/Scan.h"
#include "base/Text.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/CodeLists.h"
#include "fsviews/CellDisplays.h"
#include "fsviews/FieldEditors.h"
#include "fsviews/FieldGridModel.h"
#include "fsviews/FieldValues.h"
#include "fsviews/GridSetup.h"
#include "fsviews/ViewArt.h"
#include "uikit/Editors.h"
#include "uikit/Layout.h"
#include "uikit/WindowState.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <cmath>

using namespace uikit;
using namespace fsmodel;
using namespace base;

namespace fsviews {

using HCMFS::FldEditType;

namespace {

// The field grid keeps a field's code in sight while its value is typed: entering a value cell
// (an editor taking the focus makes its cell current) scrolls only up and down as long as the code
// stands whole in view and a quarter of the value column at least beside it. A grid too narrow for
// that scrolls to the value as any grid does.
class FieldTableView : public EditorGrid {
public:
    using EditorGrid::EditorGrid;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        const QHeaderView* columns = horizontalHeader();
        const int code = FieldGridModel::T_CODE, value = FieldGridModel::T_VALUE;
        const bool codeInView = columns->sectionViewportPosition(code) >= 0;
        // The width from the value column's left edge to the right edge of the viewport. With a
        // column of 250, an edge at 330 in a viewport of 400 leaves 70, and 4 * 70 = 280 keeps the
        // position; an edge at 340 leaves 60, and 240 is too little.
        const int valueShown = viewport()->width() - columns->sectionViewportPosition(value);
        const bool keep =
            index.column() == value && codeInView && 4 * valueShown >= columns->sectionSize(value);
        // Taken before the base call, which may move both scroll bars; afterwards just the
        // sideways movement is undone.
        const int across = horizontalScrollBar()->value();
        EditorGrid::scrollTo(index, hint);
        if (keep)
            horizontalScrollBar()->setValue(across);
    }
};

} // namespace

LayGridCNV::LayGridCNV(bool edit_, QWidget* parent)
    : QWidget(parent), grid(new FieldTableView(this)), edit(edit_), view_(static_cast<EditorGrid*>(grid)),
      model_(new FieldGridModel(this)) {
    auto* placer = new LayoutPlacer(this, 448, 268, LayoutPlacer::SizeOnly);
    AddGridToolStrip(placer, grid, true);
    // The height taken by the line and the tool strip. It can be measured once the strip's
    // placement has sized the grid, and HeightForRows builds on it.
    besideGrid_ = height() - grid->height();
    grid->setObjectName(QStringLiteral("grid"));
    // The model comes before the column widths, because the header has no sections to size until a
    // model supplies columns.
    grid->setModel(model_);
    SetUpRecordGrid(grid);
    SetColumnMinWidth(grid, FieldGridModel::T_CODE, 50);
    SetColumnMinWidth(grid, FieldGridModel::T_NAME, 250);
    SetColumnMinWidth(grid, FieldGridModel::T_VALUE, 250);
    // Its standard menu: what the grid's options enable (copying).
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

LayGridCNV::~LayGridCNV() {
    // The rows go first, so the view lets go of its cell editors before they are deleted: a grid
    // destroyed while shown would otherwise lay out editors that no longer exist.
    model_->ClearRows();
    DeleteEditors();
}

void LayGridCNV::ShowRecord(const HCMFS::HcmData& record) {
    model_->ClearRows();
    rows_.clear();
    if (fields.isEmpty())
        return;
    fields.Load(record);
    for (const HCMFS::FldCVE& f : fields) {
        if (edit) {
            CreateEdCtrl(f, record.type);
        } else {
            const int row = model_->AppendRow(f.code, f.name);
            rows_.append(RowState{});
            model_->SetValue(row, f.val.toString());
        }
    }
    // A value longer than its editor is shown from its start, as the view shows it, not scrolled
    // to its end where setting the text leaves the cursor.
    for (const RowState& r : rows_) {
        if (!r.editor)
            continue;
        // findChildren leaves out the editor itself, so an editor that is a line edit is added
        // separately.
        QList<QLineEdit*> lines = r.editor->findChildren<QLineEdit*>();
        if (auto* line = qobject_cast<QLineEdit*>(r.editor.data()))
            lines.append(line);
        for (QLineEdit* line : lines)
            line->setCursorPosition(0);
    }
    // Done once all rows exist, since the chain is built from the editors found in the cells at
    // this moment.
    view_->ChainEditors();
    modified = false;
}

// The row must already exist in both rows_ and the model. The view takes ownership of the widget
// and may delete it on a reset, which is why the row tracks it through a guarded pointer.
void LayGridCNV::PutEditor(int row, QWidget* editor) {
    rows_[row].editor = editor;
    grid->setIndexWidget(model_->index(row, FieldGridModel::T_VALUE), editor);
}

void LayGridCNV::CreateEdCtrl(const HCMFS::FldCVE& field, HCMFS::HcmEntity kind) {
    const int row = model_->AppendRow(field.code, field.name);
    rows_.append(RowState{});
    const bool required = FieldRequired(field.def, GetAppCFG().edit.isInControl);
    const QString value = field.val.toString();
    const FldEditType type = field.def.fldEditType;
    // These fields get no editor. A field of type NONE or one not open to editing shows its plain
    // text, while a type outside the enumeration leaves the value cell blank.
    if (type == FldEditType::NONE || !field.isEdit || int(type) < int(FldEditType::NONE) ||
        int(type) > int(FldEditType::BTN)) {
        if (int(type) >= int(FldEditType::NONE) && int(type) <= int(FldEditType::BTN))
            model_->SetValue(row, value);
        return;
    }
    const QFont font = BoldStandardFont(3);
    switch (type) {
    case FldEditType::STR: {
        // The editor keeps a bare pointer to its converter. Each converter is allocated on its
        // own, so its address holds when the vector grows.
        converters.push_back(std::make_unique<HCMFS::HcmConvert>(field, kind));
        auto* ed = new ConvEditString(converters.back().get());
        ed->setFont(font);
        textEditors.append(ed);
        PutEditor(row, ed);
        // The cell beneath the editor gets the text as well, since RowValue reads the model and
        // not the editor.
        model_->SetValue(row, value);
        ed->SetValue(value);
        break;
    }
    case FldEditType::INT: {
        auto* ed = new EditInt;
        ed->setFont(font);
        // The limits lose their fractions towards zero: 0.5 to 9.9 becomes 0 to 9, and -2.7
        // becomes -2.
        if (HasFieldRange(field.def))
            ed->SetRange(int(std::trunc(field.def.min)), int(std::trunc(field.def.max)));
        ed->SetNotNull(required);
        intEditors.append(ed);
        PutEditor(row, ed);
        // The cell takes the editor's form of the value, so a stored "7.5" reads "7" here while
        // `fields` keeps the original text.
        model_->SetValue(row, EditorValueText(type, value));
        ed->SetValue(ScanInt(value));
        break;
    }
    case FldEditType::FLOAT: {
        auto* ed = new EditDouble;
        ed->setFont(font);
        if (HasFieldRange(field.def))
            ed->SetRange(field.def.min, field.def.max);
        ed->SetNotNull(required);
        floatEditors.append(ed);
        PutEditor(row, ed);
        model_->SetValue(row, EditorValueText(type, value));
        ed->SetValue(ScanDouble(value));
        break;
    }
    case FldEditType::DATE: {
        auto* ed = new DropDate;
        ed->setFont(font);
        ed->SetNotNull(required);
        dateEditors.append(ed);
        PutEditor(row, ed);
        model_->SetValue(row, value);
        Date d;
        // A text that does not scan as a date leaves the editor with a null date.
        ed->SetValue(ScanDate(value, d, "dmy") ? d : Date{});
        break;
    }
    case FldEditType::LIST: {
        auto* ed = new ListFieldEditor;
        DropList* list = ed->List();
        list->SetNotNull(required);
        list->setItemDelegate(&GetNotNullBackGround());
        // A code list under the field's own code takes precedence; the list named by the
        // definition serves when that one is empty.
        const CodeList& own = CodeLists::Get(field.code);
        (own.GetCount() > 0 ? own : CodeLists::Get(field.def.GetLst())).FillDropList(*list);
        // A stored value that the code list lacks as a key is added as an entry of its own, so it
        // stays among the choices.
        if (list->FindKey(value) < 0)
            list->Add(value, value);
        dropLists.append(ed);
        PutEditor(row, ed);
        model_->SetValue(row, value);
        list->SetKey(TrimBoth(value));
        break;
    }
    case FldEditType::BTN: {
        auto* ed = new QPushButton;
        ed->setIcon(QIcon(QPixmap::fromImage(FieldImages::EDIT())));
        buttons.append(ed);
        PutEditor(row, ed);
        // Leaves before the starting value is recorded: a button has none, and StoreRecord passes
        // over it.
        return;
    }
    default:
        return;
    }
    // Read back from the editor instead of taken from the field, so whatever the editor does to
    // the form of a text does not count as the user's change.
    rows_[row].shown = EditorValue(rows_[row].editor);
}

// Gives every kind of editor one text form, so values can be compared as strings. Null numbers and
// dates become empty text, as do buttons and a null editor. ConvEditString is caught by the cast
// to its base, EditString.
QString LayGridCNV::EditorValue(const QWidget* editor) {
    if (auto* ed = qobject_cast<const EditInt*>(editor)) {
        const int v = ed->Value();
        return IsNull(v) ? QString() : QString::number(v);
    }
    if (auto* ed = qobject_cast<const EditDouble*>(editor)) {
        const double v = ed->Value();
        return IsNull(v) ? QString() : FormatDouble(v);
    }
    if (auto* ed = qobject_cast<const DropDate*>(editor)) {
        const Date d = ed->Value();
        return d.IsNull() ? QString() : FormatDateDMY(d);
    }
    if (auto* ed = qobject_cast<const ListFieldEditor*>(editor))
        return ed->List()->KeyText();
    if (auto* ed = qobject_cast<const EditString*>(editor))
        return ed->Value();
    return QString();
}

void LayGridCNV::StoreRecord(HCMFS::HcmData& record) {
    if (!edit)
        return;
    // The flag speaks for this call alone: a second store with nothing typed in between leaves it
    // false.
    modified = false;
    QList<int> changed;
    for (int row = 0; row < rows_.size(); ++row) {
        // Rows are matched to fields by code, not by position.
        HCMFS::FldCVE& f = fields.Find(model_->Code(row));
        const QString stored = f.val.toString();
        QWidget* editor = rows_[row].editor;
        // A button holds no value: its field stays as it is.
        if (!editor || qobject_cast<QPushButton*>(editor))
            continue;
        const QString now = EditorValue(editor);
        // Stored "7.5" shown as "7" and still "7" now is no change, so the record keeps "7.5".
        const StoredValue sv = StoreFieldValue(stored, rows_[row].shown, now);
        // The current value becomes the new starting point, so the next store reports just what is
        // typed after this one.
        rows_[row].shown = now;
        if (!sv.changed)
            continue;
        modified = true;
        f.val = sv.text;
        changed.append(row);
    }
    // The record is written after all rows have been compared, and then just for the changed ones.
    for (int row : changed) {
        const QString code = model_->Code(row);
        record.SetEditedValue(code, fields.Find(code).val.toString());
    }
}

void LayGridCNV::DeleteEditors() {
    converters.clear();
    auto drop = [](auto& list) {
        // The entries are guarded pointers: an editor the view has already deleted reads as null,
        // and deleting null does nothing.
        for (auto& p : list)
            delete p.data();
        list.clear();
    };
    drop(dropLists);
    drop(textEditors);
    drop(intEditors);
    drop(floatEditors);
    drop(dateEditors);
    drop(buttons);
}

void LayGridCNV::Clear() {
    // The reset comes before DeleteEditors so that the view has let go of its cell widgets by the
    // time they are deleted.
    model_->ClearRows();
    rows_.clear();
    DeleteEditors();
    view_->ChainEditors();
    fields.ClearValues();
}

void LayGridCNV::Serialize(WindowState& state, const QString& key) {
    state.AddHeader(key, grid->horizontalHeader());
}

QByteArray LayGridCNV::SaveColumns() const {
    return grid->horizontalHeader()->saveState();
}

bool LayGridCNV::RestoreColumns(const QByteArray& state) {
    return RestoreHeaderState(*grid->horizontalHeader(), state);
}

int LayGridCNV::HeightForRows(int rows) const {
    // With 27 pixels for line and strip and a grid of 128, the whole control needs 155.
    return besideGrid_ + GridHeightForRows(grid, rows);
}

int LayGridCNV::RowCount() const {
    return model_->rowCount();
}

QWidget* LayGridCNV::RowEditor(int row) const {
    // Null stands for a row out of range as well as for a row without an editor.
    return row >= 0 && row < rows_.size() ? rows_[row].editor.data() : nullptr;
}

QString LayGridCNV::RowValue(int row) const {
    // The text put into the cell when the record was shown; neither typing in an editor nor
    // StoreRecord updates it.
    return model_->Value(row);
}

int LayGridCNV::FindRow(const QString& code) const {
    // The search runs from the top, so the first of several rows with the same code is found.
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->Code(r) == code)
            return r;
    return -1;
}

} // namespace fsviews
