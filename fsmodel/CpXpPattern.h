#pragma once
// An antenna radiation pattern being edited: the points of an angle field and its attenuation
// field (co-polar 9XCPan/9XCPat or cross-polar 9XXPan/9XXPat).
#include "fsmodel/HcmData.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <utility>
#include <vector>

namespace fsmodel {

class CpXpPattern {
public:
    QString anCode;        // "9XCPan" or "9XXPan"
    QString atCode;        // "9XCPat" or "9XXPat"
    QString sizeCode;      // "9Xcpsize" or "9Xxpsize": the number of points
    QList<QPointF> points; // x = angle, y = attenuation

    CpXpPattern() = default;
    CpXpPattern(const QString& an, const QString& at, const QString& size = {})
        : anCode(an), atCode(at), sizeCode(size) {}
    static CpXpPattern CoPolar() {
        return {QStringLiteral("9XCPan"), QStringLiteral("9XCPat"), QStringLiteral("9Xcpsize")};
    }
    static CpXpPattern CrossPolar() {
        return {QStringLiteral("9XXPan"), QStringLiteral("9XXPat"), QStringLiteral("9Xxpsize")};
    }

    // Appends the record's points (pairs while both lists have a value; a text that is no number
    // gives the null). The points already held stay in front.
    void Load(const HCMFS::HcmData& record);
    // Writes the points back as the values of the two fields (the null as an empty text) and their
    // number into the count field, which the text form reads to find the fields after the points.
    void Store(HCMFS::HcmData& record) const;
    // Sets the attenuation of the first point with exactly that angle, or appends the point.
    void SetPoint(const QPointF& point);
    void ReplacePoint(double angle, const QPointF& point);
    void RemovePoint(double angle);
    void ClearPoints() { points.clear(); }
};

// "[" + "\t\t\t\t=\t%f\t%f\n" per point, joined by ", " + "]".
QString PointListToText(const QList<QPointF>& points);
QString PointListToText(const std::vector<std::pair<double, double>>& points);

} // namespace fsmodel
