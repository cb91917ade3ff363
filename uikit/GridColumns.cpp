#include "uikit/GridColumns.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyleOptionViewItem>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <vector>

namespace uikit {

namespace {

const QString& LeastWidthsName() {
    static const QString name = QStringLiteral("uikit_leastWidths");
    return name;
}

// The least widths of one header's sections, a child of the header so they go with it.
class LeastWidths : public QObject {
public:
    explicit LeastWidths(QHeaderView* header) : QObject(header), header_(header) {
        setObjectName(LeastWidthsName());
        connect(header, &QHeaderView::sectionResized, this,
                [this](int section, int, int width) { Hold(section, width); });
    }

    int At(int section) const {
        return section >= 0 && section < int(widths_.size()) ? widths_[size_t(section)] : 0;
    }
    void Set(int section, int least) {
        if (section >= int(widths_.size()))
            widths_.resize(size_t(section) + 1, 0);
        widths_[size_t(section)] = least;
    }
    void Hold(int section, int width) {
        if (width < At(section) && !header_->isSectionHidden(section))
            header_->resizeSection(section, At(section));
    }

private:
    QHeaderView* header_;
    std::vector<int> widths_;
};

LeastWidths* Find(const QHeaderView& header) {
    // By name: the class has no meta-object of its own to be found by.
    return static_cast<LeastWidths*>(
        header.findChild<QObject*>(LeastWidthsName(), Qt::FindDirectChildrenOnly));
}

// Shows a cell's whole text over the cell while the cell cuts it, and no tooltip otherwise.
class CutCellTips : public QObject {
public:
    explicit CutCellTips(QAbstractItemView* view) : QObject(view), view_(view) {
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || watched != view_->viewport())
            return QObject::eventFilter(watched, event);
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view_->indexAt(help->pos());
        QString text = CutCellText(*view_, index);
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            // A cell's text is plain text, whatever it looks like.
            if (Qt::mightBeRichText(text))
                text = QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
                       QStringLiteral("</p>");
            QToolTip::showText(help->globalPos(), text, view_->viewport(), view_->visualRect(index));
        }
        return true;
    }

private:
    QAbstractItemView* view_;
};

} // namespace

int CaptionWidth(const QHeaderView& header, int section) {
    // The style's own measure of the section: the caption in the header's font (or the model's
    // font for it) with the section's margins, which is what the header paints without cutting.
    return std::max(header.sectionSizeHint(section), 0);
}

void SetLeastWidth(QHeaderView& header, int section, int least) {
    LeastWidths* held = Find(header);
    if (!held)
        held = new LeastWidths(&header);
    held->Set(section, std::max(least, CaptionWidth(header, section)));
    held->Hold(section, header.sectionSize(section));
}

void HoldLeastWidths(QHeaderView& header) {
    if (LeastWidths* held = Find(header))
        for (int c = 0; c < header.count(); ++c)
            held->Hold(c, header.sectionSize(c));
}

int LeastWidth(const QHeaderView& header, int section) {
    const LeastWidths* held = Find(header);
    return held ? held->At(section) : 0;
}

QString CutCellText(const QAbstractItemView& view, const QModelIndex& index) {
    if (!index.isValid() || index.model() != view.model() || view.indexWidget(index))
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    QAbstractItemDelegate* display = view.itemDelegateForIndex(index);
    const QRect cell = view.visualRect(index);
    if (text.isEmpty() || !display || !cell.isValid())
        return {};
    // The display measures the text as it draws it (its own font, margins, icons).
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = cell;
    option.textElideMode = view.textElideMode();
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
    return display->sizeHint(option, index).width() > cell.width() ? text : QString();
}

void ShowCutCellTips(QAbstractItemView& view) {
    if (!view.findChild<QObject*>(QStringLiteral("uikit_cutCellTips"), Qt::FindDirectChildrenOnly))
        (new CutCellTips(&view))->setObjectName(QStringLiteral("uikit_cutCellTips"));
}

} // namespace uikit
