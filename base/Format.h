#pragma once
#include <QByteArray>
#include <QString>

namespace base {

// Shortest text with at most 15 significant digits; plain decimal for 1e-7 <= |v| < 1e15,
// exponent form ("1e+15") outside; "" when the value is not finite (the null included).
QString FormatDouble(double v);
QString FormatDouble(double v, int significantDigits);

// Fixed notation with exactly `decimals` decimals, trailing zeros kept ("%.2mf"); "" when not finite.
QString FormatFixed(double v, int decimals);

// printf-like formatting that never depends on the process locale.
QString FormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
QByteArray FormatCBytes(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace base
