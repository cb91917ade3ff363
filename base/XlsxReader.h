#pragma once
// Workbook reader of our own: the sheet list, the active sheet and the cells of one sheet, with the
// texts a spreadsheet shows for them. Input is untrusted: every part is size-capped while it is
// unpacked, no DTD or entity is resolved, and a damaged or foreign file is a failure with a reason.
// Its parts are in base/xlsx/.
#include "base/Result.h"
#include "base/xlsx/NumberFormat.h"
#include "base/xlsx/Sheet.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace base {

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
    Result Open(const QString& path);
    QStringList SheetNames() const;
    // The sheet marked active, or the first when the mark is missing or out of range.
    int ActiveSheet() const;
    Result ReadSheet(int index, XlsxSheet& out);

    // Reads a sheet without holding it: each row that has a value is handed to `onRow` as it
    // ends, with its cells sorted by column (a repeated column keeps its last value). `info`
    // receives the used area and the order of the rows.
    using RowFn = std::function<void(int row, const std::vector<XlsxRowCell>& cells)>;
    Result StreamSheet(int index, const RowFn& onRow, XlsxStreamInfo* info);
    // Reads a sheet as StreamSheet does, in pieces run together (base::RunParallel): the first
    // `serialRows` rows go to `onRow`, after which the sheet data is cut into runs of whole rows
    // read at the same time in `threads` row slots: `rows.row(slot, row, cells)` in slot `slot`
    // (from 0; one run at a time in a slot) for each row of a run in order, `rows.batchEnd(slot,
    // run)` after the run (also when it failed), `rows.taken(run)` for the runs in order, on the
    // thread that hands out `onRow`'s rows, one call at a time. False, with nothing handed out
    // counting, when the sheet is not plain rows this can read exactly (comments, rows without
    // numbers, any fault): StreamSheet reads it then.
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
        // Parts that unpack to at least this many bytes are unpacked a few blocks ahead of the
        // scanner by another piece of the reading; negative: never.
        qint64 aheadFromBytes = 1024 * 1024;
        // The blocks unpacked ahead, and their size: all the memory that overlap costs.
        size_t aheadBlocks = 4;
        size_t aheadBlockBytes = 64 * 1024;
        // Runs of rows read on threads (StreamSheetInBatches) end at the first row end from here.
        size_t runBytes = 32 * 1024;
    };
    void SetTuning(const Tuning& tuning);

private:
    Result StreamSheetImpl(int index, const RowFn& onRow, XlsxStreamInfo* info,
                           std::vector<XlsxSheet::ColumnInfo>* cols, qint64 maxCells);
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Opens the workbook and reads its active sheet.
Result ReadXlsxActiveSheet(const QString& path, XlsxSheet& out);

} // namespace base
