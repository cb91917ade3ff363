/*
 * Writes small sets of tile files into a temporary folder, points a Sampler at them and compares
 * its heights and morphology codes with values worked out separately. Most heights come from a
 * linear field, so the right answer is known at every position and not just on the samples.
 * Further tests cover what is kept in memory, lookups from several threads, azimuths, and profiles
 * built on the same sampler. File changes between lookups are deliberate: their order shows when a
 * tile is read from disk.
 */
#include "terrain/Sampler.h"

#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace terrain;

namespace {

// A height field linear in the seconds from the cell's corner, so bilinear interpolation is exact:
// h = xs / 3 + ys / 3 + base.
std::int16_t Linear(int xs, int ys, int base = 0) {
    // Samples lie 3 or 6 seconds apart, so both divisions are exact and the field stays linear.
    // Position 300, 600 with base 7 gives 100 + 200 + 7 = 307.
    return std::int16_t(xs / 3 + ys / 3 + base);
}

struct Tiles {
    // Must stay the first member: the two paths below are initialized from it.
    TempFolder tmp;
    std::string topo = tmp.path().toStdString() + "/TOPO";
    std::string morpho = tmp.path().toStdString() + "/MORPHO";

    // The first four characters name the subfolder, as in e012/e012n45.33E. A failed ASSERT leaves
    // only this helper, so the calling test goes on and its own checks fail as well.
    void Height(const std::string& name, int w, int base = 0) {
        ASSERT_TRUE(
            WriteTestFile(topo + "/" + name.substr(0, 4) + "/" + name,
                          TerrainTileBytesAt(w, [base](int x, int y) { return Linear(x, y, base); })));
    }
    Sampler Reader() const {
        Sampler s;
        s.topoFolder = topo;
        s.morphoFolder = morpho;
        return s;
    }
};

// The height the map's rule gives on the linear field: dx, dy rounded from the 3599 scale.
double Expected(double lon, double lat, int base = 0) {
    // Taking the floor makes the fraction count from the cell's western and southern edge for
    // negative degrees too: -0.25 lies 0.75 into cell -1, so dx = round(2699.25) = 2699.
    const double dx = std::round((lon - std::floor(lon)) * 3599),
                 dy = std::round((lat - std::floor(lat)) * 3599);
    return std::round(dx / 3 + dy / 3 + base);
}

} // namespace

