#pragma once
// Workbook reader of our own: the sheet list, the active sheet and the cells of one sheet, with the
// texts a spreadsheet shows for them. Input is untrusted: every part is size-capped while it is
// unpacked, no DTD or entity is resolved, and a damaged or foreign file is a failure with a reason.
#include <QString>
#include <QStringList>
#include <functional>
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
    // Sheets and shared strings are streamed, not held whole: they are capped by the total and by
    // what they hold (64 MiB beyond 1 KiB per row, cell or string and the texts kept), so a
    // pack of 100,000 entries with 18 points in each antenna pattern (a 617 MB sheet) opens while
    // a part of blanks is refused early.
    static constexpr qint64 kMaxTotalBytes = 4ll * 1024 * 1024 * 1024;
    // Cap on the cells of a streamed sheet (and on shared strings).
    static constexpr qint64 kMaxStreamedCells = 64'000'000;
    // Cap on the cells of a sheet held whole and on its used area (rows x columns).
    static constexpr qint64 kMaxUsedCells = 20'000'000;

    // Opens the workbook and reads its sheet list, shared strings and styles.
    bool Open(const QString& path, QString* error = nullptr);
    QStringList SheetNames() const;
    // The sheet marked active, or the first when the mark is missing or out of range.
    int ActiveSheet() const;
    bool ReadSheet(int index, XlsxSheet& out, QString* error = nullptr);

    // Reads a sheet without holding it: each row that has a value is handed to `onRow` as it
    // ends, with its cells sorted by column (a repeated column keeps its last value). `info`
    // receives the used area and the order of the rows.
    using RowFn = std::function<void(int row, const std::vector<XlsxRowCell>& cells)>;
    bool StreamSheet(int index, const RowFn& onRow, XlsxStreamInfo* info, QString* error = nullptr);
    // Reads a sheet as StreamSheet does, on threads: the first `serialRows` rows go to `onRow` on
    // the calling thread, which then cuts the rest of the sheet data into runs of whole rows read
    // on `threads` threads of their own: `rows.row(slot, row, cells)` on thread `slot` (from 0)
    // for each row of a run in order, `rows.batchEnd(slot, run)` there after the run (also when it
    // failed), `rows.taken(run)` on the calling thread for the runs in order. False, with nothing
    // handed out counting, when the sheet is not plain rows this can read exactly (comments, rows
    // without numbers, any fault): StreamSheet reads it then.
    struct BatchRows {
        std::function<void(int slot, int row, const std::vector<XlsxRowCell>& cells)> row;
        std::function<void(int slot, size_t run)> batchEnd;
        std::function<void(size_t run)> taken;
    };
    bool StreamSheetInBatches(int index, int threads, int serialRows, const RowFn& onRow,
                              const BatchRows& rows, XlsxStreamInfo* info);

    // The text XlsxSheet::DisplayText gives for a streamed cell. Safe to call from several threads
    // at once while the reader is not changed.
    QString DisplayText(const XlsxRowCell& cell) const;

    // How the big parts (sheets, shared strings) are read; what is read never depends on it.
    struct Tuning {
        // Bytes the scanner takes from the unpacked part at a time.
        size_t chunkBytes = 256 * 1024;
        // Parts that unpack to at least this many bytes are unpacked on a thread of their own, a
        // few blocks ahead of the scanner; negative: never.
        qint64 aheadFromBytes = 1024 * 1024;
        // The blocks unpacked ahead, and their size: all the memory that overlap costs.
        size_t aheadBlocks = 4;
        size_t aheadBlockBytes = 64 * 1024;
        // Runs of rows read on threads (StreamSheetInBatches) end at the first row end from here.
        size_t runBytes = 32 * 1024;
    };
    void SetTuning(const Tuning& tuning);

private:
    bool StreamSheetImpl(int index, const RowFn& onRow, XlsxStreamInfo* info,
                         std::vector<XlsxSheet::ColumnInfo>* cols, qint64 maxCells, QString* error);
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Opens the workbook and reads its active sheet.
bool ReadXlsxActiveSheet(const QString& path, XlsxSheet& out, QString* error = nullptr);

} // namespace base
