/*
 * Checks how map data is found and read from disk: border outlines, the country list, terrain tile
 * names, and heights and morphology at a point. Each test writes small files into a temporary
 * program folder, points the members of a MapFolders at them and then calls a load or lookup
 * method, so the paths have to be set first. The helpers build the binary formats byte by byte,
 * with values that reveal which record or sample was read. Loads are often run twice, since a
 * second one must replace the lists and not add to them.
 */
#include "mapview/MapFolders.h"
#include "base/Null.h"
#include "tests/support/TestSeams.h"

#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace mapview;
using namespace uikit;
using namespace base;

namespace {

// The byte order is changed on the integer copy of the bits, not on a double, since swapped bytes
// need not form a valid number. The output is the same on machines of either byte order.
QByteArray Le(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    bits = qToLittleEndian(bits);
    return QByteArray(reinterpret_cast<const char*>(&bits), 8);
}

// Border records k = 1..count with longitude k/100 rad and latitude -k/200 rad.
QByteArray BorderRecords(int count) {
    QByteArray b;
    for (int k = 1; k <= count; ++k)
        b += Le(k / 100.0) + Le(-k / 200.0);
    return b;
}

// A whole tile whose sample at (block, row, col) is value(block, row, col).
QByteArray Tile(int w, const std::function<qint16(int, int, int)>& value) {
    // Samples are 16-bit and stored block by block, then row by row, with the column running
    // fastest. With w = 101 a tile takes 144 * 101 * 101 * 2 = 2937888 bytes.
    QByteArray b(144 * 101 * w * 2, '\0');
    char* p = b.data();
    for (int k = 0; k < 144; ++k)
        for (int r = 0; r < 101; ++r)
            for (int c = 0; c < w; ++c) {
                qToLittleEndian<qint16>(value(k, r, c), p);
                p += 2;
            }
    return b;
}

} // namespace

TEST(BorderFile, RecordsOfSixteenBytesWithEveryEleventhLeftOut) {
    struct Case {
        int bytes;
        int points;
    } cases[] = {{160, 10}, {176, 10}, {40, 2}, {15, 0}, {0, 0}, {16 * 23, 21}, {16 * 23 + 9, 21}};
    const QByteArray all = BorderRecords(30) + QByteArray(16, '\x01');
    // 368 bytes are 23 records; the 11th and 22nd are left out, which gives 21 points. Nine more
    // bytes make no whole record and change nothing, just as 40 bytes give 2 points and 15 give
    // none.
    for (const Case& c : cases)
        EXPECT_EQ(ReadBorderPoints(all.left(c.bytes)).size(), c.points) << c.bytes;

    const QList<QPointF> pts = ReadBorderPoints(BorderRecords(23));
    // Record 12 (after the left-out 11th) is the 11th point.
    EXPECT_DOUBLE_EQ(pts[10].x(), 0.12 * 57.295779513);
    // The factor's nine decimals matter: EXPECT_DOUBLE_EQ allows a difference of a few last binary
    // digits, and a more exact 180 / pi would differ by far more than that.
    EXPECT_DOUBLE_EQ(pts[10].y(), -0.06 * 57.295779513);
    EXPECT_DOUBLE_EQ(pts[0].x(), 0.01 * 57.295779513);
    EXPECT_DOUBLE_EQ(pts.last().x(), 0.23 * 57.295779513);
}

