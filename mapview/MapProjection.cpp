/*
 * Turns positions between degrees, Mercator metres, tiles and control pixels with closed formulas,
 * and measures distances on a sphere. MapViewport goes through GeoToMercator and MercatorToGeo in
 * both directions, so its two conversions undo each other to within a metre or so inside the
 * limits. The tile functions carry their own formulas and neither clamp nor cut to whole metres.
 */
#include "mapview/MapProjection.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace mapview {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = 0.017453292519943;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kEarthMetres = 6378137.0;
constexpr double kHalfWorld = 20037508.342789244;
constexpr double kRes0 = 156543.03392804097;
} // namespace

double TileResolution(int zoom) {
    return kRes0 / std::ldexp(1.0, zoom);
}

// Clamps nothing, unlike GeoToMercator, so the latitude must stay off the poles. 12 E, 45 N at
// zoom 5 lies 17.07 tiles from the west edge and 11.51 from the north one: column 17, row 11.
TileIndex GeoToTile(double lon, double lat, int zoom) {
    const double mx = lon * kHalfWorld / 180.0;
    const double my = std::log(std::tan((90.0 + lat) * kPi / 360.0)) / (kPi / 180.0) * kHalfWorld / 180.0;
    const double res = TileResolution(zoom);
    return {int((mx + kHalfWorld) / res / 256.0), int((kHalfWorld - my) / res / 256.0)};
}

QPointF TileToGeo(int col, int row, int zoom) {
    const double res = TileResolution(zoom);
    const double lon = (col * 256.0 * res - kHalfWorld) / kHalfWorld * 180.0;
    const double d = (kHalfWorld - row * 256.0 * res) / kHalfWorld * 180.0;
    const double lat = (2.0 * std::atan(std::exp(d * kPi / 180.0)) - kPi / 2.0) * 180.0 / kPi;
    return {lon, lat};
}

double MetresPerPixel(double lat, int zoom) {
    return kRes0 * std::cos(lat * kDegToRad) / std::ldexp(1.0, zoom);
}

QPointF GeoToMercator(QPointF lonLat, double maxLat) {
    // Keeps the logarithm below finite: in Mercator the poles lie infinitely far away.
    const double lat = std::clamp(lonLat.y(), -maxLat, maxLat);
    const double x = lonLat.x() * kDegToRad * kEarthMetres;
    const double y = std::log(std::tan(0.7853981633974 + lat * kDegToRad / 2.0)) * kEarthMetres;
    return {std::trunc(x), std::trunc(y)};
}

QPointF MercatorToGeo(QPointF m) {
    const double lon = m.x() / kEarthMetres * kRadToDeg;
    const double lat = (2.0 * std::atan(std::exp(m.y() / kEarthMetres)) - 1.570796326794896) * kRadToDeg;
    return {lon, lat};
}

double DistanceKm(double lon1, double lat1, double lon2, double lat2) {
    const double r = kPi / 180.0;
    const double sLat = std::sin((lat2 - lat1) * r / 2.0);
    const double sLon = std::sin((lon2 - lon1) * r / 2.0);
    const double a = sLat * sLat + std::cos(lat1 * r) * std::cos(lat2 * r) * sLon * sLon;
    // Twice the radius of 6371.29 km. DestinationPoint uses 6371 km, so a point it puts 100 km
    // away measures about 100.005 km here.
    return 12742.58 * std::atan2(std::sqrt(a), std::sqrt(1.0 - a));
}

QPointF DestinationPoint(QPointF lonLat, double bearing, double km) {
    const double d = km / 6371.0;
    const double t = bearing / kRadToDeg;
    const double p1 = lonLat.y() / kRadToDeg, l1 = lonLat.x() / kRadToDeg;
    const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(t));
    const double l2 =
        l1 + std::atan2(std::sin(t) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
    // The longitude is not wrapped: one degree east of 179.5 on the equator comes back as 180.5.
    return {l2 * kRadToDeg, p2 * kRadToDeg};
}

QPointF MapViewport::GeoToScreen(QPointF p) const {
    p.setX(std::clamp(p.x(), -maxLon, maxLon));
    p.setY(std::clamp(p.y(), -maxLat, maxLat));
    const QPointF m = GeoToMercator(p, maxLat);
    const QPointF c = GeoToMercator(centre, maxLat);
    // Pixel rows grow downward and Mercator y northward, hence the minus for y. At zoom 5, 10
    // degrees east of a centre on longitude 0 is 1113194 / 4891.97 = 227.6 pixels right of the
    // anchor.
    return {screenAnchor.x() + (m.x() - c.x()) / metresPerPixel,
            screenAnchor.y() - (m.y() - c.y()) / metresPerPixel};
}

QPointF MapViewport::ScreenToGeo(QPointF s) const {
    const QPointF c = GeoToMercator(centre, maxLat);
    const QPointF m(c.x() + (s.x() - screenAnchor.x()) * metresPerPixel,
                    c.y() + (screenAnchor.y() - s.y()) * metresPerPixel);
    QPointF g = MercatorToGeo(m);
    // A pixel beyond the map lands exactly on a limit, which MapViewState::CheckLimits tests with
    // ==.
    g.setX(std::clamp(g.x(), -maxLon, maxLon));
    g.setY(std::clamp(g.y(), -maxLat, maxLat));
    return g;
}

namespace {
// Degrees, minutes and seconds of |v|, with seconds rounded half away from zero and carried.
void Dms(double v, int& d, int& m, int& s) {
    v = std::fabs(v);
    d = int(v);
    const double minutes = (v - d) * 60.0;
    m = int(minutes);
    s = int(std::round((minutes - m) * 60.0));
    // Seconds carry first, as that can fill the minutes: 12.99999 gives 12, 59 and 59.96, rounded
    // to 60, and both carries leave 13, 0, 0.
    if (s == 60) {
        s = 0;
        ++m;
    }
    if (m == 60) {
        m = 0;
        ++d;
    }
}

void PutNumber(QByteArray& out, int pos, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[pos + i] = char('0' + value % 10);
}
} // namespace

QByteArray LonLatToHcmText(double lon, double lat) {
    QByteArray out(15, ' ');
    int d, m, s;
    Dms(lon, d, m, s);
    PutNumber(out, 0, d % 1000, 3);
    // Dms drops the sign, so the letter alone keeps it. 12.5, 45.25 becomes 012E300045N1500.
    out[3] = lon < 0 ? 'W' : 'E';
    PutNumber(out, 4, m, 2);
    PutNumber(out, 6, s, 2);
    Dms(lat, d, m, s);
    PutNumber(out, 8, d % 100, 2);
    out[10] = lat < 0 ? 'S' : 'N';
    PutNumber(out, 11, m, 2);
    PutNumber(out, 13, s, 2);
    return out;
}

} // namespace mapview
