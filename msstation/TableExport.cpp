#include "msstation/TableExport.h"

#include "base/Program.h"
#include "base/Text.h"
#include "base/Tr.h"

#include <QDateTime>
#include <cmath>

using namespace base;

namespace msstation {

bool IsTableNumber(const QString& text, double* value) {
    const QByteArray t = text.toLatin1(); // other characters become '?', which is no digit
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n && (t[i] == ' ' || (t[i] >= 9 && t[i] <= 13)))
        ++i;
    const qsizetype start = i;
    // A number read back as its cell would lose a leading "+" or zeros ("+254700111", "007"):
    // such a text stays text, so what was typed comes back.
    if (i < n && t[i] == '+')
        return false;
    if (i < n && t[i] == '-')
        ++i;
    if (i + 1 < n && t[i] == '0' && t[i + 1] >= '0' && t[i + 1] <= '9')
        return false;
    qsizetype digits = 0;
    while (i < n && t[i] >= '0' && t[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && t[i] == 'e') {
        qsizetype j = i + 1;
        if (j < n && (t[j] == '+' || t[j] == '-'))
            ++j;
        qsizetype expDigits = 0;
        while (j < n && t[j] >= '0' && t[j] <= '9') {
            ++j;
            ++expDigits;
        }
        // "1e" alone is a number followed by a letter: not a whole number text.
        if (expDigits == 0)
            return false;
        i = j;
    }
    if (i != n)
        return false;
    bool ok = false;
    const double v = t.mid(start).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false; // out of range: kept as written
    if (value)
        *value = v;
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
        if (IsTableNumber(text, &v))
            book_.SetNumber(row_, int(c), v,
                            v == std::floor(v) ? XlsxWriter::WholeNumber : XlsxWriter::TwoDecimals);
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
