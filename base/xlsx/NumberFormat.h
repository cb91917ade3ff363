#pragma once
// Numbers and dates as a spreadsheet shows them under a cell's number format, and the workbook's
// styles that name the format (and the font) of each cell.
#include <QHash>
#include <QString>
#include <vector>

namespace base {

// The number as a spreadsheet shows it under a format code ("General", "0", "0.00", "#,##0",
// "0%", "0.00E+00", "# ?/?", dates such as "dd.mm.yyyy"); serial dates count days from 1 for
// 1 January 1900. A value no date shows (below 0, past 31 December 9999) shows as the number under
// a date code; infinity and NaN, which no cell holds, as an empty text.
QString FormatXlsxNumber(double value, const QString& formatCode);
// Shortest decimal text that reads back as exactly `value`, without exponent for ordinary sizes.
QString ShortestNumberText(double value);

// Number formats and fonts of the workbook, shared by its sheets.
struct XlsxStyles {
    std::vector<int> xfNumFmt;
    std::vector<int> xfFont;
    std::vector<char> fontBold;
    QHash<int, QString> customFormats;

    // The format code of a cell style: the workbook's own, or the built-in one of its number.
    QString Code(int style) const;
    bool Bold(int style) const;
    static QString BuiltIn(int id);
};

} // namespace base
