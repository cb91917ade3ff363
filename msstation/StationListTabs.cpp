#include "msstation/StationListTabs.h"

#include "uikit/GridColumns.h"
#include "uikit/Layout.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace uikit;

namespace msstation {

namespace {
// Cells keep their text as built (the coordinates hold tab characters); the view shows each tab
// as two blanks so the coordinate text is not pushed out of its column.
class TabAsBlanksDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return QStyledItemDelegate::displayText(value, locale).replace(u'\t', QStringLiteral("  "));
    }
};

// A caption wider than its button (a large desktop font, a narrowed strip) gets a smaller font
// rather than being cut.
void FitCaption(QPushButton& b) {
    const int room = b.width() - 8;
    QFont f = QApplication::font(&b);
    while (QFontMetrics(f).horizontalAdvance(b.text()) > room && f.pointSizeF() > 6)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    b.setFont(f);
}

struct StripButton {
    QPushButton* button;
    HPlace place;
};

// The buttons stand side by side on a page at least `spanUnits` wide. The main window may be
// narrower than that, so on a narrower page the whole strip is narrowed in proportion instead of
// letting the right-hand buttons slide over the left-hand ones.
void PlaceStrip(QWidget& page, const QList<StripButton>& strip, int spanUnits) {
    const int need = LayoutPxX(spanUnits);
    const int pageWidth = page.width();
    const double f = pageWidth >= need || need <= 0 ? 1.0 : double(pageWidth) / need;
    for (const StripButton& s : strip) {
        QRect r = s.button->geometry();
        if (f < 1.0) {
            const int w = int(std::lround(LayoutPxX(s.place.b) * f));
            const int x =
                s.place.kind == HPlace::Right
                    ? pageWidth - int(std::lround((LayoutPxX(s.place.a) + LayoutPxX(s.place.b)) * f))
                    : int(std::lround(LayoutPxX(s.place.a) * f));
            r = QRect(x, r.y(), w, r.height());
            s.button->setGeometry(r);
        }
        FitCaption(*s.button);
    }
}

void PrepareTable(QTableView& table) {
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.verticalHeader()->hide();
    table.setWordWrap(false);
    table.setItemDelegate(new TabAsBlanksDelegate(&table));
}

// Keeps a table's columns at fixed proportions of its width, as the list tables did. A column is
// never made narrower than its header caption and the cells in view need, so a narrow window
// scrolls the table sideways instead of cutting captions and coordinates short.
class ProportionalColumns : public QObject {
public:
    ProportionalColumns(QTableView* table, const QList<int>& widths)
        : QObject(table), table_(table), widths_(widths) {
        table->viewport()->installEventFilter(this);
        // The least widths come from the rows around those in view: the view would otherwise
        // measure a thousand rows of every column each time the list changes.
        table->horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
        QAbstractItemModel* model = table->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, &ProportionalColumns::ApplySoon);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ProportionalColumns::ApplySoon);
        connect(model, &QAbstractItemModel::modelReset, this, &ProportionalColumns::ApplySoon);
        connect(model, &QAbstractItemModel::dataChanged, this, &ProportionalColumns::ApplySoon);
        Apply();
    }
    void Apply() {
        pending_ = false;
        const int n = std::min(int(widths_.size()), table_->model()->columnCount());
        const int avail = table_->viewport()->width();
        if (n <= 0 || avail <= 0)
            return;
        const QAbstractItemView* view = table_;
        QList<int> least(n);
        for (int i = 0; i < n; ++i)
            least[i] = std::max(CaptionWidth(*table_->horizontalHeader(), i), view->sizeHintForColumn(i));
        // Columns whose share is below their least width take that width; the others share what
        // is left in their proportions.
        QList<bool> atLeast(n, false);
        int room = avail;
        long long freeTotal = 0;
        for (int pass = 0; pass < n; ++pass) {
            room = avail;
            freeTotal = 0;
            for (int i = 0; i < n; ++i) {
                if (atLeast[i])
                    room -= least[i];
                else
                    freeTotal += std::max(widths_[i], 0);
            }
            bool changed = false;
            for (int i = 0; i < n; ++i) {
                if (atLeast[i])
                    continue;
                const long long share =
                    freeTotal > 0 ? std::max(room, 0) * (long long)widths_[i] / freeTotal : 0;
                if (share < least[i]) {
                    atLeast[i] = true;
                    changed = true;
                }
            }
            if (!changed)
                break;
        }
        int lastFree = -1;
        for (int i = 0; i < n; ++i)
            if (!atLeast[i])
                lastFree = i;
        int used = 0;
        for (int i = 0; i < n; ++i) {
            int w = least[i];
            if (!atLeast[i]) {
                // The last free column takes the rounding rest, so the columns fill the view.
                w = i == lastFree || freeTotal <= 0 ? room - used
                                                    : int(room * (long long)widths_[i] / freeTotal);
                used += w;
            }
            table_->setColumnWidth(i, std::max(w, least[i]));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            Apply();
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kMeasuredRows = 64;
    // Rows come one at a time while a list is filled; the widths follow once it is done.
    void ApplySoon() {
        if (pending_)
            return;
        pending_ = true;
        QTimer::singleShot(0, this, &ProportionalColumns::Apply);
    }

    QTableView* table_;
    QList<int> widths_;
    bool pending_ = false;
};
} // namespace

