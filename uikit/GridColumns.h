#pragma once
// What every grid of both programs does with its columns and cells: a column is never narrower
// than its caption (nor than the least width its layout gives), and a cell whose text is cut shows
// the whole text in its tooltip.
#include <QString>

class QAbstractItemView;
class QHeaderView;
class QModelIndex;

namespace uikit {

// The width `section` needs to show its caption whole in the header's font, the style's margins
// included.
int CaptionWidth(const QHeaderView& header, int section);
// Holds `section` at least `least` pixels wide, and at least as wide as its caption: it is widened
// now if narrower, springs back when dragged narrower, and HoldLeastWidths widens it again after
// the header's state was restored.
void SetLeastWidth(QHeaderView& header, int section, int least);
// Widens every shown section below the least width it is held at (after `restoreState`).
void HoldLeastWidths(QHeaderView& header);
// The least width `section` is held at; 0 when none.
int LeastWidth(const QHeaderView& header, int section);

// The cell's whole text when the cell is too narrow to show it (its display draws it cut), else
// empty. A cell covered by an editor has none: the editor shows the value.
QString CutCellText(const QAbstractItemView& view, const QModelIndex& index);
// From now on the view's tooltip over a cell is CutCellText: a cut cell shows its whole text, a
// cell shown whole shows none.
void ShowCutCellTips(QAbstractItemView& view);

} // namespace uikit
