#include "base/Format.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <vector>

#include <QLocale>

namespace base {

namespace {
// Trailing zeros of the decimals, and a bare decimal point, go.
QString StripZeros(QString s) {
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}
} // namespace

QString FormatDouble(double v) {
    return FormatDouble(v, 15);
}

QString FormatDouble(double v, int sig) {
    if (!std::isfinite(v))
        return QString();
    if (v == 0)
        return QStringLiteral("0");
    const QLocale& c = QLocale::c();
    // Round to `sig` significant digits first: the magnitude test must see the rounded value.
    QString e = c.toString(v, 'e', sig - 1);
    double rounded = e.toDouble();
    double ra = std::fabs(rounded);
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

QString FormatFixed(double v, int decimals) {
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

static QByteArray VFormat(const char* fmt, va_list ap) {
    // vsnprintf follows the thread's numeric locale; switch this thread to "C" for the call, so a
    // decimal-comma process locale never reaches a file.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    const locale_t previous = uselocale(cLocale);
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap2);
    va_end(ap2);
    QByteArray out;
    if (n >= 0) {
        std::vector<char> buf(size_t(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap);
        out = QByteArray(buf.data(), n);
    }
    uselocale(previous);
    return out;
}

QString FormatC(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    QByteArray b = VFormat(fmt, ap);
    va_end(ap);
    return QString::fromUtf8(b);
}

QByteArray FormatCBytes(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    QByteArray b = VFormat(fmt, ap);
    va_end(ap);
    return b;
}

} // namespace base
