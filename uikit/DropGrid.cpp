/*
 * Shows a combo box whose popup is a table and whose value may be absent. One item model feeds
 * both the closed box, which displays column 0, and the tree view used as popup. Columns must be
 * added before rows, because AddRow fits its values to the columns present. The current index is
 * the only record of the value: -1 means none, and Key, SetKey and Refusal all work from it.
 */
#include "uikit/DropGrid.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

namespace uikit {

DropGrid::DropGrid(QWidget* parent)
    : QComboBox(parent), model_(new QStandardItemModel(this)), view_(new QTreeView(this)),
      clear_(new QToolButton(this)) {
    setEditable(false);
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(false);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setAllColumnsShowFocus(true);
    view_->header()->setStretchLastSection(true);
    setModel(model_);
    setView(view_);
    setModelColumn(0);
    setCurrentIndex(-1);
    clear_->setText(QStringLiteral("\u00D7"));
    clear_->setCursor(Qt::ArrowCursor);
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->hide();
    connect(clear_, &QToolButton::clicked, this, &DropGrid::ClearValue);
}

void DropGrid::AddColumn(const QString& caption) {
    const int c = model_->columnCount();
    model_->setColumnCount(c + 1);
    model_->setHeaderData(c, Qt::Horizontal, caption);
}

int DropGrid::ColumnCount() const {
    return model_->columnCount();
}

QString DropGrid::ColumnCaption(int column) const {
    return model_->headerData(column, Qt::Horizontal).toString();
}

void DropGrid::AddRow(const QStringList& values) {
    // With no columns yet, one blank column is made to hold the key; further values are dropped.
    if (model_->columnCount() == 0)
        AddColumn(QString());
    QList<QStandardItem*> row;
    for (int c = 0; c < model_->columnCount(); ++c) {
        // A short row is filled up with empty cells: {"12"} in a two-column grid gives "12" and
        // "".
        auto* item = new QStandardItem(c < values.size() ? values[c] : QString());
        item->setEditable(false);
        if (c == 0)
            item->setData(c < values.size() ? values[c] : QString(), Qt::UserRole);
        row.append(item);
    }
    // QComboBox chooses the first row added to an empty list; a drop grid stays without a value.
    const int current = currentIndex();
    // Listeners must not see the first row chosen and dropped again. The earlier blocking state is
    // restored afterwards, so a caller's own block survives.
    const bool blocked = blockSignals(true);
    model_->appendRow(row);
    if (current < 0)
        setCurrentIndex(-1);
    blockSignals(blocked);
}

QString DropGrid::Cell(int row, int column) const {
    return model_->index(row, column).data().toString();
}

void DropGrid::ClearRows() {
    setCurrentIndex(-1);
    model_->removeRows(0, model_->rowCount());
}

void DropGrid::Reset() {
    ClearRows();
    model_->setColumnCount(0);
}

void DropGrid::SetClearButton(bool on) {
    clear_->setVisible(on);
    // Reserve the button's room.
    setStyleSheet(on ? QStringLiteral("QComboBox { padding-right: 34px; }") : QString());
}

bool DropGrid::HasClearButton() const {
    // isHidden tells the button's own setting, so the answer is right even before the dialog is
    // shown, when isVisible would be false.
    return !clear_->isHidden();
}

QVariant DropGrid::Key() const {
    return currentIndex() >= 0 ? model_->index(currentIndex(), 0).data(Qt::UserRole) : QVariant();
}

void DropGrid::SetKey(const QVariant& key) {
    for (int r = 0; r < model_->rowCount(); ++r) {
        // With duplicate keys the first row wins.
        if (model_->index(r, 0).data(Qt::UserRole) == key) {
            setCurrentIndex(r);
            return;
        }
    }
    setCurrentIndex(-1);
}

QString DropGrid::Refusal() const {
    if (notNull_ && currentIndex() < 0)
        return EditorText::NullNotAllowed();
    return {};
}

void DropGrid::resizeEvent(QResizeEvent* e) {
    QComboBox::resizeEvent(e);
    const int w = 16;
    // At width 200 the button starts at 164 and is 16 wide, leaving 20 pixels at the right for the
    // drop arrow.
    clear_->setGeometry(width() - w - 20, 2, w, height() - 4);
}

void DropGrid::showPopup() {
    for (int c = 0; c < model_->columnCount(); ++c)
        view_->resizeColumnToContents(c);
    int wanted = 0;
    for (int c = 0; c < model_->columnCount(); ++c)
        wanted += view_->columnWidth(c);
    // The popup is never narrower than the box: columns of 60 and 150 ask for 234 pixels, while a
    // box of 300 gives 300.
    view_->setMinimumWidth(std::max(width(), wanted + 24));
    QComboBox::showPopup();
}

} // namespace uikit
