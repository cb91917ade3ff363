#include "base/QtStates.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>

namespace base {

namespace {
// The largest width or height a widget takes (QWIDGETSIZE_MAX).
// Font sizes in points or pixels and spacings in pixels beyond any a report is read in.
constexpr double kMaxFontSize = 1000;
constexpr qint32 kMaxSpacing = 1000 * 64; // 26.6 fixed point
// QHeaderView::ResizeMode runs from Interactive (0) to ResizeToContents (3); base sees no widgets.
constexpr qint32 kLastResizeMode = 3;

// Reading over a state's bytes: past the end every read gives 0 and the status says so.
struct Walk {
    const QByteArray& bytes;
    QDataStream s;
    Walk(const QByteArray& state, QDataStream::Version version) : bytes(state), s(state) {
        s.setVersion(version);
    }
    qint64 Left() const { return bytes.size() - s.device()->pos(); }
    bool Ok() const { return s.status() == QDataStream::Ok; }
    bool Skip(qint64 n) { return n >= 0 && n <= Left() && s.skipRawData(int(n)) == n; }
    bool AtEnd() const { return Ok() && Left() == 0; }
    template <class T> T Get() {
        T v{};
        s >> v;
        return v;
    }
    // A text as QDataStream writes it: null, or an even count of bytes that are all present.
    bool Text() {
        const quint32 bytes = Get<quint32>();
        return Ok() && (bytes == 0xffffffffu || (bytes % 2 == 0 && Skip(bytes)));
    }
};

// Walks a header state the way QHeaderView::restoreState (Qt 6.4) reads it with stream `version`:
// marker 0xff and version 0, orientation, sort order, sort section, sort shown, visual and logical
// index lists, the hidden sections' bits and sizes, length, section count, five flags, four sizes,
// alignment, resize mode, then the list of sections (size, span, resize mode), the rest fixed-size.
// With `strict` (the version saveState writes) every count must match `sections`; otherwise only
// what would allocate is bounded, as restoreState tries the other version when the first fails.
bool WalkHeaderState(const QByteArray& state, QDataStream::Version version, int sections, int orientation,
                     bool strict) {
    QDataStream s(state);
    s.setVersion(version);
    const auto left = [&] { return state.size() - s.device()->pos(); };
    const auto skip = [&](qint64 bytes) { return bytes <= left() && s.skipRawData(int(bytes)) == bytes; };
    // Past the end every further read gives 0 and Qt's reader stops there too: nothing more is asked.
    const auto ended = [&] { return s.status() != QDataStream::Ok; };
    qint32 marker = 0, streamVersion = 0;
    s >> marker >> streamVersion;
    if (ended() || marker != 0xff || streamVersion != 0)
        return false;
    // Qt stores these four as they stand: the orientation and order as enumerated values.
    qint32 orient = 0, order = 0, sortSection = 0;
    quint8 sortShown = 0;
    s >> orient >> order >> sortSection >> sortShown;
    if (ended())
        return !strict;
    // A header sorts by none of its sections (-1) or by one of them; an empty one keeps Qt's 0.
    if (strict && (orient != orientation || (order != Qt::AscendingOrder && order != Qt::DescendingOrder) ||
                   sortSection < -1 || sortSection >= qMax(sections, 1) || sortShown > 1))
        return false;
    // Index lists: none (sections never moved) or one entry per section.
    for (int list = 0; list < 2; ++list) {
        quint32 n = 0;
        s >> n;
        if (ended())
            return !strict;
        if (qint64(n) * 4 > left() || (strict && n != 0 && n != quint32(sections)))
            return false;
        skip(qint64(n) * 4);
    }
    qint64 bits = 0;
    if (version < QDataStream::Qt_6_0) {
        quint32 n = 0;
        s >> n;
        bits = n;
    } else {
        s >> bits;
    }
    if (ended())
        return !strict;
    // The bits are read in steps of a few megabytes, so only a strict walk needs them whole.
    if (strict && ((bits != 0 && bits != sections) || !skip((bits + 7) / 8)))
        return false;
    if (!strict && !skip((bits + 7) / 8))
        return true;
    quint32 hiddenSizes = 0;
    s >> hiddenSizes;
    if (ended())
        return !strict;
    // A hash is filled entry by entry without reserving: only a strict walk bounds it.
    if (strict && (hiddenSizes > quint32(sections) || !skip(qint64(hiddenSizes) * 8)))
        return false;
    if (!strict && !skip(qint64(hiddenSizes) * 8))
        return true;
    qint32 length = 0, count = 0;
    s >> length >> count;
    if (ended())
        return !strict;
    if (strict && (length < 0 || count != sections))
        return false;
    if (!skip(5 + 4 * 4)) // flags, sizes
        return !strict;
    // Qt refuses the whole state for an alignment or a resize mode beyond these.
    qint32 alignment = 0, resizeMode = 0;
    s >> alignment >> resizeMode;
    if (ended())
        return !strict;
    if (strict && (alignment < 0 || alignment > qint32(Qt::AlignVertical_Mask) || resizeMode < 0 ||
                   resizeMode > kLastResizeMode))
        return false;
    quint32 items = 0;
    s >> items;
    if (ended())
        return !strict;
    if (qint64(items) * 12 > left() || (strict && items != quint32(sections)))
        return false;
    // Each section is repeated as often as its span says.
    qint64 spans = 0, total = 0;
    for (quint32 i = 0; i < items; ++i) {
        qint32 size = 0, span = 0, mode = 0;
        s >> size >> span >> mode;
        if (ended())
            return !strict;
        spans += qMax(span, 0);
        total += size;
        if ((strict && (span != 1 || size < 0 || mode < 0 || mode > kLastResizeMode)) ||
            spans > qMax<qint64>(sections, items))
            return false;
    }
    return !strict || total == length;
}

bool RectFits(Walk& w) {
    const qint32 left = w.Get<qint32>(), top = w.Get<qint32>(), right = w.Get<qint32>(),
                 bottom = w.Get<qint32>();
    const auto within = [](qint64 v) { return v >= -kMaxWidgetSize && v <= kMaxWidgetSize; };
    const qint64 width = qint64(right) - left + 1, height = qint64(bottom) - top + 1;
    // A window never shown has an empty rectangle (0, 0, -1, -1).
    return w.Ok() && within(left) && within(top) && width >= 0 && height >= 0 && width <= kMaxWidgetSize &&
           height <= kMaxWidgetSize;
}
} // namespace

bool HeaderStateFits(const QByteArray& state, int sections, int orientation) {
    return WalkHeaderState(state, QDataStream::Qt_5_0, sections, orientation, true) &&
           WalkHeaderState(state, QDataStream::Qt_6_0, sections, orientation, false);
}

// QSplitter::restoreState (Qt 6.4, stream Qt_5_0): marker 0xff, version (1; 0 lacks the last flag),
// the list of sizes, children collapsible, handle width, opaque resize, orientation, opaque resize set.
// Qt lays the panes out with whatever it finds: negative sizes with a wide handle never end. A pane
// not yet laid out is saved as -1, which Qt's own restore turns into the pane's least size (0 px for
// one without), so uikit::RestoreSplitterState leaves such a state's sizes alone.
bool ReadSplitterState(const QByteArray& state, int panes, int orientation, SplitterState& out) {
    Walk w(state, QDataStream::Qt_5_0);
    const qint32 marker = w.Get<qint32>(), version = w.Get<qint32>();
    const quint32 count = w.Get<quint32>();
    if (!w.Ok() || marker != 0xff || (version != 0 && version != 1) || count != quint32(panes) ||
        qint64(count) * 4 > w.Left())
        return false;
    QList<int> sizes;
    sizes.reserve(count);
    qint64 total = 0;
    for (quint32 i = 0; i < count; ++i) {
        const qint32 size = w.Get<qint32>();
        if (size < -1)
            return false;
        sizes.append(size);
        total += qMax(size, 0);
    }
    const quint8 collapsible = w.Get<quint8>();
    const qint32 handleWidth = w.Get<qint32>();
    const quint8 opaque = w.Get<quint8>();
    const qint32 orient = w.Get<qint32>();
    const quint8 opaqueSet = version >= 1 ? w.Get<quint8>() : 0;
    // A handle width of -1 is the style's.
    if (!w.AtEnd() || total > kMaxWidgetSize || collapsible > 1 || handleWidth < -1 || handleWidth > 64 ||
        opaque > 1 || orient != orientation || opaqueSet > 1)
        return false;
    out = {sizes, collapsible == 1, handleWidth, opaque == 1, opaqueSet == 1};
    return true;
}

bool SplitterStateFits(const QByteArray& state, int panes, int orientation) {
    SplitterState read;
    return ReadSplitterState(state, panes, orientation, read);
}

// QWidget::restoreGeometry (Qt 6.4, stream Qt_4_0): magic, major and minor version, frame and normal
// rectangles, screen number, maximised and full-screen flags, from 2 the screen width, from 3 the
// geometry rectangle.
bool GeometryStateFits(const QByteArray& state) {
    Walk w(state, QDataStream::Qt_4_0);
    const quint32 magic = w.Get<quint32>();
    const quint16 major = w.Get<quint16>();
    w.Get<quint16>(); // every minor version reads alike
    if (!w.Ok() || magic != 0x1D9D0CB || major < 1 || major > 3 || !RectFits(w) || !RectFits(w))
        return false;
    const qint32 screen = w.Get<qint32>();
    const quint8 maximized = w.Get<quint8>(), fullScreen = w.Get<quint8>();
    if (!w.Ok() || screen < 0 || screen > 1024 || maximized > 2 || fullScreen > 4)
        return false;
    if (major >= 2) {
        const qint32 screenWidth = w.Get<qint32>();
        if (screenWidth < 0 || screenWidth > kMaxWidgetSize)
            return false;
    }
    return (major < 3 || RectFits(w)) && w.AtEnd();
}

// QFont's stream form at Qt_6_0: family, style name, point size, pixel size, style hint, style
// strategy, weight, flag bits, stretch, extended bits, letter and word spacing, hinting,
// capitalisation, the list of families. Every text and the list reserve by their counts.
bool FontStateFits(const QByteArray& state) {
    Walk w(state, QDataStream::Qt_6_0);
    if (!w.Text() || !w.Text())
        return false;
    const double pointSize = w.Get<double>();
    const qint32 pixelSize = w.Get<qint32>();
    const bool bySize =
        pixelSize == -1 && std::isfinite(pointSize) && pointSize > 0 && pointSize <= kMaxFontSize;
    const bool byPixels = pointSize == -1 && pixelSize > 0 && pixelSize <= kMaxFontSize;
    const quint8 styleHint = w.Get<quint8>();
    const quint16 strategy = w.Get<quint16>(), weight = w.Get<quint16>();
    w.Get<quint8>(); // italic, underline and the like, each a bit
    const quint16 stretch = w.Get<quint16>();
    w.Get<quint8>(); // whether the letter spacing is absolute
    const qint32 letterSpacing = w.Get<qint32>(), wordSpacing = w.Get<qint32>();
    const quint8 hinting = w.Get<quint8>(), capital = w.Get<quint8>();
    const quint32 families = w.Get<quint32>();
    constexpr quint16 kStrategies = 0x01ff | 0x0800 | 0x1000 | 0x8000;
    if (!w.Ok() || !(bySize || byPixels) || styleHint > 8 || (strategy & ~kStrategies) != 0 || weight < 1 ||
        weight > 1000 || stretch > 4000 || qAbs(qint64(letterSpacing)) > kMaxSpacing ||
        qAbs(qint64(wordSpacing)) > kMaxSpacing || hinting > 3 || capital > 4 ||
        qint64(families) * 4 > w.Left())
        return false;
    for (quint32 i = 0; i < families; ++i)
        if (!w.Text())
            return false;
    return w.AtEnd();
}

} // namespace base
