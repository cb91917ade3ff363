/*
 * Keeps the grid's rows in a plain vector and tells attached views about each change to it. Rows
 * enter through AppendRow with an empty value, which SetValue fills later by index, and leave
 * together through ClearRows. Views read the texts back through data.
 */
#include "fsviews/FieldGridModel.h"

namespace fsviews {

QString FieldGridModel::ColumnId(int column) {
    switch (column) {
    case T_CODE:
        return QStringLiteral("T_CODE");
    case T_NAME:
        return QStringLiteral("T_NAME");
    case T_VALUE:
        return QStringLiteral("T_VALUE");
    default:
        return QString();
    }
}

int FieldGridModel::AppendRow(const QString& code, const QString& name) {
    const int row = int(rows_.size());
    // The view must hear of the insertion before rows_ grows; with three rows present, the
    // announced range is 3 to 3.
    beginInsertRows({}, row, row);
    rows_.append({code, name, QString()});
    endInsertRows();
    return row;
}

void FieldGridModel::SetValue(int row, const QString& value) {
    // A row outside the table is ignored without a signal.
    if (row < 0 || row >= rows_.size())
        return;
    rows_[row].value = value;
    emit dataChanged(index(row, T_VALUE), index(row, T_VALUE));
}

void FieldGridModel::ClearRows() {
    // A reset makes attached views drop their current cell, their selection and the widgets set
    // into cells.
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int FieldGridModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int FieldGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant FieldGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const Row& r = rows_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case T_CODE:
            return r.code;
        case T_NAME:
            return r.name;
        case T_VALUE:
            return r.value;
        }
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant FieldGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return QString();
    if (role == Qt::TextAlignmentRole)
        return int((section == T_CODE ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    return {};
}

} // namespace fsviews
