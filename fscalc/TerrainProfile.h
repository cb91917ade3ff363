#pragma once
// The terrain between two stations as the engine takes it: great-circle distance, the azimuths
// both ways and a height and morphology point about every 0.1 km. Tiles come through the terrain
// library's cache, so a run that shares one cache reads each tile once.
#include "engines/include/OmbrelfsRecords.h"
#include "terrain/TileCache.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace fscalc {

// The points of a profile's great circle one after the other, degrees, without a trigonometric
// call a point: each point's latitude and longitude difference are the last point's plus the small
// angle between them.
class PathStepper {
public:
    // `count` points `distance` km apart in all, from (lon1, lat1) along `azimuth12`; `east` when the
    // path goes east.
    PathStepper(double lon1, double lat1, double azimuth12, double distance, std::size_t count, bool east);
    void Next(double& lon, double& lat);

private:
    double lambda1_, sinPhi1_, cosPhi1_, cosAlpha_, sinS_, cosS_;
    double sinSm_ = 0, cosSm_ = 1;
    double phi_ = 0, sinPhi_ = 0, cosPhi_ = 1; // the last point's latitude
    double d_ = 0, sinD_ = 0, cosD_ = 1;       // and its longitude from the first, positive
    bool east_, first_ = true;
};

class TerrainProfile {
public:
    // Outcomes of Build, kept in `error` (the last failure when several points failed).
    enum : int {
        kOk = 0,
        kNoHeightTile = 1, // a height tile cannot be opened or is empty
        kShortTile = 2,    // a height or morphology tile ends before the sample
        kNoMorphoTile = 4, // a morphology tile cannot be opened or is empty
        kNoData = 5,       // one of the four heights around a point is -9999
        kSamePosition = 6, // the two positions are equal or no distance apart
    };

    int error = 0;
    double step = 0.1;                   // km
    double azimuth12 = 0, azimuth21 = 0; // degrees clockwise from north
    double distance = 0;                 // km
    QString topoPath, morphoPath;
    std::vector<ProfilePoint> points;
    // The file of the first tile this profile could not read, or that lacked a sample a point
    // needed, since it was made ("" while there is none); Forget keeps it.
    QString failedTile;

    // Without a cache the profile keeps one of its own.
    TerrainProfile(const QString& topo, const QString& morpho,
                   std::shared_ptr<terrain::TileCache> cache = nullptr);

    // Distance, azimuths and points from (lon1, lat1) to (lon2, lat2), degrees, west and south
    // negative. For equal positions only `error` and `distance` change.
    void Build(double lon1, double lat1, double lon2, double lat2);
    int Error() const { return error; }
    // Back to the azimuths and points of a new profile; the tiles held stay.
    void Forget();
    // The points of the path; failed reads leave 0 in their point and set `error`.
    void Sample(double lon1, double lat1, double lon2, double lat2);
    // Bilinear height, rounded half away from zero; 0 with `error` set on failure.
    std::int16_t HeightAt(double lon, double lat);
    // 1 sea, 4 coastal, 0 inland; 0 with `error` set on failure.
    int MorphoAt(double lon, double lat);
    // The tile's path below its folder: E012/E012N45.33E (kind 0 heights, 1 morphology).
    static QString TileName(int kind, double lon, double lat);

    // Whether a failed profile lacks terrain data (as against equal positions).
    static bool IsTerrainFailure(int code) { return code != kOk && code != kSamePosition; }

private:
    std::int16_t HeightIn(const terrain::Tile& tile, const std::optional<terrain::SamplePos>& pos);
    int MorphoIn(const terrain::Tile& tile, const std::optional<terrain::SamplePos>& pos);
    // Height then morphology of one profile point.
    void ReadPoint(double lon, double lat, ProfilePoint& p);
    const terrain::Tile* TileFor(double lon, double lat, terrain::Kind kind, int missing);
    const terrain::Tile* TileIn(const std::optional<terrain::Cell>& cell, terrain::Kind kind, int missing);
    // Sets `error` and, for the first failure, `failedTile` from the tile held for the kind.
    void Fail(int code, terrain::Kind kind);
    // The cell of the last point read and its tiles, while both kinds could be looked up for it.
    bool HoldsCell(double lon, double lat) const {
        return holdsCell_ && lon >= cellLon_ && lon < cellLon_ + 1 && lat >= cellLat_ && lat < cellLat_ + 1;
    }

    // The tile of the last cell read, per kind (null when it has none): consecutive points share
    // their cell, and the shared cache is not asked again for each of them.
    struct Held {
        std::optional<terrain::Cell> cell;
        std::shared_ptr<const terrain::Tile> tile;
    };

    std::shared_ptr<terrain::TileCache> cache_;
    std::string topo_, morpho_; // local 8-bit paths of the folders
    Held held_[2];
    bool holdsCell_ = false;
    double cellLon_ = 0, cellLat_ = 0;
};

} // namespace fscalc
