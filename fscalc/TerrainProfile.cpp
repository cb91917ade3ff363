/*
 * Computes the distance and both azimuths between two positions and samples height and morpho
 * values along the path. Build does the geometry and calls Sample, which walks the arc with
 * PathStepper and fills each point through ReadPoint. One tile per kind is held between points,
 * heights in held_[0] and morpho in held_[1], so the cache is asked only when the cell changes. A
 * failed reading does not stop the walk: the value stays 0, error takes the code of the latest
 * failure, and callers have to check it after Build.
 */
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

// Rounding can carry a cosine slightly past 1, where acos gives no number. A NaN passes through
// unchanged.
double Clamp1(double c) {
    return std::clamp(c, -1.0, 1.0);
}

// Azimuth from point 1 to point 2 over the arc delta (radians), before the west-east turn.
double RawAzimuth(double lat1, double lat2, double delta) {
    // The spherical cosine rule solved for the angle at point 1. It divides by sin(delta), so
    // delta must not be 0; Build returns before that case.
    const double c = (std::sin(lat2) - std::sin(lat1) * std::cos(delta)) / (std::cos(lat1) * std::sin(delta));
    return std::acos(Clamp1(c)) * 180.0 / kPi;
}

// asin(x) for |x| < kSmallAngle, to well below a double's last digit.
constexpr double kSmallAngle = 1e-3;
// The first three terms of the series. The next one, 5/112 of x to the seventh, is about 4.5e-20
// of x at the limit of 1e-3.
double SmallAsin(double x) {
    const double x2 = x * x;
    return x * (1.0 + x2 * (1.0 / 6.0 + x2 * (3.0 / 40.0)));
}

} // namespace

PathStepper::PathStepper(double lon1, double lat1, double azimuth12, double distance, std::size_t count,
                         bool east)
    : east_(east) {
    // The arc between neighbours in radians. count points have count - 1 gaps, so the last point
    // falls on the far end; count must be at least 2, which Sample ensures.
    const double s = distance / kEarthKm / double(count - 1);
    const double toRad = 6.2831852 / 360.0;
    const double phi1 = lat1 * toRad;
    lambda1_ = lon1 * toRad;
    sinPhi1_ = std::sin(phi1);
    cosPhi1_ = std::cos(phi1);
    // Mirroring an azimuth to 360 minus itself leaves its cosine unchanged, so the side of the
    // meridian has to come from east_.
    cosAlpha_ = std::cos(azimuth12 * kRad);
    sinS_ = std::sin(s);
    cosS_ = std::cos(s);
}

// Gives one point per call, in order from the start. Each call builds on the sines, cosines and
// angles left by the one before, so points cannot be skipped or repeated.
void PathStepper::Next(double& lon, double& lat) {
    // sin and cos of the arc so far by rotation.
    if (!first_) {
        // Kept aside because the next line still needs the old sine.
        const double next = sinSm_ * cosS_ + cosSm_ * sinS_;
        cosSm_ = cosSm_ * cosS_ - sinSm_ * sinS_;
        sinSm_ = next;
    }
    const double sinPhi = Clamp1(cosAlpha_ * sinSm_ * cosPhi1_ + cosSm_ * sinPhi1_);
    const double cosPhi = std::sqrt(1.0 - sinPhi * sinPhi);
    const double cosD = Clamp1((cosSm_ - sinPhi1_ * sinPhi) / (cosPhi1_ * cosPhi));
    // The product form loses less precision than 1 - cosD * cosD when cosD is near 1, as it is
    // close to the start.
    const double sinD = std::sqrt((1.0 - cosD) * (1.0 + cosD));
    // The sines of the steps from the last point; the first point, a long step or a value that is
    // not a number take the inverse functions.
    const double stepPhi = sinPhi * cosPhi_ - cosPhi * sinPhi_;
    // sin(a - b) from the stored values of the last point, so those may be overwritten only after
    // this. A step of 0.1 km is an arc of about 1.6e-5, far below kSmallAngle.
    const double stepD = sinD * cosD_ - cosD * sinD_;
    phi_ = !first_ && std::fabs(stepPhi) < kSmallAngle ? phi_ + SmallAsin(stepPhi) : std::asin(sinPhi);
    d_ = !first_ && std::fabs(stepD) < kSmallAngle ? d_ + SmallAsin(stepD) : std::acos(cosD);
    sinPhi_ = sinPhi;
    cosPhi_ = cosPhi;
    sinD_ = sinD;
    cosD_ = cosD;
    first_ = false;
    const double lambda = east_ ? lambda1_ + d_ : lambda1_ - d_;
    lon = lambda / kRad;
    lat = phi_ / kRad;
}

