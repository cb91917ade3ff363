#include "base/Coord.h"

#include "base/Null.h"
#include "base/Scan.h"

#include <algorithm>
#include <cmath>

namespace {
bool HasAny(const QString& text, const char* letters) {
    for (const char* p = letters; *p; p++)
        if (text.contains(QChar::fromLatin1(*p)))
            return true;
    return false;
}

// A part of the coordinate text; bytes beyond the end are an empty part (the null).
double Part(const QByteArray& text, int offset, int width) {
    if (offset >= text.size())
        return NullDouble;
    return ScanDouble(text.constData() + offset, int(std::min<qsizetype>(width, text.size() - offset)));
}
} // namespace

int ParseCoordinateDeg(const QString& text, double& value) {
    value = 0;
    qsizetype mark = -1;
    for (qsizetype i = 0; i < text.size() && mark < 0; i++) {
        switch (text[i].unicode()) {
        case 'N':
        case 'S':
        case 'W':
        case 'E':
        case 'n':
        case 's':
        case 'w':
        case 'e':
            mark = i;
            break;
        default:
            break;
        }
    }
    if (mark < 0)
        return 101;
    const int degrees = ScanInt(text.left(mark));
    const int minutes = ScanInt(text.mid(mark + 1, 2));
    const int seconds = ScanInt(text.mid(mark + 3, 2));
    if (IsNull(degrees) || IsNull(minutes) || IsNull(seconds))
        return 101;
    const bool isLongitude = HasAny(text, "EeWw");
    if (!isLongitude && degrees > 90)
        return 102;
    if (isLongitude && degrees > 360)
        return 103;
    // Seconds into minutes into degrees: this order fixes the last bit of every result.
    double v = (seconds / 60.0 + minutes) / 60.0 + degrees;
    // Only the whole degrees decide the wrap: 180E3000 stays 180.5 east.
    if (isLongitude && degrees > 180)
        v -= 360;
    if (HasAny(text, "SsWw"))
        v = -v;
    value = v;
    return 0;
}

double DmsFieldAngle(const QByteArray& text, int degOffset, int degWidth, int letterOffset, char negLetter) {
    const double v = Part(text, degOffset, degWidth) + Part(text, degOffset + degWidth + 1, 2) / 60 +
                     Part(text, degOffset + degWidth + 3, 2) / 3600;
    // Negating the null would turn "no position" into +infinity, which callers take for a value.
    if (IsNull(v) || std::isnan(v))
        return NullDouble;
    if (letterOffset < text.size() && (text[letterOffset] & ~0x20) == negLetter)
        return -v;
    return v;
}

QByteArray DmsFieldText(double v, int degDigits, char letter) {
    long long d = static_cast<long long>(v);
    const double m1 = (v - double(d)) * 60;
    long long m = static_cast<long long>(m1);
    long long s = std::llround((m1 - double(m)) * 60);
    if (s >= 60) {
        s -= 60;
        m += 1;
    }
    if (m >= 60) {
        m -= 60;
        d += 1;
    }
    return QByteArray::number(d).rightJustified(degDigits, '0') + letter +
           QByteArray::number(m).rightJustified(2, '0') + QByteArray::number(s).rightJustified(2, '0');
}
