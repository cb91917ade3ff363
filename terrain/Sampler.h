#pragma once
// Heights, morphology and profiles from the tiles of two folders, for the map and the engines.
//
//   Sampler s; s.topoFolder = ".../TOPO"; s.morphoFolder = ".../MORPHO";
//   s.Height(lon, lat)   bilinear height in m, rounded half away from zero; kNoData (-9999) when
//                        the folder is empty, the tile is missing or short, or any of the four
//                        samples around the point is -9999
//   s.Morpho(lon, lat)   the category of the sample at the point itself; 0 where there is none
//   MakeProfile(s, ...)  samples every stepKm along the great circle, first on point 1, last on
//                        point 2
//   Azimuth, DistanceKm  initial bearing (0..<360 degrees) and haversine distance (km)
//
// Each folder works on its own: a missing morphology folder leaves heights readable. Tiles are read
// whole, once, into the sampler's cache; Height, Morpho and MakeProfile may be called from several
// threads at once once the folders are set.
#include "terrain/TileCache.h"

#include <string>
#include <vector>

namespace terrain {

class Sampler {
public:
    std::string topoFolder;
    std::string morphoFolder;

    double Height(double lon, double lat) const;
    int Morpho(double lon, double lat) const;
    // The cached tile of the cell covering the point; null when there is none.
    std::shared_ptr<const Tile> GetTile(double lon, double lat, Kind kind) const;
    // The path the tile of the point is read from (before case resolution); "" when there is none.
    std::string TileFileName(double lon, double lat, Kind kind) const;
    // Copies of a sampler share one cache.
    TileCache& Cache() const { return *cache_; }

private:
    std::shared_ptr<TileCache> cache_ = std::make_shared<TileCache>();
};

inline constexpr double kEarthRadiusKm = 6371.29;

// Haversine distance with the earth's diameter 12742.58 km.
double DistanceKm(double lon1, double lat1, double lon2, double lat2);
// Initial great-circle bearing from point 1 to point 2, degrees in 0..<360.
double Azimuth(double lon1, double lat1, double lon2, double lat2);

struct Profile {
    std::vector<double> heights; // m, kNoData where unknown
    std::vector<int> morpho;
    std::vector<double> lon, lat; // degrees
    std::size_t Count() const { return heights.size(); }
};

// t = trunc(distance / stepKm) steps (at least 1) and t + 1 samples; sample i lies i steps from
// point 1, so the first is point 1 and the last point 2. The first half is computed from point 1,
// the rest back from point 2. Empty for coordinates that are not finite.
Profile MakeProfile(const Sampler& sampler, double lon1, double lat1, double lon2, double lat2,
                    double stepKm = 0.1, double earthRadiusKm = kEarthRadiusKm);

} // namespace terrain
