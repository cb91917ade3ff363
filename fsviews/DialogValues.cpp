/*
 * Turns mask and pattern numbers into field text and reads them back without losing what the text
 * does not show. At read-back the editor's present text is compared with the text first shown, and
 * the given value is kept while the two agree. The row edits and the fixed code lists serve the
 * pattern grids and the entry pages.
 */
#include "fsviews/DialogValues.h"

#include "base/Format.h"
#include "base/Null.h"
#include "base/Scan.h"

#include <cmath>

using namespace base;
using namespace fsmodel;

namespace fsviews {

QString PointValueText(const QVariant& value) {
    if (value.typeId() == QMetaType::Double) {
        const double v = value.toDouble();
        return std::isfinite(v) ? FormatDouble(v) : QString();
    }
    return value.toString();
}

StoredValue StorePointValue(const QString& stored, const QString& given, const QString& shown,
                            const QString& now) {
    // Stored and given "7.50", shown and now "7.5": the text is "7.50" and nothing has changed.
    // Typing "7.6" gives {true, "7.6"}.
    const QString text = now == shown ? given : now;
    return {text != stored, text};
}

namespace ConvDouble {

QString Format(double value) {
    return FormatC("%.1f", IsNull(value) ? 0.0 : value);
}

double Scan(const QString& text) {
    return ScanDouble(text);
}

} // namespace ConvDouble

// An untouched null comes back as the null, not as the 0 its text "0.0" would scan to.
double PointFieldValue(double given, const QString& shown, const QString& now) {
    return now == shown ? given : ConvDouble::Scan(now);
}

bool ReplacePatternRow(CpXpPattern& pattern, int row, const QPointF& point) {
    if (row < 0 || row >= pattern.points.size())
        return false;
    pattern.points[row] = point;
    return true;
}

// Later points move up one row, so row numbers taken before the call no longer fit.
bool RemovePatternRow(CpXpPattern& pattern, int row) {
    if (row < 0 || row >= pattern.points.size())
        return false;
    pattern.points.removeAt(row);
    return true;
}

const QStringList& GeneralPageCodes() {
    static const QStringList codes{"4A", "1A", "1A1", "0A", "4C1", "4C2", "9A", "9B",  "9D", "4Z", "9L",
                                   "6A", "6B", "6Z",  "1Z", "4B",  "13X", "2C", "13Y", "2W", "2Z", "13Z"};
    return codes;
}

const QStringList& EquipPageCodes() {
    static const QStringList codes{"7H", "7I", "8B", "8B3", "7G1", "7G2", "9H", "7K", "7A", "7G3"};
    return codes;
}

const QStringList& AntPageCodes() {
    static const QStringList codes{"9XM", "9XT",    "9Y",       "9XFU",   "9XFL",
                                   "9X1", "9Xptcp", "9Xcpsize", "9Xptxp", "9Xxpsize"};
    return codes;
}

const QStringList& CoEntryEditCodes() {
    static const QStringList codes{"13Y", "2Z", "13Z"};
    return codes;
}

} // namespace fsviews
