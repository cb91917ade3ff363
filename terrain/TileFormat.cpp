/*
 * Finds the tile that covers a point, builds its name and path, and works out where in the tile
 * the point falls. CellAt floors a point to its cell and stops coordinates outside the globe; the
 * cell then gives the row width and the name, which TileSubPath, JoinPath and ResolvePathNoCase
 * turn into a path on disk. MapPosition and SecondsPosition each give a block with a fractional
 * row and column, by two different rounding rules. Nothing here keeps state, and only
 * ResolvePathNoCase looks at the disk.
 */
#include "terrain/TileFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace terrain {

namespace {

namespace fs = std::filesystem;

// Both ends count as inside, so longitude 180 and latitude 90 get cells of their own, 180 and 90.
bool InGlobe(double lon, double lat) {
    return std::isfinite(lon) && std::isfinite(lat) && lon >= -180.0 && lon <= 180.0 && lat >= -90.0 &&
           lat <= 90.0;
}

// A value with more digits than asked for is kept whole, not cut; callers pass absolute values, so
// no minus sign gets between the zeros.
std::string Padded(int value, int digits) {
    std::string s = std::to_string(value);
    if (int(s.size()) < digits)
        s.insert(0, std::size_t(digits - int(s.size())), '0');
    return s;
}

char Letter(char upper, bool wantUpper) {
    return wantUpper ? upper : char(upper - 'A' + 'a');
}

// The decimal digits of a non-negative whole double, exact for any magnitude.
std::string WholeDigits(double v) {
    // The largest finite double has 309 digits before the point, so 400 characters hold any of
    // them.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

// Folds only A to Z and compares other bytes exactly, so the result does not depend on the locale.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lx = (x >= 'A' && x <= 'Z') ? char(x - 'A' + 'a') : x;
               const auto ly = (y >= 'A' && y <= 'Z') ? char(y - 'A' + 'a') : y;
               return lx == ly;
           });
}

} // namespace

// The cell's south edge decides, not the point: latitude -49.5 lies in cell -50 and gives 51,
// while 49.5 lies in cell 49 and gives 101.
int RowWidth(int latI) {
    return std::abs(latI) < 50 ? 101 : 51;
}

std::int64_t TileBytes(int w) {
    return std::int64_t(kBlocks) * kRows * w * 2;
}

std::int64_t SampleOffset(int block, int row, int col, int w) {
    // 202 is 101 rows of two bytes, so a block takes 202 * w bytes. With w = 101, block 1, row 2,
    // column 3 starts at 20402 + (202 + 3) * 2 = 20812. Nothing is checked here; callers keep the
    // indices in range.
    return std::int64_t(block) * 202 * w + (std::int64_t(row) * w + col) * 2;
}

std::optional<Cell> CellAt(double lon, double lat) {
    if (!InGlobe(lon, lat))
        return std::nullopt;
    // Floor, not a cast, which would cut towards zero: -0.5 belongs to cell -1, not 0.
    return Cell{int(std::floor(lon)), int(std::floor(lat))};
}

std::string TileName(Cell cell, Kind kind, bool upper, int w) {
    if (w == 0)
        w = RowWidth(cell.latI);
    std::string name;
    name += Letter(cell.lonI >= 0 ? 'E' : 'W', upper);
    name += Padded(std::abs(cell.lonI), 3);
    name += Letter(cell.latI >= 0 ? 'N' : 'S', upper);
    name += Padded(std::abs(cell.latI), 2);
    name += w == 101 ? ".33" : ".63";
    // The kind letter stays upper case even when the other letters are lower.
    name += kind == Kind::Height ? 'E' : 'M';
    return name;
}

std::string TileNameAt(double lon, double lat, Kind kind) {
    const auto cell = CellAt(lon, lat);
    return cell ? TileName(*cell, kind, true) : std::string();
}

std::string TruncatedTileName(double lon, double lat, Kind kind) {
    if (!std::isfinite(lon) || !std::isfinite(lat))
        return {};
    const double alon = std::fabs(lon), alat = std::fabs(lat);
    std::string name;
    name += lon >= 0 ? 'E' : 'W';
    name += alon >= 100 ? "" : alon >= 10 ? "0" : "00";
    name += WholeDigits(std::trunc(alon)).substr(0, 3);
    // Truncation leaves -0.5 as 0, so that latitude reads N00, while longitude -0.5 reads W000;
    // TileName would give S01 and W001.
    name += lat > -1 ? 'N' : 'S';
    if (alat < 10)
        name += '0';
    name += WholeDigits(std::trunc(alat)).substr(0, 2);
    name += alat < 50 ? ".33" : ".63";
    name += kind == Kind::Height ? 'E' : 'M';
    return name;
}