TerrainProfile::TerrainProfile(const QString& topo, const QString& morpho,
                               std::shared_ptr<terrain::TileCache> cache)
    : topoPath(topo), morphoPath(morpho),
      cache_(cache ? std::move(cache) : std::make_shared<terrain::TileCache>()),
      topo_(QFile::encodeName(topo).toStdString()), morpho_(QFile::encodeName(morpho).toStdString()) {}

// The held tiles stay, so a following Build in the same cells need not fetch them again.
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
    // If rounding made the cosine exceed 1, this is NaN, which the negated comparison below also
    // catches.
    distance = delta * kEarthKm;
    // Rounding can put the cosine just above 1 for equal positions: no distance either.
    if ((lat1 == lat2 && lon1 == lon2) || !(distance > 0)) {
        if (!std::isfinite(distance))
            distance = 0;
        error = kSamePosition;
        // The azimuths and points are left as they were, so error must be read before them.
        return;
    }
    azimuth12 = RawAzimuth(p1, p2, delta);
    // acos yields 0 to 180 degrees only, the eastern side. A target to the west is mirrored: 90
    // becomes 270.
    if (lon2 < lon1)
        azimuth12 = 360.0 - azimuth12;
    // The same seen from point 2, so both the arguments and the longitude test are swapped.
    azimuth21 = RawAzimuth(p2, p1, delta);
    if (lon1 < lon2)
        azimuth21 = 360.0 - azimuth21;
    Sample(lon1, lat1, lon2, lat2);
}

void TerrainProfile::Sample(double lon1, double lat1, double lon2, double lat2) {
    points.clear();
    const double g = distance / step;
    // Rounds half up: 3.4 steps give 3 points, 3.5 give 4.
    const double n = std::floor(g - std::floor(g) >= 0.5 ? g + 1 : g);
    // Under two points there is no gap to step over, so only the two ends are read. The negated
    // form also sends a NaN here.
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
    PathStepper path(lon1, lat1, azimuth12, distance, count, lon1 < lon2);
    for (std::size_t m = 0; m < count; ++m) {
        double lon, lat;
        path.Next(lon, lat);
        ProfilePoint p{step * double(m), 0.0, 0, 0};
        ReadPoint(lon, lat, p);
        points.push_back(p);
    }
}

const terrain::Tile* TerrainProfile::TileFor(double lon, double lat, terrain::Kind kind, int missing) {
    return TileIn(terrain::CellAt(lon, lat), kind, missing);
}

// The returned pointer belongs to held_ and is good until another cell of the same kind is asked
// for. An absent tile is held too, so further points of that cell do not ask the cache again.
const terrain::Tile* TerrainProfile::TileIn(const std::optional<terrain::Cell>& cell, terrain::Kind kind,
                                            int missing) {
    Held& held = held_[kind == terrain::Kind::Height ? 0 : 1];
    if (!cell || !held.cell || !(*held.cell == *cell)) {
        const std::string& folder = kind == terrain::Kind::Height ? topo_ : morpho_;
        held.cell = cell;
        held.tile = cell ? cache_->Get(folder, *cell, kind) : nullptr;
        // ReadPoint's short way needs both held tiles to be of one cell; changing either ends
        // that.
        holdsCell_ = false;
    }
    if (!held.tile || held.tile->SampleCount() == 0) {
        Fail(missing, kind);
        return nullptr;
    }
    return held.tile.get();
}

