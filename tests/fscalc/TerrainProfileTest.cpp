// Profiles over small generated tiles: point counts and labels, azimuths, the tile a position is read
// from, rounding, failures and the morphology codes.
#include "fscalc/TerrainProfile.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

using namespace fscalc;

namespace {

// Writes the height tile of the cell under `folder` with heights value(xs, ys), named as the
// profile reader asks for it.
void WriteHeights(const TempFolder& folder, int lonI, int latI, int w,
                  const std::function<std::int16_t(int, int)>& value) {
    const std::string rel = terrain::ProfileTileName(0, lonI + 0.5, latI + 0.5);
    ASSERT_TRUE(
        WriteTestFile(QFile::encodeName(folder.file("TOPO/" + QString::fromStdString(rel))).toStdString(),
                      TerrainTileBytesAt(w, value)));
}

void WriteMorpho(const TempFolder& folder, int lonI, int latI, int w, std::int16_t value) {
    const std::string rel = terrain::ProfileTileName(1, lonI + 0.5, latI + 0.5);
    ASSERT_TRUE(
        WriteTestFile(QFile::encodeName(folder.file("MORPHO/" + QString::fromStdString(rel))).toStdString(),
                      TerrainTileBytesAt(w, [&](int, int) { return value; })));
}

struct Terrain {
    TempFolder dir;
    TerrainProfile Profile() const { return TerrainProfile(dir.file("TOPO"), dir.file("MORPHO")); }
};

// One degree of latitude is 111.19 km on the profile's sphere.
constexpr double kKmPerDegree = 6371.0 * 3.1415926 / 180.0;

TEST(TerrainProfile, PointCountsAndLabels) {
    Terrain t;
    WriteHeights(t.dir, 15, 45, 101, [](int, int) { return std::int16_t(100); });
    WriteMorpho(t.dir, 15, 45, 101, 0);
    struct Case {
        double km;
        std::size_t points;
        double lastLabel;
    } cases[] = {
        {0.14, 2, 0.14}, // fewer than two steps: the two ends, the second at the full distance
        {0.16, 2, 0.1},  // two points a step apart in label, the second on the second position
        {1.0, 10, 0.9},  // labels are index times the step, not the arc length
        {10.05, 101, 10.0},
    };
    for (const Case& c : cases) {
        TerrainProfile p = t.Profile();
        p.Build(15.2, 45.1, 15.2, 45.1 + c.km / kKmPerDegree);
        EXPECT_EQ(p.Error(), 0) << c.km;
        EXPECT_NEAR(p.distance, c.km, 1e-6) << c.km;
        ASSERT_EQ(p.points.size(), c.points) << c.km;
        EXPECT_EQ(p.points.front().distance, 0.0);
        EXPECT_NEAR(p.points.back().distance, c.lastLabel, 1e-6) << c.km;
        EXPECT_EQ(p.points.back().height, 100.0);
        EXPECT_NEAR(p.azimuth12, 0.0, 0.1); // acos loses digits on short paths
        EXPECT_NEAR(p.azimuth21, 180.0, 0.1);
    }
}

TEST(TerrainProfile, EqualPositionsKeepTheLastProfile) {
    Terrain t;
    WriteHeights(t.dir, 15, 45, 101, [](int, int) { return std::int16_t(100); });
    WriteMorpho(t.dir, 15, 45, 101, 0);
    TerrainProfile p = t.Profile();
    p.Build(15.5, 45.5, 15.4, 45.5); // due west
    EXPECT_EQ(p.Error(), 0);
    EXPECT_NEAR(p.azimuth12, 270.0, 0.1);
    EXPECT_NEAR(p.azimuth21, 90.0, 0.1);
    const auto points = p.points.size();
    p.Build(15.3, 45.3, 15.3, 45.3);
    EXPECT_EQ(p.Error(), TerrainProfile::kSamePosition);
    EXPECT_EQ(p.distance, 0.0);
    EXPECT_NEAR(p.azimuth12, 270.0, 0.1);
    EXPECT_EQ(p.points.size(), points);
}

// Each tile holds heights that tell its row width apart: value = seconds east / 3 (exact on the
// 3" grid of ".33", on every other sample of ".63"), plus a tile number in the thousands.
TEST(TerrainProfile, TileChoiceByTheCellsLatitude) {
    Terrain t;
    struct Case {
        double lat;
        int latI;
        int w;
        const char* name;
    } cases[] = {
        {49.9, 49, 101, "E010/E010N49.33E"},
        {50.0, 50, 51, "E010/E010N50.63E"},
        {-49.5, -50, 51, "E010/E010S50.63E"},
        {-50.5, -51, 51, "E010/E010S51.63E"},
    };
    int tileNo = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(TerrainProfile::TileName(0, 10.25, c.lat), QString::fromLatin1(c.name));
        const int base = 1000 * tileNo++;
        WriteHeights(t.dir, 10, c.latI, c.w, [&](int xs, int) { return std::int16_t(base + xs / 3); });
    }
    tileNo = 1;
    for (const Case& c : cases) {
        TerrainProfile p = t.Profile();
        // 10.25 degrees: 900 seconds east, the first sample of block 3.
        EXPECT_EQ(p.HeightAt(10.25, c.lat), 1000 * tileNo++ + 300) << c.lat;
        EXPECT_EQ(p.Error(), 0) << c.lat;
    }
    EXPECT_EQ(TerrainProfile::TileName(0, -12.0, 45.5), QStringLiteral("W012/W012N45.33E"));
    EXPECT_EQ(TerrainProfile::TileName(1, -0.5, -33.2), QStringLiteral("W001/W001S34.33M"));
    EXPECT_EQ(TerrainProfile::TileName(0, 12.3, 45.6), QStringLiteral("E012/E012N45.33E"));
}

