#include "fsviews/GridSetup.h"

#include "fsviews/CellDisplays.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <map>

namespace {

QColor Blend(const QColor& a, const QColor& b, int alpha) {
    auto mix = [alpha](int x, int y) { return (x * alpha + y * (255 - alpha)) / 255; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

} // namespace

void SetUpRecordGrid(QTableView* grid) {
    ItemGrid& display = GetItemGrid();
    const QPalette app = QApplication::palette();
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Base, app.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::AlternateBase,
                 Blend(app.color(QPalette::Highlight), app.color(QPalette::Base), 220));
    pal.setColor(QPalette::Text, app.color(QPalette::Text));
    grid->setPalette(pal);
    grid->setAlternatingRowColors(true);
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
    rows->setMinimumSectionSize(1);

    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);

    auto* copy = new QAction(grid);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, grid,
                     [grid] { QApplication::clipboard()->setText(SelectedCellsText(grid)); });
    grid->addAction(copy);
}

void SetColumnMinWidth(QTableView* grid, int column, int minWidth) {
    QHeaderView* header = grid->horizontalHeader();
    header->resizeSection(column, std::max(header->defaultSectionSize(), minWidth));
}

QString SelectedCellsText(const QTableView* grid) {
    if (!grid->model() || !grid->selectionModel())
        return QString();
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