// The bases 0, 7 and -50 differ so that a height read from the wrong tile shows up. The tile at 51
// degrees has 51 columns to a row, the other two have 101.
TEST(Sampler, BilinearHeightsAcrossBlockEdgesAtBothWidths) {
    Tiles t;
    t.Height("e012n45.33E", 101);
    t.Height("W001N51.63E", 51, 7); // upper-case name on disk
    t.Height("w004s01.33E", 101, -50);
    const Sampler s = t.Reader();
    // A block spans 300 units. At 299 the column is 99 2/3, still between columns 99 and 100 of
    // the first block; at 300 it is column 0 of the second.
    struct Case {
        double lon, lat;
        int base;
    } cases[] = {
        {12.5, 45.5, 0},
        {12.0, 45.0, 0},
        {12.0 + 299.0 / 3599, 45.0 + 299.0 / 3599, 0}, // last column and row before a block edge
        {12.0 + 300.0 / 3599, 45.0 + 601.0 / 3599, 0}, // first of the next block
        {12.123456, 45.987654, 0},
        {12.9999999, 45.9999999, 0},
        {-0.25, 51.9999, 7},
        {-0.999, 51.0001, 7},
        {-0.5 + 1.0 / 3599, 51.5 + 2.0 / 3599, 7},
        {-3.5, -0.5, -50},
        {-3.1234, -0.98765, -50},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(s.Height(c.lon, c.lat), Expected(c.lon, c.lat, c.base)) << c.lon << " " << c.lat;
    // A position a third of the way between samples: 1800 + 1/3 sample east gives a third of a
    // sample's rise (1 m for 3").
    EXPECT_DOUBLE_EQ(s.Height(12.5 + 1.0 / 3599, 45.5), 600.0 + 600.0);
    EXPECT_DOUBLE_EQ(s.Height(20.5, 45.5), kNoData); // no tile
}

TEST(Sampler, AnyNoDataSampleAmongTheFourGivesNoData) {
    Tiles t;
    // Block 78, row 1, column 1 holds -9999.
    ASSERT_TRUE(WriteTestFile(t.topo + "/e012/e012n45.33E", TerrainTileBytes(101, [](int k, int r, int c) {
                                  return std::int16_t(k == 78 && r == 1 && c == 1 ? -9999 : 100);
                              })));
    const Sampler s = t.Reader();
    // Both offsets are 0.5 * 3599 = 1799.5, rounded to 1800: row 0, column 0 of block 78. The four
    // samples include row 1, column 1, and that alone decides the result.
    EXPECT_DOUBLE_EQ(s.Height(12.5, 45.5), kNoData); // weight of the no-data sample is 0
    EXPECT_DOUBLE_EQ(s.Height(12.5 + 3.0 / 3599, 45.5 + 3.0 / 3599), kNoData);
    // Two samples further each way, the four are rows and columns 2 and 3, clear of the marked
    // one.
    EXPECT_DOUBLE_EQ(s.Height(12.5 + 6.0 / 3599, 45.5 + 6.0 / 3599), 100.0);
}

TEST(Sampler, ShortOrEmptyTileGivesNoDataWhereItEnds) {
    Tiles t;
    const std::string whole = TerrainTileBytesAt(101, [](int x, int y) { return Linear(x, y); });
    // Ends in the middle of block 78, row 50: earlier samples read, later ones do not.
    const std::size_t cut = std::size_t(SampleOffset(78, 50, 10, 101)) + 1;
    // The extra byte leaves half of a two-byte sample at the end, which must not be taken for a
    // height.
    ASSERT_TRUE(WriteTestFile(t.topo + "/e012/e012n45.33E", whole.substr(0, cut)));
    ASSERT_TRUE(WriteTestFile(t.topo + "/e013/e013n45.33E", ""));
    ASSERT_TRUE(
        WriteTestFile(t.morpho + "/e012/e012n45.33M", std::string(SampleOffset(1, 0, 0, 101), '\x01')));
    const Sampler s = t.Reader();
    // 0.1 * 3599 rounds to 360, which is block row 1, column 1, so block 13: well before the cut.
    EXPECT_DOUBLE_EQ(s.Height(12.1, 45.1), Expected(12.1, 45.1));
    EXPECT_DOUBLE_EQ(s.Height(12.5 + 2.0 / 3599, 45.5 + 100.0 / 3599),
                     Expected(12.5 + 2.0 / 3599, 45.5 + 100.0 / 3599));
    // 149 units up lies between rows 49 and 50. Row 49 is in the file, but row 50 ends at column
    // 10 and columns 66 and 67 are needed.
    EXPECT_DOUBLE_EQ(s.Height(12.5 + 200.0 / 3599, 45.5 + 149.0 / 3599), kNoData);
    EXPECT_DOUBLE_EQ(s.Height(12.9, 45.9), kNoData);
    EXPECT_DOUBLE_EQ(s.Height(13.5, 45.5), kNoData);
    // The file holds block 0 alone. With every byte 1, a sample reads 0x0101 in either byte order;
    // past the end, or with no file, the code is 0.
    EXPECT_EQ(s.Morpho(12.01, 45.01), 0x0101);
    EXPECT_EQ(s.Morpho(12.5, 45.5), 0);
    EXPECT_EQ(s.Morpho(13.5, 45.5), 0);
}

TEST(Sampler, MissingMorphologyFolderLeavesHeightsReadable) {
    Tiles t;
    t.Height("e012n45.33E", 101);
    // Code 4 fills block 78 and code 1 the rest, so the two lookups below fall on either side of
    // its corner at 12.5, 45.5.
    ASSERT_TRUE(WriteTestFile(t.morpho + "/e012/e012n45.33M", TerrainTileBytes(101, [](int k, int, int) {
                                  return std::int16_t(k == 78 ? 4 : 1);
                              })));
    Sampler s = t.Reader();
    EXPECT_EQ(s.Morpho(12.5, 45.5), 4);
    EXPECT_EQ(s.Morpho(12.49, 45.49), 1);
    s.morphoFolder.clear();
    EXPECT_DOUBLE_EQ(s.Height(12.5, 45.5), Expected(12.5, 45.5));
    EXPECT_EQ(s.Morpho(12.5, 45.5), 0);
    s.morphoFolder = t.morpho + "/missing";
    EXPECT_DOUBLE_EQ(s.Height(12.7, 45.7), Expected(12.7, 45.7));
    s.morphoFolder = t.morpho;
    // This tile's heights have been read already, yet an empty folder must still give no data.
    s.topoFolder.clear();
    EXPECT_DOUBLE_EQ(s.Height(12.5, 45.5), kNoData);
    EXPECT_EQ(s.Morpho(12.5, 45.5), 4);
}

TEST(Sampler, TilesAreReadOnceAndMissesAreRetried) {
    Tiles t;
    t.Height("e012n45.33E", 101);
    const Sampler s = t.Reader();
    EXPECT_DOUBLE_EQ(s.Height(12.5, 45.5), Expected(12.5, 45.5));
    // With the file gone, a right height can only come from the tile kept by the lookup above.
    std::filesystem::remove(t.topo + "/e012/e012n45.33E");
    EXPECT_DOUBLE_EQ(s.Height(12.25, 45.25), Expected(12.25, 45.25)); // from memory
    EXPECT_DOUBLE_EQ(s.Height(13.5, 45.5), kNoData);
    t.Height("e013n45.33E", 101);
    EXPECT_DOUBLE_EQ(s.Height(13.5, 45.5), Expected(13.5, 45.5));
    // The two height tiles; the failed lookup at 13.5 left no entry of its own.
    EXPECT_EQ(s.Cache().Size(), 2u);
    EXPECT_EQ(s.TileFileName(12.5, 45.5, Kind::Height), t.topo + "/e012/e012n45.33E");
    EXPECT_EQ(s.TileFileName(-0.5, -21.5, Kind::Morpho), t.morpho + "/w001/w001s22.33M");
}

// While a miss memory lives a missing tile stays missing, even once laid out; after it, the tile
// is read.
TEST(Sampler, MissesAreRememberedOnlyWhileAMissMemoryLives) {
    Tiles t;
    t.Height("e012n45.33E", 101);
    const Sampler s = t.Reader();
    EXPECT_DOUBLE_EQ(s.Height(12.5, 45.5), Expected(12.5, 45.5));
    {
        TileCache::MissMemory memory(s.Cache());
        EXPECT_DOUBLE_EQ(s.Height(13.5, 45.5), kNoData);
        // Laid out while the miss is remembered, so the next lookup must still fail although the
        // file is there. A tile loaded earlier keeps answering.
        t.Height("e013n45.33E", 101);
        EXPECT_DOUBLE_EQ(s.Height(13.5, 45.5), kNoData);
        EXPECT_DOUBLE_EQ(s.Height(12.25, 45.25), Expected(12.25, 45.25));
    }
    EXPECT_DOUBLE_EQ(s.Height(13.5, 45.5), Expected(13.5, 45.5));
}

TEST(Sampler, ConcurrentLookupsAgree) {
    Tiles t;
    for (const char* n : {"e012n45.33E", "e013n45.33E", "e012n46.33E", "e013n46.33E"})
        t.Height(n, 101);
    // Nothing is loaded yet, so the threads also compete for the first read of each tile.
    const Sampler s = t.Reader();
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            for (int i = 0; i < 2000; ++i) {
                // 7 and 13 share no factor with 2000, so each thread meets every thousandth of
                // both two-degree spans, across all four tiles. For i = 300, k = 1: 2101 % 2000 =
                // 101 gives 12.101, and 3901 % 2000 = 1901 gives 46.901.
                const double lon = 12 + (i * 7 + k) % 2000 / 1000.0, lat = 45 + (i * 13 + k) % 2000 / 1000.0;
                // Exact comparison works because both sides are rounded to whole metres.
                if (s.Height(lon, lat) != Expected(lon, lat))
                    ++wrong;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(Azimuth, DueNorthEastSouthWest) {
    struct Case {
        double lon2, lat2, deg;
    } cases[] = {{10, 1, 0}, {11, 0, 90}, {10, -1, 180}, {9, 0, 270}};
    for (const Case& c : cases)
        EXPECT_NEAR(Azimuth(10, 0, c.lon2, c.lat2), c.deg, 1e-9) << c.deg;
    // A hair west of north is a tiny negative angle, and adding 360 to it rounds to exactly 360.
    // The result must stay below that.
    EXPECT_GE(Azimuth(10, 0, 10 - 1e-15, 1), 0.0);
    EXPECT_LT(Azimuth(10, 0, 10 - 1e-15, 1), 360.0);
}

TEST(Profile, SamplesRunFromTheFirstPointToTheSecond) {
    Tiles t;
    t.Height("e012n45.33E", 101);
    const Sampler s = t.Reader();
    const double lon1 = 12.2, lat1 = 45.3;
    // 1.05 km due north: t = 10 steps, 11 samples.
    const double dLat = 1.05 / 12742.58 * 2 * 180 / M_PI;
    // 1.05 / 0.1 is cut to 10 steps, which are then stretched to 0.105 km so that the last sample
    // falls on the second point.
    const Profile p = MakeProfile(s, lon1, lat1, lon1, lat1 + dLat);
    ASSERT_EQ(p.Count(), 11u);
    EXPECT_NEAR(p.lat.front(), lat1, 1e-12);
    EXPECT_NEAR(p.lat.back(), lat1 + dLat, 1e-12);
    for (std::size_t i = 0; i < p.Count(); ++i) {
        EXPECT_NEAR(DistanceKm(lon1, lat1, p.lon[i], p.lat[i]), 0.105 * double(i), 1e-6) << i;
        EXPECT_DOUBLE_EQ(p.heights[i], s.Height(p.lon[i], p.lat[i])) << i;
    }
    // Closer than one step, and equal points: still two samples, on the two points.
    const Profile near = MakeProfile(s, lon1, lat1, lon1 + 0.0005, lat1);
    // 0.0005 degrees of longitude here is about 39 m, less than one step of 0.1 km.
    ASSERT_EQ(near.Count(), 2u);
    EXPECT_NEAR(near.lon.back(), lon1 + 0.0005, 1e-12);
    EXPECT_EQ(MakeProfile(s, lon1, lat1, lon1, lat1).Count(), 2u);
    // A long west-east path across a missing tile keeps its count and marks the gap.
    const Profile longer = MakeProfile(s, 12.5, 45.5, 13.5, 45.5);
    EXPECT_EQ(longer.Count(), std::size_t(DistanceKm(12.5, 45.5, 13.5, 45.5) / 0.1) + 1);
    EXPECT_NEAR(longer.lon.back(), 13.5, 1e-9);
    EXPECT_DOUBLE_EQ(longer.heights.back(), kNoData);
}
