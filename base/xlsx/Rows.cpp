/*
 * Turns the start and end tags met while scanning a workbook's XML into a list of shared strings
 * and into finished rows of cells. The strings have to be complete before a sheet is read, because
 * a cell refers to them by position. For a sheet, Start opens a cell, the scanned text gathers in
 * the string Sink picks, and End has FinishCell append the cell to the pending row. Flush then
 * widens the used area in `info` and passes the row to the callback, normally when the next row
 * starts. A failure is left in `error`, and Start also returns false on its own failures.
 */
#include "base/xlsx/Rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace base::xlsx {

// Text counts only in a <t> inside <si> and outside <rPh>, so phonetic readings stay out of the
// string. Each <t> starts `text` afresh, while `cur` lasts for the whole item.
bool SharedStringsHandler::Start(std::string_view name, std::string_view) {
    if (Is(name, "si")) {
        if (strings->size() >= XlsxReader::kMaxStreamedCells) {
            error = QStringLiteral("too many shared strings");
            return false;
        }
        inSi = true;
        cur.clear();
        earned += kBytesPerItem;
    } else if (Is(name, "rPh")) {
        inRPh = true;
    } else if (Is(name, "t") && inSi && !inRPh) {
        capturing = true;
        text.clear();
    }
    return true;
}

void SharedStringsHandler::End(std::string_view name) {
    if (Is(name, "t") && capturing) {
        // An item may hold several <t> pieces: "ab" and then "cd" give the one string "abcd".
        cur += text;
        capturing = false;
    } else if (Is(name, "rPh")) {
        inRPh = false;
    } else if (Is(name, "si")) {
        earned += qint64(cur.size());
        // An item without text is appended too, as an empty string: leaving it out would shift the
        // index of every later string.
        strings->append(StoredText(cur, HasEscapes(cur)));
        inSi = false;
    }
}

namespace {

// The attributes of a cell element in one pass over their text: r, s and t. False when they are
// malformed in a way that FindAttr would also fail on for the attribute asked for.
struct CellAttrs {
    // These are views into the scanned attribute text, so they hold only as long as that text
    // does.
    std::string_view r, s, t;
    bool hasR = false, hasS = false, hasT = false;
    bool rPlain = true, sPlain = true, tPlain = true; // no '&' or CR: the raw text is the value
};

// Stops at the first malformed attribute and leaves in `out` what was found before it.
void ScanCellAttrs(std::string_view attrs, CellAttrs& out) {
    size_t i = 0;
    while (i < attrs.size()) {
        std::string_view qname;
        char q = 0;
        if (!NextAttr(attrs, i, qname, q))
            return;
        const std::string_view an = LocalName(qname);
        // The closing quote, and whether anything before it needs decoding, in one pass.
        size_t end = i;
        bool plain = true;
        for (;;) {
            // Eight bytes at a time while none of them is the quote, '&' or CR.
            constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
            if (end + 8 <= attrs.size()) {
                uint64_t w;
                std::memcpy(&w, attrs.data() + end, 8);
                // XOR turns each byte equal to the sought character into zero. For a zero byte,
                // subtracting one gives 0xFF and so sets its high bit, while `~a` masks out bytes
                // whose high bit was set already. A nonzero result therefore means that one of the
                // three characters is among the eight bytes.
                const uint64_t a = w ^ (ones * uint8_t(q)), b = w ^ (ones * uint8_t('&')),
                               c = w ^ (ones * uint8_t('\r'));
                if (!((((a - ones) & ~a) | ((b - ones) & ~b) | ((c - ones) & ~c)) & highs)) {
                    end += 8;
                    continue;
                }
            }
            // Looks at no more than eight bytes singly, then returns to the fast test. An '&' only
            // clears `plain`, since the closing quote is still to be found. With fewer than eight
            // bytes left, this reaches the end of the text.
            const size_t stop = std::min(attrs.size(), end + 8);
            while (end < stop && attrs[end] != q) {
                if (attrs[end] == '&' || attrs[end] == '\r')
                    plain = false;
                ++end;
            }
            if (end == attrs.size() || attrs[end] == q)
                break;
        }
        if (end == attrs.size())
            return;
        const std::string_view value = Sub(attrs, i, end - i);
        // The first of a repeated name counts, as FindAttr takes it.
        if (an.size() == 1) {
            if (an[0] == 'r' && !out.hasR)
                out.r = value, out.hasR = true, out.rPlain = plain;
            else if (an[0] == 's' && !out.hasS)
                out.s = value, out.hasS = true, out.sPlain = plain;
            else if (an[0] == 't' && !out.hasT)
                out.t = value, out.hasT = true, out.tPlain = plain;
        }
        i = end + 1;
    }
}

// Reads the cells of a sheet row by row and hands each finished row to `onRow`, its cells sorted
// by column, a repeated column keeping its last value, cells without a value left out. A row is
// finished when the next one begins or the sheet ends (a stray cell between rows belongs to the

} // namespace

