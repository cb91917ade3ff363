/*
 * Checks the map's coordinate arithmetic, colour tables and tile cache helpers against worked
 * values, or by running a conversion and then its inverse. Points are (longitude, latitude) in
 * degrees, and round-trip errors are measured as ground distance, so the one-metre limit means the
 * same at any latitude. The tests share no state; the tile test works in its own temporary program
 * folder.
 */
#include "mapview/MapProjection.h"
#include "mapview/MapColours.h"
#include "mapview/TileStore.h"

#include "tests/common/TestUtil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

using namespace mapview;

TEST(MapProjection, MercatorRoundTripWithinAMetre) {
    const QPointF points[] = {{0, 0},           {12.5, 45.5},           {-21, 28},           {179.99, 85.0},
                              {-179.99, -85.0}, {37.123456, -3.654321}, {-0.000004, 51.4779}};
    for (QPointF g : points) {
        const QPointF back = MercatorToGeo(GeoToMercator(g));
        EXPECT_LT(DistanceKm(g.x(), g.y(), back.x(), back.y()) * 1000.0, 1.0) << g.x() << " " << g.y();
    }
    // Latitudes past the limit are clamped.
    EXPECT_EQ(GeoToMercator({0, 89}), GeoToMercator({0, 85.05}));
}

TEST(MapProjection, ViewportRoundTripAndLimits) {
    MapViewport v;
    v.centre = {-21, 28};
    v.screenAnchor = {400, 300};
    for (int zoom : {1, 4, 9, 15, 20}) {
        v.metresPerPixel = MetresPerPixel(0, zoom);
        for (QPointF px : {QPointF(0, 0), QPointF(123, 456), QPointF(799, 599)}) {
            const QPointF g = v.ScreenToGeo(px);
            // Pixels can lie outside the world, where clamping makes the way back inexact: at zoom
            // 1 a pixel is about 78 km, so 400 pixels left of the centre is some 31,300 km, more
            // than the 20,037 km from longitude 0 to 180.
            if (std::fabs(g.y()) >= 85.05 || std::fabs(g.x()) >= 180)
                continue;
            const QPointF again = v.ScreenToGeo(v.GeoToScreen(g));
            EXPECT_LT(DistanceKm(g.x(), g.y(), again.x(), again.y()) * 1000.0, 1.0) << zoom;
        }
    }
    v.metresPerPixel = MetresPerPixel(0, 4);
    EXPECT_EQ(v.GeoToScreen({200, 10}), v.GeoToScreen({180, 10}));
    // At about 9.8 km a pixel this row is far past the pole, so the latitude stops at the limit.
    EXPECT_EQ(v.ScreenToGeo({400, -100000}).y(), 85.05);
}

