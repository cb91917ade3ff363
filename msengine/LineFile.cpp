/*
 * Loads coordination-line files as points in degrees and works out the bandwidth correction of a
 * line calculation. DrawLineOnce checks its key, has ReadLineFile load the points from the path
 * that LineFileName composes, and records the key only after a successful read. Separately,
 * LineCallCorrection feeds EmissionBandwidthHz into BandwidthCorrectionDb and joins the outcome
 * with the engine's error text. No state is kept here: the list of drawn keys belongs to the
 * caller.
 */
#include "msengine/LineFile.h"

#include "base/SaveFile.h"
#include "msengine/EngineBinding.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace velantra {

namespace {
// With no dot or slash admitted, a code such as "../" is refused before it becomes part of a path.
bool IsCountryCode(const QString& code) {
    if (code.size() != 3)
        return false;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        const bool ok =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' ';
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

QString LineFileName(const QString& borderFolder, const QString& txCountry, const QString& country,
                     int distanceKm) {
    if (!IsCountryCode(txCountry) || !IsCountryCode(country) || borderFolder.isEmpty())
        return {};
    QString folder = borderFolder;
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    QString km = QString::number(distanceKm).rightJustified(3, u'0');
    // A longer number does not fit the three-character extension and adds nothing after the dot.
    if (km.size() > 3)
        km.clear();
    return folder + txCountry + country + u'.' + km;
}

bool ReadLineFile(const QString& borderFolder, const QString& txCountry, const QString& country,
                  int distanceKm, QList<QPointF>& points) {
    points.clear();
    const QString name = LineFileName(borderFolder, txCountry, country, distanceKm);
    if (name.isEmpty())
        return false;
    QFile f(name);
    if (!base::OpenRegularFile(f))
        return false;
    constexpr double toDegrees = 180.0 / M_PI;
    char record[kLineRecordBytes];
    for (int n = 0; n < kLineMaxRecords; ++n) {
        // A short read ends the loop but not in failure: the points so far are kept, and an empty
        // file gives true with no points.
        if (f.read(record, kLineRecordBytes) != kLineRecordBytes)
            break;
        // Doubles 0 to 19 are ten longitude and latitude pairs; the last two of the 22 are not
        // used.
        for (int i = 0; i < 20; i += 2) {
            const double lon = qFromLittleEndian<double>(record + i * 8) * toDegrees;
            const double lat = qFromLittleEndian<double>(record + (i + 1) * 8) * toDegrees;
            points.append({lon, lat});
        }
    }
    return true;
}

long long EmissionBandwidthHz(const QString& designation) {
    const QString t = designation.trimmed();
    int digits = 0;
    while (digits < t.size() && t[digits] >= u'0' && t[digits] <= u'9')
        ++digits;
    if (digits == 0)
        return 0;
    double value = t.left(digits).toDouble();
    if (digits == t.size())
        return (long long)value;
    double multiplier = 1;
    switch (t[digits].unicode()) {
    case 'G':
        multiplier = 1e9;
        break;
    case 'K':
        multiplier = 1e3;
        break;
    case 'M':
        multiplier = 1e6;
        break;
    default:
        break;
    }
    if (digits + 1 < t.size() && t[digits + 1] >= u'0' && t[digits + 1] <= u'9')
        value += (t[digits + 1].unicode() - '0') * 0.1;
    return (long long)std::trunc(value * multiplier);
}

double BandwidthCorrectionDb(long long bandwidthHz, bool correctionOn) {
    if (!correctionOn || bandwidthHz <= kCorrectionBandwidthHz)
        return 0;
    // Ten times the logarithm of the ratio: 10 MHz gives about 3.01 dB, while exactly 5 MHz has
    // already returned 0.
    return 10.0 * std::log10(double(bandwidthHz) / kCorrectionBandwidthHz);
}

} // namespace velantra

namespace velantra {

bool DrawLineOnce(QStringList& drawnKeys, const QString& borderFolder, const QString& txCountry,
                  const QString& country, int distanceKm, DrawnLine& line) {
    const QString km = QString::number(distanceKm);
    const QString key = txCountry + country + km;
    // Tested before the file is opened, so a line already drawn costs no read and leaves `line`
    // untouched.
    if (drawnKeys.contains(key))
        return false;
    if (!ReadLineFile(borderFolder, txCountry, country, distanceKm, line.points))
        return false;
    line.name = QStringLiteral("Line. ") + txCountry + QStringLiteral("->") + country + u' ' + km +
                QStringLiteral(" km.");
    drawnKeys.append(key);
    return true;
}

} // namespace velantra

namespace velantra {

LineCallNote LineCallCorrection(const QString& designation, bool correctionOn, int errorCode) {
    LineCallNote note;
    note.correctionDb = BandwidthCorrectionDb(EmissionBandwidthHz(designation), correctionOn);
    if (note.correctionDb != 0)
        note.comment = QStringLiteral("Added 5Mhz corr. ");
    note.comment += QString::number(errorCode) + u' ' + EngineErrorText(errorCode);
    return note;
}

} // namespace velantra
