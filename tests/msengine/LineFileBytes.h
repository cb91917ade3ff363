#pragma once
// Line files and border outlines for tests: points in degrees, stored as little-endian radians in
// records of ten points and two unused values.
#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QtEndian>
#include <cmath>

inline QByteArray LineFileBytes(const QList<QPointF>& points) {
    QByteArray bytes;
    auto put = [&](double v) {
        char b[8];
        qToLittleEndian(v, b);
        bytes.append(b, 8);
    };
    for (qsizetype i = 0; i < points.size(); ++i) {
        put(points[i].x() * M_PI / 180);
        put(points[i].y() * M_PI / 180);
        if (i % 10 == 9) {
            put(0);
            put(0);
        }
    }
    return bytes;
}
