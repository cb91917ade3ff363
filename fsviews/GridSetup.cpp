#include "fsviews/GridSetup.h"

#include "base/Tr.h"
#include "fsviews/CellDisplays.h"
#include "uikit/GridColumns.h"
#include "uikit/Layout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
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
    auto mix = [alpha](int x, int y) { return x + (y - x) * alpha / 255; };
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
    rows->setMinimumWidth(12);

    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);

    auto* copy = new QAction(tr_("Copy"), grid);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, grid,
                     [grid] { QApplication::clipboard()->setText(SelectedCellsText(grid)); });
    grid->addAction(copy);
    ShowCutCellTips(*grid);
}

void SetColumnMinWidth(QTableView* grid, int column, int minWidth) {
    QHeaderView* header = grid->horizontalHeader();
    header->resizeSection(column, std::max(header->defaultSectionSize(), minWidth));
    SetLeastWidth(*header, column, minWidth);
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

int GridHeightForRows(const QTableView* grid, int rows) {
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
    const int bar = int(barPx / LayoutScale() + 0.5);
    placer->Add(grid, HSizePos(0, 0), VSizePos(0, bar + 2));
    placer->Add(line, HSizePos(0, 0), BottomPos(bar, 2));
    placer->Add(strip, HSizePos(0, 0), BottomPos(0, bar));
    if (navigation) {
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
            a->setObjectName(QString::fromLatin1(b.name));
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
    default:
        to = last;
        break;
    }
    grid->setCurrentIndex(m->index(to, cur.isValid() ? cur.column() : 0));
}

} // namespace fsviews
