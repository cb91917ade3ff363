#pragma once
// A program's image list: named images of fixed sizes, painted in code in blocks the first time one
// of a block is taken, so a program that never shows a window never paints anything. Each program
// keeps its own drawings and index in its own folder; lists can be registered by name.
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QVector>
#include <functional>

namespace uikit {

class ImageList {
public:
    // Image-list flags stored with each image.
    enum Flag { FIXED = 1, FIXED_COLORS = 2, FIXED_SIZE = 4 };

    // One block paints `count` consecutive images, each at its own size.
    using BlockPainter = std::function<QVector<QImage>(const QVector<QSize>& sizes)>;

    struct Info {
        const char* name;
        int width;
        int height;
        int flags;
    };

    explicit ImageList(const QVector<Info>& table);

    int GetCount() const { return int(info_.size()); }
    QString GetName(int index) const;
    QSize GetSize(int index) const;
    int GetFlags(int index) const;
    // -1 when the name is not in the list.
    int Find(const QString& name) const;

    // A copy of the image; an empty image for an index or name outside the list.
    QImage Get(int index) const;
    QImage Get(const QString& name) const;
    void Set(int index, const QImage& image);
    void Set(const QString& name, const QImage& image);

    // Appends a block of images in index order; painted on the first Get of one of them.
    void AddBlock(int count, BlockPainter painter);
    int GetBlockCount() const { return int(blocks_.size()); }
    int GetBlockSize(int block) const { return blocks_.value(block).count; }

private:
    struct Block {
        int first = 0;
        int count = 0;
        BlockPainter painter;
        bool painted = false;
    };
    void EnsurePainted(int index) const;

    QVector<Info> info_;
    mutable QVector<QImage> images_;
    mutable QVector<Block> blocks_;
    mutable QMutex mutex_;
};

// Registers a list under `name` (repeating it does no harm) and looks an image up in a registered
// list by the list's and the image's name; null when either is unknown.
void RegisterImageList(const QString& name, std::function<QImage(const QString&)> lookup);
QImage RegisteredImage(const QString& list, const QString& id);

} // namespace uikit
