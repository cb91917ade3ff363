#include "mapview/TerrainReader.h"
#include "mapview/MapFolders.h"

#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace mapview;

namespace {

// Heights that rise 1 m a second eastwards and northwards from the cell's corner (a third of a
// metre per 3" sample would not be whole, so samples hold xs + ys).
std::string Rising(int w) {
    return TerrainTileBytesAt(w, [](int xs, int ys) { return std::int16_t(xs + ys); });
}

} // namespace

TEST(TerrainReader, HeightsMorphologyAndTileNames) {
    TempFolder tmp;
    const std::string root = tmp.path().toStdString();
    ASSERT_TRUE(WriteTestFile(root + "/TOPO/E012/E012N45.33E", Rising(101)));
    ASSERT_TRUE(WriteTestFile(root + "/TOPO/w001/w001n51.63E", Rising(51)));
    ASSERT_TRUE(WriteTestFile(root + "/MORPHO/e012/e012n45.33M", TerrainTileBytes(101, [](int k, int, int) {
                                  return std::int16_t(k == 78 ? 4 : 1);
                              })));
    TerrainReader t;
    EXPECT_DOUBLE_EQ(t.Height(12.5, 45.5), -9999.0); // no folder
    t.topoFolder = tmp.file("TOPO");
    EXPECT_EQ(t.TileFileName(12.5, 45.5, true), tmp.file("TOPO/e012/e012n45.33E"));
    EXPECT_EQ(TerrainTileFormat::FileName(-0.5, -20.5, false), "w001s21.33M");
    // dx = dy = 1800: block 78, row 0, column 0, no interpolation weight.
    EXPECT_DOUBLE_EQ(t.Height(12.5, 45.5), 3600.0);
    // dx = 2699, dy = 3599 at the 51-wide rows: rows 99 and 100, columns 49 and 50 of block 140.
    // Sample seconds: x = 2400 + 6c, y = 3300 + 3r; bilinear at c = 49.83, r = 99.67.
    EXPECT_DOUBLE_EQ(t.Height(-0.25, 51.9999), std::round(2400 + 6 * (299 / 6.0) + 3300 + 3 * (299 / 3.0)));
    EXPECT_DOUBLE_EQ(t.Height(12.0, 45.0), 0.0);
    EXPECT_EQ(t.Morpho(12.5, 45.5), 0); // morphology folder not set: heights still read
    t.morphoFolder = tmp.file("MORPHO");
    EXPECT_EQ(t.Morpho(12.5, 45.5), 4);
    EXPECT_EQ(t.Morpho(12.4, 45.4), 1);
    EXPECT_DOUBLE_EQ(t.Height(12.25, 45.25), std::round(0.25 * 3599) * 2);
    EXPECT_TRUE(t.GetTile(12.5, 45.5, true));
    EXPECT_FALSE(t.GetTile(14.5, 45.5, true));
}

TEST(TerrainReader, ProfileCountsAndPositions) {
    TerrainReader t;
    // 1.05 km due east on the equator: 10 steps, 11 samples, the last on the second point.
    const double dLon = 1.05 / 6371.29 * 180 / M_PI;
    t.Profile(30.0, 0.0, 30.0 + dLon, 0.0);
    ASSERT_EQ(t.profileCount, 11);
    ASSERT_EQ(t.profileHeights.size(), 11);
    EXPECT_NEAR(t.profileLon.first(), 30.0, 1e-12);
    EXPECT_NEAR(t.profileLon[5], 30.0 + dLon / 2, 1e-9);
    EXPECT_NEAR(t.profileLon.last(), 30.0 + dLon, 1e-12);
    EXPECT_DOUBLE_EQ(t.profileHeights[3], -9999.0);
    EXPECT_EQ(t.profileMorpho[3], 0);
    t.Profile(30.0, 0.0, 30.0, 0.0);
    EXPECT_EQ(t.profileCount, 2);
    EXPECT_NEAR(TerrainReader::Azimuth(30, 0, 30, -1), 180.0, 1e-9);
}

// Fuzz inputs (mode byte, then lon and lat as little-endian doubles) that once converted huge
// longitudes to integers.
TEST(TerrainTileName, HugeLongitudesGiveNoTile) {
    for (const char* name : {"tile-name-huge-lon.bin", "tile-name-at-huge-lon.bin"}) {
        QFile f(QStringLiteral(HCM_SOURCE_DIR "/tests/data/terrain/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray b = f.readAll();
        ASSERT_GE(b.size(), 17) << name;
        double lon, lat;
        std::memcpy(&lon, b.constData() + 1, 8);
        std::memcpy(&lat, b.constData() + 9, 8);
        const bool topo = b[0] & 1;
        EXPECT_EQ(TerrainTileNameAt(lon, lat, topo), QString()) << name;
        EXPECT_EQ(GetTerrainTileName(lon, lat, topo).size(), 11) << name;
        MapFolders m;
        m.topoFolder = QStringLiteral("/nonexistent");
        EXPECT_DOUBLE_EQ(m.HeightAt({lon, lat}), 0.0) << name;
        TerrainReader t;
        t.topoFolder = m.topoFolder;
        EXPECT_DOUBLE_EQ(t.Height(lon, lat), -9999.0) << name;
        EXPECT_EQ(t.TileFileName(lon, lat, true), QString()) << name;
    }
    EXPECT_EQ(GetTerrainTileName(std::nan(""), 0, true), QString());
}
