/*
 * Gives table views their common look, copying and row navigation, and adds a table that moves the
 * focus through the editors in its cells. The free functions work on a grid passed in and keep no
 * state of their own. EditorGrid needs ChainEditors after its cells are filled; from then on its
 * focus handlers and the window's focus chain share the work of Tab. They find the editors afresh
 * from the model on each call, and remember just the last focus widget between events.
 */
#include "fsviews/GridSetup.h"

#include "base/Tr.h"
#include "fsviews/CellDisplays.h"
#include "uikit/GridColumns.h"
#include "uikit/Layout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <map>

using namespace uikit;
using namespace base;

namespace fsviews {

namespace {

// `b` blended over `a` at `alpha` of 255: 255 gives b, 0 gives a.
QColor Blend(const QColor& a, const QColor& b, int alpha) {
    // Integer arithmetic drops the fraction: from 100 to 200 at 220 the step is 22000 / 255 = 86,
    // giving 186.
    auto mix = [alpha](int x, int y) { return x + (y - x) * alpha / 255; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

} // namespace

void SetUpRecordGrid(QTableView* grid) {
    ItemGrid& display = GetItemGrid();
    const QPalette app = QApplication::palette();
    // Starting from the grid's own palette keeps the colour roles that are not set below.
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Base, app.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::AlternateBase,
                 Blend(app.color(QPalette::Highlight), app.color(QPalette::Base), 220));
    pal.setColor(QPalette::Text, app.color(QPalette::Text));
    grid->setPalette(pal);
    grid->setAlternatingRowColors(true);
    // A view does not take ownership of its delegate, so this object must outlive the grid.
    grid->setItemDelegate(&display);

    QHeaderView* header = grid->horizontalHeader();
    header->setFont(display.HeaderFont());
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(display.HeaderRowHeight());
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);

    QHeaderView* rows = grid->verticalHeader();
    rows->setVisible(true);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(display.DataRowHeight());
    // Lets the data row height go below the minimum section size the style would otherwise impose.
    rows->setMinimumSectionSize(1);
    rows->setMinimumWidth(12);

    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);

    auto* copy = new QAction(tr_("Copy"), grid);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut acts just while the grid itself has the focus, so an editor inside a cell keeps
    // Ctrl+C for its own text.
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, grid,
                     [grid] { QApplication::clipboard()->setText(SelectedCellsText(grid)); });
    grid->addAction(copy);
    ShowCutCellTips(*grid);
}

void SetColumnMinWidth(QTableView* grid, int column, int minWidth) {
    QHeaderView* header = grid->horizontalHeader();
    // With a default width of 100, a minimum of 50 gives 100 and a minimum of 250 gives 250.
    header->resizeSection(column, std::max(header->defaultSectionSize(), minWidth));
    SetLeastWidth(*header, column, minWidth);
}

QString SelectedCellsText(const QTableView* grid) {
    if (!grid->model() || !grid->selectionModel())
        return QString();
    // The selection model returns indexes in no promised order; the nested maps sort them by row,
    // then by column. Cells that are not selected leave no gap: columns 0 and 2 of a row come out
    // as two texts with one tab between them.
    std::map<int, std::map<int, QString>> cells;
    for (const QModelIndex& i : grid->selectionModel()->selectedIndexes())
        cells[i.row()][i.column()] = i.data(Qt::DisplayRole).toString();
    QStringList lines;
    for (const auto& [row, cols] : cells) {
        QStringList line;
        for (const auto& [col, text] : cols)
            line << text;
        lines << line.join(u'\t');
    }
    return lines.join(u'\n');
}

int GridHeightForRows(const QTableView* grid, int rows) {
    // With a header of 20, five rows of 18, a frame of 1 and a scroll bar of 16 pixels this is 20
    // + 90 + 2 + 16 = 128. The rows count at the default height, whatever the grid holds at the
    // moment.
    return grid->horizontalHeader()->height() + rows * grid->verticalHeader()->defaultSectionSize() +
           2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
}

