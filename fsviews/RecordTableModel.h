#pragma once
// The rows of a record table: a "T_No" column with the 1-based row number, then one column per
// item of a column list, captioned "[code] name", each cell the record's text for that code.
// Texts are copied when shown, so the table never looks back into a pack that may change.
#include "fsmodel/FldCVE.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

namespace fsmodel {
class HcmPack;
}

namespace fsviews {

class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordTableModel(const fsmodel::OneCveList& columns, QObject* parent = nullptr);

    const fsmodel::OneCveList& Columns() const { return columns_; }
    // "T_No" for column 0, else the column's field code.
    QString ColumnId(int column) const;
    int FindColumn(const QString& id) const;

    // One row, "T_No" 1; the column list takes the record's names, definitions and values.
    // Nothing is shown for an empty column list.
    void ShowRecord(const HCMFS::HcmData& record);
    // One row per record number 0 .. count-1; the column list ends with the last entry's values.
    void ShowEntries(const fsmodel::HcmPack& pack);
    // Rows go, the columns stay; the column list keeps its values.
    void ClearRows();
    void ClearValues() { columns_.ClearValues(); }

    // "T_No" of a row; NullInt for a row outside the table.
    int RowNumber(int row) const;
    QString CellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        int number;
        QStringList cells; // one per column-list item
    };
    fsmodel::OneCveList columns_;
    QVector<Row> rows_;
};

} // namespace fsviews
