#pragma once
// Small terrain tiles for tests, written in the exact layout the readers expect.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

// The bytes of a whole tile of row width w whose sample at (block, row, col) is value(...).
std::string TerrainTileBytes(int w, const std::function<std::int16_t(int block, int row, int col)>& value);
// A tile whose samples follow value(xs, ys): xs and ys are the sample's seconds east of the cell's
// west edge and north of its south edge (0..3600).
std::string TerrainTileBytesAt(int w, const std::function<std::int16_t(int xs, int ys)>& value);
// A whole tile of row width 101 whose every sample is `value`.
QByteArray FlatTerrainTile(std::int16_t value);
// Writes flat tiles of both kinds below `folder`, heights `ground` in TOPO/ and 0 in MORPHO/, over
// every cell whose south-west corner lies from lonFrom to lonTo and latFrom to latTo degrees; false
// when a file cannot be written.
bool WriteFlatProfileTiles(const QString& folder, int lonFrom, int lonTo, int latFrom, int latTo,
                           std::int16_t ground);
// Writes `bytes` to `path`, creating its folders; false when it cannot.
bool WriteTestFile(const std::string& path, const std::string& bytes);
