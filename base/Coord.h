#pragma once
// Degrees, minutes and seconds as the HCM texts write them: longitude DDDEMMSS, latitude DDNMMSS.
// The two programs read them by different rules, so each rule has its own name here.
#include <QByteArray>
#include <QString>

namespace base {

// Korvessa's reading of one co-ordinate text (also shorter or longer degree parts) into decimal
// degrees, west and south negative. 0 when valid; 101 no hemisphere letter or a part that is no
// number, 102 latitude degrees above 90, 103 longitude degrees above 360. On an error `value` is 0.
int ParseCoordinateDeg(const QString& text, double& value);

// Korvessa's forms of the two halves as typed: longitude degrees 0..180, latitude 0..90.
inline const QString kLongitudeForm = QStringLiteral("[0-9]{3}[EeWw][0-9]{4}");
inline const QString kLatitudeForm = QStringLiteral("[0-9]{2}[NnSs][0-9]{4}");
// How a typed half fails: not the form (blanks around it aside), or degrees out of range.
enum class DmsTyped { Ok, BadForm, OutOfRange };
DmsTyped CheckTypedLongitude(const QString& text);
DmsTyped CheckTypedLatitude(const QString& text);
// The 8-character longitude (a two-digit degree form gets a leading "0"), or "".
QString NormLongitude(const QString& text);
// The 7-character latitude (a one-digit degree form gets a leading "0"), or "".
QString NormLatitude(const QString& text);
// Splits a combined 4C text into longitude and latitude; returns their normalised join, or "" when
// no accepted form splits (lon and lat then hold what the last matching form gave them).
QString Split4C(const QString& text, QString& lon, QString& lat);
// Longitude and latitude in decimal degrees of a combined 15-character 4C text; (-900, -900) when
// it is not a valid combined co-ordinate.
struct HcmLonLat {
    double longitude = -900;
    double latitude = -900;
};
HcmLonLat Parse4C(const QString& text);

// Velantra's reading of one half of a station's 4C field: degrees in `degWidth` bytes at
// `degOffset`, minutes and seconds in two bytes each after the letter at `letterOffset`. A blank or
// missing part gives the null (negative infinity), which no hemisphere letter turns into a value;
// `negLetter` (W or S, either case) makes the angle negative.
double DmsFieldAngle(const QByteArray& text, int degOffset, int degWidth, int letterOffset, char negLetter);
// |v| as degrees (degDigits digits, more when needed), the hemisphere letter, minutes and seconds;
// the seconds are rounded and carried into the minutes and the degrees.
QByteArray DmsFieldText(double v, int degDigits, char letter);

} // namespace base
