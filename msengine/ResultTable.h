#pragma once
// The result table of a calculation tab: named columns with relative widths and rows of typed
// values (int, double, text or none). Rows stay in the order the run added them; nothing sorts
// them, since row n belongs to the run's n-th debug file and the export follows the shown order.
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace velantra {

struct ResultColumn {
    QString header;
    int width = 0; // relative; 0 keeps the column's data without showing it
};

class ResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void AddColumn(const QString& header, int width);
    const QList<ResultColumn>& Columns() const { return columns_; }
    // Appends one row; missing trailing values are absent.
    void AddRow(QList<QVariant> values);
    // Removes every row; the columns stay.
    void ClearRows();

    // The value as stored (an invalid QVariant when absent) and its text form: doubles through
    // FormatDouble (a null double gives ""), absent values "".
    QVariant Value(int row, int column) const;
    QString Text(int row, int column) const;

private:
    QList<ResultColumn> columns_;
    QList<QList<QVariant>> rows_;
};

// The text of a stored value, as the tables and the export show it.
QString ResultValueText(const QVariant& value);

// Adds the 25 columns of the calculation results, in their order.
void AddResultColumns(ResultTableModel& table);

// The first `columns` column names and the rows' texts in display order; names of columns the
// table does not have are empty. The table is not changed.
void CopyResultTable(const ResultTableModel& table, int columns, QStringList& header,
                     QList<QStringList>& rows);

} // namespace velantra
