#include "uikit/TileArt.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace uikit;

// The tile is filled inside its rounded corners only, from the top colour down to the bottom one.
TEST(TileArt, GradientTileFillsInsideTheRoundedCorners) {
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    PaintGradientTile(p, QRectF(0, 0, 40, 40), 10, QColor(255, 0, 0), QColor(0, 0, 255), 0, 40);
    EXPECT_EQ(p.pen().style(), Qt::NoPen); // callers paint on with the state left behind
    p.end();

    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(img.pixelColor(39, 39).alpha(), 0);
    const QColor top = img.pixelColor(20, 0);
    const QColor bottom = img.pixelColor(20, 39);
    EXPECT_EQ(top.alpha(), 255);
    EXPECT_GT(top.red(), 240);
    EXPECT_LT(top.blue(), 15);
    EXPECT_GT(bottom.blue(), 240);
    EXPECT_LT(bottom.red(), 15);
}
