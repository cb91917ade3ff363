#include "uikit/WindowState.h"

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

// Walks a header state the way QHeaderView::restoreState (Qt 6.4) reads it with stream `version`:
// marker 0xff and version 0, orientation, sort order, sort section, sort shown, visual and logical
// index lists, the hidden sections' bits and sizes, length, section count, five flags, four sizes,
// alignment, resize mode, then the list of sections (size, span, resize mode), the rest fixed-size.
// With `strict` (the version saveState writes) every count must match `sections`; otherwise only
// what would allocate is bounded, as restoreState tries the other version when the first fails.
bool WalkHeaderState(const QByteArray& state, QDataStream::Version version, int sections, bool strict) {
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
    if (!skip(3 * 4 + 1)) // orientation, sort order, sort section, sort shown
        return !strict;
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
    if (!skip(5 + 6 * 4)) // flags, sizes, alignment, resize mode
        return !strict;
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
        if ((strict && (span != 1 || size < 0)) || spans > qMax<qint64>(sections, items))
            return false;
    }
    return !strict || total == length;
}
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

bool WindowState::HeaderStateFits(const QByteArray& state, int sections) {
    return WalkHeaderState(state, QDataStream::Qt_5_0, sections, true) &&
           WalkHeaderState(state, QDataStream::Qt_6_0, sections, false);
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
            if (it.widget)
                it.widget->restoreGeometry(bytes);
            break;
        case Kind::Header:
            if (auto* header = static_cast<QHeaderView*>(it.widget.data());
                header && HeaderStateFits(bytes, header->count()) && header->restoreState(bytes))
                HoldLeastWidths(*header); // a saved width never cuts a caption
            break;
        case Kind::Splitter:
            if (it.widget)
                static_cast<QSplitter*>(it.widget.data())->restoreState(bytes);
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
    return LoadFileBytes(path, data) && Restore(data);
}

} // namespace uikit
