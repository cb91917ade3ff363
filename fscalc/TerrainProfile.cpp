#include "fscalc/TerrainProfile.h"

#include "terrain/TileFormat.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace fscalc {

namespace {

// The constants the profiles were always made with; distances and azimuths depend on them.
constexpr double kPi = 3.1415926;
constexpr double kRad = kPi / 180.0;
constexpr double kEarthKm = 6371.0;

double Clamp1(double c) {
    return std::clamp(c, -1.0, 1.0);
}

// Azimuth from point 1 to point 2 over the arc delta (radians), before the west-east turn.
double RawAzimuth(double lat1, double lat2, double delta) {
    const double c = (std::sin(lat2) - std::sin(lat1) * std::cos(delta)) / (std::cos(lat1) * std::sin(delta));
    return std::acos(Clamp1(c)) * 180.0 / kPi;
}

} // namespace

TerrainProfile::TerrainProfile(const QString& topo, const QString& morpho,
                               std::shared_ptr<terrain::TileCache> cache)
    : topoPath(topo), morphoPath(morpho),
      cache_(cache ? std::move(cache) : std::make_shared<terrain::TileCache>()),
      topo_(QFile::encodeName(topo).toStdString()), morpho_(QFile::encodeName(morpho).toStdString()) {}

void TerrainProfile::Forget() {
    error = kOk;
    azimuth12 = azimuth21 = distance = 0;
    points.clear();
}

void TerrainProfile::Build(double lon1, double lat1, double lon2, double lat2) {
    error = kOk;
    const double p1 = lat1 * kRad, p2 = lat2 * kRad, l1 = lon1 * kRad, l2 = lon2 * kRad;
    const double delta =
        std::acos(std::cos(p1) * std::cos(p2) * std::cos(l1 - l2) + std::sin(p1) * std::sin(p2));
    distance = delta * kEarthKm;
    // Rounding can put the cosine just above 1 for equal positions: no distance either.
    if ((lat1 == lat2 && lon1 == lon2) || !(distance > 0)) {
        if (!std::isfinite(distance))
            distance = 0;
        error = kSamePosition;
        return;
    }
    azimuth12 = RawAzimuth(p1, p2, delta);
    if (lon2 < lon1)
        azimuth12 = 360.0 - azimuth12;
    azimuth21 = RawAzimuth(p2, p1, delta);
    if (lon1 < lon2)
        azimuth21 = 360.0 - azimuth21;
    Sample(lon1, lat1, lon2, lat2);
}

void TerrainProfile::Sample(double lon1, double lat1, double lon2, double lat2) {
    points.clear();
    const double g = distance / step;
    const double n = std::floor(g - std::floor(g) >= 0.5 ? g + 1 : g);
    if (!(n >= 2)) {
        ProfilePoint first{0.0, 0.0, 0, 0}, last{distance, 0.0, 0, 0};
        first.height = HeightAt(lon1, lat1);
        first.morpho = MorphoAt(lon1, lat1);
        last.height = HeightAt(lon2, lat2);
        last.morpho = MorphoAt(lon2, lat2);
        points.push_back(first);
        points.push_back(last);
        return;
    }
    const std::size_t count = std::size_t(n);
    points.reserve(count);
    const double s = distance / kEarthKm / double(count - 1);
    const double toRad = 6.2831852 / 360.0;
    const double phi1 = lat1 * toRad, lambda1 = lon1 * toRad;
    const double alpha = azimuth12 * kRad;
    const double sinPhi1 = std::sin(phi1), cosPhi1 = std::cos(phi1), cosAlpha = std::cos(alpha);
    const bool east = lon1 < lon2;
    // sin and cos of s*m by rotation, and cos(phi) from sin(phi): two inverse functions a point.
    const double sinS = std::sin(s), cosS = std::cos(s);
    double sinSm = 0, cosSm = 1;
    for (std::size_t m = 0; m < count; ++m) {
        if (m > 0) {
            const double next = sinSm * cosS + cosSm * sinS;
            cosSm = cosSm * cosS - sinSm * sinS;
            sinSm = next;
        }
        const double sinPhi = Clamp1(cosAlpha * sinSm * cosPhi1 + cosSm * sinPhi1);
        const double phi = std::asin(sinPhi), cosPhi = std::sqrt(1.0 - sinPhi * sinPhi);
        const double d = std::acos(Clamp1((cosSm - sinPhi1 * sinPhi) / (cosPhi1 * cosPhi)));
        const double lambda = east ? lambda1 + d : lambda1 - d;
        const double lon = lambda / kRad, lat = phi / kRad;
        ProfilePoint p{step * double(m), 0.0, 0, 0};
        ReadPoint(lon, lat, p);
        points.push_back(p);
    }
}

