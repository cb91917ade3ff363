/*
 * Holds the cells of one sheet and answers questions about them by row and column. Finish puts the
 * rows read into a strict form: rows ascending by index, cells ascending by column, no duplicates,
 * no empty cells and no rows without cells. The binary searches in FindRow and Cell, and the walk
 * along a used row, rely on that form. Text, format and width queries build on these lookups and
 * change nothing.
 */
#include "base/xlsx/Sheet.h"
#include "base/xlsx/NumberFormat.h"
#include "base/xlsx/Scan.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace base {

XlsxSheet::XlsxSheet() = default;
XlsxSheet::~XlsxSheet() = default;
XlsxSheet::XlsxSheet(XlsxSheet&&) noexcept = default;
XlsxSheet& XlsxSheet::operator=(XlsxSheet&&) noexcept = default;

// Takes over the rows in the order read and replaces the previous contents. The sorts are skipped
// when the order is already right, and they are stable because, among equal indices, the later
// entry has to stay later for the last value to win.
void XlsxSheet::Finish(std::vector<Row>&& rows, std::vector<ColumnInfo>&& cols,
                       std::shared_ptr<const XlsxStyles> styles) {
    auto byIndex = [](const Row& a, const Row& b) { return a.index < b.index; };
    if (!std::is_sorted(rows.begin(), rows.end(), byIndex))
        std::stable_sort(rows.begin(), rows.end(), byIndex);
    // Repeated rows are merged; a repeated cell keeps its last value, as a spreadsheet does.
    std::vector<Row> merged;
    merged.reserve(rows.size());
    for (Row& r : rows) {
        if (!merged.empty() && merged.back().index == r.index) {
            auto& cells = merged.back().cells;
            // The joined cells may now be out of column order, which the check per row below puts
            // right.
            cells.insert(cells.end(), std::make_move_iterator(r.cells.begin()),
                         std::make_move_iterator(r.cells.end()));
        } else {
            merged.push_back(std::move(r));
        }
    }
    int minRow = INT_MAX, maxRow = -1, minCol = INT_MAX, maxCol = -1;
    std::vector<Row> kept;
    kept.reserve(merged.size());
    for (Row& r : merged) {
        auto byCol = [](const XlsxCell& a, const XlsxCell& b) { return a.col < b.col; };
        if (!std::is_sorted(r.cells.begin(), r.cells.end(), byCol))
            std::stable_sort(r.cells.begin(), r.cells.end(), byCol);
        std::vector<XlsxCell> cells;
        cells.reserve(r.cells.size());
        for (XlsxCell& c : r.cells) {
            // Cells B=1, C=2, B=3 are sorted to B=1, B=3, C=2 and end as B=3, C=2.
            if (!cells.empty() && cells.back().col == c.col)
                cells.back() = std::move(c);
            else
                cells.push_back(std::move(c));
        }
        // Done only after duplicates are resolved: a later empty cell thus clears an earlier
        // value, which would come back if the empty ones were removed first. The style of an empty
        // cell is lost with it.
        std::erase_if(cells, [](const XlsxCell& c) { return c.type == XlsxCell::Empty; });
        // Rows left without cells are dropped, so front() and back() below are valid and
        // UsedRowEmpty needs only a lookup.
        if (cells.empty())
            continue;
        r.cells = std::move(cells);
        minRow = std::min(minRow, r.index);
        maxRow = std::max(maxRow, r.index);
        minCol = std::min(minCol, r.cells.front().col);
        maxCol = std::max(maxCol, r.cells.back().col);
        kept.push_back(std::move(r));
    }
    rows_ = std::move(kept);
    cols_ = std::move(cols);
    styles_ = std::move(styles);
    // No row was kept, and the INT_MAX starting values must not reach the members. Otherwise the
    // used area is the smallest rectangle around all cells: rows 2 to 6 give a count of 5.
    if (maxRow < 0) {
        firstRow_ = firstCol_ = rowCount_ = colCount_ = 0;
    } else {
        firstRow_ = minRow;
        firstCol_ = minCol;
        rowCount_ = maxRow - minRow + 1;
        colCount_ = maxCol - minCol + 1;
    }
}

