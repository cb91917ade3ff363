/*
 * Keeps a flat table of strings under a column list that is fixed at construction. Both ways of
 * adding rows pad short ones with empty texts, so a row has at least as many cells as there are
 * columns, and the reads and writes rely on this when they check a column against the column list
 * alone. Changes are announced to the attached views through the begin and end calls or
 * dataChanged.
 */
#include "fsviews/TextTableModel.h"

namespace fsviews {

TextTableModel::TextTableModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

QString TextTableModel::ColumnId(int column) const {
    return column >= 0 && column < columns_.size() ? columns_[column].id : QString();
}

int TextTableModel::FindColumn(const QString& id) const {
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].id == id)
            return c;
    return -1;
}

int TextTableModel::AppendRow(const QStringList& cells) {
    const int row = int(rows_.size());
    beginInsertRows({}, row, row);
    QStringList r = cells;
    // With four columns, a row given as two texts gets two empty ones. Longer rows keep their
    // extra texts, which no column reaches.
    while (r.size() < columns_.size())
        r.append(QString());
    rows_.append(r);
    endInsertRows();
    return row;
}

void TextTableModel::SetRows(QList<QStringList> rows) {
    // A reset makes the views drop their selection and current cell, unlike the single insert of
    // AppendRow.
    beginResetModel();
    rows_ = std::move(rows);
    for (QStringList& r : rows_)
        while (r.size() < columns_.size())
            r.append(QString());
    endResetModel();
}

void TextTableModel::ClearRows() {
    SetRows({});
}

QString TextTableModel::Cell(int row, int column) const {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size())
        return QString();
    return rows_[row][column];
}

void TextTableModel::SetCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size())
        return;
    rows_[row][column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    // Only the root has rows; a cell has no children, as the item model rules ask of a table.
    return parent.isValid() ? 0 : int(rows_.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return rows_[index.row()][index.column()];
    if (role == Qt::TextAlignmentRole)
        return int(columns_[index.column()].cell | Qt::AlignVCenter);
    return {};
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers go to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[section].caption;
    if (role == Qt::TextAlignmentRole)
        return int(columns_[section].captionAlign | Qt::AlignVCenter);
    return {};
}

} // namespace fsviews
