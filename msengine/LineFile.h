#pragma once
// The coordination-line files of the border folder and the emission bandwidth correction of the
// Line run.
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace velantra {

inline constexpr int kLineRecordBytes = 176; // 22 little-endian doubles, radians
inline constexpr int kLineMaxRecords = 1400;
inline constexpr double kCorrectionBandwidthHz = 5000000.0;

// <border folder><tx country><chosen country>.<km as three digits>, or "" when either country is not
// exactly three letters, digits or blanks: the name must not leave the border folder.
QString LineFileName(const QString& borderFolder, const QString& txCountry, const QString& country,
                     int distanceKm);

// Reads the line file into `points` (longitude, latitude in degrees, ten points a record, at most
// 1400 records, a trailing part record ignored). False when the file is missing, unreadable or its
// name is refused; `points` is emptied first in every case.
bool ReadLineFile(const QString& borderFolder, const QString& txCountry, const QString& country,
                  int distanceKm, QList<QPointF>& points);

// Necessary bandwidth in Hz from a designation of emission (16K0F3E gives 16000), 0 when there is
// none to read.
long long EmissionBandwidthHz(const QString& designation);

// dB added to the permissible field strength (and taken from the margin) for an emission wider than
// 5 MHz when the correction is on; 0 otherwise.
double BandwidthCorrectionDb(long long bandwidthHz, bool correctionOn);

// The correction and the comment of one "LineCalc" call: the comment starts "Added 5Mhz corr. "
// when a correction applies, then the error code and its text.
struct LineCallNote {
    double correctionDb = 0;
    QString comment;
};
LineCallNote LineCallCorrection(const QString& designation, bool correctionOn, int errorCode);

} // namespace velantra

namespace velantra {

// A coordination line for the map: its name, points and colour.
struct DrawnLine {
    QString name;
    QList<QPointF> points;
};

// Draws the line of one transmitter country, chosen country and distance once per run: when the key
// is not in `drawnKeys` and the file reads, `line` is filled ("Line. AUT->HRV 50 km.") and the key
// is remembered; a missing file is looked for again the next time. True when `line` is new.
bool DrawLineOnce(QStringList& drawnKeys, const QString& borderFolder, const QString& txCountry,
                  const QString& country, int distanceKm, DrawnLine& line);

} // namespace velantra
