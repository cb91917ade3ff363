#include "base/Scan.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace base {

namespace {
// Qt sets the process locale from the environment; a decimal-comma locale would make strtod stop
// at the '.' of the buffer below, so it reads under the C locale whatever the process uses.
locale_t CNumericLocale() {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return c;
}
bool IsBlank(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

double ScanDouble(const char* s, int n, int* end) {
    int i = 0;
    while (i < n && IsBlank(s[i]))
        i++;
    std::string buf;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        buf += s[i++];
    int digits = 0;
    while (i < n && IsDigit(s[i])) {
        buf += s[i++];
        digits++;
    }
    if (i < n && (s[i] == '.' || s[i] == ',')) {
        int j = i + 1;
        std::string frac;
        while (j < n && IsDigit(s[j]))
            frac += s[j++];
        if (digits > 0 || !frac.empty()) {
            buf += '.';
            buf += frac;
            digits += int(frac.size());
            i = j;
        }
    }
    if (digits == 0) {
        if (end)
            *end = 0;
        return NullDouble;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        int j = i + 1;
        std::string exp = "e";
        if (j < n && (s[j] == '+' || s[j] == '-'))
            exp += s[j++];
        if (j < n && IsDigit(s[j])) {
            while (j < n && IsDigit(s[j]))
                exp += s[j++];
            buf += exp;
            i = j;
        }
    }
    if (end)
        *end = i;
    return strtod_l(buf.c_str(), nullptr, CNumericLocale());
}

double ScanDouble(const QByteArray& text, int* end) {
    return ScanDouble(text.constData(), int(text.size()), end);
}

double ScanDouble(const QString& text, int* end) {
    // Numbers are ASCII; converting keeps byte indexes equal to character indexes for the prefix read.
    QByteArray latin = text.toLatin1();
    return ScanDouble(latin.constData(), int(latin.size()), end);
}

int ScanInt(const char* s, int n, int* end) {
    int i = 0;
    while (i < n && IsBlank(s[i]))
        i++;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        neg = s[i++] == '-';
    if (i >= n || !IsDigit(s[i])) {
        if (end)
            *end = 0;
        return NullInt;
    }
    long long v = 0;
    bool overflow = false;
    while (i < n && IsDigit(s[i])) {
        // Past 32 bits the value is already null; keep reading digits only to find the end.
        if (!overflow) {
            v = v * 10 + (s[i] - '0');
            overflow = v > 2147483648LL;
        }
        i++;
    }
    if (end)
        *end = i;
    if (neg)
        v = -v;
    if (overflow || v > INT_MAX || v <= INT_MIN)
        return NullInt;
    return int(v);
}

int ScanInt(const QByteArray& text, int* end) {
    return ScanInt(text.constData(), int(text.size()), end);
}

int ScanInt(const QString& text, int* end) {
    QByteArray latin = text.toLatin1();
    return ScanInt(latin.constData(), int(latin.size()), end);
}

} // namespace base
