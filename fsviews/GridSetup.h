#pragma once
// The look and manners every record grid of Korvessa shares: alternately coloured rows, the row
// indicator, the cell display and its fonts, absolute column widths, copying cells.
#include <QString>

class QTableView;

// Rows: the first and every second one on the info colour, the others on the highlight colour
// blended into the paper colour (220 of 255); the system text colour on both.
void SetUpRecordGrid(QTableView* grid);
// Gives a column the header's default width, raised to at least `minWidth`.
void SetColumnMinWidth(QTableView* grid, int column, int minWidth);
// The selected cells as tab-separated lines (row by row), what Ctrl+C puts on the clipboard.
QString SelectedCellsText(const QTableView* grid);