// `row` is the sheet's own index from 0, not one relative to the used area. The pointer leads into
// `rows_` and is void after the next Finish.
const XlsxSheet::Row* XlsxSheet::FindRow(int row) const {
    auto it =
        std::lower_bound(rows_.begin(), rows_.end(), row, [](const Row& r, int i) { return r.index < i; });
    return it != rows_.end() && it->index == row ? &*it : nullptr;
}

const XlsxCell* XlsxSheet::Cell(int row, int col) const {
    const Row* r = FindRow(row);
    if (!r)
        return nullptr;
    auto it = std::lower_bound(r->cells.begin(), r->cells.end(), col,
                               [](const XlsxCell& c, int i) { return c.col < i; });
    return it != r->cells.end() && it->col == col ? &*it : nullptr;
}

namespace {

// A missing cell gives an empty text. `display` matters for numbers alone: true applies the cell's
// format, or General without styles, and false gives the plain number.
QString CellText(const XlsxCell* c, const XlsxStyles* styles, bool display) {
    if (!c)
        return QString();
    switch (c->type) {
    case XlsxCell::Text:
    case XlsxCell::Error:
        return c->text;
    case XlsxCell::Bool:
        return c->number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case XlsxCell::Number:
        if (!display)
            return ShortestNumberText(c->number);
        return FormatXlsxNumber(c->number, styles ? styles->Code(c->style) : QStringLiteral("General"));
    case XlsxCell::Empty:
        break;
    }
    return QString();
}

} // namespace

QString XlsxSheet::DisplayText(int row, int col) const {
    return CellText(Cell(row, col), styles_.get(), true);
}
QString XlsxSheet::ValueText(int row, int col) const {
    return CellText(Cell(row, col), styles_.get(), false);
}

// An absent cell, including one dropped as empty by Finish, reports General.
QString XlsxSheet::NumberFormatCode(int row, int col) const {
    const XlsxCell* c = Cell(row, col);
    return c && styles_ ? styles_->Code(c->style) : QStringLiteral("General");
}

bool XlsxSheet::IsBold(int row, int col) const {
    const XlsxCell* c = Cell(row, col);
    return c && styles_ && styles_->Bold(c->style);
}

// Searched from the back, so the last matching entry with a width wins; a negative width counts as
// not given and leaves the choice to earlier entries. Returns -1 when no entry fits.
double XlsxSheet::ColumnWidth(int col) const {
    for (auto it = cols_.rbegin(); it != cols_.rend(); ++it) {
        if (col >= it->first && col <= it->last && it->width >= 0) {
            // Files store the width with the cell padding of the default font (5 of 7 pixels).
            const double w = it->width;
            // Below 12 pixels the width is a fraction of a 12-pixel first character, rounded to
            // 1/256: 1 gives 149/256, about 0.58. From there on, 9.140625 gives 59 pixels after
            // the padding, so 59/7, about 8.43. Both formulas give 1 at the border.
            if (w < 1 + 5.0 / 7)
                return std::round(w * 7 * 256 / 12) / 256;
            return std::round(w * 7 - 5) / 7;
        }
    }
    return -1;
}

// `r` counts from the first used row. The list always has `colCount_` entries, with empty texts
// for gaps, so positions match columns across rows.
QStringList XlsxSheet::UsedRowTexts(int r) const {
    QStringList out;
    out.reserve(colCount_);
    const Row* row = FindRow(firstRow_ + r);
    if (!row) {
        for (int i = 0; i < colCount_; ++i)
            out << QString();
        return out;
    }
    auto it = row->cells.begin();
    for (int i = 0; i < colCount_; ++i) {
        const int col = firstCol_ + i;
        // Cells and columns both ascend, so one pass over the row is enough and `it` never goes
        // back.
        while (it != row->cells.end() && it->col < col)
            ++it;
        out << (it != row->cells.end() && it->col == col ? CellText(&*it, styles_.get(), true) : QString());
    }
    return out;
}

// Rows without cells are not stored, so not finding the row is the whole test; an `r` outside the
// used area counts as empty too.
bool XlsxSheet::UsedRowEmpty(int r) const {
    return FindRow(firstRow_ + r) == nullptr;
}

// A shared text is returned as it stands; only the cell's own bytes are converted and have their
// escapes decoded, on each call.
QString XlsxRowCell::Text() const {
    if (shared)
        return *shared;
    return xlsx::StoredText(utf8, escaped);
}

} // namespace base
