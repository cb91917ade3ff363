#pragma once
// Whether a saved widget state may be handed to Qt 6.4's reader of it. Those readers reserve room by
// the counts they find and take sizes as they are, so a damaged state could ask for gigabytes or lay
// a widget out for ever. Each check walks the bytes as Qt reads them: every count must fit the bytes
// present, every value must be one the widget can take, and nothing may follow.
#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace base {

// A table header's state (QHeaderView::saveState) for a header of `sections` sections and
// `orientation` (Qt::Horizontal 1, Qt::Vertical 2): its counts, orientation, sort indicator (section,
// order, shown) and the sections' sizes and resize modes.
bool HeaderStateFits(const QByteArray& state, int sections, int orientation);

// The largest size a widget takes (QWIDGETSIZE_MAX): no state may ask for more, and a splitter's
// pane sizes sum to at most it.
inline constexpr qint64 kMaxWidgetSize = (1 << 24) - 1;

// A splitter's state (QSplitter::saveState) for a splitter of `panes` panes and `orientation`
// (Qt::Horizontal 1, Qt::Vertical 2): the pane sizes (-1 for a pane never laid out, as Qt writes
// it), the handle width and the orientation.
bool SplitterStateFits(const QByteArray& state, int panes, int orientation);

// What a splitter's state holds besides its orientation.
struct SplitterState {
    QList<int> sizes; // -1 for a pane never laid out
    bool childrenCollapsible = true;
    int handleWidth = -1; // -1: the style's
    bool opaqueResize = false;
    bool opaqueResizeSet = false; // false: the style decides
};
// Reads a state that fits (SplitterStateFits) into `out`; false, `out` unchanged, otherwise.
bool ReadSplitterState(const QByteArray& state, int panes, int orientation, SplitterState& out);

// A window's placement (QWidget::saveGeometry): its rectangles, screen and flags.
bool GeometryStateFits(const QByteArray& state);

// One font as QDataStream writes it at version Qt_6_0 (what Qt 6.4 writes): names, sizes and the
// enumerated values within their ranges.
bool FontStateFits(const QByteArray& state);

} // namespace base
