#include "StationListTabs.h"

#include "Layout.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>
#include <QStyledItemDelegate>

namespace {
void PrepareCanvas(QWidget &canvas) {
    canvas.setAutoFillBackground(true);
}

// Cells keep their text as built (the coordinates hold tab characters); the view shows each tab
// as two blanks so the coordinate text is not pushed out of its column.
class TabAsBlanksDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override {
        return QStyledItemDelegate::displayText(value, locale).replace(u'\t', QStringLiteral("  "));
    }
};

// A caption wider than its button (a large desktop font) gets a smaller font rather than being cut.
void FitCaptions(std::initializer_list<QPushButton *> buttons, int widthUnits) {
    const int room = LayoutPx(widthUnits) - 8;
    for (QPushButton *b : buttons) {
        QFont f = b->font();
        while (QFontMetrics(f).horizontalAdvance(b->text()) > room && f.pointSizeF() > 6)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        b->setFont(f);
    }
}

void PrepareTable(QTableWidget &table) {
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.verticalHeader()->hide();
    table.setWordWrap(false);
    table.setItemDelegate(new TabAsBlanksDelegate(&table));
}

// Keeps a table's columns at fixed proportions of its width, as the list tables did.
class ProportionalColumns : public QObject {
public:
    ProportionalColumns(QTableWidget *table, const QList<int> &widths)
        : QObject(table), table_(table), widths_(widths) {
        table->viewport()->installEventFilter(this);
        Apply();
    }
    void Apply() {
        int total = 0;
        for (int w : widths_)
            total += w;
        const int avail = table_->viewport()->width();
        if (total <= 0 || avail <= 0)
            return;
        int used = 0;
        for (int i = 0; i < widths_.size() && i < table_->columnCount(); ++i) {
            int w = i + 1 == widths_.size() ? avail - used : avail * widths_[i] / total;
            table_->setColumnWidth(i, w);
            used += w;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize)
            Apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QTableWidget *table_;
    QList<int> widths_;
};
} // namespace

StationsTabDlg::StationsTabDlg(QWidget *parent) : QWidget(parent) {
    PrepareTable(RefTable);
    PrepareCanvas(canvas);
    auto *lay = new LayoutPlacer(this, 897, 424, LayoutPlacer::SizeOnly);
    lay->Add(&RefTable, HSizePos(0, 1), VSizePos(52, 0))
        .Add(&canvas, HSizePos(0, 1), TopPos(0, 52))
        .Add(&BtnOpen, LeftPos(8, 116), TopPos(8, 36))
        .Add(&BtnSave, LeftPos(248, 116), TopPos(8, 36))
        .Add(&BtnNew, LeftPos(368, 116), TopPos(8, 36))
        .Add(&BtnCopy, LeftPos(488, 116), TopPos(8, 36))
        .Add(&BtnAppend, LeftPos(128, 116), TopPos(8, 36))
        .Add(&BtnClear, RightPos(9, 116), TopPos(8, 36))
        .Add(&BtnDelete1, RightPos(129, 116), TopPos(8, 36));
    FitCaptions({&BtnOpen, &BtnSave, &BtnNew, &BtnCopy, &BtnAppend, &BtnClear, &BtnDelete1}, 116);
}

StationsTestDlg::StationsTestDlg(QWidget *parent) : QWidget(parent) {
    PrepareTable(TestTable);
    PrepareCanvas(canvas);
    auto *lay = new LayoutPlacer(this, 919, 424, LayoutPlacer::SizeOnly);
    lay->Add(&TestTable, HSizePos(0, 3), VSizePos(52, 0))
        .Add(&canvas, HSizePos(0, 3), TopPos(0, 52))
        .Add(&BtnNew, LeftPos(368, 116), TopPos(8, 36))
        .Add(&BtnCopy, LeftPos(488, 116), TopPos(8, 36))
        .Add(&BtnDelete1, RightPos(131, 116), TopPos(8, 36))
        .Add(&BtnOpen, LeftPos(8, 116), TopPos(8, 36))
        .Add(&BtnAppend, LeftPos(128, 116), TopPos(8, 36))
        .Add(&BtnSave, LeftPos(248, 116), TopPos(8, 36))
        .Add(&BtnClear, RightPos(11, 116), TopPos(8, 36));
    FitCaptions({&BtnOpen, &BtnSave, &BtnNew, &BtnCopy, &BtnAppend, &BtnClear, &BtnDelete1}, 116);
}

QColor StationRowColor(int row) {
    return row % 2 == 0 ? QColor(255, 255, 191) : QColor(220, 236, 249);
}

void SetupStationTable(QTableWidget &table, const QStringList &headers, const QList<int> &widths) {
    table.setColumnCount(int(headers.size()));
    table.setHorizontalHeaderLabels(headers);
    table.horizontalHeader()->setStretchLastSection(false);
    new ProportionalColumns(&table, widths);
}

void AppendStationRow(QTableWidget &table, const QStringList &cells) {
    const int row = table.rowCount();
    table.insertRow(row);
    const QColor back = StationRowColor(row);
    for (int c = 0; c < cells.size() && c < table.columnCount(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        item->setBackground(back);
        item->setForeground(Qt::black);
        table.setItem(row, c, item);
    }
}
