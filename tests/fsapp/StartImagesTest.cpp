/*
 * Pins down the image list of the start window: the order, names, sizes, flags and blocks of its
 * images, and that each has visible art. One test builds a small list of its own, to show that
 * images are painted on demand and can be replaced, so the list from Images::Iml() is only read.
 * The last two tests reach images by other ways, through the field editors and through the
 * register, and expect the same pictures.
 */
#include "fsapp/KorvessaImages.h"
#include "fsviews/ViewArt.h"

#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace fsviews;
using namespace uikit;

TEST(StartImages, NamesSizesAndOrder) {
    struct Row {
        const char* name;
        int size;
        int flags;
    };
    // A row's place is the image's index, so an image added in the middle of the list needs its
    // row at the same place.
    const Row rows[] = {
        {"CALC", 32, 7},     {"TRIG", 32, 4},     {"SEL", 32, 4},         {"EXPORT_XLS", 32, 4},
        {"DEL", 32, 4},      {"CLONE", 32, 4},    {"CONFIG", 32, 4},      {"ADD", 32, 4},
        {"ADD_2", 24, 1},    {"ABOUT", 32, 4},    {"XLS", 32, 4},         {"CHECKIT", 32, 4},
        {"EXIT", 32, 4},     {"SAVE_AS", 32, 4},  {"SAVE", 32, 4},        {"UPD", 32, 1},
        {"NEW", 32, 4},      {"OPEN", 32, 4},     {"CALC_SINGLE", 32, 1}, {"CALC_LIST", 32, 1},
        {"MAP", 32, 1},      {"EDIT", 32, 4},     {"VIEW_DATA", 32, 4},   {"REPORT", 32, 1},
        {"VIEW_TXT", 32, 1}, {"ABOUT_96", 96, 0}, {"ABOUT_48", 48, 4},    {"ICON_18", 18, 1},
        {"ICON_20", 20, 1},  {"ICON_24", 24, 1},  {"ICON_32", 32, 1},     {"ICON_48", 48, 1},
        {"ICON_64", 64, 0},
    };
    ImageList& iml = Images::Iml();
    // Stops on a wrong count, since the loop pairs rows and images by index.
    ASSERT_EQ(iml.GetCount(), 33);
    for (int i = 0; i < 33; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(iml.GetName(i), QLatin1String(rows[i].name));
        EXPECT_EQ(iml.Find(QLatin1String(rows[i].name)), i);
        EXPECT_EQ(iml.GetFlags(i), rows[i].flags);
        QImage byIndex = iml.Get(i);
        EXPECT_EQ(byIndex.size(), QSize(rows[i].size, rows[i].size));
        EXPECT_EQ(iml.Get(QLatin1String(rows[i].name)), byIndex);
    }
    EXPECT_EQ(Images::ICON_64().size(), QSize(64, 64));
    EXPECT_EQ(Images::ABOUT_96(), iml.Get(Images::I_ABOUT_96));
    // Names match by case: "CALC" is found at 0, "calc" is not.
    EXPECT_EQ(iml.Find("calc"), -1);
    EXPECT_EQ(iml.Find("NOPE"), -1);
    // The last index is 32, so 33 is the first one outside; a bad index or name gives a null
    // image.
    EXPECT_TRUE(iml.Get(33).isNull());
    EXPECT_TRUE(iml.Get(-1).isNull());
    EXPECT_TRUE(iml.Get("NOPE").isNull());

    // The sizes add up to the 33 images, so an image added to a block changes its number here as
    // well.
    const int blocks[] = {4, 4, 5, 4, 4, 4, 1, 5, 2};
    ASSERT_EQ(iml.GetBlockCount(), 9);
    for (int b = 0; b < 9; ++b)
        EXPECT_EQ(iml.GetBlockSize(b), blocks[b]);
}

// Every image carries visible art: some opaque pixels, and not one flat colour.
TEST(StartImages, EveryImageIsPainted) {
    ImageList& iml = Images::Iml();
    for (int i = 0; i < iml.GetCount(); ++i) {
        QImage img = iml.Get(i).convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                QRgb px = img.pixel(x, y);
                // Faint edge pixels count neither as art nor as colours.
                if (qAlpha(px) > 128) {
                    ++opaque;
                    colours.insert(px);
                }
            }
        // More than an eighth must be opaque: for 32 x 32 that is over 128 of 1024 pixels.
        EXPECT_GT(opaque, img.width() * img.height() / 8) << iml.GetName(i).toStdString();
        EXPECT_GT(colours.size(), 2) << iml.GetName(i).toStdString();
    }
}

TEST(StartImages, SetReplacesOneImage) {
    ImageList list({{"A", 8, 8, 0}, {"B", 8, 8, 0}});
    int painted = 0;
    // One block paints both A and B; the counter shows when, and how often, it is called.
    list.AddBlock(2, [&painted](const QVector<QSize>& sizes) {
        ++painted;
        QVector<QImage> out;
        for (QSize s : sizes) {
            QImage img(s, QImage::Format_ARGB32);
            img.fill(Qt::red);
            out.append(img);
        }
        return out;
    });
    EXPECT_EQ(painted, 0);
    // 4 x 4 where the list says 8 x 8: the image set comes back as given, not scaled.
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    list.Set("B", blue);
    EXPECT_EQ(list.Get("B"), blue);
    EXPECT_EQ(list.Get(0).pixel(0, 0), QColor(Qt::red).rgb());
    // One painting served the block, and it did not overwrite the blue B.
    EXPECT_EQ(painted, 1);
    list.Set(5, blue); // outside the list: ignored
    EXPECT_EQ(list.Get("B"), blue);
}

// QImage compares by content, so this asks for equal pictures, not for one shared object.
TEST(StartImages, FieldEditorImagesAreTheListsOwn) {
    EXPECT_EQ(Images::EDIT(), FieldImages::EDIT());
    EXPECT_EQ(Images::ADD_2(), FieldImages::ADD_2());
}

TEST(StartImages, RegisteredUnderImages) {
    // Has to come before the lookups, which go by the group name "Images" and the image's own
    // name.
    Images::Register();
    for (const char* id : {"EDIT", "ADD", "DEL"})
        EXPECT_EQ(RegisteredImage("Images", id), Images::Get(QString(id))) << id;
    EXPECT_TRUE(RegisteredImage("Images", "NOPE").isNull());
}
