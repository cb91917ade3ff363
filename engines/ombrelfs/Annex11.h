#pragma once
// The trigger for co-ordination: which countries lie within the co-ordination distance of a
// station, read from the border folder (files of little-endian (longitude, latitude) radian pairs;
// a file named <country>.ALL holds that country's outline).
#include <cstdint>
#include <string>
#include <vector>

namespace ombrelfs {

struct BorderOutline {
    std::string country;          // file name without its extension
    std::vector<double> lon, lat; // degrees
};

// Reads every .ALL file under the folder, at any depth. 0, or ErrNoBorderData when the folder holds
// no outline, ErrBorderOpen / ErrBorderRead when a file fails.
int ReadBorders(const std::string& folder, std::vector<BorderOutline>& out);

// The co-ordination distance of a station, km: a distance by frequency band plus the radio horizon
// of its site height.
double CoordinationDistance(double fGHz, int hAsl);

// The countries within the co-ordination distance of the point, the one that contains it left out,
// in alphabetical order and joined by ", ", cut after whole names to at most `limit` characters.
// Returns 0 or an error code.
int AffectedCountries(double lon, double lat, double fGHz, int32_t hAsl, const std::string& folder,
                      std::size_t limit, std::string& text);

} // namespace ombrelfs
