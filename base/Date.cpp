#include "Date.h"

#include <cstring>

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

bool Date::IsValid() const
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

QString FormatDateDMY(const Date& d, QChar sep)
{
    return QStringLiteral("%1%2%3%4%5")
        .arg(d.day, 2, 10, QChar(u'0'))
        .arg(sep)
        .arg(d.month, 2, 10, QChar(u'0'))
        .arg(sep)
        .arg(d.year, 4, 10, QChar(u' '));
}

bool ScanDate(const QString& text, Date& out, const char* order)
{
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
        case 'd': d.day = parts[k]; break;
        case 'm': d.month = parts[k]; break;
        case 'y': d.year = parts[k]; break;
        default: return false;
        }
    }
    if (!d.IsValid())
        return false;
    out = d;
    return true;
}
