#pragma once
// One HCM record shown vertically: a row per field of `fields` with its code, name and value.
// Built editable, every editable field gets the editor of its kind in its value cell (text with
// the field's converter, integer and real with the definition's limits, date, drop list with the
// code list and an add button, button), and StoreRecord writes the edited values back.
#include "fsmodel/FldCVE.h"
#include "fsmodel/HcmConvert.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QPushButton;
class QTableView;
namespace uikit {
class DropDate;
class EditDouble;
class EditInt;
class EditString;
class WindowState;
} // namespace uikit

namespace fsviews {

class EditorGrid;
class FieldGridModel;
class ListFieldEditor;

class LayGridCNV : public QWidget {
    Q_OBJECT
public:
    explicit LayGridCNV(bool edit, QWidget* parent = nullptr);
    ~LayGridCNV() override;

    // Rebuilds the rows from the record: names, definitions and values come from it, the codes,
    // their order and the edit flags from `fields`. Nothing is shown for an empty `fields`.
    void ShowRecord(const HCMFS::HcmData& record);
    // Appends the field's row and, in edit mode, its editor.
    void CreateEdCtrl(const HCMFS::FldCVE& field, HCMFS::HcmEntity kind);
    // Edit mode: writes back every field whose editor value was changed since it was shown or
    // last stored; an untouched field keeps its exact text. Read-only: does nothing.
    void StoreRecord(HCMFS::HcmData& record);
    // Rows and editors go; the field values are blanked.
    void Clear();
    bool IsModified() const { return modified; }
    bool IsEdit() const { return edit; }

    void Serialize(uikit::WindowState& state, const QString& key);
    QByteArray SaveColumns() const;
    bool RestoreColumns(const QByteArray& state);

    // The height that shows `rows` whole rows under the column captions, with the tool strip below.
    int HeightForRows(int rows) const;

    int RowCount() const;
    // The live control of a row's value cell, null when the row shows a plain text.
    QWidget* RowEditor(int row) const;
    // The value cell's text of a row.
    QString RowValue(int row) const;
    int FindRow(const QString& code) const;
    // The editor's current value as the text it would store ("" for a button).
    static QString EditorValue(const QWidget* editor);

    QTableView* grid;
    fsmodel::OneCveList fields;

    std::vector<std::unique_ptr<HCMFS::HcmConvert>> converters;
    QList<QPointer<ListFieldEditor>> dropLists;
    QList<QPointer<uikit::EditString>> textEditors;
    QList<QPointer<uikit::EditInt>> intEditors;
    QList<QPointer<uikit::EditDouble>> floatEditors;
    QList<QPointer<uikit::DropDate>> dateEditors;
    QList<QPointer<QPushButton>> buttons;

private:
    void PutEditor(int row, QWidget* editor);
    void DeleteEditors();

    bool edit;
    bool modified = false;
    EditorGrid* view_; // grid
    FieldGridModel* model_;
    int besideGrid_ = 0; // the panel's pixels below the grid: its tool strip
    // Per row: the editor and its value right after it was given the field (or last stored).
    struct RowState {
        QPointer<QWidget> editor;
        QString shown;
    };
    QList<RowState> rows_;
};

} // namespace fsviews
