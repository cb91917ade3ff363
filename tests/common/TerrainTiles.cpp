/*
 * Builds terrain tiles as byte strings from a function of the sample's position and writes them to
 * disk. The seconds-based and flat builders both go through the block, row and column builder,
 * which alone fixes size and byte order.
 */
#include "tests/common/TerrainTiles.h"

#include "terrain/TileFormat.h"

#include <QFile>

#include <filesystem>
#include <fstream>

std::string TerrainTileBytes(int w, const std::function<std::int16_t(int, int, int)>& value) {
    // Two bytes a sample: w = 101 gives 144 * 101 * 101 * 2 = 2937888 bytes.
    std::string b(std::size_t(144) * 101 * w * 2, '\0');
    std::size_t at = 0;
    for (int k = 0; k < 144; ++k)
        for (int r = 0; r < 101; ++r)
            for (int c = 0; c < w; ++c) {
                // Low byte first; -2 becomes 0xFFFE and is stored as FE FF.
                const auto v = std::uint16_t(value(k, r, c));
                b[at++] = char(v & 0xff);
                b[at++] = char(v >> 8);
            }
    return b;
}

std::string TerrainTileBytesAt(int w, const std::function<std::int16_t(int, int)>& value) {
    // Blocks form a 12 by 12 grid, 300 seconds a side, counted eastward first. Block 13, row 100,
    // column 0 is at xs 300, ys 600, a point that block 25 repeats in its row 0.
    const int step = w == 101 ? 3 : 6;
    return TerrainTileBytes(
        w, [&](int k, int r, int c) { return value((k % 12) * 300 + c * step, (k / 12) * 300 + r * 3); });
}

QByteArray FlatTerrainTile(std::int16_t value) {
    const std::string bytes = TerrainTileBytes(101, [value](int, int, int) { return value; });
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

bool WriteTestFile(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

bool WriteFlatProfileTiles(const QString& folder, int lonFrom, int lonTo, int latFrom, int latTo,
                           std::int16_t ground) {
    const std::string topo = TerrainTileBytesAt(101, [ground](int, int) { return ground; });
    const std::string morpho = TerrainTileBytesAt(101, [](int, int) { return std::int16_t(0); });
    for (int lon = lonFrom; lon <= lonTo; ++lon)
        for (int lat = latFrom; lat <= latTo; ++lat)
            for (int kind : {0, 1}) {
                // The half degree keeps the point off the cell's borders, so it names one cell.
                const QString rel =
                    QString::fromStdString(terrain::ProfileTileName(kind, lon + 0.5, lat + 0.5));
                const QString path = folder + (kind ? "/MORPHO/" : "/TOPO/") + rel;
                if (!WriteTestFile(QFile::encodeName(path).toStdString(), kind ? morpho : topo))
                    return false;
            }
    return true;
}