TEST(MapFolders, LoadBordersFindsEveryFileBelowTheFolder) {
    TempProgramFolder tmp;
    tmp.write("Border/KEN.ALL", BorderRecords(11));
    tmp.write("Border/KEN.000", BorderRecords(3) + "xyz");
    tmp.write("Border/deep/er/TZA.ALL", BorderRecords(2));
    tmp.write("Border/README", "not a border");
    MapFolders m;
    m.borderFolder = tmp.file("Border");
    m.LoadBorders();
    m.LoadBorders(); // a second load replaces the first
    ASSERT_EQ(m.borders.size(), 4);
    // The map holds pointers into m.borders, so they are good only until the next LoadBorders. The
    // extension is part of the key because KEN occurs with two of them.
    QMap<QString, const BorderShape*> byFile;
    for (const BorderShape& s : m.borders)
        byFile[s.name + "|" + s.ext] = &s;
    ASSERT_TRUE(byFile.contains("KEN|ALL"));
    ASSERT_TRUE(byFile.contains("KEN|000"));
    ASSERT_TRUE(byFile.contains("TZA|ALL"));
    ASSERT_TRUE(byFile.contains("README|"));
    EXPECT_EQ(byFile["KEN|ALL"]->points.size(), 10);
    EXPECT_EQ(byFile["KEN|000"]->points.size(), 3);
    EXPECT_EQ(byFile["TZA|ALL"]->points.size(), 2);
    EXPECT_EQ(byFile["README|"]->points.size(), 0); // 12 bytes: no whole record

    m.borderFolder = tmp.file("Missing");
    // A missing folder empties the list; the borders of the earlier folder must not stay behind.
    m.LoadBorders();
    EXPECT_TRUE(m.borders.isEmpty());
}

TEST(MapFolders, FolderLinksAreNotFollowedSoALoopEnds) {
    TempProgramFolder tmp;
    tmp.write("Border/a/A.ALL", BorderRecords(1));
    // The link leads back to the folder that contains it, so a search that followed it would go
    // round again. The link to a file made next is different: it is listed, under its own path.
    ASSERT_TRUE(QFile::link(tmp.file("Border"), tmp.file("Border/a/loop")));
    ASSERT_TRUE(QFile::link(tmp.file("Border/a/A.ALL"), tmp.file("Border/B.ALL")));
    QStringList found;
    FindFilesRecursive(tmp.file("Border"), "*.ALL", found);
    found.sort();
    EXPECT_EQ(found, (QStringList{tmp.file("Border/B.ALL"), tmp.file("Border/a/A.ALL")}));
}

TEST(MapFolders, ProgressCountsTheFilesAndStepsBeforeEach) {
    TempProgramFolder tmp;
    tmp.write("Border/X.ALL", BorderRecords(1));
    tmp.write("Border/Y.ALL", BorderRecords(1));
    tmp.write("Topo/e012/e012n45.33E", "");
    tmp.write("countries.txt", "KEN\n");
    ProgressRecorder rec;
    MapFolders m;
    m.borderFolder = tmp.file("Border");
    m.topoFolder = tmp.file("Topo");
    m.countriesFile = tmp.file("countries.txt");
    auto p = MakeProgress();
    m.LoadWithProgress(*p);
    ASSERT_EQ(rec.made.size(), 1);
    const ProgressRecord& r = *rec.made[0];
    EXPECT_EQ(r.titles, (QStringList{"", "Loading country borders...", "...", "Loading topo, morho..."}));
    // Two border files and then one more unit are announced, and the steps add up to the same 2 +
    // 1 = 3. The morphology folder is left unset, which must not stop the load.
    EXPECT_EQ(r.totals, (QList<int>{2, 1}));
    EXPECT_EQ(r.steps, 3);
    EXPECT_EQ(m.borders.size(), 2);
    EXPECT_EQ(m.countryCodes, QStringList{"KEN"});
    EXPECT_EQ(m.tiles.size(), 1);
}

TEST(MapFolders, LoadCountriesKeepsEveryNonEmptyLineAsItIs) {
    TempProgramFolder tmp;
    // The text mixes both line endings, blank lines, spaces around a code, letters outside ASCII
    // and a last line without an ending. Only the line ending is removed: the spaces around UGA
    // stay.
    tmp.write("c.txt", "KEN\r\nTZA\n\n UGA \r\n\r\nБЕЛ\nLAST");
    MapFolders m;
    m.countriesFile = tmp.file("c.txt");
    m.LoadCountries();
    m.LoadCountries();
    EXPECT_EQ(m.countryCodes, (QStringList{"KEN", "TZA", " UGA ", "БЕЛ", "LAST"}));
    m.countriesFile = tmp.file("none.txt");
    m.LoadCountries();
    EXPECT_TRUE(m.countryCodes.isEmpty());
}

