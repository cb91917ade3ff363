#pragma once
// Pattern tests and normalisation of HCM co-ordinate texts: longitude DDDEMMSS, latitude DDNMMSS,
// and the combined 15-character 4C text.
#include <QString>

// The full forms of the two halves.
inline const QString kLongitudeForm = QStringLiteral("[0-9]{3}[EeWw][0-9]{4}");
inline const QString kLatitudeForm = QStringLiteral("[0-9]{2}[NnSs][0-9]{4}");

// Searches "(\b" + pattern + "\b)" in the text with blanks trimmed at both ends (not anchored).
bool MatchPattern(const QString& text, const QString& pattern);
// The text, blanks trimmed at both ends, is the pattern and nothing more.
bool MatchWhole(const QString& text, const QString& pattern);
// The text, blanks trimmed, read as an integer (stops at the first non-digit) within lo..hi.
bool NumberInRange(const QString& text, int lo, int hi);
// The 8-character longitude (a two-digit degree form gets a leading "0"), or "".
QString NormLongitude(const QString& text);
// The 7-character latitude (a one-digit degree form gets a leading "0"), or "".
QString NormLatitude(const QString& text);
// Splits a combined text into longitude and latitude; returns their normalised join, or "" when
// no accepted form splits (lon and lat then hold what the last matching form gave them).
QString Split4C(const QString& text, QString& lon, QString& lat);
