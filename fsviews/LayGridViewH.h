#pragma once
// A read-only table of HCM records laid out horizontally: one row per record, a "T_No" column and
// one column per item of its column list. Shows a header as its one row, or every entry of a pack.
#include "fsmodel/FldCVE.h"
#include "fsviews/RecordColumns.h"

#include <QByteArray>
#include <QWidget>

class QTableView;
namespace fsmodel {
class HcmPack;
}
namespace uikit {
class WindowState;
}

namespace fsviews {

class RecordTableModel;

class LayGridViewH : public QWidget {
    Q_OBJECT
public:
    explicit LayGridViewH(const fsmodel::OneCveList& columns, QWidget* parent = nullptr);
    ~LayGridViewH() override;

    void ShowRecord(const HCMFS::HcmData& record);
    void ShowEntries(const fsmodel::HcmPack& pack);
    // The record number of the current row ("T_No" - 1), -1 when there is no current row.
    int GetCursorEntry() const;
    // Rows go, columns stay.
    void ClearRows();
    // Blanks the values the column list took from the records shown.
    void ClearValues();
    int RowCount() const;
    // The height that shows `rows` whole rows under the column captions, with the tool strip below.
    int HeightForRows(int rows) const;

    // The column layout (count, order, widths) in the window-state file under `key`.
    void Serialize(uikit::WindowState& state, const QString& key);
    QByteArray SaveColumns() const;
    bool RestoreColumns(const QByteArray& state);

    const fsmodel::OneCveList& Columns() const;
    RecordTableModel* Model() const { return model_; }

    // The owners bind its context menu (customContextMenuRequested) and double click.
    QTableView* grid;

private:
    RecordTableModel* model_;
    int besideGrid_ = 0; // the panel's pixels below the grid: its tool strip
};

} // namespace fsviews
