/*
 * Holds calculation results in memory as a flat Qt table model and turns them into text. The
 * columns are set up by AddResultColumns, after which each row is appended as one list of values
 * in the same order. Views read through data, and CopyResultTable takes the cells out as plain
 * strings; both use Text, so a copy reads like the screen. Each change to the stored lists is
 * bracketed by the model's begin and end calls, which keeps attached views in step.
 */
#include "msengine/ResultTable.h"

#include "base/Format.h"

using namespace base;

namespace velantra {

// A valid parent is a cell, and cells of a flat table have no children.
int ResultTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // The tooltip carries the whole value where the column is narrower than it.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return Text(index.row(), index.column());
    // The edit role gives the stored variant with its own type, so a number is still a number
    // here.
    if (role == Qt::EditRole)
        return Value(index.row(), index.column());
    return {};
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_[section].header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ResultTableModel::AddColumn(const QString& header, int width) {
    const int at = int(columns_.size());
    beginInsertColumns({}, at, at);
    columns_.append({header, width});
    endInsertColumns();
}

void ResultTableModel::AddRow(QList<QVariant> values) {
    const int at = int(rows_.size());
    // First and last are the same because one row is added at the end; Qt requires this call
    // before the list changes.
    beginInsertRows({}, at, at);
    rows_.append(std::move(values));
    endInsertRows();
}

void ResultTableModel::ClearRows() {
    // An already empty table sends no reset to its views.
    if (rows_.isEmpty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

// A row may hold fewer values than there are columns: the error rows of RunP2p have 24 for 25.
// Positions outside the data give an invalid variant, which ResultValueText shows as an empty
// text.
QVariant ResultTableModel::Value(int row, int column) const {
    if (row < 0 || row >= rows_.size() || column < 0)
        return {};
    const QList<QVariant>& r = rows_[row];
    return column < r.size() ? r[column] : QVariant();
}

QString ResultTableModel::Text(int row, int column) const {
    return ResultValueText(Value(row, column));
}

QString ResultValueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
        return FormatDouble(value.toDouble());
    case QMetaType::Int:
        return QString::number(value.toInt());
    default:
        return value.toString();
    }
}

void AddResultColumns(ResultTableModel& table) {
    static const struct {
        const char* header;
        int width;
    } columns[] = {
        {"\u2116", 12},       {"Station name", 44}, {"Tx land", 20},
        {"Tx Antenna H", 20}, {"Tx Azimut", 20},    {"Tx max. power", 20},
        {"Tx radius", 20},    {"Tx freq", 20},      {"Station name", 44},
        {"Rx land", 20},      {"Rx Antenna H", 20}, {"Rx Azimut", 20},
        {"Rx radius", 20},    {"Rx freq", 20},      {" ", 1},
        {"Border", 20},       {"Distance", 20},     {"Azimut", 20},
        {"Max f.s", 20},      {"Permis.f.s", 20},   {"Protect.magrin", 20},
        {"Comment", 70},      {"StationFile", 0},   {"Index in file", 0},
        {"isEquvalentTx", 0},
    };
    // Read as UTF-8 because the first header is not ASCII.
    for (const auto& c : columns)
        table.AddColumn(QString::fromUtf8(c.header), c.width);
}

void CopyResultTable(const ResultTableModel& table, int columns, QStringList& header,
                     QList<QStringList>& rows) {
    header.clear();
    rows.clear();
    // Columns beyond the table get an empty header, and Text gives empty cells for them, so each
    // copied row has exactly `columns` entries. A smaller number drops columns from the right: 22
    // ends with the comment.
    for (int i = 0; i < columns; ++i)
        header.append(i < table.Columns().size() ? table.Columns()[i].header : QString());
    const int n = table.rowCount();
    rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        QStringList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(table.Text(r, i));
        rows.append(row);
    }
}

} // namespace velantra