bool SheetHandler::Bad(const QString& why) {
    error = why;
    return false;
}

// A row without cells is neither handed out nor counted in the used area. `haveRow` stays set, so
// cells that follow before the next <row> still go under `lastRow`.
void SheetHandler::Flush() {
    if (!haveRow || cells.empty())
        return;
    // `spans` runs parallel to `cells`. The views are made only now because `arena` may move while
    // it grows; an empty text also gets its view, of length zero.
    for (size_t i = 0; i < cells.size(); ++i)
        if (spans[i].second || cells[i].type == XlsxCell::Text || cells[i].type == XlsxCell::Error)
            if (!cells[i].shared)
                cells[i].utf8 = Sub(arena, spans[i].first, spans[i].second);
    const std::vector<XlsxRowCell>* out = &cells;
    bool inOrder = true;
    // Columns must rise strictly, so a repeated column also takes the slow path.
    for (size_t i = 1; i < cells.size() && inOrder; ++i)
        inOrder = cells[i - 1].col < cells[i].col;
    if (!inOrder) {
        sorted = cells;
        // Stability keeps repeated columns in reading order, so the later one overwrites: columns
        // 2, 1, 2 become 1 and the second 2.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const XlsxRowCell& a, const XlsxRowCell& b) { return a.col < b.col; });
        std::vector<XlsxRowCell> kept;
        kept.reserve(sorted.size());
        for (XlsxRowCell& c : sorted) {
            if (!kept.empty() && kept.back().col == c.col)
                kept.back() = c;
            else
                kept.push_back(c);
        }
        sorted = std::move(kept);
        out = &sorted;
    }
    XlsxStreamInfo& in = *info;
    if (in.rowCount > 0 && lastRow <= in.lastRowSeen)
        in.ordered = false;
    in.lastRowSeen = std::max(in.lastRowSeen, lastRow);
    const int minCol = out->front().col, maxCol = out->back().col;
    if (in.rowCount == 0) {
        in.firstRow = lastRow;
        in.firstCol = minCol;
        in.rowCount = 1;
        in.colCount = maxCol - minCol + 1;
    } else {
        // Counts are turned into last indexes before the first ones move. With firstRow 4 and
        // rowCount 3 (rows 4 to 6), row 9 gives lastR 9 and rowCount 6; row 1 instead gives
        // firstRow 1, lastR 6 and again rowCount 6.
        const int lastR = std::max(in.firstRow + in.rowCount - 1, lastRow);
        const int lastC = std::max(in.firstCol + in.colCount - 1, maxCol);
        in.firstRow = std::min(in.firstRow, lastRow);
        in.firstCol = std::min(in.firstCol, minCol);
        in.rowCount = lastR - in.firstRow + 1;
        in.colCount = lastC - in.firstCol + 1;
    }
    if (cutDone) {
        error = QStringLiteral("a row after the sheet data");
        return;
    }
    (*onRow)(lastRow, *out);
    ++rowsOut;
    // The cells' `utf8` views point into `arena`, so the callback must copy any text it wants to
    // keep beyond its call.
    cells.clear();
    spans.clear();
    arena.clear();
}

