#pragma once
// A station as the model hands it to the map: a marker with its position and service radius.
#include <QString>

namespace base {

struct StationRec {
    QString name;
    double longitude = -900; // decimal degrees, east positive; -900 when the position is not valid
    double latitude = -900;  // decimal degrees, north positive; -900 when the position is not valid
    double azimut = 0;       // degrees
    double heigth = 0;       // site height above sea level, m; carried, not drawn
    double radius = 0;       // service radius, km
    bool isRef = false;      // a station of the Reference list or file
};

} // namespace base
