/*
 * Copies a result table's first columns into a header and text rows, then passes both to the
 * workbook writer.
 */
#include "msapp/ResultExport.h"

#include "msengine/ResultTable.h"
#include "msstation/StationReports.h"

using namespace msstation;

namespace velantra {

void ExportTableXlsx(const ResultTableModel& table, int columns) {
    QStringList header;
    QList<QStringList> rows;
    CopyResultTable(table, columns, header, rows);
    SaveTableAsXlsx(rows, header);
}

} // namespace velantra
