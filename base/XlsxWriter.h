#pragma once
// One-sheet workbook writer. Cells are put into a workbook that is written beside the target
// file and renamed over it on Save, so a failed save leaves the old file as it was. Errors are
// kept (the first one) and reported by Save; nothing here throws or ends the program.
#include "base/Result.h"

#include <QString>
#include <memory>

struct lxw_format;

namespace base {

// What a failed workbook save tells the user: "Cannot write <path>: <reason>", the path named once;
// without a path, "Cannot write the workbook: <reason>".
QString WorkbookFailureText(const QString& path, const QString& reason);

class XlsxWriter {
public:
    // Built-in number formats of the XLSX standard used by the programs.
    enum NumberFormat { General = 0, WholeNumber = 1 /* "0" */, TwoDecimals = 2 /* "0.00" */ };

    // Prepares a workbook for `path` with one worksheet named `sheetName`. With `rowsInOrder` each
    // row is written out as soon as a later row begins, which keeps big sheets out of memory; the
    // rows must then come in increasing order (a cell of an earlier row is an error).
    XlsxWriter(const QString& path, const QString& sheetName, bool rowsInOrder = false);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Rows and columns count from 0. An empty text writes no cell.
    void SetText(int row, int col, const QString& text, bool bold = false);
    void SetNumber(int row, int col, double value, NumberFormat format = General);
    // The same with a format code of the XLSX standard ("0.00000"); "0" and "0.00" are stored as the
    // built-in formats.
    void SetNumber(int row, int col, double value, const QString& formatCode);
    // The same under the format of `decimals` decimals: "0" and "0.00" (built in), otherwise "0." and
    // one zero a decimal. A count above kMaxFixedDecimals is refused: its code is longer than a
    // workbook's format may be.
    void SetFixedNumber(int row, int col, double value, int decimals);
    static constexpr int kMaxFixedDecimals = 125;
    void SetBool(int row, int col, bool value);
    // Width in the spreadsheet's character units, as a user sees it in the column dialog.
    void SetColumnWidth(int col, double width);

    // Writes the workbook and replaces the file at the path; fails with the user's text of the first
    // fault, WorkbookFailureText (the system's own words when the disk refused a write).
    Result Save();

    // False once any call failed; the first reason (without the path) is kept.
    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

private:
    struct Impl;
    void Fail(const QString& what);
    // `code` is used when `builtIn` is General and `code` is not empty.
    void WriteNumber(int row, int col, double value, int builtIn, const QByteArray& code);
    void WriteNumber(int row, int col, double value, lxw_format* format);
    std::unique_ptr<Impl> d_;
    QString shownPath_; // as the caller named it
    QString path_;      // the file replaced: the end of a chain of links
    QString error_;
    bool saved_ = false;
};

} // namespace base