TEST(MapFolders, LoadTerrainTilesReadsKindAndCornerFromTheNames) {
    TempProgramFolder tmp;
    tmp.write("Topo/w005/W005S12.33E", "");
    tmp.write("Topo/e012/e012n45.63e", ""); // small letters: still a height tile
    tmp.write("Topo/e012/notes.txt", "");
    // This name fits the mask but has no digits to read a corner from. It is still listed, with
    // NullInt for both degrees, so users of the list must expect that value.
    tmp.write("Topo/X/EXN.33E", "");
    tmp.write("Morpho/e012/E012N45.63M", "");
    tmp.write("Morpho/e012/E012N45.33E", ""); // a height name in the morphology folder is not listed
    MapFolders m;
    m.topoFolder = tmp.file("Topo");
    m.morphoFolder = tmp.file("Morpho");
    m.LoadTerrainTiles();
    m.LoadTerrainTiles();
    ASSERT_EQ(m.tiles.size(), 4);
    // Order: *.33E, *.63E of the height folder, then *.33M, *.63M of the morphology folder.
    QMap<QString, TerrainTileInfo> byName;
    for (const TerrainTileInfo& t : m.tiles)
        byName[QFileInfo(t.path).fileName()] = t;
    // Positions 0 and 1 belong to the two .33E files, whose order among themselves is not checked;
    // from position 2 on the order of the masks decides.
    EXPECT_EQ(QFileInfo(m.tiles[2].path).fileName(), "e012n45.63e");
    EXPECT_EQ(QFileInfo(m.tiles[3].path).fileName(), "E012N45.63M");
    struct Case {
        const char* file;
        bool topo;
        int lon, lat;
    } cases[] = {
        {"W005S12.33E", true, -5, -12},
        {"e012n45.63e", true, 12, 45},
        {"E012N45.63M", false, 12, 45},
        {"EXN.33E", true, NullInt, NullInt},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(byName.contains(c.file)) << c.file;
        EXPECT_EQ(byName[c.file].topo, c.topo) << c.file;
        EXPECT_EQ(byName[c.file].lonDeg, c.lon) << c.file;
        EXPECT_EQ(byName[c.file].latDeg, c.lat) << c.file;
    }
    EXPECT_EQ(byName["W005S12.33E"].path, tmp.file("Topo/w005/W005S12.33E"));
}

