#include "base/Coord.h"

#include "base/Null.h"
#include "base/Pattern.h"
#include "base/Scan.h"

#include <algorithm>
#include <cmath>

namespace base {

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

namespace {
DmsTyped CheckTyped(const QString& text, const QString& form, int hi) {
    if (!MatchWhole(text, form))
        return DmsTyped::BadForm;
    if (!NumberInRange(text, 0, hi))
        return DmsTyped::OutOfRange;
    return DmsTyped::Ok;
}
} // namespace

// A typed co-ordinate is the form and nothing else (blanks around it aside): text around a match
// would end up in the record and be read as part of the degrees later. The degrees are the number
// the trimmed text starts with.
DmsTyped CheckTypedLongitude(const QString& text) {
    return CheckTyped(text, kLongitudeForm, 180);
}

DmsTyped CheckTypedLatitude(const QString& text) {
    return CheckTyped(text, kLatitudeForm, 90);
}

static QString Normalise(const QString& text, const QString& full, const QString& shortForm, int hi) {
    if (MatchPattern(text, full) && NumberInRange(text, 0, hi))
        return text;
    if (MatchPattern(text, shortForm)) {
        QString padded = u'0' + text;
        if (NumberInRange(padded, 0, hi))
            return padded;
    }
    return QString();
}

QString NormLongitude(const QString& text) {
    static const QString shortForm = QStringLiteral("[0-9]{2}[EeWw][0-9]{4}");
    return Normalise(text, kLongitudeForm, shortForm, 180);
}

QString NormLatitude(const QString& text) {
    static const QString shortForm = QStringLiteral("[0-9]{1}[NnSs][0-9]{4}");
    return Normalise(text, kLatitudeForm, shortForm, 90);
}

// The full form DDDEMMSSDDNMMSS within range, as nearly every file writes it; the patterns below
// give the same answer for it, only slower.
static bool IsPlainFull4C(const QString& t) {
    if (t.size() != 15)
        return false;
    auto digit = [&](int i) { return t[i] >= u'0' && t[i] <= u'9'; };
    auto num = [&](int i, int n) {
        int v = 0;
        for (int k = 0; k < n; k++)
            v = v * 10 + (t[i + k].unicode() - u'0');
        return v;
    };
    for (int i : {0, 1, 2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14})
        if (!digit(i))
            return false;
    const char16_t ew = t[3].unicode(), ns = t[10].unicode();
    if (ew != u'E' && ew != u'e' && ew != u'W' && ew != u'w')
        return false;
    if (ns != u'N' && ns != u'n' && ns != u'S' && ns != u's')
        return false;
    return num(0, 3) <= 180 && num(8, 2) <= 90;
}

QString Split4C(const QString& text, QString& lon, QString& lat) {
    if (IsPlainFull4C(text)) {
        lon = text.left(8);
        lat = text.mid(8, 7);
        return text;
    }
    struct Form {
        const char* pattern;
        int lonStart, lonLength, latStart, latLength;
    };
    static const Form forms[] = {
        {"[0-9]{3}[EeWw][0-9]{6}[NnSs][0-9]{4}", 0, 8, 8, 7},
        {"[0-9]{2}[EeWw][0-9]{6}[NnSs][0-9]{4}", 0, 7, 7, 7},
        {"[0-9]{3}[EeWw][0-9]{5}[NnSs][0-9]{4}", 0, 8, 8, 6},
        {"[0-9]{2}[EeWw][0-9]{5}[NnSs][0-9]{4}", 0, 7, 7, 6},
    };
    for (const Form& f : forms) {
        if (!MatchPattern(text, QString::fromLatin1(f.pattern)))
            continue;
        lon = NormLongitude(text.mid(f.lonStart, f.lonLength));
        lat = NormLatitude(text.mid(f.latStart, f.latLength));
        if (!lon.isEmpty() && !lat.isEmpty())
            return lon + lat;
    }
    return QString();
}

HcmLonLat Parse4C(const QString& text) {
    HcmLonLat none;
    if (text.size() != 15)
        return none;
    double lon = 0, lat = 0;
    if (ParseCoordinateDeg(text.left(8), lon) != 0)
        return none;
    if (ParseCoordinateDeg(text.mid(8, 7), lat) != 0)
        return none;
    return HcmLonLat{lon, lat};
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

} // namespace base
