#pragma once
// Any table of texts to a one-sheet workbook: plain numbers become numeric cells that read back as
// typed, columns are sized to their longest text, the sheet is named after the moment of the export.
#include "base/XlsxWriter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QDateTime;

namespace msstation {

// True when the text is stored as a numeric cell: a plain number whose cell, under the format
// chosen for it ("0" without decimals, "0.00" with two, "0.000" with three and so on), reads back
// as the very text, leading blanks aside ("12", "-3", " 450.13750", "0.0500000000000003"). Every
// other text stays a text cell, so it comes back as typed: an exponent ("1e3", "1e-08", "1E3"), a
// leading "+" or zero ("+5", "007"), "5.", ".5", "-0", a comma, trailing blanks, more than 15
// significant digits (the zeros before the first other digit do not count), more decimals than a
// workbook's format holds (XlsxWriter::kMaxFixedDecimals), "inf". `value` and `formatCode` receive
// the number and its format.
bool IsTableNumber(const QString& text, double* value = nullptr, QString* formatCode = nullptr);
// The same, with the count of decimals of the cell's format (TableNumberFormat gives its code).
bool ScanTableNumber(const QString& text, double& value, int& decimals);
QString TableNumberFormat(int decimals);

// The text a numeric cell of `value` under `formatCode` reads back as, in a station file too.
QString TableNumberText(double value, const QString& formatCode);

// The sheet name of an export made at `when` (local time): "2025.01.31 14-05-09".
QString TableSheetName(const QDateTime& when);

// Writes the table to `path`, replacing a file there only when the new one is complete. Shows no
// message; fails with the reason when the workbook could not be written.
base::Result WriteTableXlsx(const QString& path, const QList<QStringList>& rows, const QStringList& titles);

// The same workbook built row by row. With `rowsInOrder` each row is written out as it comes
// (XlsxWriter), so a table of 100,000 rows is never held whole.
class TableXlsxStream {
public:
    TableXlsxStream(const QString& path, const QStringList& titles, bool rowsInOrder);
    void AddRow(const QStringList& row);
    // Sizes the columns and writes the workbook.
    base::Result Save();
    bool ok() const { return book_.ok(); }

private:
    base::XlsxWriter book_;
    std::vector<int> counter_; // the widest text of each column, + 1
    int row_ = 0;
};

} // namespace msstation
