#pragma once
// The cells of a worksheet as the reader gives them: held whole (XlsxSheet) or handed out a row at
// a time while a sheet is streamed (XlsxRowCell).
#include <QString>
#include <QStringList>
#include <memory>
#include <string_view>
#include <vector>

namespace base {

struct XlsxCell {
    enum Type : unsigned char { Empty, Text, Number, Bool, Error };
    int col = 0;   // from 0
    int style = 0; // index into the workbook's cell formats
    Type type = Empty;
    double number = 0; // Number; Bool as 0/1
    QString text;      // Text (shared, inline or formula string), Error ("#N/A"), ISO date cells
};

// One cell of a row handed out while a sheet is streamed; it lives for that call only.
struct XlsxRowCell {
    int col = 0;
    int style = 0;
    XlsxCell::Type type = XlsxCell::Empty;
    double number = 0;
    const QString* shared = nullptr; // Text from the shared strings
    std::string_view utf8;           // other Text and Error cells: the text as stored
    bool escaped = false;            // utf8 holds "_xHHHH_" escapes
    // The text of a Text or Error cell, decoded.
    QString Text() const;
};

// What streaming a sheet found: the used area as XlsxSheet gives it, and whether the rows came
// in strictly increasing order (otherwise XlsxSheet would merge and sort them).
struct XlsxStreamInfo {
    int firstRow = 0, firstCol = 0, rowCount = 0, colCount = 0;
    bool ordered = true;
    int lastRowSeen = -1;
    qint64 cells = 0;
};

struct XlsxStyles; // number formats and fonts of the workbook, shared by its sheets

class XlsxSheet {
public:
    XlsxSheet();
    ~XlsxSheet();
    XlsxSheet(XlsxSheet&&) noexcept;
    XlsxSheet& operator=(XlsxSheet&&) noexcept;

    QString name;

    // The used area: the smallest rectangle holding every cell with a value. Empty sheet: 0 rows.
    int FirstRow() const { return firstRow_; }
    int FirstColumn() const { return firstCol_; }
    int RowCount() const { return rowCount_; }
    int ColumnCount() const { return colCount_; }

    // Cells by absolute position from 0; nullptr when the cell holds no value.
    const XlsxCell* Cell(int row, int col) const;
    // The text a spreadsheet shows: text as stored, numbers under their number format,
    // booleans TRUE / FALSE; "" for no value.
    QString DisplayText(int row, int col) const;
    // Like DisplayText, except that numbers give their stored value as the shortest exact text.
    QString ValueText(int row, int col) const;
    QString NumberFormatCode(int row, int col) const;
    bool IsBold(int row, int col) const;
    // Width set for the column, in character units as a user sees it; negative when none is set.
    double ColumnWidth(int col) const;

    // One display text per column of the used area for row `r` of the used area (from 0).
    QStringList UsedRowTexts(int r) const;
    bool UsedRowEmpty(int r) const;

    // Filled by the reader.
    struct Row {
        int index = 0;
        std::vector<XlsxCell> cells; // sorted by column
    };
    struct ColumnInfo {
        int first = 0, last = 0; // from 0, inclusive
        double width = -1;       // as stored in the file
    };
    void Finish(std::vector<Row>&& rows, std::vector<ColumnInfo>&& cols,
                std::shared_ptr<const XlsxStyles> styles);

private:
    const Row* FindRow(int row) const;
    std::vector<Row> rows_;
    std::vector<ColumnInfo> cols_;
    std::shared_ptr<const XlsxStyles> styles_;
    int firstRow_ = 0, firstCol_ = 0, rowCount_ = 0, colCount_ = 0;
};

} // namespace base
