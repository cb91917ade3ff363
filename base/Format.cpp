#include "Format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include <QLocale>

namespace {
// Writes the digits of `v` with `sig` significant digits in scientific form and returns them
// with the decimal exponent; used to decide plain or exponent notation like the framework.
QString StripZeros(QString s)
{
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}
} // namespace

QString FormatDouble(double v) { return FormatDouble(v, 15); }

QString FormatDouble(double v, int sig)
{
    if (!std::isfinite(v))
        return QString();
    if (v == 0)
        return QStringLiteral("0");
    const QLocale& c = QLocale::c();
    double a = std::fabs(v);
    // Round to `sig` significant digits first: the magnitude test must see the rounded value.
    QString e = c.toString(v, 'e', sig - 1);
    double rounded = e.toDouble();
    double ra = std::fabs(rounded);
    (void)a;
    if (ra >= 1e-7 && ra < 1e15) {
        int exp10 = int(std::floor(std::log10(ra)));
        int decimals = sig - 1 - exp10;
        if (decimals < 0)
            decimals = 0;
        QString s = c.toString(rounded, 'f', decimals);
        s = StripZeros(s);
        if (s == QStringLiteral("-0"))
            s = QStringLiteral("0");
        return s;
    }
    // Exponent form: mantissa without trailing zeros, "e", sign, at least two exponent digits.
    int epos = int(e.indexOf(u'e'));
    QString mant = StripZeros(e.left(epos));
    int ex = e.mid(epos + 1).toInt();
    return mant + (ex < 0 ? QStringLiteral("e-") : QStringLiteral("e+")) +
           QString::number(std::abs(ex)).rightJustified(2, u'0');
}

QString FormatFixed(double v, int decimals)
{
    if (!std::isfinite(v))
        return QString();
    QString s = QLocale::c().toString(v, 'f', decimals);
    // A negative value that rounds to zero keeps no sign.
    bool allZero = true;
    for (QChar ch : s)
        if (ch.isDigit() && ch != u'0')
            allZero = false;
    if (allZero && s.startsWith(u'-'))
        s.remove(0, 1);
    return s;
}

static QByteArray VFormat(const char* fmt, va_list ap)
{
    // vsnprintf only formats with the C numeric locale, which both programs set at start-up.
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap2);
    va_end(ap2);
    if (n < 0)
        return QByteArray();
    std::vector<char> buf(size_t(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, ap);
    return QByteArray(buf.data(), n);
}

QString FormatC(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    QByteArray b = VFormat(fmt, ap);
    va_end(ap);
    return QString::fromUtf8(b);
}

QByteArray FormatCBytes(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    QByteArray b = VFormat(fmt, ap);
    va_end(ap);
    return b;
}
