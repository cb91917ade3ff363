/*
 * Picks from a result table the rows that hold a computed margin: one function tests a single row
 * by its margin and comment cells, the other walks the table and collects the name and margin of
 * the rows that pass.
 */
#include "msengine/CombineRows.h"

#include "msengine/EngineBinding.h"

namespace velantra {

bool ResultRowComputed(const ResultTableModel& table, int row) {
    // A blank margin disqualifies the row before its comment is even looked at.
    if (table.Text(row, kResultMarginColumn).trimmed().isEmpty())
        return false;
    const QString comment = table.Text(row, kResultCommentColumn);
    const QString success = QStringLiteral("0 ") + EngineErrorText(0);
    if (!comment.endsWith(success))
        return false;
    // "10 No error" is no code 0: the code starts the comment or follows a blank.
    const qsizetype at = comment.size() - success.size();
    return at == 0 || comment[at - 1] == u' ';
}

QList<QPair<QString, QString>> CombineRowsOf(const ResultTableModel& table) {
    QList<QPair<QString, QString>> rows;
    for (int r = 0; r < table.rowCount(); ++r)
        if (ResultRowComputed(table, r))
            rows.append({table.Text(r, kResultNameColumn), table.Text(r, kResultMarginColumn)});
    return rows;
}

} // namespace velantra
