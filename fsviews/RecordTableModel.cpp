/*
 * Keeps the cell texts of one record or of a whole pack as table rows for Qt's views. ShowRecord
 * and ShowEntries build the rows in advance inside a model reset, so painting only reads stored
 * text. Column 0 is the row number and is not among the stored cells, so table column c belongs to
 * cell and field column c - 1.
 */
#include "fsviews/RecordTableModel.h"

#include "base/Null.h"
#include "base/Tr.h"
#include "fsmodel/HcmPack.h"
#include "fsviews/RecordColumns.h"

using namespace fsmodel;
using namespace base;

namespace fsviews {

RecordTableModel::RecordTableModel(const OneCveList& columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns) {}

// Column 0 has a fixed id and the others use their field code; a column out of range has an empty
// one.
QString RecordTableModel::ColumnId(int column) const {
    if (column == 0)
        return QStringLiteral("T_No");
    if (column > 0 && column <= columns_.size())
        return columns_[column - 1].code;
    return QString();
}

int RecordTableModel::FindColumn(const QString& id) const {
    for (int c = 0; c < columnCount(); ++c)
        if (ColumnId(c) == id)
            return c;
    return -1;
}

// The record's values pass through the columns and end up in a single row with number 1. Without
// columns there is no row at all.
void RecordTableModel::ShowRecord(const HCMFS::HcmData& record) {
    beginResetModel();
    rows_.clear();
    if (!columns_.isEmpty()) {
        columns_.Load(record);
        Row row{1, {}};
        row.cells.reserve(columns_.size());
        for (const HCMFS::FldCVE& f : columns_)
            row.cells.append(f.val.toString());
        rows_.append(row);
    }
    endResetModel();
}

void RecordTableModel::ShowEntries(const HcmPack& pack) {
    beginResetModel();
    rows_.clear();
    const int count = pack.GetCount();
    rows_.reserve(count);
    // Where each column's field sits in an entry of the standard table; an entry whose table
    // differs is searched by code.
    QVector<qsizetype> pos(columns_.size(), -1);
    // An empty entry serves as the pattern for the positions. A code it lacks keeps -1 and is
    // searched for in each entry.
    const HCMFS::HcmEntry standard;
    for (qsizetype c = 0; c < columns_.size(); ++c)
        for (qsizetype i = 0; i < standard.flds.size(); ++i)
            if (standard.flds.valueAt(i).code() == columns_[c].code) {
                pos[c] = i;
                break;
            }
    // Entries are fetched by number, so the pack has to be numbered from 0 without gaps. Entry 0
    // is shown as number 1.
    for (int a = 0; a < count; ++a) {
        Row row{a + 1, {}};
        if (!columns_.isEmpty()) {
            const HCMFS::HcmEntry& entry = pack.GetEntry(a);
            row.cells.reserve(columns_.size());
            for (qsizetype c = 0; c < columns_.size(); ++c) {
                const qsizetype p = pos[c];
                // The code at the remembered position is compared again before use, which avoids a
                // search per cell: 20000 entries in 58 columns make 1160000 cells.
                if (p >= 0 && p < entry.flds.size() && entry.flds.valueAt(p).code() == columns_[c].code)
                    row.cells.append(entry.flds.valueAt(p).GetText());
                else
                    row.cells.append(RecordCellText(entry, columns_[c].code));
            }
        }
        rows_.append(std::move(row));
    }
    // The columns end up holding the last entry's values, as if the entries had been loaded one
    // after another.
    if (count > 0 && !columns_.isEmpty())
        columns_.Load(pack.GetEntry(count - 1));
    endResetModel();
}

// The columns stay, and with them the headings.
void RecordTableModel::ClearRows() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int RecordTableModel::RowNumber(int row) const {
    return row >= 0 && row < rows_.size() ? rows_[row].number : NullInt;
}

// A column out of range gives an empty text, through the default of value().
QString RecordTableModel::CellText(int row, int column) const {
    if (row < 0 || row >= rows_.size())
        return QString();
    if (column == 0)
        return QString::number(rows_[row].number);
    return rows_[row].cells.value(column - 1);
}

// A valid parent is a cell, and cells have no children in a flat table.
int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size()) + 1;
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // The row number goes out as an integer here, whereas CellText gives it as text.
        if (index.column() == 0)
            return rows_[index.row()].number;
        return rows_[index.row()].cells.value(index.column() - 1);
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return tr_("№");
    if (section > 0 && section <= columns_.size()) {
        const HCMFS::FldCVE& f = columns_[section - 1];
        // The code stands in front of the translated name: code "4A" gives "[4A] " and then the
        // name.
        return u'[' + f.code + QStringLiteral("] ") + tr_(f.name);
    }
    return {};
}

} // namespace fsviews
