/*
 * Colours rows through a delegate that adjusts each cell's style option before it is drawn.
 */
#include "uikit/TwoColourRows.h"

#include <QAbstractItemView>

namespace uikit {

TwoColourRows::TwoColourRows(QColor even, QColor odd, QColor text, QObject* parent)
    : QStyledItemDelegate(parent), even_(even), odd_(odd), text_(text) {}

void TwoColourRows::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // The base call fills the option from the model, so it must come first or it could overwrite
    // these colours.
    QStyledItemDelegate::initStyleOption(option, index);
    option->backgroundBrush = (index.row() % 2 == 0) ? even_ : odd_;
    option->palette.setColor(QPalette::Text, text_);
    option->palette.setColor(QPalette::HighlightedText, Qt::white);
}

void SetTwoColourRows(QAbstractItemView* view, QColor even, QColor odd, QColor text) {
    // A view does not own its delegate; the parent frees it.
    view->setItemDelegate(new TwoColourRows(even, odd, text, view));
}

} // namespace uikit
