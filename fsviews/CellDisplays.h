#pragma once
// Korvessa's cell displays: how every grid cell (ItemGrid), the entries of the field editors'
// drop lists (NotNullBackGround) and the calculation-parameter drop list (ItemDisplay) draw their
// values. Each exists once in the program, made on first use; its fonts never change.
#include <QFont>
#include <QStyledItemDelegate>

namespace fsviews {

// The application font, bold, `extraPixels` higher than its height in pixels.
QFont BoldStandardFont(int extraPixels);

class ItemGrid : public QStyledItemDelegate {
    Q_OBJECT
public:
    ItemGrid();
    ~ItemGrid() override;

    // Column captions and header-row heights of all grids, caption bars of the panels.
    const QFont& HeaderFont() const { return headerFont_; }
    // The text of every grid cell.
    const QFont& CellFont() const { return cellFont_; }
    // Captions: the header font's height + 10; data rows: 1.5 times the cell font's height.
    int HeaderRowHeight() const;
    int DataRowHeight() const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QFont headerFont_;
    QFont cellFont_;
};

class NotNullBackGround : public QStyledItemDelegate {
    Q_OBJECT
public:
    NotNullBackGround();
    ~NotNullBackGround() override;
    const QFont& Font() const { return font_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QFont font_;
};

class ItemDisplay : public QStyledItemDelegate {
    Q_OBJECT
public:
    ItemDisplay();
    ~ItemDisplay() override;
    const QFont& TextFont() const { return textFont_; }
    const QFont& SizeFont() const { return sizeFont_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Width of the text in the text font; height ascent + descent of the size font.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize GetStdSize(const QString& text) const;

private:
    QFont sizeFont_;
    QFont textFont_;
};

// The shared displays (they live as long as the application object).
ItemGrid& GetItemGrid();
NotNullBackGround& GetNotNullBackGround();
ItemDisplay& GetItemDisplay();

} // namespace fsviews
