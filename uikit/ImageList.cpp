/*
 * Keeps a table of image descriptions and fills in the pictures block by block on demand. Get and
 * Set both go through EnsurePainted, which runs a block's painter once and stores its results by
 * index. The mutex guards the pictures and the painted marks; an index that belongs to no block
 * keeps a null image until Set gives it one.
 */
#include "uikit/ImageList.h"

#include <QHash>
#include <QMutexLocker>

namespace uikit {

ImageList::ImageList(const QVector<Info>& table) : info_(table), images_(table.size()) {}

QString ImageList::GetName(int index) const {
    return index >= 0 && index < info_.size() ? QString::fromLatin1(info_[index].name) : QString();
}

QSize ImageList::GetSize(int index) const {
    return index >= 0 && index < info_.size() ? QSize(info_[index].width, info_[index].height) : QSize();
}

int ImageList::GetFlags(int index) const {
    return index >= 0 && index < info_.size() ? info_[index].flags : 0;
}

int ImageList::Find(const QString& name) const {
    for (int i = 0; i < info_.size(); ++i)
        if (name == QLatin1String(info_[i].name))
            return i;
    return -1;
}

// The painter runs with the mutex held, and QMutex is not recursive: a painter that calls Get or
// Set on the same list would deadlock. For the same reason callers lock only after this returns.
void ImageList::EnsurePainted(int index) const {
    QMutexLocker lock(&mutex_);
    for (Block& b : blocks_) {
        if (index < b.first || index >= b.first + b.count)
            continue;
        if (b.painted)
            return;
        QVector<QSize> sizes;
        for (int i = 0; i < b.count; ++i)
            sizes.append(GetSize(b.first + i));
        QVector<QImage> painted = b.painter(sizes);
        // Fills empty slots only, so an image Set before its block was added survives. A painter
        // that returns too few images leaves the rest null.
        for (int i = 0; i < b.count && i < painted.size(); ++i)
            if (images_[b.first + i].isNull())
                images_[b.first + i] = painted[i];
        b.painted = true;
        return;
    }
}

QImage ImageList::Get(int index) const {
    if (index < 0 || index >= info_.size())
        return QImage();
    EnsurePainted(index);
    QMutexLocker lock(&mutex_);
    return images_[index];
}

QImage ImageList::Get(const QString& name) const {
    return Get(Find(name));
}

void ImageList::Set(int index, const QImage& image) {
    if (index < 0 || index >= info_.size())
        return;
    // Paint the block first, so a later first Get does not paint over the replacement.
    EnsurePainted(index);
    QMutexLocker lock(&mutex_);
    images_[index] = image;
}

void ImageList::Set(const QString& name, const QImage& image) {
    // An unknown name becomes -1, which the index check turns into a no-op.
    Set(Find(name), image);
}

void ImageList::AddBlock(int count, BlockPainter painter) {
    QMutexLocker lock(&mutex_);
    // Blocks lie end to end: after blocks of 3 and 4 images the next one starts at 7. Their counts
    // together must fit the table.
    int first = blocks_.isEmpty() ? 0 : blocks_.last().first + blocks_.last().count;
    blocks_.append(Block{first, count, std::move(painter), false});
}

namespace {
QHash<QString, std::function<QImage(const QString&)>>& Registry() {
    static QHash<QString, std::function<QImage(const QString&)>> lists;
    return lists;
}
} // namespace

void RegisterImageList(const QString& name, std::function<QImage(const QString&)> lookup) {
    Registry().insert(name, std::move(lookup));
}

QImage RegisteredImage(const QString& list, const QString& id) {
    auto it = Registry().constFind(list);
    return it == Registry().constEnd() ? QImage() : (*it)(id);
}

} // namespace uikit