bool SheetHandler::Start(std::string_view name, std::string_view attrs) {
    if (Is(name, "c")) {
        if (!haveRow)
            return Bad(QStringLiteral("a cell outside a row"));
        // Counts cells that are later left out for lack of a value as well; exactly `maxCells` are
        // allowed.
        if (++info->cells > maxCells)
            return Bad(QStringLiteral("too many cells"));
        earned += kBytesPerItem;
        cell = XlsxRowCell();
        CellAttrs a;
        ScanCellAttrs(attrs, a);
        // Without a reference, or with an empty one, the cell follows the one before it; `lastCol`
        // is -1 at the start of a row, so the first lands in column 0.
        int row = lastRow, col = lastCol + 1;
        // A decoded value lives in `attr`, which the next FindAttr overwrites, so each attribute
        // is used up before the next is fetched.
        std::string_view r = a.r;
        if (a.hasR && !a.rPlain)
            r = FindAttr(attrs, "r", attr) ? std::string_view(attr) : std::string_view();
        if (a.hasR && !r.empty() && !ParseRef(r, row, col))
            return Bad(QStringLiteral("a bad cell reference"));
        // Indexes are zero-based here: 16383 is the last of 16384 columns.
        if (row != lastRow || col > 16383)
            return Bad(QStringLiteral("a cell outside its row"));
        lastCol = col;
        cell.col = col;
        if (a.hasS) {
            std::string_view s = a.s;
            if (!a.sPlain)
                s = FindAttr(attrs, "s", attr) ? std::string_view(attr) : std::string_view();
            bool ok = false;
            cell.style = std::max(0, ToInt(s, &ok));
        }
        std::string_view t = a.hasT ? a.t : std::string_view();
        if (a.hasT && !a.tPlain)
            t = FindAttr(attrs, "t", attr) ? std::string_view(attr) : std::string_view();
        if (Is(t, "inlineStr"))
            ctype = CellType::Inline;
        else if (Is(t, "s"))
            ctype = CellType::Shared;
        else if (Is(t, "str") || Is(t, "d"))
            ctype = CellType::Str;
        else if (Is(t, "b"))
            ctype = CellType::Bool;
        else if (Is(t, "e"))
            ctype = CellType::Error;
        else
            ctype = CellType::Number;
        inCell = true;
        hasV = hasInline = false;
        vText.clear();
        if (target == T) {
            // A <t> still open keeps what it gathered so far; the cell's text restarts.
            inlineText.erase(0, tStart);
            // With "abcd" gathered and `tStart` at 2, "cd" remains and now starts at 0.
            tStart = 0;
        } else {
            inlineText.clear();
        }
    } else if (Is(name, "v") && inCell) {
        if (target == T)
            inlineText.resize(tStart); // the <t> around it is given up
        capturing = true;
        // Moves Sink from `inlineText` to `text`; a later </t> then finds `target` changed and
        // does nothing.
        target = V;
        text.clear();
    } else if (Is(name, "is") && inCell) {
        inIs = true;
        hasInline = true;
    } else if (Is(name, "rPh") && inIs) {
        inRPh = true;
    } else if (Is(name, "t") && inIs && !inRPh) {
        if (target == T)
            inlineText.resize(tStart); // an enclosing <t> starts over
        capturing = true;
        target = T;
        tStart = inlineText.size();
    } else if (Is(name, "row")) {
        // Must come before `lastRow` changes, since the pending cells are handed out under the old
        // number.
        Flush();
        earned += kBytesPerItem;
        // The one-based number of the row after the last: 1 at the start, 6 after row 5, whose
        // `lastRow` is 4.
        int r = lastRow + 2;
        if (FindAttr(attrs, "r", attr)) {
            bool ok = false;
            r = ToInt(attr, &ok);
            if (!ok)
                r = 0;
        } else if (fragment && lastRow < 0) {
            return Bad(QStringLiteral("a row without its number"));
        }
        if (r < 1 || r > 1048576)
            return Bad(QStringLiteral("a bad row number"));
        lastRow = r - 1;
        lastCol = -1;
        haveRow = true;
    } else if (Is(name, "col")) {
        bool ok1 = false, ok2 = false;
        int mn = 0, mx = 0;
        if (FindAttr(attrs, "min", attr))
            mn = ToInt(attr, &ok1);
        if (FindAttr(attrs, "max", attr))
            mx = ToInt(attr, &ok2);
        double w = -1;
        if (!FindAttr(attrs, "width", attr) || !ToDouble(attr, w))
            w = -1;
        // An unusable range is skipped without failing the sheet. Columns 1 to 3 are stored as 0
        // to 2, with width -1 when none could be read.
        if (ok1 && ok2 && mn >= 1 && mx >= mn && mx <= 16384)
            cols->push_back({mn - 1, mx - 1, w});
    }
    return true;
}

