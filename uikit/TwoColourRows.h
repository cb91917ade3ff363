#pragma once
// Tables whose rows are painted in two alternating colours with black text, as both programs'
// station lists and result tables are.
#include <QColor>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace uikit {

class TwoColourRows : public QStyledItemDelegate {
    Q_OBJECT
public:
    TwoColourRows(QColor even, QColor odd, QColor text, QObject* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QColor even_, odd_, text_;
};

// Rows counted from 0: even ones `even`, odd ones `odd`; the text `text`.
void SetTwoColourRows(QAbstractItemView* view, QColor even = QColor(255, 255, 191),
                      QColor odd = QColor(220, 236, 249), QColor text = Qt::black);

} // namespace uikit
