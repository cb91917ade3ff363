/*
 * Reads terrain heights and morpho values at geographic points and along the path between two
 * points. A point is turned into a tile cell and a position inside the tile; the tile comes from
 * the sampler's cache, and HeightOf or MorphoOf takes the value from it. Missing data is not an
 * error: it gives kNoData for a height and 0 for a morpho value. MakeProfile combines these parts
 * with the great-circle functions and keeps the current tiles between samples.
 */
#include "terrain/Sampler.h"

#include <cmath>

namespace terrain {

namespace {

constexpr double kPi = 3.141592653589793;
// Multiply by this to turn degrees into radians, divide to turn back.
constexpr double kDeg = kPi / 180.0;

const std::string& FolderOf(const Sampler& s, Kind kind) {
    return kind == Kind::Height ? s.topoFolder : s.morphoFolder;
}

// The point at angular distance d (radians) from (lon, lat) along bearing theta (radians).
void Destination(double lon, double lat, double theta, double d, double& outLon, double& outLat) {
    // The great-circle destination formula on a sphere. The longitude is not wrapped: starting at
    // 179 and moving 2 degrees east along the equator gives 181.
    const double phi1 = lat * kDeg, lambda1 = lon * kDeg;
    const double phi =
        std::asin(std::sin(phi1) * std::cos(d) + std::cos(phi1) * std::sin(d) * std::cos(theta));
    const double lambda = lambda1 + std::atan2(std::sin(theta) * std::sin(d) * std::cos(phi1),
                                               std::cos(d) - std::sin(phi1) * std::sin(phi));
    outLon = lambda / kDeg;
    outLat = phi / kDeg;
}

// Blends the four surrounding samples and rounds to a whole number.
double HeightOf(const Tile* tile, const SamplePos& pos) {
    std::int16_t s[4];
    if (!tile || !tile->Four(pos, s))
        return kNoData;
    // A kNoData corner is a marker, not a height, and blending it in would give a false value.
    for (std::int16_t v : s)
        if (v == kNoData) // even where its weight is 0
            return kNoData;
    // The fractions are the weights within the grid square: a column of 10.25 gives fx = 0.25.
    const double fx = pos.col - std::floor(pos.col), fy = pos.row - std::floor(pos.row);
    return std::round(Bilinear(s[0], s[1], s[2], s[3], fx, fy));
}

// Takes a single sample without blending; the cast drops the fraction, so row 7.9 reads row 7.
int MorphoOf(const Tile* tile, const SamplePos& pos) {
    if (!tile)
        return 0;
    return tile->Sample(pos.block, int(pos.row), int(pos.col)).value_or(0);
}

} // namespace

// Null when the point has no cell. The shared pointer keeps the tile alive for as long as the
// caller holds it.
std::shared_ptr<const Tile> Sampler::GetTile(double lon, double lat, Kind kind) const {
    const auto cell = CellAt(lon, lat);
    if (!cell)
        return nullptr;
    return cache_->Get(FolderOf(*this, kind), *cell, kind);
}

std::string Sampler::TileFileName(double lon, double lat, Kind kind) const {
    const auto cell = CellAt(lon, lat);
    const std::string& folder = FolderOf(*this, kind);
    if (!cell || folder.empty())
        return {};
    return TileCache::TilePath(folder, *cell, kind);
}

double Sampler::Height(double lon, double lat) const {
    const auto pos = MapPosition(lon, lat);
    if (!pos || topoFolder.empty())
        return kNoData;
    // The temporary shared pointer lives until the end of this statement, so the raw pointer stays
    // valid throughout HeightOf.
    return HeightOf(GetTile(lon, lat, Kind::Height).get(), *pos);
}

int Sampler::Morpho(double lon, double lat) const {
    const auto pos = MapPosition(lon, lat);
    if (!pos || morphoFolder.empty())
        return 0;
    return MorphoOf(GetTile(lon, lat, Kind::Morpho).get(), *pos);
}

// Haversine distance. The factor is twice a radius of 6371.29 km, so one degree of latitude comes
// to about 111.2 km.
double DistanceKm(double lon1, double lat1, double lon2, double lat2) {
    const double sLat = std::sin((lat2 - lat1) * kDeg / 2), sLon = std::sin((lon2 - lon1) * kDeg / 2);
    const double a = sLat * sLat + std::cos(lat1 * kDeg) * std::cos(lat2 * kDeg) * sLon * sLon;
    return 12742.58 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// Initial bearing in degrees clockwise from north, from 0 to below 360. Due west on the equator,
// atan2 gives -90, which becomes 270.
double Azimuth(double lon1, double lat1, double lon2, double lat2) {
    const double phi1 = lat1 * kDeg, phi2 = lat2 * kDeg, dl = (lon2 - lon1) * kDeg;
    const double theta =
        std::atan2(std::sin(dl) * std::cos(phi2),
                   std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dl));
    double deg = theta / kDeg;
    if (deg < 0)
        deg += 360;
    return deg >= 360 ? 0.0 : deg; // a tiny negative angle must not come out as 360
}

Profile MakeProfile(const Sampler& sampler, double lon1, double lat1, double lon2, double lat2, double stepKm,
                    double earthRadiusKm) {
    Profile p;
    const double m = DistanceKm(lon1, lat1, lon2, lat2);
    // Written as !(x > 0) so that NaN is refused along with zero and negatives. A refused input
    // gives an empty profile.
    if (!std::isfinite(m) || !(stepKm > 0) || !(earthRadiusKm > 0))
        return p;
    // Points closer than one step still give their two samples.
    const double steps = std::max(std::trunc(m / stepKm), 1.0);
    if (steps > 1e7) // beyond any path on the globe at a sensible step
        return p;
    // t intervals need t + 1 samples. The step is stretched to fit: 10.7 km at a 1 km step gives
    // 10 intervals of 1.07 km and 11 samples. delta is that spacing as an angle in radians.
    const std::size_t t = std::size_t(steps), count = t + 1;
    const double delta = m / double(t) / earthRadiusKm;
    const double th12 = Azimuth(lon1, lat1, lon2, lat2) * kDeg;
    const double th21 = Azimuth(lon2, lat2, lon1, lat1) * kDeg;
    p.heights.resize(count);
    p.morpho.resize(count);
    p.lon.resize(count);
    p.lat.resize(count);
    // Samples up to h are measured from the first point, the rest from the second. With 11 samples
    // h is 6, so 7 to 10 count back from the far end, and the last, at distance 0, falls on the
    // second point.
    const std::size_t h = std::size_t(std::round(double(count) / 2));
    // Consecutive samples mostly share their tiles: look them up again only when the cell changes.
    std::optional<Cell> cell;
    std::shared_ptr<const Tile> topo, morpho;
    for (std::size_t i = 0; i < count; ++i) {
        double lon, lat;
        if (i <= h)
            Destination(lon1, lat1, th12, double(i) * delta, lon, lat);
        else
            Destination(lon2, lat2, th21, double(count - 1 - i) * delta, lon, lat);
        p.lon[i] = lon;
        p.lat[i] = lat;
        const auto pos = MapPosition(lon, lat);
        // Off the map the sample is filled in but the held cell and tiles stay, ready for a later
        // sample in the same cell.
        if (!pos) {
            p.heights[i] = kNoData;
            p.morpho[i] = 0;
            continue;
        }
        const auto here = CellAt(lon, lat);
        // The held cell starts empty, so the first cell found triggers a lookup. A null tile is
        // held too and is not asked for again until the cell changes.
        if (here != cell) {
            cell = here;
            topo = sampler.topoFolder.empty() ? nullptr : sampler.GetTile(lon, lat, Kind::Height);
            morpho = sampler.morphoFolder.empty() ? nullptr : sampler.GetTile(lon, lat, Kind::Morpho);
        }
        p.heights[i] = HeightOf(topo.get(), *pos);
        p.morpho[i] = MorphoOf(morpho.get(), *pos);
    }
    return p;
}

} // namespace terrain
