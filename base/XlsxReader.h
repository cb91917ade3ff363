#pragma once
// Workbook reader of our own: the sheet list, the active sheet and the cells of one sheet, with the
// texts a spreadsheet shows for them. Input is untrusted: every part is size-capped while it is
// unpacked, no DTD or entity is resolved, and a damaged or foreign file is a failure with a reason.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct XlsxCell {
    enum Type : unsigned char { Empty, Text, Number, Bool, Error };
    int col = 0;   // from 0
    int style = 0; // index into the workbook's cell formats
    Type type = Empty;
    double number = 0; // Number; Bool as 0/1
    QString text;      // Text (shared, inline or formula string), Error ("#N/A"), ISO date cells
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

// The number as a spreadsheet shows it under a format code ("General", "0", "0.00", "#,##0",
// "0%", "0.00E+00", dates such as "dd.mm.yyyy"); serial dates count from 1899-12-30.
QString FormatXlsxNumber(double value, const QString& formatCode);
// Shortest decimal text that reads back as exactly `value`, without exponent for ordinary sizes.
QString ShortestNumberText(double value);

class XlsxReader {
public:
    XlsxReader();
    ~XlsxReader();
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    // Caps on unpacked bytes; a part or a workbook above them is refused as damaged. Parts held
    // whole (relations, workbook, styles) are capped here.
    static constexpr qint64 kMaxPartBytes = 64ll * 1024 * 1024;
    // Sheets and shared strings are streamed, not held whole, so they may be larger: a pack of
    // 10,000 entries with 18 points in each antenna pattern is a 60 MB sheet.
    static constexpr qint64 kMaxStreamedPartBytes = 256ll * 1024 * 1024;
    static constexpr qint64 kMaxTotalBytes = 512ll * 1024 * 1024;
    // Cap on the cells of a used area handed out row by row (rows x columns).
    static constexpr qint64 kMaxUsedCells = 20'000'000;

    // Opens the workbook and reads its sheet list, shared strings and styles.
    bool Open(const QString& path, QString* error = nullptr);
    QStringList SheetNames() const;
    // The sheet marked active, or the first when the mark is missing or out of range.
    int ActiveSheet() const;
    bool ReadSheet(int index, XlsxSheet& out, QString* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Opens the workbook and reads its active sheet.
bool ReadXlsxActiveSheet(const QString& path, XlsxSheet& out, QString* error = nullptr);
