#include "msstation/StationConvert.h"

#include "base/Coord.h"

#include "base/Format.h"
#include "base/Null.h"
#include "base/SaveFile.h"
#include "base/Scan.h"
#include "base/Text.h"
#include "base/Tr.h"

#include <charconv>
#include <cmath>
#include <limits>

using namespace base;

namespace msstation {

QByteArray JustifyText(const QByteArray& text, int width, bool leftJustify) {
    if (text.size() >= width)
        return text;
    const QByteArray pad(width - text.size(), ' ');
    return leftJustify ? text + pad : pad + text;
}

QString JustifyText(const QString& text, int width, bool leftJustify) {
    const int have = Utf8Width(text);
    if (have >= width)
        return text;
    const QString pad(width - have, u' ');
    return leftJustify ? text + pad : pad + text;
}

QPointF HcmToLonLat(const QByteArray& text) {
    return QPointF(DmsFieldAngle(text, 0, 3, 3, 'W'), DmsFieldAngle(text, 8, 2, 10, 'S'));
}

QPointF HcmToLonLat(const QString& text) {
    return HcmToLonLat(text.toUtf8());
}

QByteArray LonLatToHcm(double lon, double lat) {
    // Beyond this no position is meant, and the integer parts would not be representable.
    if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lon) > 1e6 || std::fabs(lat) > 1e6)
        return QByteArray(15, ' ');
    return DmsFieldText(std::fabs(lon), 3, lon >= 0 ? 'E' : 'W') +
           DmsFieldText(std::fabs(lat), 2, lat >= 0 ? 'N' : 'S');
}

QByteArray LonLatToHcm(const QPointF& lonLat) {
    return LonLatToHcm(lonLat.x(), lonLat.y());
}

double FreqToMHz(const QByteArray& field) {
    QByteArray text = field.toUpper();
    double factor = 1;
    if (text.contains('M'))
        text.replace("M", "");
    if (text.contains('K')) {
        text.replace("K", "");
        factor = 0.001;
    }
    if (text.contains('G')) {
        text.replace("G", "");
        factor = 1000;
    }
    text.replace(" ", "");
    if (text.isEmpty())
        return 0;
    const double v = ScanDouble(text);
    return IsNull(v) ? NullDouble : v * factor;
}

double FreqToMHz(const QString& text) {
    return FreqToMHz(text.toUtf8());
}

namespace {
enum class Typed { Blank, Number };

// The typed text as the standard string-to-double conversion reads it (longest number prefix),
// in the C locale whatever the process locale is. Empty, "-" and no number give Blank.
Typed ReadTyped(const QString& text, double& value) {
    const QByteArray t = TrimBoth(text).toUtf8();
    if (t.isEmpty() || t == "-")
        return Typed::Blank;
    const char* b = t.constData();
    const char* e = b + t.size();
    if (*b == '+' && b + 1 < e && b[1] != '-' && b[1] != '+')
        b++;
    const char* digits = b + (*b == '-' ? 1 : 0);
    if (e - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        // A hexadecimal number ("0x1A", "0x1p3") reads as it does for the standard conversion;
        // "0x" with no hex digits after it is the number 0 followed by other text.
        const char* h = digits + 2;
        double hex = 0;
        const auto r = h < e && *h != '-' ? std::from_chars(h, e, hex, std::chars_format::hex)
                                          : std::from_chars_result{h, std::errc::invalid_argument};
        if (r.ec == std::errc::result_out_of_range)
            return Typed::Blank;
        value = r.ec == std::errc() ? hex : 0.0;
        if (digits != b)
            value = -value;
    } else {
        const auto r = std::from_chars(b, e, value);
        if (r.ec != std::errc())
            return Typed::Blank;
    }
    // The standard conversion reports a result too small for a normal double as out of range.
    if (!std::isfinite(value) || (value != 0 && std::fabs(value) < std::numeric_limits<double>::min()))
        return Typed::Blank;
    return Typed::Number;
}

Result Refuse(const QString& text, const char* code, int width, QByteArray& field) {
    field.clear();
    return Result::Fail(tr_("The value %1 does not fit field %2 (%3 characters)")
                            .arg(TrimBoth(text), QString::fromLatin1(code))
                            .arg(width));
}
} // namespace

Result FormatFreqField(const QString& text, QByteArray& field, const char* code) {
    double v;
    if (ReadTyped(text, v) == Typed::Blank) {
        field = QByteArray(11, ' ');
        return Result::Ok();
    }
    const QByteArray s = FormatFixed(v, 5).toLatin1();
    if (s.size() > 11)
        return Refuse(text, code, 11, field);
    field = JustifyText(s, 11, false);
    return Result::Ok();
}

Result FormatPowerField(const QString& text, QByteArray& field) {
    double v;
    if (ReadTyped(text, v) == Typed::Blank) {
        field = QByteArray(6, ' ');
        return Result::Ok();
    }
    // The sign has its own byte, so the magnitude has five.
    const QByteArray a = FormatFixed(std::fabs(v), 1).toLatin1();
    if (a.size() > 5)
        return Refuse(text, "8B1", 6, field);
    field = (v < 0 ? "-" : "+") + JustifyText(a, 5, false);
    return Result::Ok();
}

Result FormatAzimuthField(const QString& text, QByteArray& field) {
    double v;
    if (ReadTyped(text, v) == Typed::Blank) {
        field = QByteArray(5, ' ');
        return Result::Ok();
    }
    const QByteArray s = FormatFixed(v, 2).toLatin1();
    // Cutting may drop decimals, never a digit of the integer part.
    if (s.indexOf('.') > 5)
        return Refuse(text, "9A", 5, field);
    field = JustifyText(s.left(5), 5, false);
    return Result::Ok();
}

Result FormatElevationField(const QString& text, QByteArray& field) {
    double v;
    if (ReadTyped(text, v) == Typed::Blank) {
        field = QByteArray(5, ' ');
        return Result::Ok();
    }
    QByteArray s = JustifyText(FormatFixed(std::fabs(v), 1).toLatin1(), 5, false);
    // The minus takes the first byte, which must be a pad space, not a digit.
    if (s.size() > 5 || (v < 0 && s[0] != ' '))
        return Refuse(text, "9B", 5, field);
    if (v < 0)
        s[0] = '-';
    field = s;
    return Result::Ok();
}

Result ReadDropListLines(const QString& path, QStringList& lines) {
    QByteArray data;
    if (!ReadWholeFile(path, data, kListFileLimit))
        return Result::Fail(QStringLiteral("Failed to open file: ") + path);
    lines.clear();
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        lines << QString::fromUtf8(TrimBoth(data.mid(start, end - start)));
        start = end + 1;
    }
    return Result::Ok();
}

} // namespace msstation