QToolBar* AddGridToolStrip(LayoutPlacer* placer, QTableView* grid, bool navigation) {
    QWidget* host = placer->Host();
    auto* line = new QFrame(host);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* strip = new QToolBar(host);
    strip->setObjectName(QStringLiteral("toolbar"));
    strip->setIconSize(QSize(16, 16));
    const int barPx = strip->sizeHint().height();
    // The placer works in layout units while the size hint is in pixels, so the height is
    // converted and rounded to the nearest unit: 31 pixels at a scale of 1.25 is 24.8, which
    // becomes 25.
    const int bar = int(barPx / LayoutScale() + 0.5);
    // The three bottom distances must agree: with a bar of 25 the strip takes the lowest 25 units,
    // the line the 2 above it, and the grid ends 27 above the bottom.
    placer->Add(grid, HSizePos(0, 0), VSizePos(0, bar + 2));
    placer->Add(line, HSizePos(0, 0), BottomPos(bar, 2));
    placer->Add(strip, HSizePos(0, 0), BottomPos(0, bar));
    if (navigation) {
        // The empty expanding widget takes up the free width and so pushes the buttons to the
        // right end.
        auto* spacer = new QWidget(strip);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        strip->addWidget(spacer);
        const struct {
            const char* name;
            QStyle::StandardPixmap icon;
            int move;
        } buttons[] = {{"First", QStyle::SP_MediaSkipBackward, -2},
                       {"Previous", QStyle::SP_MediaSeekBackward, -1},
                       {"Next", QStyle::SP_MediaSeekForward, 1},
                       {"Last", QStyle::SP_MediaSkipForward, 2}};
        for (const auto& b : buttons) {
            QAction* a = strip->addAction(grid->style()->standardIcon(b.icon), tr_(b.name));
            // The object name stays untranslated, so looking a button up does not depend on the
            // language.
            a->setObjectName(QString::fromLatin1(b.name));
            // The lambda needs its own copy, because the table of buttons is gone once this
            // function returns.
            const int move = b.move;
            QObject::connect(a, &QAction::triggered, grid, [grid, move] { MoveGridCursor(grid, move); });
        }
    }
    return strip;
}

QFont LayoutButtonFont() {
    QFont f = QApplication::font();
    f.setPixelSize(LayoutPx(14));
    f.setBold(true);
    return f;
}

void MoveGridCursor(QTableView* grid, int move) {
    const QAbstractItemModel* m = grid->model();
    if (!m || m->rowCount() == 0)
        return;
    const int last = m->rowCount() - 1;
    const QModelIndex cur = grid->currentIndex();
    // No current row counts as -1, so both previous (max(0, -2)) and next (min(last, 0)) lead to
    // the first row.
    const int row = cur.isValid() ? cur.row() : -1;
    int to = 0;
    switch (move) {
    case -2:
        to = 0;
        break;
    case -1:
        to = std::max(0, row - 1);
        break;
    case 1:
        to = std::min(last, row + 1);
        break;
    // Any value other than -2, -1 and 1 ends here, not just 2.
    default:
        to = last;
        break;
    }
    // The column is kept, so moving through the rows does not scroll sideways to another column.
    grid->setCurrentIndex(m->index(to, cur.isValid() ? cur.column() : 0));
}

namespace {

// Whether Tab may stop at `w`, as Qt's own focus chain decides it.
bool TabStop(const QWidget* w, const QWidget* window) {
    // A control may hand its focus to an inner widget, as ListFieldEditor does to its drop list.
    // The focus policy is therefore read at the end of the proxy chain, while visibility and
    // window are checked on the control itself.
    const QWidget* target = w;
    while (target->focusProxy())
        target = target->focusProxy();
    return (target->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && target->isEnabled() &&
           w->isVisibleTo(window) && w->window() == window;
}

} // namespace

EditorGrid::EditorGrid(QWidget* parent) : QTableView(parent) {
    // The grid's cursor never takes Tab from the editors.
    setTabKeyNavigation(false);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Qt makes an editor's cell current when the editor takes the focus, but not when the focus
        // goes to a widget inside it (a drop list's list).
        const QModelIndex cell = CellOf(now);
        if (cell.isValid() && cell != currentIndex())
            setCurrentIndex(cell);
        // Stored last on purpose: Qt sends focusInEvent before it emits focusChanged, so while
        // focusInEvent runs this still names the widget the focus came from.
        lastFocus_ = now;
    });
}

EditorGrid::~EditorGrid() {
    // The focus moves while the widgets inside the grid go, after this part of it is gone.
    disconnect(focusWatch_);
}

