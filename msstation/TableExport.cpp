#include "msstation/TableExport.h"

#include "base/Program.h"
#include "base/Scan.h"
#include "base/Text.h"
#include "base/Tr.h"
#include "base/xlsx/NumberFormat.h"

#include <QDateTime>
#include <cmath>
#include <cstdint>
#include <iterator>

using namespace base;

namespace msstation {

namespace {
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The powers of ten a double holds exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactPowers = int(std::size(kPowersOfTen));

// A double holds 15 significant digits for sure, and no spreadsheet shows more.
constexpr int kMostSignificantDigits = 15;
} // namespace

QString TableNumberText(double value, const QString& formatCode) {
    const QString shown = FormatXlsxNumber(value, formatCode);
    // Our writer once kept every number under "0" or "0.00", and a person may have chosen them:
    // a value they would round (145.5125 MHz) comes back as stored.
    if (formatCode != QLatin1StringView("0") && formatCode != QLatin1StringView("0.00"))
        return shown;
    return ScanDouble(shown) == value ? shown : ShortestNumberText(value);
}

QString TableNumberFormat(int decimals) {
    return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
}

// Decided from the typed digits, without formatting the number: a cell under the format of d
// decimals shows its value correctly rounded to d decimals (TableNumberText). For a text of at most
// 15 significant digits N (N < 10^15) the double v nearest to N / 10^d is within a relative 2^-53
// of it, so v * 10^d lies within N * 2^-53 < 0.12 of N and the cell shows N again: it reads back as
// typed exactly when the text has the shape a cell shows.
bool ScanTableNumber(const QString& text, double& value, int& decimals) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsTrimChar(QChar(s[i])))
        ++i;
    const bool negative = i < n && s[i] == u'-';
    if (negative)
        ++i;
    const qsizetype intStart = i;
    while (i < n && IsDigit(s[i]))
        ++i;
    const qsizetype intEnd = i;
    // A cell shows no "+", no zero before a digit and no ".5".
    if (intEnd == intStart || (intEnd - intStart > 1 && s[intStart] == u'0'))
        return false;
    qsizetype fracStart = i;
    if (i < n && s[i] == u'.') {
        fracStart = ++i;
        while (i < n && IsDigit(s[i]))
            ++i;
        if (i == fracStart)
            return false; // "5.": the point shows only before a decimal
    }
    // Anything else after the digits (an exponent, a blank, a comma) is not shown by a cell.
    if (i != n || i - fracStart > XlsxWriter::kMaxFixedDecimals)
        return false;
    // The significant digits run from the first one that is not 0.
    std::uint64_t mantissa = 0;
    int significant = 0;
    for (qsizetype k = intStart; k < n; ++k) {
        if (k == intEnd)
            continue; // the point
        const int digit = s[k] - u'0';
        if (significant == 0 && digit == 0)
            continue;
        if (++significant > kMostSignificantDigits)
            return false;
        mantissa = mantissa * 10 + std::uint64_t(digit);
    }
    if (negative && significant == 0)
        return false; // "-0", "-0.00": a cell shows no sign on zero
    decimals = int(i - fracStart);
    // Both exact, so the quotient is the correctly rounded value, as a scanner reads it.
    double v = decimals < kExactPowers ? double(mantissa) / kPowersOfTen[decimals]
                                       : ScanDouble(text.mid(intStart).toLatin1());
    value = negative ? -v : v;
    return true;
}

bool IsTableNumber(const QString& text, double* value, QString* formatCode) {
    double v = 0;
    int decimals = 0;
    if (!ScanTableNumber(text, v, decimals))
        return false;
    if (value)
        *value = v;
    if (formatCode)
        *formatCode = TableNumberFormat(decimals);
    return true;
}

QString TableSheetName(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    return QString::asprintf("%04d.%02d.%02d %02d-%02d-%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

TableXlsxStream::TableXlsxStream(const QString& path, const QStringList& titles, bool rowsInOrder)
    : book_(path, TableSheetName(QDateTime::currentDateTime()), rowsInOrder),
      counter_(size_t(titles.size()), 0) {
    for (qsizetype c = 0; c < titles.size(); ++c) {
        book_.SetText(0, int(c), titles[c], true);
        counter_[size_t(c)] = Utf8Width(titles[c]) + 1;
    }
    row_ = titles.isEmpty() ? 0 : 1;
}

void TableXlsxStream::AddRow(const QStringList& row) {
    if (counter_.size() < size_t(row.size()))
        counter_.resize(size_t(row.size()), 0);
    for (qsizetype c = 0; c < row.size(); ++c) {
        const QString& text = row[c];
        counter_[size_t(c)] = std::max(counter_[size_t(c)], Utf8Width(text) + 1);
        double v = 0;
        int decimals = 0;
        if (ScanTableNumber(text, v, decimals))
            book_.SetFixedNumber(row_, int(c), v, decimals);
        else
            book_.SetText(row_, int(c), text);
    }
    ++row_;
}

Result TableXlsxStream::Save() {
    for (size_t c = 0; c < counter_.size(); ++c)
        if (counter_[c] > 0)
            book_.SetColumnWidth(int(c), std::min(counter_[c] + 1, 255)); // the widest column a sheet allows
    return book_.Save();
}

Result WriteTableXlsx(const QString& path, const QList<QStringList>& rows, const QStringList& titles) {
    TableXlsxStream table(path, titles, false);
    for (const QStringList& row : rows)
        table.AddRow(row);
    return table.Save();
}

} // namespace msstation
