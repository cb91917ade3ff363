#pragma once
// What the fast scanner reads from a workbook's big parts: the shared strings, and the rows of a
// sheet handed out one by one, each within the caps the reader keeps.
#include "base/XlsxReader.h"
#include "base/xlsx/Scan.h"

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base::xlsx {

// What a streamed part may unpack to: a fixed slack plus an allowance for each element that
// yields something and for the text kept. A bomb of blanks or comments runs out of allowance
// long before it costs much time, a sheet of real cells never does.
constexpr qint64 kStreamSlackBytes = 64ll * 1024 * 1024;
constexpr qint64 kBytesPerItem = 1024;

struct SharedStringsHandler {
    bool capturing = false;
    QString error;
    std::string text;
    QStringList* strings;
    bool inSi = false, inRPh = false;
    std::string cur;
    qint64 earned = 0;

    std::string& Sink() { return text; }

    bool Start(std::string_view name, std::string_view);
    void End(std::string_view name);
};

// Reads the cells of a sheet row by row and hands each finished row to `onRow`, its cells sorted
// by column, a repeated column keeping its last value, cells without a value left out. A row is
// finished when the next one begins or the sheet ends (a stray cell between rows belongs to the
// row before it).
struct SheetHandler {
    bool capturing = false;
    std::string text;
    QString error;
    const QStringList* shared = nullptr;
    std::vector<XlsxSheet::ColumnInfo>* cols = nullptr;
    const XlsxReader::RowFn* onRow = nullptr;
    XlsxStreamInfo* info = nullptr;
    qint64 earned = 0;
    qint64 maxCells = XlsxReader::kMaxStreamedCells;
    // Cutting the sheet data into runs of rows read elsewhere: set on the end of row `cutAfterRows`
    // handed out; no row may be handed out here after that.
    bool cutHere = false, cutDone = false;
    int cutAfterRows = -1, rowsOut = 0;
    // A run of rows read on its own: its first row must carry its number.
    bool fragment = false;

    int lastRow = -1, lastCol = -1;
    bool haveRow = false;
    bool inCell = false, inIs = false, inRPh = false, hasV = false, hasInline = false;
    enum { None, V, T } target = None;
    enum class CellType { Number, Shared, Inline, Str, Bool, Error } ctype = CellType::Number;
    XlsxRowCell cell;
    std::string vText, inlineText, attr;
    // An inline text is gathered in place, the open <t> from tStart on; a <v> in a scratch string
    // that replaces the value.
    size_t tStart = 0;
    std::string& Sink() { return target == T ? inlineText : text; }

    // The current row: its cells, their texts in one buffer (offset, size) until it is handed out.
    std::vector<XlsxRowCell> cells;
    std::vector<std::pair<size_t, size_t>> spans;
    std::string arena;
    std::vector<size_t> order;
    std::vector<XlsxRowCell> sorted;

    bool Bad(const QString& why);
    // Hands the current row out.
    void Flush();
    bool Start(std::string_view name, std::string_view attrs);
    void End(std::string_view name);
    void KeepText(std::string_view s, bool decodeEscapes);
    void FinishCell();
};

// The part read by `x` through a handler: instances of the scanner kept beside the handlers, so
// that their calls for each element are inlined.
bool Scan(FastXml& x, SharedStringsHandler& h, QString& why);
bool Scan(FastXml& x, SheetHandler& h, QString& why);

} // namespace base::xlsx
