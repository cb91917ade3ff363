#pragma once
// "Save to Excel" of the result tabs: the table's first columns as texts into a workbook.

namespace velantra {

class ResultTableModel;

// Asks for the file and writes the first `columns` columns of `table` with their names, rows in
// the shown order; a failed write is reported with the path and the reason.
void ExportTableXlsx(const ResultTableModel& table, int columns);

} // namespace velantra
