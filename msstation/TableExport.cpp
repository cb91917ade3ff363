#include "msstation/TableExport.h"

#include "base/Program.h"
#include "base/Scan.h"
#include "base/Text.h"
#include "base/Tr.h"
#include "base/xlsx/NumberFormat.h"

#include <QDateTime>
#include <cmath>

using namespace base;

namespace msstation {

namespace {
// The number a text holds whole: a sign, digits with an optional point, an optional lower-case
// exponent, nothing after it. `digits` counts the digits before the exponent but a lone "0" before
// the point, `decimals` those after the point.
bool ScanWholeNumber(const QByteArray& t, double& value, int& digits, int& decimals) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    const qsizetype intStart = i;
    while (i < n && t[i] >= '0' && t[i] <= '9')
        ++i;
    digits = int(i - intStart);
    if (digits == 1 && t[intStart] == '0')
        digits = 0;
    decimals = 0;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9') {
            ++i;
            ++decimals;
        }
    }
    if (i == intStart || (i == intStart + 1 && t[intStart] == '.'))
        return false; // no digit
    digits += decimals;
    if (i < n && t[i] == 'e') {
        qsizetype j = i + 1;
        if (j < n && (t[j] == '+' || t[j] == '-'))
            ++j;
        const qsizetype expStart = j;
        while (j < n && t[j] >= '0' && t[j] <= '9')
            ++j;
        if (j == expStart)
            return false; // "1e": a number followed by a letter
        i = j;
    }
    if (i != n)
        return false;
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}
} // namespace

QString TableNumberText(double value, const QString& formatCode) {
    const QString shown = FormatXlsxNumber(value, formatCode);
    // Our writer once kept every number under "0" or "0.00", and a person may have chosen them:
    // a value they would round (145.5125 MHz) comes back as stored.
    if (formatCode != QLatin1StringView("0") && formatCode != QLatin1StringView("0.00"))
        return shown;
    return ScanDouble(shown) == value ? shown : ShortestNumberText(value);
}

bool IsTableNumber(const QString& text, double* value, QString* formatCode) {
    const QString typed = TrimLeft(text);
    double v = 0;
    int digits = 0, decimals = 0;
    // A double holds 15 digits for sure, and no spreadsheet shows more.
    if (!ScanWholeNumber(typed.toLatin1(), v, digits, decimals) || digits > 15)
        return false;
    const QString code = decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
    if (TableNumberText(v, code) != typed)
        return false;
    if (value)
        *value = v;
    if (formatCode)
        *formatCode = code;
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
        QString code;
        if (IsTableNumber(text, &v, &code))
            book_.SetNumber(row_, int(c), v, code);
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