TEST(MapProjection, TilesDistancesAndDestinations) {
    const TileIndex t = GeoToTile(-180, 85.0511, 3);
    EXPECT_EQ(t.col, 0);
    EXPECT_EQ(t.row, 0);
    // Zoom 1 has two by two tiles and rows count southwards, so a point just south-east of (0, 0)
    // is in column 1, row 1.
    EXPECT_EQ(GeoToTile(0.01, -0.01, 1).col, 1);
    EXPECT_EQ(GeoToTile(0.01, -0.01, 1).row, 1);
    const QPointF nw = TileToGeo(1500, 700, 11);
    // TileToGeo gives the north-west corner, which borders four tiles; the small step east and
    // south keeps rounding from choosing a neighbour.
    const TileIndex back = GeoToTile(nw.x() + 1e-6, nw.y() - 1e-6, 11);
    EXPECT_EQ(back.col, 1500);
    EXPECT_EQ(back.row, 700);
    EXPECT_NEAR(DistanceKm(0, 0, 1, 0), 111.2, 0.1);
    const QPointF east = DestinationPoint({10, 0}, 90, 111.19);
    EXPECT_NEAR(east.x(), 11.0, 0.001);
    EXPECT_NEAR(east.y(), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(MetresPerPixel(0, 20), 156543.03392804097 / (1 << 20));
}

TEST(MapProjection, HcmCoordinateText) {
    // Seconds are rounded and carried: 0.999999 degrees is 3599.996 seconds, so 12 degrees becomes
    // 13 with no minutes. Longitude has three degree digits, latitude two.
    EXPECT_EQ(LonLatToHcmText(12.999999, 45.5), QByteArray("013E000045N3000"));
    EXPECT_EQ(LonLatToHcmText(-3.5, -0.25), QByteArray("003W300000S1500"));
    EXPECT_EQ(LonLatToHcmText(0, 0), QByteArray("000E000000N0000"));
}

TEST(MapColours, Tables) {
    struct Case {
        double h;
        MapColour c;
    } heights[] = {{50, {0, 255, 0}},       {300, {255, 177, 0}},   {1000, {197, 117, 9}},
                   {5000, {255, 255, 255}}, {-9999, {0, 0, 255}},   {0, {0, 0, 255}},
                   {100, {255, 255, 0}},    {2250, {139, 34, 137}}, {3000, {255, 255, 255}}};
    for (const Case& c : heights)
        EXPECT_EQ(HeightColor(c.h), c.c) << c.h;
    EXPECT_EQ(MorphoColor(3), (MapColour{0, 0, 0}));
    EXPECT_EQ(MorphoColor(128), (MapColour{255, 0, 0}));
    EXPECT_EQ(BorderColor("KEN"), (MapColour{255, 182, 193}));
    EXPECT_EQ(BorderColor("ZA1"), (MapColour{189, 186, 45}));
    // Case matters: the lower-case name misses the table and takes its colour from its first two
    // character codes, 107 * 101 = 10807.
    EXPECT_EQ(BorderColor("ken"), ColorFromIndex('k' * 'e'));
    EXPECT_EQ(BorderColor("X"), ColorFromIndex(0));
    // Index 0: j = 15, hue 90, lightness 0.75: (191, 255, 127).
    EXPECT_EQ(ColorFromIndex(0), (MapColour{191, 255, 127}));
}

TEST(TileStore, CachePathsAddressesAndBodies) {
    TempProgramFolder program;
    const QString path = GetTileCachePath(1500, 700, 11, true);
    // The file name keeps the full column and row, the folders a coarser part: column 1500 gives
    // x1, row 700 gives y0, and -1 below gives x0.
    EXPECT_EQ(path, program.file("TilesHybrid/z11/x1/y0/1500.700.png"));
    // Asking for the path also creates its folder.
    EXPECT_TRUE(QDir(program.file("TilesHybrid/z11/x1/y0")).exists());
    EXPECT_EQ(GetTileCachePath(-1, 3, 2, false), program.file("TilesSputnic/z2/x0/y0/-1.3.png"));
    EXPECT_EQ(TileUrl("http://127.0.0.1:8/", 3, 4, 5, TileLayer::Hybrid),
              "http://127.0.0.1:8/vt/lyrs=h@169000000&hl=en&x=3&y=4&z=5");
    EXPECT_EQ(TileUrl("http://h", 3, 4, 5, TileLayer::Standard),
              "http://h/vt/lyrs=p@169000000&hl=en&x=3&y=4&z=5");
    EXPECT_EQ(TileUrl("http://h", 3, 4, 5, TileLayer::HybridFixed),
              "http://h/vt/lyrs=y@169000000&hl=en&x=3&y=4&z=5");

    EXPECT_EQ(TileServerAddress(), "");
    // The shipped file sets no server.
    ASSERT_TRUE(QFile::copy(HCM_SOURCE_DIR "/data/tiles.ini", program.file("tiles.ini")));
    EXPECT_EQ(TileServerAddress(), "");
    QFile::remove(program.file("tiles.ini"));
    program.write("tiles.ini", "; the server\nserver=http://127.0.0.1:9999\n");
    EXPECT_EQ(TileServerAddress(), "http://127.0.0.1:9999");

    auto png = [](int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return bytes;
    };
    const base::Result checked = CheckTileBody(png(256, 256));
    EXPECT_TRUE(checked) << checked.Reason().toStdString();
    EXPECT_FALSE(CheckTileBody(png(255, 256)));
    EXPECT_FALSE(CheckTileBody("<html>not found</html>"));
    QByteArray big = png(256, 256);
    // The bytes still begin with a good tile, so it is the length past kMaxTileBytes that is
    // tested.
    big.append(QByteArray(kMaxTileBytes, 'x'));
    EXPECT_FALSE(CheckTileBody(big));
}
