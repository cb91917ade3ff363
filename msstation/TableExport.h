#pragma once
// Any table of texts to a one-sheet workbook: plain numbers become numeric cells, columns are
// sized to their longest text, the sheet is named after the moment of the export.
#include "base/XlsxWriter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QDateTime;

namespace msstation {

// True when the whole text is one decimal number: leading blanks, a minus sign, digits with an
// optional point, an optional lower-case exponent, nothing after it. A capital E, a comma, trailing
// blanks, a leading "+", a zero before a digit ("07", "-002"), "inf", "nan" and hexadecimal forms
// keep a cell text. `value` receives the number.
bool IsTableNumber(const QString& text, double* value = nullptr);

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
