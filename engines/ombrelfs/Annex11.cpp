/*
 * Finds the countries whose border lies within a station's co-ordination distance.
 * AffectedCountries checks the point and the frequency, loads the outlines through ReadBorders and
 * keeps the countries that come within CoordinationDistance but do not contain the point.
 * ReadBorders hands each .ALL file to ReadOutline, which turns radians into degrees, so the
 * geometry after it works in degrees and kilometres. Nothing is cached: a call with valid
 * arguments reads the border folder again.
 */
#include "engines/ombrelfs/Annex11.h"

#include "engines/ombrelfs/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ombrelfs {

namespace {

constexpr double kRadToDeg = 57.295779513; // the border files' own conversion
constexpr double kKmPerDeg = 6371.0 * 3.14159265358979323846 / 180.0;

bool ReadOutline(const std::filesystem::path& path, BorderOutline& b, int& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = ErrBorderOpen;
        return false;
    }
    unsigned char rec[16];
    std::size_t number = 0;
    // A remainder shorter than 16 bytes at the end of the file fails the read and is dropped
    // without an error; a device failure is left to the check after the loop.
    while (in.read(reinterpret_cast<char*>(rec), sizeof rec)) {
        ++number;
        // Every eleventh record is no part of the outline.
        if (number % 11 == 0)
            continue;
        double lon, lat;
        static_assert(sizeof(double) == 8);
        // The bytes are put together from the highest down, so the little-endian file gives the
        // same values on a machine of either byte order.
        std::uint64_t a = 0, c = 0;
        for (int i = 7; i >= 0; --i) {
            a = (a << 8) | rec[i];
            c = (c << 8) | rec[8 + i];
        }
        std::memcpy(&lon, &a, 8);
        std::memcpy(&lat, &c, 8);
        if (!std::isfinite(lon) || !std::isfinite(lat)) {
            error = ErrBorderRead;
            return false;
        }
        b.lon.push_back(lon * kRadToDeg);
        b.lat.push_back(lat * kRadToDeg);
    }
    if (in.bad()) {
        error = ErrBorderRead;
        return false;
    }
    return true;
}

// Even-odd rule on longitude and latitude.
bool Contains(const BorderOutline& b, double lon, double lat) {
    bool inside = false;
    const std::size_t n = b.lon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        if ((b.lat[i] > lat) != (b.lat[j] > lat)) {
            // Longitude at which the edge crosses the point's latitude. The test above passes
            // edges with one end above that latitude and one not, so the divisor is not zero.
            const double x = b.lon[j] + (lat - b.lat[j]) * (b.lon[i] - b.lon[j]) / (b.lat[i] - b.lat[j]);
            if (lon < x)
                inside = !inside;
        }
    }
    return inside;
}

// Shortest distance from the point to the outline, km, in a local equirectangular plane.
double DistanceTo(const BorderOutline& b, double lon, double lat) {
    const double kx = kKmPerDeg * std::cos(lat * 3.14159265358979323846 / 180.0);
    // Takes the short way round the globe: a point at 179.9 and a vertex at -179.9 are 0.2 degrees
    // apart, not 359.8.
    auto px = [&](std::size_t i) { return std::remainder(b.lon[i] - lon, 360.0) * kx; };
    auto py = [&](std::size_t i) { return (b.lat[i] - lat) * kKmPerDeg; };
    const std::size_t n = b.lon.size();
    double best = INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const double ax = px(i), ay = py(i), bx = px(j), by = py(j);
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        // t marks the foot of the perpendicular along the edge, and the clamp below holds it
        // between the edge's ends. An edge of zero length takes t = 0 and measures to its vertex.
        double t = len2 > 0 ? -(ax * dx + ay * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(ax + t * dx, ay + t * dy));
    }
    return best;
}

} // namespace

int ReadBorders(const std::string& folder, std::vector<BorderOutline>& out) {
    namespace fs = std::filesystem;
    out.clear();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(fs::path(folder), ec))
        return ErrNoBorderData;
    std::vector<fs::path> files;
    for (auto it =
             fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string name = it->path().filename().string();
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos && name.substr(dot + 1) == "ALL")
            files.push_back(it->path());
    }
    // Directory order is not specified; sorting keeps the outline order, and the choice of which
    // failing file is reported, the same between runs.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        BorderOutline b;
        const std::string name = f.filename().string();
        // Cut at the first dot, while the extension test uses the last: X.1.ALL and X.2.ALL both
        // belong to X.
        b.country = name.substr(0, name.find('.'));
        int error = 0;
        if (!ReadOutline(f, b, error))
            return error;
        if (b.lon.size() >= 3)
            out.push_back(std::move(b));
    }
    return out.empty() ? ErrNoBorderData : 0;
}

double CoordinationDistance(double fGHz, int hAsl) {
    double base;
    if (fGHz <= 3)
        base = 100;
    else if (fGHz <= 10)
        base = 80;
    else if (fGHz <= 20)
        base = 60;
    else if (fGHz <= 30)
        base = 40;
    else
        base = 20;
    // At 6 GHz and 100 m this gives 80 + 41.2 = 121.2 km. A site below sea level counts as 0 m,
    // which keeps the root real.
    return base + 4.12 * std::sqrt(std::max(hAsl, 0));
}

int AffectedCountries(double lon, double lat, double fGHz, int32_t hAsl, const std::string& folder,
                      std::size_t limit, std::string& text) {
    text.clear();
    if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lon) > 180 || std::fabs(lat) > 90)
        return ErrBorderCoordinates;
    if (!std::isfinite(fGHz) || fGHz <= 0)
        return ErrBorderFrequency;
    std::vector<BorderOutline> borders;
    if (int e = ReadBorders(folder, borders))
        return e;
    const double reach = CoordinationDistance(fGHz, hAsl);
    std::vector<std::string> names;
    for (const BorderOutline& b : borders) {
        if (Contains(b, lon, lat) || DistanceTo(b, lon, lat) > reach)
            continue;
        if (std::find(names.begin(), names.end(), b.country) == names.end())
            names.push_back(b.country);
    }
    // A country with several outlines contains the point through any one of them.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& n) {
                                   for (const BorderOutline& b : borders)
                                       if (b.country == n && Contains(b, lon, lat))
                                           return true;
                                   return false;
                               }),
                names.end());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        // The separator counts towards the limit: with a limit of 7, a second three-letter name
        // needs 3 + 5 = 8 characters and is left out whole.
        const std::size_t add = (text.empty() ? 0 : 2) + n.size();
        if (text.size() + add > limit)
            break;
        if (!text.empty())
            text += ", ";
        text += n;
    }
    return 0;
}

} // namespace ombrelfs
