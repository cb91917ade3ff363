#include "uikit/WindowState.h"

#include "base/QtStates.h"
#include "base/SaveFile.h"
#include "uikit/GridColumns.h"

#include <QDataStream>
#include <QHash>
#include <QHeaderView>
#include <QIODevice>
#include <QSplitter>
#include <QWidget>

using namespace base;

namespace uikit {

namespace {
constexpr quint32 kMagic = 0x48434D57; // "HCMW"
constexpr quint32 kVersion = 1;
constexpr qint32 kMaxItems = 100000;
} // namespace

void WindowState::AddWindow(const QString& key, QWidget* window) {
    items_.append({key, Kind::Window, window, {}, {}});
}

void WindowState::AddHeader(const QString& key, QHeaderView* header) {
    items_.append({key, Kind::Header, header, {}, {}});
}

void WindowState::AddSplitter(const QString& key, QSplitter* splitter) {
    items_.append({key, Kind::Splitter, splitter, {}, {}});
}

void WindowState::AddCustom(const QString& key, std::function<QByteArray()> save,
                            std::function<bool(const QByteArray&)> restore) {
    items_.append({key, Kind::Custom, nullptr, std::move(save), std::move(restore)});
}

QByteArray WindowState::Save() const {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    QList<QPair<const Item*, QByteArray>> parts;
    for (const Item& it : items_) {
        QByteArray data;
        switch (it.kind) {
        case Kind::Window:
            if (!it.widget)
                continue;
            data = it.widget->saveGeometry();
            break;
        case Kind::Header:
            if (!it.widget)
                continue;
            data = static_cast<QHeaderView*>(it.widget.data())->saveState();
            break;
        case Kind::Splitter:
            if (!it.widget)
                continue;
            data = static_cast<QSplitter*>(it.widget.data())->saveState();
            break;
        case Kind::Custom:
            data = it.save ? it.save() : QByteArray();
            break;
        }
        parts.append({&it, data});
    }
    s << kMagic << kVersion << qint32(parts.size());
    for (const auto& [it, data] : parts)
        s << it->key << quint8(it->kind) << data;
    return out;
}

bool RestoreHeaderState(QHeaderView& header, const QByteArray& state) {
    if (!HeaderStateFits(state, header.count(), header.orientation()) || !header.restoreState(state))
        return false;
    HoldLeastWidths(header); // a saved width never cuts a caption
    return true;
}

int PaneLeastSize(const QSplitter& splitter, int pane) {
    const QWidget* w = splitter.widget(pane);
    if (!w || w->isHidden())
        return 0;
    const bool across = splitter.orientation() == Qt::Horizontal;
    const int set = across ? w->minimumWidth() : w->minimumHeight();
    const QSize hint = w->minimumSizeHint();
    return qMax(set > 0 ? set : across ? hint.width() : hint.height(), 0);
}

namespace {
// Raises every shown pane below its least size, or at 0 px, to it. The sizes weigh the panes
// against each other, so the others give the room back when the splitter lays them out. False when
// every pane has its room already.
bool RaiseToLeast(const QSplitter& splitter, QList<int>& sizes) {
    bool raised = false;
    for (int i = 0; i < sizes.size(); ++i) {
        if (!splitter.widget(i) || splitter.widget(i)->isHidden())
            continue;
        const int least = qMax(PaneLeastSize(splitter, i), 1);
        if (sizes[i] < least) {
            sizes[i] = least;
            raised = true;
        }
    }
    return raised;
}

// Takes what raised panes added beyond the sizes a state may sum to from the largest panes, down to
// their least sizes at most, so that the state saved next reads back (base::ReadSplitterState).
void KeepWithinWidgetSize(const QSplitter& splitter, QList<int>& sizes) {
    qint64 excess = -kMaxWidgetSize;
    for (int size : sizes)
        excess += size;
    while (excess > 0) {
        int largest = -1;
        qint64 spare = 0;
        for (int i = 0; i < sizes.size(); ++i) {
            const qint64 room = sizes[i] - qint64(qMax(PaneLeastSize(splitter, i), 1));
            if (room > spare) {
                spare = room;
                largest = i;
            }
        }
        if (largest < 0)
            return;
        const qint64 taken = qMin(spare, excess);
        sizes[largest] -= int(taken);
        excess -= taken;
    }
}
} // namespace

bool RestoreSplitterState(QSplitter& splitter, const QByteArray& state) {
    SplitterState read;
    if (!ReadSplitterState(state, splitter.count(), splitter.orientation(), read))
        return false;
    if (read.sizes.contains(-1)) {
        // Saved before the panes were laid out: Qt would take -1 as a pane's least size (0 px for a
        // pane without one), so only the handle and the collapsing come back.
        splitter.setChildrenCollapsible(read.childrenCollapsible);
        splitter.setHandleWidth(read.handleWidth);
        if (read.opaqueResizeSet)
            splitter.setOpaqueResize(read.opaqueResize);
        return true;
    }
    if (!splitter.restoreState(state))
        return false;
    // Laying the panes out, the splitter holds each at its least size as that is then, but not one
    // the state collapsed.
    if (QList<int> sizes = read.sizes; RaiseToLeast(splitter, sizes)) {
        KeepWithinWidgetSize(splitter, sizes);
        splitter.setSizes(sizes);
    }
    return true;
}

bool WindowState::Restore(const QByteArray& data) {
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0;
    qint32 count = 0;
    s >> magic >> version >> count;
    if (s.status() != QDataStream::Ok || magic != kMagic || version != kVersion || count < 0 ||
        count > kMaxItems)
        return false;
    // Read everything before touching a window, so a cut or garbled stream changes nothing.
    QHash<QString, QPair<quint8, QByteArray>> read;
    for (qint32 i = 0; i < count; ++i) {
        QString key;
        quint8 kind = 0;
        QByteArray bytes;
        s >> key >> kind >> bytes;
        if (s.status() != QDataStream::Ok)
            return false;
        read.insert(key, {kind, bytes});
    }
    if (!s.atEnd())
        return false;
    for (const Item& it : items_) {
        auto found = read.constFind(it.key);
        if (found == read.constEnd() || found->first != quint8(it.kind))
            continue;
        const QByteArray& bytes = found->second;
        switch (it.kind) {
        case Kind::Window:
            if (it.widget && GeometryStateFits(bytes))
                it.widget->restoreGeometry(bytes);
            break;
        case Kind::Header:
            if (auto* header = static_cast<QHeaderView*>(it.widget.data()))
                RestoreHeaderState(*header, bytes);
            break;
        case Kind::Splitter:
            if (auto* splitter = static_cast<QSplitter*>(it.widget.data()))
                RestoreSplitterState(*splitter, bytes);
            break;
        case Kind::Custom:
            if (it.restore)
                it.restore(bytes);
            break;
        }
    }
    return true;
}

Result WindowState::SaveToFile(const QString& path) const {
    return SaveFileAtomic(path, Save());
}

bool WindowState::RestoreFromFile(const QString& path) {
    QByteArray data;
    return ReadWholeFile(path, data, kStateFileLimit) && Restore(data);
}

} // namespace uikit
