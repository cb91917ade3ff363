#pragma once
#include <QString>

namespace base {

// A calendar date as the programs keep it; an all-zero date is the null date.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    bool IsNull() const { return year == 0 && month == 0 && day == 0; }
    bool IsValid() const;
    bool operator==(const Date&) const = default;
};

int DaysInMonth(int year, int month);

// "%3:02d.%2:02d.%1:4d" with the given separator: two-digit day and month, year right-aligned in
// four positions padded with blanks ("07.03.2024", "01.01.  99").
QString FormatDateDMY(const Date& d, QChar separator = u'.');

// Reads a date in the order given by `order` ("dmy", "ymd", "mdy"): three numbers separated by any
// other characters; the year is taken as written. Returns false (and leaves `out` alone) when a
// part is missing or the date does not exist (31 February).
bool ScanDate(const QString& text, Date& out, const char* order = "dmy");

} // namespace base
