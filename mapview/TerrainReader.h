#pragma once
// The map's reader of terrain heights and morphology categories, with the profile along the
// distance tool's line. The tile format and its reading live in terrain/; this adds the map's
// folders, units and profile lists.
#include "terrain/Sampler.h"

#include <QList>
#include <QString>
#include <memory>

namespace mapview {

// The tile file format: 1 x 1 degree cells of 12 x 12 blocks of 101 rows, w samples a row.
struct TerrainTileFormat {
    static constexpr int blocks = terrain::kBlocks;
    static constexpr int rows = terrain::kRows;
    static constexpr qint16 noData = qint16(terrain::kNoData);
    // 101 when |latI| < 50, else 51.
    static int RowWidth(int latI) { return terrain::RowWidth(latI); }
    static qint64 FileBytes(int w) { return terrain::TileBytes(w); }
    static qint64 SampleOffset(int block, int row, int col, int w) {
        return terrain::SampleOffset(block, row, col, w);
    }
    // e012n45.33E for the cell covering (12.5, 45.5); "" where there is no cell.
    static QString FileName(double lon, double lat, bool topo);
};

class TerrainReader {
public:
    const double noData = terrain::kNoData;
    QString topoFolder; // set by the host; each kind works on its own
    QString morphoFolder;
    const double earthRadiusKm = terrain::kEarthRadiusKm;
    QList<double> profileHeights;
    QList<int> profileMorpho;
    QList<double> profileLon, profileLat;
    double stepKm = 0.1;
    int profileCount = 0;

    // Bilinear height in m, rounded half away from zero; noData without a tile or where one of the
    // four samples around the point is -9999.
    double Height(double lon, double lat) const;
    // The category of the sample at the point; 0 without a tile.
    qint16 Morpho(double lon, double lat) const;
    // Fills the profile lists: sample i lies i steps of about stepKm from point 1, the last on
    // point 2 (two samples for points closer than one step).
    void Profile(double lon1, double lat1, double lon2, double lat2);
    // The heights of that profile alone, leaving the lists as they are.
    QList<double> ProfileHeights(double lon1, double lat1, double lon2, double lat2) const;
    // Initial great-circle bearing from point 1 to point 2, 0 to below 360 degrees.
    static double Azimuth(double lon1, double lat1, double lon2, double lat2);
    // The cached tile of the cell covering the point, read whole on first use; null without one.
    std::shared_ptr<const terrain::Tile> GetTile(double lon, double lat, bool topo) const;
    // The path of that tile's file (before its letters are matched without regard to case).
    QString TileFileName(double lon, double lat, bool topo) const;

private:
    // The folders as the sampler has them; synchronised when the host changes the members.
    const terrain::Sampler& Synced() const;

    mutable terrain::Sampler sampler_;
    mutable QString syncedTopo_, syncedMorpho_;
};

} // namespace mapview
