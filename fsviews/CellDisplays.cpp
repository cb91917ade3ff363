/*
 * Makes the bold fonts and the item delegates that draw cell and list values. The getters go
 * through Shared, which builds each delegate on first use; its fonts come from the application
 * font, so the application object must exist by then. ItemGrid sets the cell font and leaves
 * drawing to the base class, while the other two paint background and text themselves in the
 * colours from InkOf.
 */
#include "fsviews/CellDisplays.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

namespace fsviews {

QFont BoldStandardFont(int extraPixels) {
    QFont f = QApplication::font();
    // QFontInfo gives a pixel size even when the font is set in points, where QFont::pixelSize()
    // returns -1. From 13 pixels, extraPixels 3 makes 16.
    const int px = QFontInfo(f).pixelSize();
    f.setPixelSize(px + extraPixels);
    f.setBold(true);
    return f;
}

namespace {

// One display for the whole program, owned by the application object so it goes with it.
template <class D> D& Shared() {
    // Turns null when the application object deletes the display, so the pointer never dangles.
    static QPointer<D> display;
    if (!display) {
        display = new D;
        display->setParent(qApp);
    }
    return *display;
}

struct Ink {
    QColor paper;
    QColor ink;
};

Ink InkOf(const QStyleOptionViewItem& option) {
    const bool selected = option.state & QStyle::State_Selected;
    return {option.palette.color(selected ? QPalette::Highlight : QPalette::Base),
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text)};
}

} // namespace

// ---- ItemGrid

ItemGrid::ItemGrid() : headerFont_(BoldStandardFont(3)), cellFont_(BoldStandardFont(1)) {}
ItemGrid::~ItemGrid() = default;

int ItemGrid::HeaderRowHeight() const {
    return QFontMetrics(headerFont_).height() + 10;
}

int ItemGrid::DataRowHeight() const {
    // The cast drops the fraction: a font height of 17 gives 25.
    return int(1.5 * QFontMetrics(cellFont_).height());
}

void ItemGrid::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Must follow the base call, which may take a font from the model; the metrics are set too so
    // that measuring matches drawing.
    option->font = cellFont_;
    option->fontMetrics = QFontMetrics(cellFont_);
}

// ---- NotNullBackGround

NotNullBackGround::NotNullBackGround() : font_(BoldStandardFont(3)) {}
NotNullBackGround::~NotNullBackGround() = default;

void NotNullBackGround::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const Ink c = InkOf(option);
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, c.paper);
    if (!text.isEmpty()) {
        const QFontMetrics fm(font_);
        painter->setFont(font_);
        painter->setPen(c.ink);
        // Centres the line: a font height of 20 in a row of 30 starts 5 below the top. drawText
        // takes the baseline, hence the added ascent.
        const int top = r.top() + (r.height() - fm.height()) / 2;
        painter->drawText(QPoint(r.left() + 2, top + fm.ascent()), text);
    }
    painter->restore();
}

QSize NotNullBackGround::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics fm(font_);
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // The 4 pixels cover the 2 that paint leaves on the left and as many on the right.
    return {std::max(base.width(), fm.horizontalAdvance(index.data().toString()) + 4),
            std::max(base.height(), fm.height() + 2)};
}

// ---- ItemDisplay

ItemDisplay::ItemDisplay() : sizeFont_(BoldStandardFont(2)), textFont_(BoldStandardFont(0)) {}
ItemDisplay::~ItemDisplay() = default;

void ItemDisplay::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const Ink c = InkOf(option);
    painter->save();
    painter->fillRect(option.rect, c.paper);
    painter->setFont(textFont_);
    painter->setPen(c.ink);
    // The text stands at the top of the cell; the height GetStdSize takes from the larger size
    // font leaves its spare room below.
    painter->drawText(QPoint(option.rect.left(), option.rect.top() + QFontMetrics(textFont_).ascent()), text);
    painter->restore();
}

QSize ItemDisplay::GetStdSize(const QString& text) const {
    const QFontMetrics size(sizeFont_);
    return {QFontMetrics(textFont_).horizontalAdvance(text), size.ascent() + size.descent()};
}

QSize ItemDisplay::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return GetStdSize(index.data(Qt::DisplayRole).toString());
}

ItemGrid& GetItemGrid() {
    return Shared<ItemGrid>();
}

NotNullBackGround& GetNotNullBackGround() {
    return Shared<NotNullBackGround>();
}

ItemDisplay& GetItemDisplay() {
    return Shared<ItemDisplay>();
}

} // namespace fsviews
