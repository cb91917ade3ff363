#pragma once
// Station field values to numbers and numbers back to fixed-width field text.
#include "base/Result.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace msstation {

// Pads with spaces to `width` (at the end when leftJustify, else in front); never cuts.
// The byte form counts bytes; the QString form counts the bytes of its UTF-8 text.
QByteArray JustifyText(const QByteArray& text, int width, bool leftJustify);
QString JustifyText(const QString& text, int width, bool leftJustify);

// HCM coordinate text DDDEMMSSDDNMMSS to (x = longitude, y = latitude) in degrees, west and south
// negative. A blank or missing part gives the null (negative infinity) for its value, and the
// null stays the null whatever the hemisphere letter says.
QPointF HcmToLonLat(const QByteArray& text);
QPointF HcmToLonLat(const QString& text);

// (longitude, latitude) to the 15-byte HCM text, seconds rounded with the carry into minutes and
// degrees. A value that is not finite (the null) gives 15 spaces, which reads back as the null.
QByteArray LonLatToHcm(const QPointF& lonLat);
QByteArray LonLatToHcm(double lon, double lat);

// Frequency field (1A, 1Y): number + unit letter K, M or G -> MHz. No unit letter means MHz; a text
// that is only spaces and the letter gives 0; a text that is no number gives the null.
double FreqToMHz(const QByteArray& text);
double FreqToMHz(const QString& text);

// Station Editor formatters: the typed number to the field text in `field`. Empty input or "-"
// gives a field of spaces, as does a text that is no number. A value that cannot be written in the
// field's width without changing it is refused: `field` is empty (not a field) and the reason names
// the field. Only the azimuth gives up decimals to its width (123.45 -> "123.4"), never an integer
// digit. FormatFreqField serves 1A and 1Y (the number part, 11 bytes); `code` names it.
base::Result FormatFreqField(const QString& text, QByteArray& field, const char* code = "1A");
base::Result FormatPowerField(const QString& text, QByteArray& field);     // 8B1, 6 bytes
base::Result FormatAzimuthField(const QString& text, QByteArray& field);   // 9A, 5 bytes
base::Result FormatElevationField(const QString& text, QByteArray& field); // 9B, 5 bytes

// The entries of a drop list file: one a line, trimmed, a CR before the LF dropped; blank lines in
// the middle give empty entries, a final line feed none. Fails with "Failed to open file: " + path
// when the file cannot be opened (LoadDropListFromFile shows it).
base::Result ReadDropListLines(const QString& path, QStringList& lines);

} // namespace msstation
