// Terrain tile names from any coordinates: the first byte picks the kind, then two little-endian
// doubles give longitude and latitude. A name is empty or has the tile form's fixed length.
#include "mapview/MapFolders.h"
#include "tests/fuzz/FuzzCommon.h"

#include <cstring>

using namespace mapview;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 17)
        return 0;
    double lon = 0, lat = 0;
    std::memcpy(&lon, data + 1, 8);
    std::memcpy(&lat, data + 9, 8);
    const bool topo = data[0] & 1;
    const QString name = GetTerrainTileName(lon, lat, topo);
    const QString at = TerrainTileNameAt(lon, lat, topo);
    FuzzCheck(at.isEmpty() || at.size() == 11, "tile name of the covering tile has its fixed form");
    FuzzCheck(name.size() < 64, "tile name stays short");
    return 0;
}
