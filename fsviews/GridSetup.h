#pragma once
// The look and manners every record grid of Korvessa shares: alternately coloured rows, the row
// indicator, the cell display and its fonts, absolute column widths, copying cells.
#include <QFont>
#include <QPointer>
#include <QString>
#include <QTableView>

class QToolBar;
class QWidget;
namespace uikit {
class LayoutPlacer;
}

namespace fsviews {

// Rows: the first and every second one on the info colour, the others on the highlight colour
// blended into the paper colour (220 of 255); the system text colour on both. A cut cell shows its
// whole text in its tooltip.
void SetUpRecordGrid(QTableView* grid);
// Gives a column the header's default width, raised to at least `minWidth` and its caption's width,
// and holds it there (uikit::SetLeastWidth).
void SetColumnMinWidth(QTableView* grid, int column, int minWidth);
// The height of a record grid that shows `rows` whole rows under its column captions, with room for
// a horizontal scroll bar.
int GridHeightForRows(const QTableView* grid, int rows);
// The selected cells as tab-separated lines (row by row), what Ctrl+C puts on the clipboard.
QString SelectedCellsText(const QTableView* grid);

// Places `grid` over the whole host but for a tool strip along its bottom, separated from it by a
// line. With `navigation` the strip holds, at its right end, the buttons that make the first,
// previous, next and last row current; otherwise it holds no tools.
QToolBar* AddGridToolStrip(uikit::LayoutPlacer* placer, QTableView* grid, bool navigation);
// The bold font of the dialogs' buttons: the standard face, 14 layout units high.
QFont LayoutButtonFont();

// What the navigation buttons do: -2 first, -1 previous, +1 next, +2 last.
void MoveGridCursor(QTableView* grid, int move);

// A record grid whose cells hold editors (the field and mask point grids). Tab and Shift+Tab go
// from editor to editor in the order the cells are shown, row by row, as between a dialog's own
// fields: the editor tabbed into has its text selected, so what is typed replaces it, and its cell
// becomes current and comes into view. From the last (first) editor they go on to the control after
// (before) the grid, and from there into its first (last) editor. Clicked, the grid itself has the
// focus, and Tab then goes to the editor of the current row, or the next one after it.
class EditorGrid : public QTableView {
public:
    explicit EditorGrid(QWidget* parent = nullptr);
    ~EditorGrid() override;
    // Puts the cells' editors into the tab order; called after editors were put into cells.
    void ChainEditors();

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The cells' editors in the order shown, with their cells; `shownOnly`: those Tab can stop at now.
    QList<QPair<QModelIndex, QWidget*>> Editors(bool shownOnly) const;
    // The cell whose editor holds `w`; invalid when none does.
    QModelIndex CellOf(const QWidget* w) const;
    // The stop of Tab (next) or Shift+Tab after the last editor or before the grid; null when none.
    QWidget* BeyondGrid(bool next) const;

    QPointer<QWidget> lastFocus_; // the focus widget before the one that has the focus now
    QMetaObject::Connection focusWatch_;
};

} // namespace fsviews
