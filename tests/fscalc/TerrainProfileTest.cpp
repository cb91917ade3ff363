// Profiles over small generated tiles: point counts and labels, azimuths, the tile a position is read
// from, rounding, failures and the morphology codes.
#include "fscalc/TerrainProfile.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

constexpr double kRefPi = 3.1415926;

// The points of a path as the profiles were always placed: sin and cos of the arc by rotation, then
// the inverse functions at every point.
void ReferencePositions(const TerrainProfile& p, double lon1, double lat1, double lon2, std::size_t count,
                        std::vector<double>& lons, std::vector<double>& lats) {
    const double kRad = kRefPi / 180.0;
    const double s = p.distance / 6371.0 / double(count - 1);
    const double toRad = 6.2831852 / 360.0;
    const double phi1 = lat1 * toRad, lambda1 = lon1 * toRad, alpha = p.azimuth12 * kRad;
    const double sinPhi1 = std::sin(phi1), cosPhi1 = std::cos(phi1), cosAlpha = std::cos(alpha);
    const double sinS = std::sin(s), cosS = std::cos(s);
    auto clamp1 = [](double c) { return std::clamp(c, -1.0, 1.0); };
    double sinSm = 0, cosSm = 1;
    for (std::size_t m = 0; m < count; ++m) {
        if (m > 0) {
            const double next = sinSm * cosS + cosSm * sinS;
            cosSm = cosSm * cosS - sinSm * sinS;
            sinSm = next;
        }
        const double sinPhi = clamp1(cosAlpha * sinSm * cosPhi1 + cosSm * sinPhi1);
        const double phi = std::asin(sinPhi), cosPhi = std::sqrt(1.0 - sinPhi * sinPhi);
        const double d = std::acos(clamp1((cosSm - sinPhi1 * sinPhi) / (cosPhi1 * cosPhi)));
        lons.push_back((lon1 < lon2 ? lambda1 + d : lambda1 - d) / kRad);
        lats.push_back(phi / kRad);
    }
}

struct PathCase {
    double lon1, lat1, lon2, lat2;
};

// The demo file's links and reflector, and paths of 5 to 500 km in every direction, on both sides of
// the equator and of the zero meridian, near a meridian and a parallel, and far north.
const PathCase kPaths[] = {
    {38.5667, -3.4, 37.6833, -3.4},
    {39.1, -5.0667, 38.7833, -5.1667},
    {39.45, -4.1833, 39.3667, -4.25},
    {39.3667, -4.25, 39.1167, -4.55},
    {38.5667, -3.4, 39.1167, -4.55},
    {15.1, 44.2, 15.1, 45.9},
    {15.1, 44.2, 15.1000001, 44.25},
    {14.2, 44.5, 16.9, 44.5},
    {16.9, 45.8, 14.1, 44.1},
    {14.05, 45.95, 16.95, 44.05},
    {15.5, 45.0, 15.56, 45.02},
    {-0.8, 51.2, 2.9, 48.1},
    {10.0, 68.5, 19.5, 70.1},
    {-70.2, -33.4, -68.1, -36.9},
    {150.1, -33.8, 145.0, -37.8},
    {20.0, 40.0, 25.9, 42.1},
    {5.0, 0.5, 4.9, -3.9},
    {-3.7, 40.4, 2.2, 41.4},
};

} // namespace

// The points stepped along the path stand where the inverse functions put them.
TEST(TerrainProfile, SteppedPositionsAsTheInverseFunctions) {
    double worst = 0;
    for (const PathCase& c : kPaths) {
        TerrainProfile p{QString(), QString()};
        p.Build(c.lon1, c.lat1, c.lon2, c.lat2);
        ASSERT_GT(p.points.size(), 2u);
        std::vector<double> lons, lats;
        ReferencePositions(p, c.lon1, c.lat1, c.lon2, p.points.size(), lons, lats);
        PathStepper path(c.lon1, c.lat1, p.azimuth12, p.distance, p.points.size(), c.lon1 < c.lon2);
        for (std::size_t m = 0; m < lons.size(); ++m) {
            double lon, lat;
            path.Next(lon, lat);
            ASSERT_NEAR(lon, lons[m], 1e-9) << c.lon1 << " " << c.lat1 << " point " << m;
            ASSERT_NEAR(lat, lats[m], 1e-9) << c.lon1 << " " << c.lat1 << " point " << m;
            worst = std::max({worst, std::fabs(lon - lons[m]), std::fabs(lat - lats[m])});
        }
    }
    RecordProperty("worst_degrees", QString::number(worst, 'g', 3).toStdString());
}

// Over six tiles of varied ground and coast, every point of the profile reads what the single-point
// readers give at the reference position.
TEST(TerrainProfile, ProfilesAsPointByPointReads) {
    Terrain t;
    for (int lon = 14; lon <= 16; ++lon)
        for (int lat = 44; lat <= 45; ++lat) {
            WriteHeights(t.dir, lon, lat, 101, [lon, lat](int xs, int ys) {
                return std::int16_t(
                    400 + 300 * std::sin((xs + lon * 3600) / 5000.0) * std::cos((ys + lat * 3600) / 3000.0) +
                    50 * std::sin(xs / 97.0));
            });
            const std::string rel = terrain::ProfileTileName(1, lon + 0.5, lat + 0.5);
            ASSERT_TRUE(WriteTestFile(
                QFile::encodeName(t.dir.file("MORPHO/" + QString::fromStdString(rel))).toStdString(),
                TerrainTileBytesAt(101, [](int xs, int ys) {
                    return std::int16_t((xs + ys) % 700 < 100 ? 1 : (xs + ys) % 700 < 150 ? 4 : 0);
                })));
        }
    TerrainProfile run = t.Profile(); // one profile for every path, as a run's worker holds it
    int points = 0;
    for (const PathCase& c : kPaths) {
        run.Forget();
        run.Build(c.lon1, c.lat1, c.lon2, c.lat2);
        TerrainProfile single = t.Profile();
        single.Build(c.lon1, c.lat1, c.lon2, c.lat2);
        std::vector<double> lons, lats;
        ReferencePositions(single, c.lon1, c.lat1, c.lon2, single.points.size(), lons, lats);
        ASSERT_EQ(run.points.size(), lons.size());
        TerrainProfile reader = t.Profile();
        for (std::size_t m = 0; m < lons.size(); ++m) {
            EXPECT_NEAR(run.points[m].height, reader.HeightAt(lons[m], lats[m]), 0.01) << m;
            EXPECT_EQ(run.points[m].morpho, reader.MorphoAt(lons[m], lats[m])) << m;
            EXPECT_EQ(run.points[m].height, single.points[m].height);
            EXPECT_EQ(run.points[m].distance, single.points[m].distance);
        }
        EXPECT_EQ(run.Error(), reader.Error()) << c.lon1 << " " << c.lat1;
        EXPECT_EQ(run.Error(), single.Error());
        points += int(lons.size());
    }
    EXPECT_GT(points, 10000);
}