void TerrainProfile::Fail(int code, terrain::Kind kind) {
    error = code;
    const Held& held = held_[kind == terrain::Kind::Height ? 0 : 1];
    // Keeps the first failing tile's path while error moves on to later codes. Without a cell
    // there is no path to name.
    if (failedTile.isEmpty() && held.cell)
        failedTile = QFile::decodeName(
            terrain::ResolvePathNoCase(terrain::TileCache::TilePath(
                                           kind == terrain::Kind::Height ? topo_ : morpho_, *held.cell, kind))
                .c_str());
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
    // Heights come from the tile held for them.
    if (!pos || !tile.Four(*pos, s)) {
        Fail(kShortTile, terrain::Kind::Height);
        return 0;
    }
    // A single no-data corner rejects the point, since interpolation would blend the marker in as
    // if it were a height.
    if (std::any_of(s, s + 4, [](std::int16_t v) { return v == terrain::kNoData; })) {
        Fail(kNoData, terrain::Kind::Height);
        return 0;
    }
    // The fractions weigh the four samples: column 12.25 gives fx 0.25.
    const double fx = pos->col - std::floor(pos->col), fy = pos->row - std::floor(pos->row);
    const double v = terrain::Bilinear(s[0], s[1], s[2], s[3], fx, fy);
    return std::int16_t(std::clamp(std::round(v), -32768.0, 32767.0));
}

int TerrainProfile::MorphoIn(const terrain::Tile& tile, const std::optional<terrain::SamplePos>& pos) {
    // Takes one sample, cutting row and column to whole numbers, because flag bits cannot be
    // interpolated like heights.
    const auto v = pos ? tile.Sample(pos->block, int(pos->row), int(pos->col)) : std::nullopt;
    if (!v) {
        Fail(kShortTile, terrain::Kind::Morpho);
        return 0;
    }
    const bool sea = *v & 1, coast = *v & 4;
    // Only bits 0 and 2 count: 1 gives 1, 4 gives 4, and neither or both (0 or 5) give 0.
    return sea == coast ? 0 : sea ? 1 : 4;
}

void TerrainProfile::ReadPoint(double lon, double lat, ProfilePoint& p) {
    // Both kinds of tile share the cell and, by its latitude, the row width: one position for both.
    if (HoldsCell(lon, lat)) {
        // Both tiles exist here, because holdsCell_ is set only after both were found.
        const terrain::Tile& heights = *held_[0].tile;
        const terrain::Tile& morpho = *held_[1].tile;
        auto pos = terrain::SecondsPositionIn(*held_[0].cell, lon, lat, heights.Width());
        p.height = HeightIn(heights, pos);
        // The position depends on the row width, so it is worked out again only when the widths
        // differ or there was none.
        if (!pos || pos->w != morpho.Width())
            pos = terrain::SecondsPositionIn(*held_[0].cell, lon, lat, morpho.Width());
        p.morpho = MorphoIn(morpho, pos);
        return;
    }
    const auto cell = terrain::CellAt(lon, lat);
    const terrain::Tile* heights = TileIn(cell, terrain::Kind::Height, kNoHeightTile);
    std::optional<terrain::SamplePos> pos;
    if (heights) {
        pos = terrain::SecondsPosition(lon, lat, heights->Width());
        p.height = HeightIn(*heights, pos);
    }
    // Read even when the height failed, so a point can carry one value without the other.
    const terrain::Tile* morpho = TileIn(cell, terrain::Kind::Morpho, kNoMorphoTile);
    if (morpho) {
        if (!pos || pos->w != morpho->Width())
            pos = terrain::SecondsPosition(lon, lat, morpho->Width());
        p.morpho = MorphoIn(*morpho, pos);
    }
    // The next points of the cell skip the look-ups; a cell at the globe's east or north edge
    // keeps them, as its range would reach beyond the globe.
    holdsCell_ = heights && morpho && cell->lonI < 180 && cell->latI < 90;
    if (holdsCell_) {
        cellLon_ = cell->lonI;
        cellLat_ = cell->latI;
    }
}

QString TerrainProfile::TileName(int kind, double lon, double lat) {
    return QString::fromStdString(terrain::ProfileTileName(kind, lon, lat));
}

} // namespace fscalc