void SheetHandler::End(std::string_view name) {
    // Three ends a cell: told apart by their first byte once the length matches.
    if (name.size() == 1) {
        if (name[0] == 't' && target == T) {
            capturing = false;
            target = None;
        } else if (name[0] == 'c' && inCell) {
            inCell = false;
            FinishCell();
        } else if (name[0] == 'v' && target == V) {
            // The value becomes the cell's only at </v>, so a later <v> replaces it whole. The old
            // value left in `text` is cleared by the next <v>.
            vText.swap(text);
            hasV = true;
            capturing = false;
            target = None;
        }
    } else if (Is(name, "is")) {
        inIs = false;
    } else if (Is(name, "rPh")) {
        inRPh = false;
    } else if (Is(name, "row") && cutAfterRows >= 0 && !cutDone && !cells.empty() &&
               rowsOut + 1 >= cutAfterRows) {
        // The row is handed out at its end, not at the next one, which is read elsewhere.
        Flush();
        // Set only after Flush, which refuses rows once `cutDone` is true. The test adds one to
        // `rowsOut` for the row about to go out, so a limit of 3 cuts at the end of the third row
        // that has cells.
        cutHere = cutDone = true;
    }
}

void SheetHandler::KeepText(std::string_view s, bool decodeEscapes) {
    spans.emplace_back(arena.size(), s.size());
    arena += s;
    earned += qint64(s.size());
    cell.escaped = decodeEscapes && HasEscapes(s);
}

// Returning early leaves the cell out. Each path that reaches the end has added exactly one entry
// to `spans`, an empty one if there is no text in `arena`, which keeps the two vectors aligned.
void SheetHandler::FinishCell() {
    if (!error.isEmpty())
        return;
    switch (ctype) {
    case CellType::Inline:
        if (!hasInline)
            return;
        cell.type = XlsxCell::Text;
        // The text of a <t> still open is not the cell's yet.
        KeepText(std::string_view(inlineText).substr(0, target == T ? tStart : inlineText.size()), true);
        break;
    case CellType::Shared: {
        if (!hasV)
            return;
        bool ok = false;
        const int si = ToInt(vText, &ok);
        if (!ok || si < 0 || si >= shared->size()) {
            error = QStringLiteral("a bad shared string index");
            return;
        }
        cell.type = XlsxCell::Text;
        // Points into the shared list, which must stay unchanged until the row has been handed
        // out.
        cell.shared = &(*shared)[si];
        spans.emplace_back(0, 0);
        break;
    }
    case CellType::Str:
        if (!hasV)
            return;
        cell.type = XlsxCell::Text;
        KeepText(vText, true);
        break;
    case CellType::Bool: {
        if (!hasV)
            return;
        bool ok = false;
        cell.type = XlsxCell::Bool;
        // Accepts a nonzero integer or "true" in any case, with blanks around it; "0" gives 0.
        cell.number = ToInt(vText, &ok) != 0 || QString::fromUtf8(vText).trimmed().compare(
                                                    QLatin1StringView("true"), Qt::CaseInsensitive) == 0;
        spans.emplace_back(0, 0);
        break;
    }
    case CellType::Error:
        if (!hasV)
            return;
        cell.type = XlsxCell::Error;
        KeepText(vText, false);
        break;
    case CellType::Number: {
        if (!hasV)
            return;
        double d = 0;
        // A blank value leaves the cell out, while other text that is no number fails the sheet.
        if (ToDouble(vText, d)) {
            cell.type = XlsxCell::Number;
            cell.number = d;
            spans.emplace_back(0, 0);
        } else if (!QString::fromUtf8(vText).trimmed().isEmpty()) {
            error = QStringLiteral("a bad number");
            return;
        } else {
            return;
        }
        break;
    }
    }
    cells.push_back(cell);
}

bool Scan(FastXml& x, SharedStringsHandler& h, QString& why) {
    return x.Run(h, why);
}

// No further <row> follows the last one to push it out, so the caller calls Flush after a
// successful scan and then checks `h.error`, as RowRuns::Read does.
bool Scan(FastXml& x, SheetHandler& h, QString& why) {
    return x.Run(h, why);
}

} // namespace base::xlsx