std::string ProfileTileName(int kind, double lon, double lat) {
    const auto cell = CellAt(lon, lat);
    if (!cell)
        return {};
    std::string name;
    name += lon >= 0 ? 'E' : 'W';
    name += Padded(std::abs(cell->lonI), 3);
    // Taken before the latitude is appended, because it is also the sub-folder's name.
    const std::string lonPart = name;
    name += lat >= 0 ? 'N' : 'S';
    name += Padded(std::abs(cell->latI), 2);
    // By the cell, as the tiles are named: a point between 49 and 50 degrees south lies in S50,
    // which only exists as ".63".
    name += RowWidth(cell->latI) == 101 ? ".33" : ".63";
    if (kind == 0 || kind == 1)
        name += kind == 0 ? 'E' : 'M';
    return lonPart + "/" + name;
}

std::string TileSubPath(const std::string& name) {
    return name.substr(0, 4) + "/" + name;
}

std::string JoinPath(const std::string& folder, const std::string& relative) {
    // An empty folder adds no slash, so ResolvePathNoCase can build up a relative path without
    // making it absolute.
    if (folder.empty())
        return relative;
    if (folder.back() == '/')
        return folder + relative;
    return folder + "/" + relative;
}

// Tries the path as given, then walks it from the left, keeping in `current` the part found so far
// and listing a folder only where the exact spelling is missing. A choice made for one part is not
// revisited when a later part has no match.
std::string ResolvePathNoCase(const std::string& path) {
    std::error_code ec;
    if (path.empty() || fs::exists(fs::path(path), ec))
        return path;
    const bool absolute = path.front() == '/';
    std::string current = absolute ? "/" : "";
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        // Skips the empty parts that a leading, doubled or trailing slash produces.
        if (part.empty())
            continue;
        const std::string exact = JoinPath(current, part);
        if (fs::exists(fs::path(exact), ec)) {
            current = exact;
            continue;
        }
        // The first matching name in byte order, so the choice does not depend on listing order.
        std::string match;
        // A folder that cannot be listed sets ec, which skips the loop and counts as no match.
        fs::directory_iterator it(current.empty() ? fs::path(".") : fs::path(current), ec), endIt;
        for (; !ec && it != endIt; it.increment(ec)) {
            const std::string n = it->path().filename().string();
            if (EqualNoCase(n, part) && (match.empty() || n < match))
                match = n;
        }
        if (match.empty())
            return path;
        current = JoinPath(current, match);
    }
    return current;
}

std::optional<SamplePos> MapPosition(double lon, double lat) {
    const auto cell = CellAt(lon, lat);
    if (!cell)
        return std::nullopt;
    // 3599, not 3600: dx and dy stay within 0..3599, inside the cell.
    const int dx = int(std::round((lon - cell->lonI) * 3599));
    const int dy = int(std::round((lat - cell->latI) * 3599));
    // For (12.3, 45.6) dx is 1080 and dy 2159, so bx = 3 and by = 7: block 87, column 180 / 3 =
    // 60, row 59 / 3 = 19.67.
    const int bx = std::min(dx / 300, 11), by = std::min(dy / 300, 11);
    SamplePos p;
    p.w = RowWidth(cell->latI);
    const int n = p.w - 1;
    p.block = by * 12 + bx;
    // 300 / n is the sample spacing in seconds, 3 or 6. The remainder is at most 299, so the
    // column stays below n and its east neighbour is in the same block.
    p.col = double(dx - 300 * bx) / double(300 / n);
    p.row = double(dy - 300 * by) / 3.0;
    return p;
}

std::optional<SamplePos> SecondsPosition(double lon, double lat, int w) {
    const auto cell = CellAt(lon, lat);
    if (!cell)
        return std::nullopt;
    return SecondsPositionIn(*cell, lon, lat, w);
}

// The cell is not checked against the point: one west or south of it would give negative seconds.
std::optional<SamplePos> SecondsPositionIn(Cell cell, double lon, double lat, int w) {
    if (w != 101 && w != 51)
        return std::nullopt;
    // Whole seconds from the west and south edges; a product rounded up to the next cell stays in
    // the last second of this one.
    const double sx = std::min(std::floor(lon * 3600) - cell.lonI * 3600.0, 3599.0);
    const double sy = std::min(std::floor(lat * 3600) - cell.latI * 3600.0, 3599.0);
    // Twelfths of the cell: the whole part picks the block, the fraction the place in it. For
    // (12.3125, 45.625) x = 3.75 and y = 7.5, so block 87, row 50, and column 75 for w = 101 or
    // 37.5 for w = 51.
    const double x = sx * 12 / 3600.0, y = sy * 12 / 3600.0;
    SamplePos p;
    p.w = w;
    p.block = int(y) * 12 + int(x);
    p.col = (w - 1) * (x - std::floor(x));
    p.row = 100 * (y - std::floor(y));
    return p;
}

double Bilinear(double s00, double s01, double s10, double s11, double fx, double fy) {
    const double south = s00 + (s01 - s00) * fx;
    const double north = s10 + (s11 - s10) * fx;
    return south + (north - south) * fy;
}

} // namespace terrain
