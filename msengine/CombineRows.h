#pragma once
// What the Combine step reads of a result table: the transmitter's name and the protection margin
// of every row whose engine call gave a result.
#include "msengine/ResultTable.h"

#include <QList>
#include <QPair>
#include <QString>

namespace velantra {

// Columns of the result table that the Combine step reads.
constexpr int kResultNameColumn = 1;
constexpr int kResultMarginColumn = 20;
constexpr int kResultCommentColumn = 21;

// Whether row `row` holds a computed result: its comment ends in the engine's code 0 and its text
// ("0 No error", after any prefix such as "Annex1 used. "), and its margin cell has a value. Rows
// of failed calls ("ERROR IN DLL", a non-zero code) carry margins the engine never computed.
bool ResultRowComputed(const ResultTableModel& table, int row);

// (name, margin) texts of the computed rows, in table order, as the table shows them.
QList<QPair<QString, QString>> CombineRowsOf(const ResultTableModel& table);

} // namespace velantra
