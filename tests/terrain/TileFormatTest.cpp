/*
 * Pins down the tile format: row widths and byte offsets, file names for a position, and the
 * block, row and column a position falls in. The expected values are written out by hand, so a
 * change in layout or naming shows here before it shows as a wrong height. Other tests feed in
 * coordinates with no tile, paths spelled in another case, and things in a tile's place that
 * aren't plain files. Names and positions need no files; path and read tests make theirs in a
 * temporary folder.
 */
#include "terrain/TileFormat.h"
#include "terrain/Sampler.h"
#include "terrain/TileCache.h"

#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

using namespace terrain;

namespace {

std::string Dir(const TempFolder& tmp) {
    return tmp.path().toStdString();
}

} // namespace

TEST(TileFormat, LayoutAtBothWidths) {
    // The width follows the distance from the equator, and 50 itself already has the narrow rows.
    EXPECT_EQ(RowWidth(49), 101);
    EXPECT_EQ(RowWidth(-49), 101);
    EXPECT_EQ(RowWidth(50), 51);
    EXPECT_EQ(RowWidth(-50), 51);
    // 144 blocks of 101 rows by 101 columns at 2 bytes: 144 * 101 * 101 * 2. The narrow tile keeps
    // its 101 rows and has 51 columns.
    EXPECT_EQ(TileBytes(101), 2937888);
    EXPECT_EQ(TileBytes(51), 1483488);
    // 78 whole blocks of 20402 bytes come before it.
    EXPECT_EQ(SampleOffset(78, 0, 0, 101), 1591356);
    // The last sample of the last block must end exactly at the end of the file.
    EXPECT_EQ(SampleOffset(143, 100, 100, 101), TileBytes(101) - 2);
    EXPECT_EQ(SampleOffset(143, 100, 50, 51), TileBytes(51) - 2);
    EXPECT_EQ(SampleOffset(1, 0, 0, 51), 202 * 51);
}

// The covering cell takes the floor and the readout cuts toward zero, so they differ for negative
// fractions: -3.5 gives W004 against W003. The cut can also change the width: -49.5 is in cell -50
// with .63, but its readout form is S49 with .33.
TEST(TileFormat, NamesAtNegativeAndWholeDegrees) {
    struct Case {
        double lon, lat;
        Kind kind;
        const char* at;        // cell covering the point
        const char* truncated; // the readout's form
    } cases[] = {
        {12.7, 45.2, Kind::Height, "E012N45.33E", "E012N45.33E"},
        {-3.5, -0.5, Kind::Height, "W004S01.33E", "W003N00.33E"},
        {12.0, 45.0, Kind::Morpho, "E012N45.33M", "E012N45.33M"},
        {-1.0, -1.0, Kind::Height, "W001S01.33E", "W001S01.33E"},
        {0.0, 0.0, Kind::Height, "E000N00.33E", "E000N00.33E"},
        {-0.25, 51.9999, Kind::Morpho, "W001N51.63M", "W000N51.63M"},
        {10, -49.5, Kind::Height, "E010S50.63E", "E010S49.33E"},
        {10, -50.0, Kind::Height, "E010S50.63E", "E010S50.63E"},
        {179.9, 49.99, Kind::Height, "E179N49.33E", "E179N49.33E"},
        {-180, -89.5, Kind::Height, "W180S90.63E", "W180S89.63E"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TileNameAt(c.lon, c.lat, c.kind), c.at) << c.lon << " " << c.lat;
        EXPECT_EQ(TruncatedTileName(c.lon, c.lat, c.kind), c.truncated) << c.lon << " " << c.lat;
    }
    // The false asks for lower-case letters in front; the ending stays upper-case.
    EXPECT_EQ(TileName({12, 45}, Kind::Height, false), "e012n45.33E");
    EXPECT_EQ(TileName({-1, -21}, Kind::Morpho, false), "w001s21.33M");
    // A width given outright overrides the one the latitude would give, here .33 in place of .63.
    EXPECT_EQ(TileName({10, -50}, Kind::Height, true, 101), "E010S50.33E");
    EXPECT_EQ(TileSubPath("e012n45.33E"), "e012/e012n45.33E");

    // Hides the terrain type of the same name inside this test. Kind 0 ends in E, 1 in M and 2 in
    // no letter; a longitude out of range gives an empty path.
    struct Profile {
        int kind;
        double lon, lat;
        const char* path;
    } profiles[] = {
        {0, 12.3, 45.6, "E012/E012N45.33E"},  {1, -0.5, -33.2, "W001/W001S34.33M"},
        {0, -12.0, 45.5, "W012/W012N45.33E"}, {0, 10.0, 49.9, "E010/E010N49.33E"},
        {0, 10.0, 50.0, "E010/E010N50.63E"},  {0, 10.0, -50.5, "E010/E010S51.63E"},
        {0, 10.0, -49.5, "E010/E010S50.63E"}, // cell S50 exists only as ".63"
        {2, 10.0, 1.0, "E010/E010N01.33"},    {0, 1e300, 10.0, ""},
    };
    for (const Profile& p : profiles)
        EXPECT_EQ(ProfileTileName(p.kind, p.lon, p.lat), p.path) << p.lon << " " << p.lat;
}

