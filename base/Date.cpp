/*
 * Validates, writes and reads calendar dates. ScanDate collects three numbers, assigns them by the
 * order letters and hands out only a date that passes IsValid, which in turn rests on DaysInMonth.
 * FormatDateDMY makes no such check and writes whatever numbers the date holds.
 */
#include "base/Date.h"

#include <cstring>

namespace base {

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month out of range has 0 days, so no day can be valid in it.
    if (month < 1 || month > 12)
        return 0;
    // Century years are leap only when divisible by 400: 2000 has 29 February, 1900 does not.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

bool Date::IsValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

namespace {
void AppendPadded(QString& out, int v, int width, QChar pad) {
    const QString digits = QString::number(v);
    for (qsizetype i = digits.size(); i < width; i++)
        out += pad;
    out += digits;
}
} // namespace

// Appended rather than built with arg(): data files format a date for every record.
QString FormatDateDMY(const Date& d, QChar sep) {
    QString s;
    s.reserve(10);
    AppendPadded(s, d.day, 2, u'0');
    s += sep;
    AppendPadded(s, d.month, 2, u'0');
    s += sep;
    AppendPadded(s, d.year, 4, u' ');
    return s;
}

bool ScanDate(const QString& text, Date& out, const char* order) {
    int parts[3];
    int count = 0;
    int i = 0;
    const int n = int(text.size());
    while (count < 3) {
        while (i < n && !text[i].isDigit())
            i++;
        if (i >= n)
            return false;
        long v = 0;
        int digits = 0;
        // Nine digits at most keep the value within int; a tenth digit would start the next part.
        // An unseparated "20240307" is one part, so the scan fails for want of a second.
        while (i < n && text[i].isDigit() && digits < 9) {
            v = v * 10 + text[i].digitValue();
            i++;
            digits++;
        }
        parts[count++] = int(v);
    }
    Date d;
    for (int k = 0; k < 3 && order[k]; k++) {
        switch (order[k]) {
        case 'd':
            d.day = parts[k];
            break;
        case 'm':
            d.month = parts[k];
            break;
        case 'y':
            d.year = parts[k];
            break;
        default:
            return false;
        }
    }
    if (!d.IsValid())
        return false;
    out = d;
    return true;
}

} // namespace base