TEST(TerrainProfile, PositionsAtTheCellEdges) {
    Terrain t;
    WriteHeights(t.dir, -12, 45, 101, [](int xs, int) { return std::int16_t(xs / 3); });
    WriteHeights(t.dir, -13, 45, 101, [](int xs, int) { return std::int16_t(2000 + xs / 3); });
    TerrainProfile p = t.Profile();
    // On the whole degree: the west edge of W012.
    EXPECT_EQ(p.HeightAt(-12.0, 45.5), 0);
    // Just west of it: the last second of W013, between its last two samples.
    EXPECT_EQ(p.HeightAt(-12.0 - 1e-9, 45.5), 2000 + 1200);
    EXPECT_EQ(p.HeightAt(-12.0 - 1e-3, 45.5), 2000 + 1199);
    EXPECT_EQ(p.Error(), 0);
}

TEST(TerrainProfile, HeightsRoundHalfAwayFromZero) {
    Terrain t;
    // Positions count whole seconds: in a ".63" tile (6" columns) 3" east of a sample is halfway to
    // the next one. Columns alternate between two heights.
    struct Case {
        std::int16_t a, b;
        int expected;
    } cases[] = {{-3, -4, -4}, {3, 4, 4}, {-2, -3, -3}, {2, 3, 3}, {-2, -4, -3}};
    for (const Case& c : cases) {
        WriteHeights(t.dir, 15, 50, 51, [&](int xs, int) { return std::int16_t((xs / 6) % 2 ? c.b : c.a); });
        TerrainProfile p = t.Profile();
        EXPECT_EQ(p.HeightAt(15.0 + 3.0 / 3600 + 1e-9, 50.0), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(p.Error(), 0);
    }
}

TEST(TerrainProfile, FailuresLeaveZerosAndTheirCode) {
    Terrain t;
    WriteHeights(t.dir, 15, 45, 101, [](int, int) { return std::int16_t(100); });
    WriteMorpho(t.dir, 15, 45, 101, 0);
    WriteMorpho(t.dir, 16, 45, 101, 0);
    WriteHeights(t.dir, 17, 45, 101, [](int, int) { return std::int16_t(300); });
    WriteMorpho(t.dir, 17, 45, 101, 0);
    {
        // No height tile for E016 in the middle of the path.
        TerrainProfile p = t.Profile();
        p.Build(15.5, 45.5, 17.5, 45.5);
        EXPECT_EQ(p.Error(), TerrainProfile::kNoHeightTile);
        ASSERT_GT(p.points.size(), 100u);
        EXPECT_EQ(p.points.front().height, 100.0);
        EXPECT_EQ(p.points.back().height, 300.0);
        EXPECT_EQ(p.points[p.points.size() / 2].height, 0.0);
    }
    {
        // No morphology tile at the far end.
        TerrainProfile p = t.Profile();
        p.Build(15.5, 45.5, 15.5 + 1e-3, 45.5);
        EXPECT_EQ(p.Error(), 0);
        (void)p.MorphoAt(20.5, 45.5);
        EXPECT_EQ(p.Error(), TerrainProfile::kNoMorphoTile);
    }
    {
        // No data beside the point, and a tile cut short.
        WriteHeights(t.dir, 18, 45, 101, [](int xs, int) { return std::int16_t(xs == 3 ? -9999 : 5); });
        TerrainProfile p = t.Profile();
        EXPECT_EQ(p.HeightAt(18.0 + 1.0 / 3600, 45.0), 0);
        EXPECT_EQ(p.Error(), TerrainProfile::kNoData);
        const QString cut = t.dir.file("TOPO/" + TerrainProfile::TileName(0, 19.5, 45.5));
        ASSERT_TRUE(WriteTestFile(QFile::encodeName(cut).toStdString(), TerrainTileBytesAt(101, [](int, int) {
                                                                            return std::int16_t(1);
                                                                        }).substr(0, 1000)));
        TerrainProfile q = t.Profile();
        EXPECT_EQ(q.HeightAt(19.5, 45.5), 0);
        EXPECT_EQ(q.Error(), TerrainProfile::kShortTile);
        EXPECT_EQ(q.HeightAt(19.0, 45.0), 1); // the first block is there
        const QString empty = t.dir.file("TOPO/" + TerrainProfile::TileName(0, 20.5, 45.5));
        ASSERT_TRUE(WriteTestFile(QFile::encodeName(empty).toStdString(), std::string()));
        TerrainProfile r = t.Profile();
        EXPECT_EQ(r.HeightAt(20.5, 45.5), 0);
        EXPECT_EQ(r.Error(), TerrainProfile::kNoHeightTile);
    }
}

TEST(TerrainProfile, MorphologyCodesByBitsZeroAndTwo) {
    Terrain t;
    const struct {
        std::int16_t sample;
        int code;
    } cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 0}, {3, 1}, {6, 4}, {8, 0}, {-1, 0}};
    int lon = 30;
    for (const auto& c : cases) {
        WriteMorpho(t.dir, lon, 45, 101, c.sample);
        TerrainProfile p = t.Profile();
        EXPECT_EQ(p.MorphoAt(lon + 0.5, 45.5), c.code) << c.sample;
        EXPECT_EQ(p.Error(), 0);
        ++lon;
    }
}

} // namespace