namespace {
// Five buttons from the left end at 604 units; the two right-hand ones take 245 (Reference) or
// 247 (Test) units from the right edge; with a 4-unit gap between the groups.
constexpr int kLeftGroupEnd = 604;
constexpr int kStripGap = 4;

QList<StripButton> RefStrip(StationsTabDlg& t) {
    return {{&t.BtnOpen, LeftPos(8, 116)},      {&t.BtnSave, LeftPos(248, 116)},
            {&t.BtnNew, LeftPos(368, 116)},     {&t.BtnCopy, LeftPos(488, 116)},
            {&t.BtnAppend, LeftPos(128, 116)},  {&t.BtnClear, RightPos(9, 116)},
            {&t.BtnDelete1, RightPos(129, 116)}};
}

QList<StripButton> TestStrip(StationsTestDlg& t) {
    return {{&t.BtnNew, LeftPos(368, 116)},      {&t.BtnCopy, LeftPos(488, 116)},
            {&t.BtnDelete1, RightPos(131, 116)}, {&t.BtnOpen, LeftPos(8, 116)},
            {&t.BtnAppend, LeftPos(128, 116)},   {&t.BtnSave, LeftPos(248, 116)},
            {&t.BtnClear, RightPos(11, 116)}};
}

constexpr int kRefSpan = kLeftGroupEnd + kStripGap + 129 + 116;
constexpr int kTestSpan = kLeftGroupEnd + kStripGap + 131 + 116;

// Both tabs: the button strip on its canvas above the table, both `rightGap` units short of the
// page's right edge.
void LayOutTab(QWidget& page, QTableView& table, QWidget& canvas, int width, int rightGap,
               const QList<StripButton>& strip, int span) {
    PrepareTable(table);
    canvas.setAutoFillBackground(true);
    auto* lay = new LayoutPlacer(&page, width, 424, LayoutPlacer::SizeOnly);
    lay->Add(&table, HSizePos(0, rightGap), VSizePos(52, 0))
        .Add(&canvas, HSizePos(0, rightGap), TopPos(0, 52));
    for (const StripButton& s : strip)
        lay->Add(s.button, s.place, TopPos(8, 36));
    PlaceStrip(page, strip, span);
}
} // namespace

StationsTabDlg::StationsTabDlg(QWidget* parent) : QWidget(parent) {
    LayOutTab(*this, RefTable, canvas, 897, 1, RefStrip(*this), kRefSpan);
}

void StationsTabDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceStrip(*this, RefStrip(*this), kRefSpan);
}

StationsTestDlg::StationsTestDlg(QWidget* parent) : QWidget(parent) {
    LayOutTab(*this, TestTable, canvas, 919, 3, TestStrip(*this), kTestSpan);
}

void StationsTestDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceStrip(*this, TestStrip(*this), kTestSpan);
}

QColor StationRowColor(int row) {
    return row % 2 == 0 ? QColor(255, 255, 191) : QColor(220, 236, 249);
}

QVariant StationRowStyle(int row, int role) {
    switch (role) {
    case Qt::BackgroundRole:
        return StationRowColor(row);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

void SetupStationTable(QTableWidget& table, const QStringList& headers, const QList<int>& widths) {
    table.setColumnCount(int(headers.size()));
    table.setHorizontalHeaderLabels(headers);
    table.horizontalHeader()->setStretchLastSection(false);
    new ProportionalColumns(&table, widths);
}

void AppendStationRow(QTableWidget& table, const QStringList& cells) {
    const int row = table.rowCount();
    table.insertRow(row);
    const QColor back = StationRowColor(row);
    for (int c = 0; c < cells.size() && c < table.columnCount(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setBackground(back);
        item->setForeground(Qt::black);
        table.setItem(row, c, item);
    }
}

StationListModel::StationListModel(const QList<StationItem>* items, QObject* parent)
    : QAbstractTableModel(parent), items_(items) {}

int StationListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

int StationListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(StationListHeaders().size());
}

QVariant StationListModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= count_ || first_ + row >= items_->size())
        return {};
    if (role != Qt::DisplayRole)
        return StationRowStyle(row, role);
    if (index.column() < 0 || index.column() >= kStationListColumns)
        return {};
    return StationListCell((*items_)[first_ + row], row + 1, index.column());
}

QVariant StationListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < StationListHeaders().size())
        return StationListHeaders()[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

void StationListModel::Reset(int first, int count) {
    beginResetModel();
    first_ = first;
    count_ = count;
    endResetModel();
}

void StationListModel::ReplaceRows(int row, int oldCount, int newCount) {
    const int common = std::min(oldCount, newCount);
    if (oldCount > newCount) {
        beginRemoveRows({}, row + common, row + oldCount - 1);
        count_ -= oldCount - newCount;
        endRemoveRows();
    } else if (newCount > oldCount) {
        beginInsertRows({}, row + common, row + newCount - 1);
        count_ += newCount - oldCount;
        endInsertRows();
    }
    // The kept rows show the file's new records; the rows after a change of length move up or
    // down, so their numbers and colours change with them.
    const int lastChanged = oldCount == newCount ? row + common - 1 : count_ - 1;
    if (lastChanged >= row && count_ > 0)
        emit dataChanged(index(row, 0), index(lastChanged, columnCount() - 1));
}

void StationListModel::RemoveRow(int row) {
    if (row < 0 || row >= count_)
        return;
    beginRemoveRows({}, row, row);
    --count_;
    endRemoveRows();
    if (row < count_)
        emit dataChanged(index(row, 0), index(count_ - 1, columnCount() - 1));
}

void SetupStationView(QTableView& view, QAbstractItemModel* model, const QList<int>& widths) {
    view.setModel(model);
    view.horizontalHeader()->setStretchLastSection(false);
    new ProportionalColumns(&view, widths);
    ShowCutCellTips(view);
}

} // namespace msstation