const terrain::Tile* TerrainProfile::TileFor(double lon, double lat, terrain::Kind kind, int missing) {
    return TileIn(terrain::CellAt(lon, lat), kind, missing);
}

const terrain::Tile* TerrainProfile::TileIn(const std::optional<terrain::Cell>& cell, terrain::Kind kind,
                                            int missing) {
    Held& held = held_[kind == terrain::Kind::Height ? 0 : 1];
    if (!cell || !held.cell || !(*held.cell == *cell)) {
        const std::string& folder = kind == terrain::Kind::Height ? topo_ : morpho_;
        held.cell = cell;
        held.tile = cell ? cache_->Get(folder, *cell, kind) : nullptr;
    }
    if (!held.tile || held.tile->SampleCount() == 0) {
        error = missing;
        return nullptr;
    }
    return held.tile.get();
}

std::int16_t TerrainProfile::HeightAt(double lon, double lat) {
    const terrain::Tile* tile = TileFor(lon, lat, terrain::Kind::Height, kNoHeightTile);
    return tile ? HeightIn(*tile, terrain::SecondsPosition(lon, lat, tile->Width())) : 0;
}

int TerrainProfile::MorphoAt(double lon, double lat) {
    const terrain::Tile* tile = TileFor(lon, lat, terrain::Kind::Morpho, kNoMorphoTile);
    return tile ? MorphoIn(*tile, terrain::SecondsPosition(lon, lat, tile->Width())) : 0;
}

std::int16_t TerrainProfile::HeightIn(const terrain::Tile& tile,
                                      const std::optional<terrain::SamplePos>& pos) {
    std::int16_t s[4];
    if (!pos || !tile.Four(*pos, s)) {
        error = kShortTile;
        return 0;
    }
    if (std::any_of(s, s + 4, [](std::int16_t v) { return v == terrain::kNoData; })) {
        error = kNoData;
        return 0;
    }
    const double fx = pos->col - std::floor(pos->col), fy = pos->row - std::floor(pos->row);
    const double v = terrain::Bilinear(s[0], s[1], s[2], s[3], fx, fy);
    return std::int16_t(std::clamp(std::round(v), -32768.0, 32767.0));
}

int TerrainProfile::MorphoIn(const terrain::Tile& tile, const std::optional<terrain::SamplePos>& pos) {
    const auto v = pos ? tile.Sample(pos->block, int(pos->row), int(pos->col)) : std::nullopt;
    if (!v) {
        error = kShortTile;
        return 0;
    }
    const bool sea = *v & 1, coast = *v & 4;
    return sea == coast ? 0 : sea ? 1 : 4;
}

void TerrainProfile::ReadPoint(double lon, double lat, ProfilePoint& p) {
    // Both kinds of tile share the cell and, by its latitude, the row width: one position for both.
    const auto cell = terrain::CellAt(lon, lat);
    const terrain::Tile* heights = TileIn(cell, terrain::Kind::Height, kNoHeightTile);
    std::optional<terrain::SamplePos> pos;
    if (heights) {
        pos = terrain::SecondsPosition(lon, lat, heights->Width());
        p.height = HeightIn(*heights, pos);
    }
    const terrain::Tile* morpho = TileIn(cell, terrain::Kind::Morpho, kNoMorphoTile);
    if (morpho) {
        if (!pos || pos->w != morpho->Width())
            pos = terrain::SecondsPosition(lon, lat, morpho->Width());
        p.morpho = MorphoIn(*morpho, pos);
    }
}

QString TerrainProfile::TileName(int kind, double lon, double lat) {
    return QString::fromStdString(terrain::ProfileTileName(kind, lon, lat));
}

} // namespace fscalc