QList<QPair<QModelIndex, QWidget*>> EditorGrid::Editors(bool shownOnly) const {
    QList<QPair<QModelIndex, QWidget*>> out;
    const QAbstractItemModel* m = model();
    if (!m)
        return out;
    for (int row = 0; row < m->rowCount(); ++row)
        for (int column = 0; column < m->columnCount(); ++column) {
            const QModelIndex cell = m->index(row, column);
            QWidget* editor = indexWidget(cell);
            // Cells in hidden rows or columns are left out in both modes; `shownOnly` also drops
            // editors that are disabled, invisible or not open to Tab.
            if (editor && !isRowHidden(row) && !isColumnHidden(column) &&
                (!shownOnly || TabStop(editor, window())))
                out.append({cell, editor});
        }
    return out;
}

QModelIndex EditorGrid::CellOf(const QWidget* w) const {
    // This runs on every focus change in the application, so widgets outside the grid are ruled
    // out before the cells are searched.
    if (!w || !viewport()->isAncestorOf(w))
        return {};
    for (const auto& [cell, editor] : Editors(false))
        if (editor == w || editor->isAncestorOf(w))
            return cell;
    return {};
}

void EditorGrid::ChainEditors() {
    // Editors are put into cells after the window is built, so they come last in its focus chain
    // until they follow the grid there.
    QWidget* previous = this;
    // Each editor is placed right behind the one before it, giving grid, first editor, second
    // editor and so on. Editors Tab cannot stop at now are chained too, so they have their place
    // once they are enabled.
    for (const auto& [cell, editor] : Editors(false)) {
        QWidget::setTabOrder(previous, editor);
        previous = editor;
    }
}

QWidget* EditorGrid::BeyondGrid(bool next) const {
    const QList<QPair<QModelIndex, QWidget*>> editors = Editors(false);
    // Forward, the search starts at the last editor, which relies on ChainEditors having put the
    // editors in order behind the grid; backward, it starts at the grid.
    const QWidget* from = next && !editors.isEmpty() ? editors.last().second : this;
    // The focus chain is a ring, so coming back to the start means that no other stop exists.
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain())
        if (w != this && !isAncestorOf(w) && TabStop(w, window()))
            return w;
    return nullptr;
}

void EditorGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
        return;
    const QList<QPair<QModelIndex, QWidget*>> editors = Editors(true);
    if (editors.isEmpty())
        return;
    // The grid stands just before its editors in the focus chain: Tab into it enters the first
    // editor, Shift+Tab from the first editor goes on to what lies before the grid.
    const bool fromEditor = lastFocus_ && isAncestorOf(lastFocus_);
    QWidget* to = editors.first().second;
    // Shift+Tab from an editor lands on the grid because the grid precedes the first one in the
    // chain; it must go on from there, or the focus would bounce back inside. With nothing outside
    // to go to, it wraps round to the last editor. Shift+Tab from elsewhere also enters at the
    // last editor.
    if (reason == Qt::BacktabFocusReason) {
        QWidget* before = fromEditor ? BeyondGrid(false) : nullptr;
        to = before ? before : editors.last().second;
    }
    // The reason is passed on because a line edit selects its whole text when it gets the focus by
    // Tab.
    to->setFocus(reason);
}

bool EditorGrid::focusNextPrevChild(bool next) {
    // An editor's Tab comes here too: the window's focus chain takes it on.
    if (!hasFocus())
        return QTableView::focusNextPrevChild(next);
    const QList<QPair<QModelIndex, QWidget*>> editors = Editors(true);
    if (editors.isEmpty())
        return QTableView::focusNextPrevChild(next);
    // The grid itself was clicked: Tab goes to the current row's editor or the next one after it.
    const QModelIndex current = currentIndex();
    // Without a current cell the position is (-1, -1), before every cell: Tab finds the first
    // editor, and Shift+Tab finds none and leaves the grid.
    const int row = current.isValid() ? current.row() : -1;
    const int column = current.isValid() ? current.column() : -1;
    auto atOrAfter = [row, column](const QModelIndex& cell) {
        return cell.row() > row || (cell.row() == row && cell.column() >= column);
    };
    QWidget* to = nullptr;
    for (const auto& [cell, editor] : editors) {
        // Forward stops at the first match, backward runs on so that the last editor before the
        // current cell wins. With editors in column 2 and cell (2, 0) current, Tab goes to row 2
        // and Shift+Tab to row 1.
        if (next && atOrAfter(cell)) {
            to = editor;
            break;
        }
        if (!next && !atOrAfter(cell))
            to = editor;
    }
    if (!to)
        to = BeyondGrid(next);
    // False tells Qt that the focus did not move.
    if (!to)
        return false;
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace fsviews
