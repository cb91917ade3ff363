/*
 * Puts a Qt face on the terrain sampler: folders go in as QString, profiles come out as QList, and
 * a flag chooses heights or morphology. Reads that need tile files pass through Synced first, so a
 * folder changed by the host takes effect at the next call.
 */
#include "mapview/TerrainReader.h"

namespace mapview {

QString TerrainTileFormat::FileName(double lon, double lat, bool topo) {
    const auto cell = terrain::CellAt(lon, lat);
    if (!cell)
        return {};
    return QString::fromStdString(
        terrain::TileName(*cell, topo ? terrain::Kind::Height : terrain::Kind::Morpho, false));
}

// The folders are plain public members, so a change is noticed only by comparing them here; the
// sampler's own are assigned only when they differ. This writes mutable members even from const
// methods, so threads sharing one reader need a lock around it.
const terrain::Sampler& TerrainReader::Synced() const {
    if (syncedTopo_ != topoFolder) {
        syncedTopo_ = topoFolder;
        sampler_.topoFolder = topoFolder.toStdString();
    }
    if (syncedMorpho_ != morphoFolder) {
        syncedMorpho_ = morphoFolder;
        sampler_.morphoFolder = morphoFolder.toStdString();
    }
    return sampler_;
}

double TerrainReader::Height(double lon, double lat) const {
    return Synced().Height(lon, lat);
}

qint16 TerrainReader::Morpho(double lon, double lat) const {
    return qint16(Synced().Morpho(lon, lat));
}

void TerrainReader::Profile(double lon1, double lat1, double lon2, double lat2) {
    const terrain::Profile p = terrain::MakeProfile(Synced(), lon1, lat1, lon2, lat2, stepKm, earthRadiusKm);
    profileHeights = QList<double>(p.heights.begin(), p.heights.end());
    profileMorpho = QList<int>(p.morpho.begin(), p.morpho.end());
    profileLon = QList<double>(p.lon.begin(), p.lon.end());
    profileLat = QList<double>(p.lat.begin(), p.lat.end());
    profileCount = int(p.Count());
}

// Samples the line afresh with the current stepKm, so it costs as much as Profile.
QList<double> TerrainReader::ProfileHeights(double lon1, double lat1, double lon2, double lat2) const {
    const terrain::Profile p = terrain::MakeProfile(Synced(), lon1, lat1, lon2, lat2, stepKm, earthRadiusKm);
    return QList<double>(p.heights.begin(), p.heights.end());
}

double TerrainReader::Azimuth(double lon1, double lat1, double lon2, double lat2) {
    return terrain::Azimuth(lon1, lat1, lon2, lat2);
}

std::shared_ptr<const terrain::Tile> TerrainReader::GetTile(double lon, double lat, bool topo) const {
    return Synced().GetTile(lon, lat, topo ? terrain::Kind::Height : terrain::Kind::Morpho);
}

QString TerrainReader::TileFileName(double lon, double lat, bool topo) const {
    return QString::fromStdString(
        Synced().TileFileName(lon, lat, topo ? terrain::Kind::Height : terrain::Kind::Morpho));
}

} // namespace mapview