// Inputs that once converted huge or non-finite doubles to integers: no name, no position, no data.
TEST(TileFormat, HugeAndNonFiniteCoordinatesHaveNoTile) {
    for (const char* file : {"tile-name-huge-lon.bin", "tile-name-at-huge-lon.bin"}) {
        std::ifstream f(std::string(HCM_SOURCE_DIR) + "/tests/data/terrain/" + file, std::ios::binary);
        // One byte for the kind, then two doubles of 8 bytes each.
        char bytes[17] = {};
        ASSERT_TRUE(f.read(bytes, 17)) << file;
        double lon, lat;
        // Copied and not cast, since the doubles start at odd offsets in the buffer.
        std::memcpy(&lon, bytes + 1, 8); // little-endian host
        std::memcpy(&lat, bytes + 9, 8);
        const Kind kind = (bytes[0] & 1) ? Kind::Height : Kind::Morpho;
        // Makes sure the data file still holds a huge value; otherwise the checks below would test
        // nothing.
        EXPECT_GT(std::fabs(lon), 1e100) << file;
        EXPECT_EQ(TileNameAt(lon, lat, kind), "") << file;
        EXPECT_FALSE(CellAt(lon, lat)) << file;
        EXPECT_FALSE(MapPosition(lon, lat)) << file;
        EXPECT_FALSE(SecondsPosition(lon, lat, 101)) << file;
        // The readout's form keeps the first three digits, whatever the magnitude.
        const std::string t = TruncatedTileName(lon, lat, kind);
        EXPECT_EQ(t.size(), 11u) << t;
        EXPECT_EQ(t[0], lon > 0 ? 'E' : 'W') << t;
    }
    // 181 is finite and only just outside the range, for longitude and latitude alike; the rest
    // are far out or not numbers at all.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          1e300,
                          -2.1e155,
                          181.0};
    Sampler s;
    s.topoFolder = "/nonexistent";
    s.morphoFolder = "/nonexistent";
    for (double v : bad) {
        EXPECT_EQ(TileNameAt(v, 10, Kind::Height), "") << v;
        EXPECT_EQ(TileNameAt(10, v, Kind::Height), "") << v;
        EXPECT_EQ(s.Height(v, 10), kNoData) << v;
        EXPECT_EQ(s.Morpho(10, v), 0) << v;
        // Only these values are required to give a profile with no samples; nothing is checked
        // here for finite ones.
        if (!std::isfinite(v)) {
            EXPECT_EQ(MakeProfile(s, v, 0, 1, 1).Count(), 0u) << v;
        }
    }
    // Unlike a huge number, a NaN has no digits to keep, so even the readout's form is empty.
    EXPECT_EQ(TruncatedTileName(std::numeric_limits<double>::quiet_NaN(), 1, Kind::Height), "");
}

