#pragma once
// The rows of the field grid: one per field with its code, name and value text ("T_CODE",
// "T_NAME", "T_VALUE"); the captions are empty.
#include <QAbstractTableModel>
#include <QString>
#include <QVector>

namespace fsviews {

class FieldGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { T_CODE = 0, T_NAME = 1, T_VALUE = 2 };
    using QAbstractTableModel::QAbstractTableModel;

    static QString ColumnId(int column);

    // Appends a row and returns its index.
    int AppendRow(const QString& code, const QString& name);
    void SetValue(int row, const QString& value);
    QString Code(int row) const { return row >= 0 && row < rows_.size() ? rows_[row].code : QString(); }
    QString Name(int row) const { return row >= 0 && row < rows_.size() ? rows_[row].name : QString(); }
    QString Value(int row) const { return row >= 0 && row < rows_.size() ? rows_[row].value : QString(); }
    void ClearRows();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString code;
        QString name;
        QString value;
    };
    QVector<Row> rows_;
};

} // namespace fsviews
