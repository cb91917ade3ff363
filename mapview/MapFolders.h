#pragma once
// The map data a map draws besides the online tiles: border outlines, the country codes and the
// list of terrain tile files, with the folders they come from. The hosts set the folders, call the
// loaders and hand the map a copy (copies share the lists and the readout's tiles).
#include "base/FileScan.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <memory>

namespace terrain {
class TileCache;
}
namespace base {
class Progress;
}

namespace mapview {

// One border file: an outline in degrees (x longitude, y latitude).
struct BorderShape {
    QString name; // file name with every occurrence of ".<ext>" removed: KEN for KEN.ALL
    QString ext;  // extension without the dot; only "ALL" shapes are drawn
    QList<QPointF> points;
};

// One terrain tile file found in the height or morphology folder.
struct TerrainTileInfo {
    bool topo = false; // height tile (true) or morphology tile (false)
    int lonDeg = 0;    // west edge, east positive
    int latDeg = 0;    // south edge, north positive
    QString path;
};

class MapFolders {
public:
    QList<BorderShape> borders;
    QStringList countryCodes;
    QList<TerrainTileInfo> tiles;
    QString topoFolder;
    QString morphoFolder;
    QString borderFolder;
    QString countriesFile;

    // Each loader clears its own list first and is silent on failure. With a progress window,
    // its total becomes the number of files once they are listed, and it steps before each file.
    void LoadBorders(base::Progress* progress = nullptr);
    void LoadCountries();
    void LoadTerrainTiles(base::Progress* progress = nullptr);
    // The three loaders in order under one progress window, each step titled with its text.
    void LoadWithProgress(base::Progress& progress);

    // Height (m) at a point from the height tile covering it, bilinearly interpolated; 0 when the
    // tile cannot be read or a sample around the point has no data (-9999). Tiles are read whole
    // once and kept until LoadTerrainTiles runs again.
    double HeightAt(QPointF lonLat) const;
    // Morphology code of the sample at the point; 0 when the tile cannot be read.
    int MorphoAt(QPointF lonLat) const;

    // The readout's tiles; copies of the folders share them.
    std::shared_ptr<terrain::TileCache> tileCache;
    MapFolders();
};

// Reads a border file's outline (16-byte records of two little-endian doubles, radians):
// every record whose 1-based number is a multiple of 11 is left out, a partial tail is ignored.
QList<QPointF> ReadBorderPoints(const QByteArray& data);

// The file masks of the loaders (base/FileScan.h); a scan takes the entries in the order the file
// system lists them.
inline bool FileNameMatches(const QString& name, const QString& mask) {
    return base::MatchesFileMask(name, mask);
}
inline void FindFilesRecursive(const QString& folder, const QString& mask, QStringList& out) {
    base::FindFilesRecursive(folder, mask, base::FileScanOrder::AsListed, out);
}

// The tile name the fixed-service map readout uses: E/W, the whole degrees of |lon| in three
// digits, N (lat > -1) or S, the whole degrees of |lat| in two digits, ".33" (|lat| < 50) or
// ".63", then "E" for heights or "M" for morphology: E012N45.33E for (12.7, 45.2). "" for a
// coordinate that is not finite.
QString GetTerrainTileName(double lon, double lat, bool topo);

// The name of the tile that covers the point, from its south-west corner (floor of both
// coordinates), in the same upper-case form: W004S01.33E for (-3.5, -0.5); "" outside the globe.
QString TerrainTileNameAt(double lon, double lat, bool topo);

} // namespace mapview