// Blocks are numbered 12 to a row from the south-west corner. For -0.25, 51.9999 the offsets are
// 2699 and 3599, so block column 8 and row 11 give 11 * 12 + 8 = 140, with 299 left over each way.
// Dividing by 3 gives the row, by 6 the column of a narrow tile.
TEST(TileFormat, SamplePositionsOfTheMapRule) {
    struct Case {
        double lon, lat;
        int block, w;
        double row, col;
    } cases[] = {
        {12.5, 45.5, 78, 101, 0, 0},
        {12.0, 45.0, 0, 101, 0, 0},
        {-0.25, 51.9999, 140, 51, 299 / 3.0, 299 / 6.0},
        {12.9999999, 45.9999999, 143, 101, 299 / 3.0, 299 / 3.0},
    };
    for (const Case& c : cases) {
        const auto p = MapPosition(c.lon, c.lat);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->block, c.block) << c.lon;
        EXPECT_EQ(p->w, c.w) << c.lon;
        EXPECT_NEAR(p->row, c.row, 1e-9) << c.lon;
        EXPECT_NEAR(p->col, c.col, 1e-9) << c.lon;
    }
    // The readout's rule: whole seconds, 300 to a block.
    const auto q = SecondsPosition(12.0 + 450.5 / 3600, 45.0 + 1.5 / 3600, 101);
    // Fractions of a second are dropped: 450.5 becomes 450, which is block 1 with 150 left, so
    // column 50. 1.5 becomes 1, a third of a row.
    ASSERT_TRUE(q);
    EXPECT_EQ(q->block, 1);
    EXPECT_NEAR(q->col, 50, 1e-9);
    EXPECT_NEAR(q->row, 1 / 3.0, 1e-9);
}

TEST(PathNoCase, FindsTheSpellingOnDisk) {
    TempFolder tmp;
    const std::string d = Dir(tmp);
    ASSERT_TRUE(WriteTestFile(d + "/Topo/e012/e012n45.33E", "x"));
    EXPECT_EQ(ResolvePathNoCase(d + "/Topo/E012/E012N45.33E"), d + "/Topo/e012/e012n45.33E");
    // Folder names are matched as well as the file's.
    EXPECT_EQ(ResolvePathNoCase(d + "/TOPO/e012/E012n45.33e"), d + "/Topo/e012/e012n45.33E");
    EXPECT_EQ(ResolvePathNoCase(d + "/Topo/e012/e012n45.33E"), d + "/Topo/e012/e012n45.33E");
    // Nothing on disk matches, so the unmatched part comes back as it was asked for.
    EXPECT_EQ(ResolvePathNoCase(d + "/Topo/E013/E013N45.33E"), d + "/Topo/E013/E013N45.33E");
}

// A named pipe or a device link in a tile's place is no tile: the read gives none at once, where the
// opening would wait for a writer for ever. In a fresh process with a time limit.
TEST(TileFormat, APipeOrADeviceInATilesPlaceIsNoTile) {
    const OddKind kinds[] = {OddKind::Pipe, OddKind::DeviceLink};
    EachCaseInAFreshProcess(
        int(std::size(kinds)), qint64(256) << 20, 30,
        [&](int i, QString& said) {
            TempFolder tmp;
            const QString path = tmp.file("e039s04.33E");
            if (!PlaceOddFile(kinds[i], path, 0))
                return false;
            // The outcome leaves the case as text, and the second callback compares it.
            said = ReadTile(path.toStdString(), 101) ? "read" : "none";
            // The read must also leave the pipe or link as it was.
            return OddFileIntact(kinds[i], path, 0);
        },
        [&](int i, const LimitedRun& run) {
            EXPECT_TRUE(run.ok) << OddKindName(kinds[i]);
            EXPECT_EQ(run.said, "none") << OddKindName(kinds[i]);
        });
}
