#pragma once
// Web-Mercator projection between longitude/latitude, Mercator metres, tiles and control pixels,
// and the great-circle helpers of the map. Plain functions and one value type, so runs and tests
// use them without a window.
#include <QByteArray>
#include <QPoint>
#include <QPointF>
#include <QSize>

namespace mapview {

// Tile column and row of a zoom level; columns grow east from the antimeridian, rows south.
struct TileIndex {
    int col = 0;
    int row = 0;
};

// Resolution of zoom z at the equator: 156543.03392804097 / 2^z metres per pixel.
double TileResolution(int zoom);
TileIndex GeoToTile(double lon, double lat, int zoom);
// Longitude/latitude of the tile's north-west corner.
QPointF TileToGeo(int col, int row, int zoom);
double MetresPerPixel(double lat, int zoom);
// Latitude clamped to +-maxLat; both results truncated toward zero to whole metres.
QPointF GeoToMercator(QPointF lonLat, double maxLat = 85.05);
QPointF MercatorToGeo(QPointF metres);
// Haversine distance in km on a sphere of 6371.29 km.
double DistanceKm(double lon1, double lat1, double lon2, double lat2);
// The point at `km` along `bearing` (degrees from north) from the start, on a sphere of 6371 km.
QPointF DestinationPoint(QPointF lonLat, double bearing, double km);

// What the map needs to place a geographic point on the control: the centre drawn at the anchor
// pixel, the scale and the limits.
struct MapViewport {
    double maxLat = 85.05;
    double maxLon = 180.0;
    QPointF centre;      // longitude/latitude drawn at screenAnchor
    QPoint screenAnchor; // control pixel of centre
    double metresPerPixel = MetresPerPixel(0, 5);

    QPointF GeoToScreen(QPointF lonLat) const;
    QPointF ScreenToGeo(QPointF pixel) const;
};

// Korvessa's HCM coordinate text: 15 characters, "DDDEMMSS" then "DDNMMSS" (seconds rounded,
// carries into minutes and degrees); west and south are the negative values.
QByteArray LonLatToHcmText(double lon, double lat);

} // namespace mapview
