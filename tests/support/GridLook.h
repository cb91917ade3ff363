#pragma once
// What the tests see of a grid as the user does: captions the header would cut, the tooltip over
// a cell, cells whose tooltip is wrong, and a grab of the grid to look at.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <string>

// The width a header needs to show a caption whole: the text in the header's font and the
// style's margin on either side.
inline int CaptionNeed(const QHeaderView& header, int section) {
    const QString caption = header.model()->headerData(section, header.orientation()).toString();
    return QFontMetrics(header.font()).horizontalAdvance(caption) +
           2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
}

// `where` column "caption" (width < need) for every shown column whose caption the header cuts.
inline QStringList CutCaptions(const QTableView& grid, const QString& where) {
    QStringList cut;
    const QHeaderView& header = *grid.horizontalHeader();
    for (int c = 0; c < header.count(); ++c) {
        if (header.isSectionHidden(c))
            continue;
        const int need = CaptionNeed(header, c);
        if (header.sectionSize(c) < need)
            cut << QStringLiteral("%1 column %2 \"%3\" (%4 < %5)")
                       .arg(where)
                       .arg(c)
                       .arg(header.model()->headerData(c, Qt::Horizontal).toString())
                       .arg(header.sectionSize(c))
                       .arg(need);
    }
    return cut;
}

// The tooltip the view shows over the cell's centre; empty when it shows none.
inline QString TipOver(QAbstractItemView& view, const QModelIndex& index) {
    // A hidden tooltip lingers a moment; gone at once, the next one's text is the view's answer.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel"))
            top->hide();
    view.scrollTo(index);
    const QPoint at = view.visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The cells of a grid's first rows whose tooltip is wrong: a cut cell (its shown text in `cellFont`
// with the item margins wider than the cell) must show its whole text, a cell shown whole none.
// Cells within 2 pixels of fitting, where rounding decides, and cells under an editor are left out.
// `cut` counts the cut cells checked.
inline QStringList WrongTips(QTableView& grid, const QFont& cellFont, int rows, const QString& where,
                             int& cut) {
    QStringList wrong;
    const QAbstractItemModel* model = grid.model();
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const QFontMetrics fm(cellFont);
    for (int r = 0; r < std::min(rows, model->rowCount()); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            if (grid.isColumnHidden(c))
                continue;
            const QModelIndex index = model->index(r, c);
            if (grid.indexWidget(index))
                continue;
            const QString text = index.data().toString();
            QString shown = text;
            if (auto* display = qobject_cast<QStyledItemDelegate*>(grid.itemDelegateForIndex(index)))
                shown = display->displayText(index.data(), grid.locale());
            const int need = fm.horizontalAdvance(shown) + 2 * margin;
            const int width = grid.columnWidth(c) - (grid.showGrid() ? 1 : 0);
            if (text.isEmpty() || std::abs(need - width) <= 2)
                continue;
            const bool isCut = need > width;
            cut += isCut ? 1 : 0;
            const QString tip = TipOver(grid, index);
            if (tip != (isCut ? text : QString()))
                wrong << QStringLiteral("%1 %2,%3 \"%4\" (%5 px, needs %6): tooltip \"%7\"")
                             .arg(where)
                             .arg(r)
                             .arg(c)
                             .arg(text)
                             .arg(width)
                             .arg(need)
                             .arg(tip);
        }
    }
    return wrong;
}

// The lines of a list of findings, for a failure's message.
inline std::string Lines(const QStringList& found) {
    return found.join(u'\n').toStdString();
}

// Saves a grab of `widget` as `name`.png into the folder HCM_GRAB_DIR names, to look at; nothing
// without it.
inline void SaveGrab(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("HCM_GRAB_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