TEST(MapFolders, FileMasks) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"KEN", "*.*", true},
        {"KEN.ALL", "*.*", true},
        {"e012n45.33e", "*.33E", true},
        {"E012N45.33M", "*.33E", false},
        {"a.33E.bak", "*.33E", false},
        {"AB.TXT", "?B.txt", true},
        {"ABC.TXT", "?B.txt", false},
        {"x.63E", "*.33E;*.63E", true},
        {"x.63E", "*.33E, *.63E", true},
        {"x.63E", "*.33E *.63E", true},
        {"", "*", true},
    };
    // Matching ignores case and covers the whole name, so a.33E.bak fails. The mask *.* also
    // accepts a name without a dot, and a list of masks may be separated by semicolons, commas or
    // spaces.
    for (const Case& c : cases)
        EXPECT_EQ(FileNameMatches(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(TerrainTileName, NamesAsTheReadoutBuildsThem) {
    struct Case {
        double lon, lat;
        bool topo;
        const char* name;
    } cases[] = {
        {12.7, 45.2, true, "E012N45.33E"},   {-3.5, -0.5, true, "W003N00.33E"},
        {123.4, 55.0, false, "E123N55.63M"}, {5, 9.99, true, "E005N09.33E"},
        {0, -1.0, true, "E000S01.33E"},      {-10.0, -49.9, false, "W010S49.33M"},
        {179.9, 50.0, true, "E179N50.63E"},  {-180, -89.5, true, "W180S89.63E"},
    };
    // Degrees are cut toward zero: -3.5, -0.5 becomes W003N00, with N because nothing is left of
    // the latitude. The 63 form starts at 50 whole degrees either side of the equator, so -49.9
    // still gives 33.
    for (const Case& c : cases)
        EXPECT_EQ(GetTerrainTileName(c.lon, c.lat, c.topo), c.name) << c.lon << " " << c.lat;

    EXPECT_EQ(TerrainTileNameAt(12.7, 45.2, true), "E012N45.33E");
    // This function rounds down, to the south-west corner of the tile that holds the point: -3.5,
    // -0.5 gives W004S01. The same rounding takes -49.5 to -50 and so to the 63 form.
    EXPECT_EQ(TerrainTileNameAt(-3.5, -0.5, true), "W004S01.33E");
    EXPECT_EQ(TerrainTileNameAt(-0.25, 51.9999, false), "W001N51.63M");
    EXPECT_EQ(TerrainTileNameAt(10, -49.5, true), "E010S50.63E");
}

TEST(MapFolders, HeightAndMorphologyAtAPointFromTilesNamedInAnyCase) {
    TempProgramFolder tmp;
    // Heights rise by 300 a row and 1 a column, so bilinear interpolation is exact.
    tmp.write("TOPO/e012/e012n45.33E", Tile(101, [](int k, int r, int c) {
                  // Blocks are 300 seconds wide, 12 to a row, and samples 3 seconds apart. The
                  // no-data sample is in block 6 * 12 + 7 = 79, at 150 / 3 = 50 in both
                  // directions; the small 1e-9 in the lookups keeps rounding from landing just
                  // before a sample.
                  return qint16(k == 79 && r == 50 && c == 50 ? -9999 : r * 300 + c);
              }));
    tmp.write("TOPO/w004/w004s01.33E", Tile(101, [](int, int, int) { return qint16(77); }));
    tmp.write("MORPHO/E012/E012N45.33M", Tile(101, [](int k, int, int) { return qint16(k == 78 ? -1 : 4); }));
    MapFolders m;
    m.topoFolder = tmp.file("TOPO");
    m.morphoFolder = tmp.file("MORPHO");

    // 12.5 E 45.5 N: block 78, row 0, column 0.
    EXPECT_DOUBLE_EQ(m.HeightAt({12.5, 45.5}), 0.0);
    // 150" east and 1" north of it: column 50, row 1/3.
    EXPECT_NEAR(m.HeightAt({12.5 + 150 / 3600.0, 45.5 + 1 / 3600.0 + 1e-9}), 100.0 + 50.0, 1e-6);
    // A no-data sample among the four gives 0.
    EXPECT_DOUBLE_EQ(
        m.HeightAt({12.0 + (7 * 300 + 150) / 3600.0 + 1e-9, 45.0 + (6 * 300 + 150) / 3600.0 + 1e-9}), 0.0);
    // West and south: the tile that covers the point (w004s01), not the truncated name.
    EXPECT_DOUBLE_EQ(m.HeightAt({-3.5, -0.5}), 77.0);
    EXPECT_DOUBLE_EQ(m.HeightAt({20.5, 45.5}), 0.0); // no tile

    EXPECT_EQ(m.MorphoAt({12.5, 45.5}), 65535); // read unsigned
    EXPECT_EQ(m.MorphoAt({12.1, 45.1}), 4);
    EXPECT_EQ(m.MorphoAt({13.5, 45.5}), 0);
    // The tile was read a moment ago, yet clearing the folder must take effect at once and give 0.
    m.morphoFolder.clear();
    EXPECT_EQ(m.MorphoAt({12.5, 45.5}), 0);
}
