#pragma once
// Border outlines for the trigger and neighbour tests, in the border files' form.
#include "tests/common/TestUtil.h"

#include <QByteArray>
#include <QString>

// A one-degree square with its south-west corner at (lon0, lat0): radians, ten outline points, then
// the record every eleventh place that is no part of the outline.
inline void WriteSquare(const TempFolder& folder, const QString& name, double lon0, double lat0) {
    QByteArray bytes;
    auto put = [&](double lon, double lat) {
        const double v[2] = {lon / 57.295779513, lat / 57.295779513};
        bytes.append(reinterpret_cast<const char*>(v), 16);
    };
    const double corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    int n = 0;
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 3; ++k) {
            const double t = k / 3.0;
            put(lon0 + corners[side][0] + t * (corners[side + 1][0] - corners[side][0]),
                lat0 + corners[side][1] + t * (corners[side + 1][1] - corners[side][1]));
            if (++n % 10 == 0)
                put(0, 0); // the eleventh record: would cut the square if it were read
        }
    folder.write(name, bytes);
}
