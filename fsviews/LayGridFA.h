#pragma once
// The six points of an entry's transmitter spectrum mask or receiver selectivity mask
// (7Gf1/7Ga1 ... 7Gf6/7Ga6) as a table of four columns, one row a point. Built editable, every value
// gets a number editor, and StoreRecord writes back the values that differ from the record. The
// "Select Mask ..." button below has no action of its own: the owner gives it one.
#include "fsmodel/FldCVE.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QTableView;
namespace uikit {
class EditDouble;
class WindowState;
} // namespace uikit

namespace fsviews {

class TextTableModel;

class LayGridFA : public QWidget {
    Q_OBJECT
public:
    enum Column { T_A_CODE = 0, T_A_VALUE = 1, T_B_CODE = 2, T_B_VALUE = 3 };

    explicit LayGridFA(bool edit, QWidget* parent = nullptr);
    ~LayGridFA() override;

    // Reads `pairs` from the record and shows them; not modified afterwards.
    void ShowRecord(const HCMFS::HcmData& record);
    // Shows other points (those chosen from the mask database); `pairs` keep the record's values,
    // so the next store writes the shown points that differ from them.
    void ShowPoints(const fsmodel::TwoCveList& points);
    // Edit mode: writes the values whose editor was changed, or that were shown from other points
    // and differ from the record; an untouched value keeps its exact text. Read-only: nothing.
    void StoreRecord(HCMFS::HcmData& record);
    // Rows and editors go; the pair values are blanked.
    void Clear();
    bool IsModified() const { return modified; }
    bool IsEdit() const { return edit; }

    // The column layout under `key`.
    void Serialize(uikit::WindowState& state, const QString& key);

    // The height that shows `rows` points under the column captions, with the tool strip and the
    // button below them.
    int HeightForRows(int rows) const;

    int RowCount() const;
    QString Cell(int row, int column) const;
    // The number editor of a row's frequency (side 0) or attenuation (side 1); null when read-only.
    uikit::EditDouble* PointEditor(int row, int side) const;

    QTableView* grid;
    QPushButton* btn_mask;
    fsmodel::TwoCveList pairs;
    QList<QPointer<uikit::EditDouble>> pointEditors;

private:
    void ShowList(const fsmodel::TwoCveList& list);
    void DeleteEditors();

    bool edit;
    bool modified = false;
    int besideGrid_ = 0; // the panel's pixels above and below the grid: margins, tool strip, button
    TextTableModel* model_;
    // Per value cell (two a row): its code, the text it was given and its editor's value then.
    struct Side {
        QString code;
        QString given;
        QString shown;
        QPointer<uikit::EditDouble> editor;
    };
    QList<Side> sides_;
};

} // namespace fsviews
