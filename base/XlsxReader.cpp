#include "base/XlsxReader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <zip.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace base {

// ---------------------------------------------------------------------------------------------
// Styles

struct XlsxStyles {
    std::vector<int> xfNumFmt;
    std::vector<int> xfFont;
    std::vector<char> fontBold;
    QHash<int, QString> customFormats;

    QString Code(int style) const {
        const int id = style >= 0 && size_t(style) < xfNumFmt.size() ? xfNumFmt[size_t(style)] : 0;
        auto it = customFormats.constFind(id);
        if (it != customFormats.constEnd())
            return *it;
        return BuiltIn(id);
    }
    bool Bold(int style) const {
        if (style < 0 || size_t(style) >= xfFont.size())
            return false;
        const int font = xfFont[size_t(style)];
        return font >= 0 && size_t(font) < fontBold.size() && fontBold[size_t(font)];
    }
    static QString BuiltIn(int id) {
        switch (id) {
        case 1:
            return QStringLiteral("0");
        case 2:
            return QStringLiteral("0.00");
        case 3:
            return QStringLiteral("#,##0");
        case 4:
            return QStringLiteral("#,##0.00");
        case 9:
            return QStringLiteral("0%");
        case 10:
            return QStringLiteral("0.00%");
        case 11:
            return QStringLiteral("0.00E+00");
        case 14:
            return QStringLiteral("mm-dd-yy");
        case 15:
            return QStringLiteral("d-mmm-yy");
        case 16:
            return QStringLiteral("d-mmm");
        case 17:
            return QStringLiteral("mmm-yy");
        case 18:
            return QStringLiteral("h:mm AM/PM");
        case 19:
            return QStringLiteral("h:mm:ss AM/PM");
        case 20:
            return QStringLiteral("h:mm");
        case 21:
            return QStringLiteral("h:mm:ss");
        case 22:
            return QStringLiteral("m/d/yy h:mm");
        case 37:
            return QStringLiteral("#,##0 ;(#,##0)");
        case 38:
            return QStringLiteral("#,##0 ;[Red](#,##0)");
        case 39:
            return QStringLiteral("#,##0.00;(#,##0.00)");
        case 40:
            return QStringLiteral("#,##0.00;[Red](#,##0.00)");
        case 45:
            return QStringLiteral("mm:ss");
        case 46:
            return QStringLiteral("[h]:mm:ss");
        case 47:
            return QStringLiteral("mmss.0");
        case 48:
            return QStringLiteral("##0.0E+0");
        case 49:
            return QStringLiteral("@");
        default:
            return QStringLiteral("General");
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Number display

QString ShortestNumberText(double value) {
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");
    const double a = std::fabs(value);
    const QLocale& c = QLocale::c();
    if (a >= 1e-7 && a < 1e15)
        return c.toString(value, 'f', QLocale::FloatingPointShortest);
    return c.toString(value, 'g', QLocale::FloatingPointShortest);
}

namespace {

QStringList SplitSections(const QString& code) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == u'"')
            quoted = !quoted;
        if (!quoted && ch == u'\\' && i + 1 < code.size()) {
            cur += ch;
            cur += code[++i];
            continue;
        }
        if (!quoted && ch == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += ch;
    }
    out << cur;
    return out;
}

// A format section as a list of pieces: literal text, or format characters.
struct Piece {
    bool literal;
    QString text;
};

std::vector<Piece> Tokenize(const QString& section) {
    std::vector<Piece> out;
    auto addLiteral = [&](const QString& t) {
        if (!out.empty() && out.back().literal)
            out.back().text += t;
        else
            out.push_back({true, t});
    };
    auto addCode = [&](QChar c) {
        if (!out.empty() && !out.back().literal)
            out.back().text += c;
        else
            out.push_back({false, QString(c)});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            addLiteral(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            i = end < 0 ? section.size() : end;
        } else if (ch == u'\\' && i + 1 < section.size()) {
            addLiteral(QString(section[++i]));
        } else if (ch == u'_' && i + 1 < section.size()) {
            addLiteral(QStringLiteral(" "));
            ++i;
        } else if (ch == u'*' && i + 1 < section.size()) {
            ++i; // fill character: no room to fill in a text
        } else if (ch == u'[') {
            const qsizetype end = section.indexOf(u']', i + 1);
            const QString inner = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1).toLower();
            // Elapsed-time fields keep their letters; colours and conditions are dropped.
            if (!inner.isEmpty() && (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's'))
                for (QChar c : inner)
                    addCode(c);
            i = end < 0 ? section.size() : end;
        } else if (QStringLiteral("0#?.,%Ee+-").contains(ch) || ch.isLetter() || ch == u'/' || ch == u':' ||
                   ch == u'@') {
            addCode(ch);
        } else {
            addLiteral(QString(ch));
        }
    }
    return out;
}

QString InsertThousands(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        out += digits[i];
        const qsizetype left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += u',';
    }
    return out;
}

QString RenderNumber(double v, const QString& pattern) {
    // pattern: the format characters between the first and the last digit placeholder.
    QString pat = pattern;
    int percent = int(pat.count(u'%'));
    pat.remove(u'%');
    for (int i = 0; i < percent; ++i)
        v *= 100;
    const qsizetype ePos = pat.indexOf(u'E', 0, Qt::CaseInsensitive);
    QString mant = ePos >= 0 ? pat.left(ePos) : pat;
    const QString expPat = ePos >= 0 ? pat.mid(ePos + 1) : QString();
    // Commas right of the last placeholder scale by a thousand each.
    while (mant.endsWith(u',')) {
        mant.chop(1);
        v /= 1000;
    }
    const qsizetype dot = mant.indexOf(u'.');
    const QString intPat = dot >= 0 ? mant.left(dot) : mant;
    const QString fracPat = dot >= 0 ? mant.mid(dot + 1) : QString();
    const bool thousands = intPat.contains(u',');
    const int minInt = int(intPat.count(u'0'));
    int maxDec = 0, minDec = 0;
    for (QChar c : fracPat) {
        if (c == u'0' || c == u'#' || c == u'?')
            ++maxDec;
        if (c == u'0')
            minDec = maxDec;
    }
    const QLocale& c = QLocale::c();
    QString expText;
    double a = std::fabs(v);
    if (ePos >= 0) {
        int e = a == 0 ? 0 : int(std::floor(std::log10(a)));
        double m = a / std::pow(10.0, e);
        if (std::round(m * std::pow(10.0, maxDec)) >= 10 * std::pow(10.0, maxDec)) {
            ++e;
            m /= 10;
        }
        a = m;
        const int expDigits = std::max(1, int(expPat.count(u'0')));
        QString ed = QString::number(std::abs(e)).rightJustified(expDigits, u'0');
        expText =
            QStringLiteral("E") +
            (e < 0 ? QStringLiteral("-") : (expPat.startsWith(u'+') ? QStringLiteral("+") : QString())) + ed;
    }
    QString s = c.toString(a, 'f', maxDec);
    QString intPart = s, frac;
    if (const qsizetype d = s.indexOf(u'.'); d >= 0) {
        intPart = s.left(d);
        frac = s.mid(d + 1);
    }
    while (frac.size() > minDec && frac.endsWith(u'0'))
        frac.chop(1);
    if (intPart == QStringLiteral("0") && minInt == 0)
        intPart.clear();
    while (intPart.size() < minInt)
        intPart.prepend(u'0');
    if (thousands)
        intPart = InsertThousands(intPart);
    QString out = intPart;
    if (dot >= 0)
        out += u'.' + frac;
    return out + expText;
}

QString RenderDate(double serial, const std::vector<Piece>& pieces) {
    double whole = std::floor(serial);
    double seconds = std::round((serial - whole) * 86400.0);
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    // Serial 60 is the 29 February 1900 that never was; earlier serials count from 31 December 1899.
    QDate date = whole < 61 ? QDate(1899, 12, 31).addDays(qint64(whole) - 1)
                            : QDate(1899, 12, 30).addDays(qint64(whole));
    const int h = int(seconds) / 3600, mi = (int(seconds) / 60) % 60, se = int(seconds) % 60;
    const QLocale& c = QLocale::c();
    bool ampm = false;
    for (const Piece& p : pieces)
        if (!p.literal && (p.text.contains(QStringLiteral("AM/PM"), Qt::CaseInsensitive) ||
                           p.text.contains(QStringLiteral("A/P"), Qt::CaseInsensitive)))
            ampm = true;
    QString out;
    bool lastWasHour = false;
    for (const Piece& p : pieces) {
        if (p.literal) {
            out += p.text;
            continue;
        }
        const QString t = p.text;
        for (qsizetype i = 0; i < t.size();) {
            const QChar ch = t[i].toLower();
            qsizetype n = 1;
            while (i + n < t.size() && t[i + n].toLower() == ch)
                ++n;
            if (t.mid(i, 5).compare(QStringLiteral("AM/PM"), Qt::CaseInsensitive) == 0) {
                out += h < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
                i += 5;
                continue;
            }
            if (t.mid(i, 3).compare(QStringLiteral("A/P"), Qt::CaseInsensitive) == 0) {
                out += h < 12 ? QStringLiteral("A") : QStringLiteral("P");
                i += 3;
                continue;
            }
            if (ch == u'y') {
                out += n <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0')
                              : QString::number(date.year());
            } else if (ch == u'd') {
                out += n == 1   ? QString::number(date.day())
                       : n == 2 ? QString::number(date.day()).rightJustified(2, u'0')
                       : n == 3 ? c.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                                : c.dayName(date.dayOfWeek(), QLocale::LongFormat);
            } else if (ch == u'm') {
                // Minutes right after hours or right before seconds; months otherwise.
                QString rest = t.mid(i + n);
                bool beforeSeconds = false;
                for (QChar r : rest) {
                    if (r.toLower() == u's') {
                        beforeSeconds = true;
                        break;
                    }
                    if (r.isLetter())
                        break;
                }
                if ((lastWasHour || beforeSeconds) && n <= 2) {
                    out += n == 1 ? QString::number(mi) : QString::number(mi).rightJustified(2, u'0');
                } else {
                    out += n == 1   ? QString::number(date.month())
                           : n == 2 ? QString::number(date.month()).rightJustified(2, u'0')
                           : n == 3 ? c.monthName(date.month(), QLocale::ShortFormat)
                           : n == 4 ? c.monthName(date.month(), QLocale::LongFormat)
                                    : c.monthName(date.month(), QLocale::ShortFormat).left(1);
                }
            } else if (ch == u'h') {
                int hh = ampm ? (h % 12 == 0 ? 12 : h % 12) : h;
                out += n == 1 ? QString::number(hh) : QString::number(hh).rightJustified(2, u'0');
            } else if (ch == u's') {
                out += n == 1 ? QString::number(se) : QString::number(se).rightJustified(2, u'0');
            } else {
                out += t.mid(i, n);
            }
            if (ch.isLetter())
                lastWasHour = ch == u'h';
            i += n;
        }
    }
    return out;
}

} // namespace

QString FormatXlsxNumber(double value, const QString& formatCode) {
    if (!std::isfinite(value))
        return QString();
    QStringList sections = SplitSections(formatCode);
    QString section = sections.value(0);
    bool ownSign = false;
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        value = -value;
        ownSign = true;
    } else if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        section = sections[2];
    }
    if (section.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0 || section.isEmpty() ||
        section == QStringLiteral("@"))
        return ShortestNumberText(value);

    const std::vector<Piece> pieces = Tokenize(section);
    bool digits = false, dateish = false;
    for (const Piece& p : pieces) {
        if (p.literal)
            continue;
        for (QChar c : p.text) {
            if (c == u'0' || c == u'#' || c == u'?')
                digits = true;
            const QChar l = c.toLower();
            if (l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's')
                dateish = true;
        }
    }
    if (!digits && dateish)
        return RenderDate(value, pieces);
    if (!digits)
        return ShortestNumberText(value);

    // Literal text before and after the number, the number itself in place of its pattern.
    QString prefix, pattern, suffix;
    bool inNumber = false, done = false;
    for (const Piece& p : pieces) {
        if (p.literal) {
            (inNumber || done ? suffix : prefix) += p.text;
            if (inNumber) {
                inNumber = false;
                done = true;
            }
            continue;
        }
        for (QChar c : p.text) {
            const bool numeric = QStringLiteral("0#?.,%Ee+-").contains(c);
            if (!done && numeric && (inNumber || c == u'0' || c == u'#' || c == u'?' || c == u'.')) {
                inNumber = true;
                pattern += c;
            } else if (c == u'%') {
                pattern += c; // a percent sign outside the digits still scales and shows
                (inNumber || done ? suffix : prefix) += c;
            } else {
                if (inNumber) {
                    inNumber = false;
                    done = true;
                }
                (done ? suffix : prefix) += c;
            }
        }
    }
    QString number = RenderNumber(value, pattern);
    // The percent sign inside the digits pattern shows after the number.
    if (pattern.contains(u'%') && !suffix.contains(u'%') && !prefix.contains(u'%'))
        suffix.prepend(u'%');
    const bool negative = value < 0 && !ownSign;
    bool allZero = true;
    for (QChar c : number)
        if (c.isDigit() && c != u'0')
            allZero = false;
    return (negative && !allZero ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

// ---------------------------------------------------------------------------------------------
// XlsxSheet

XlsxSheet::XlsxSheet() = default;
XlsxSheet::~XlsxSheet() = default;
XlsxSheet::XlsxSheet(XlsxSheet&&) noexcept = default;
XlsxSheet& XlsxSheet::operator=(XlsxSheet&&) noexcept = default;

void XlsxSheet::Finish(std::vector<Row>&& rows, std::vector<ColumnInfo>&& cols,
                       std::shared_ptr<const XlsxStyles> styles) {
    auto byIndex = [](const Row& a, const Row& b) { return a.index < b.index; };
    if (!std::is_sorted(rows.begin(), rows.end(), byIndex))
        std::stable_sort(rows.begin(), rows.end(), byIndex);
    // Repeated rows are merged; a repeated cell keeps its last value, as a spreadsheet does.
    std::vector<Row> merged;
    merged.reserve(rows.size());
    for (Row& r : rows) {
        if (!merged.empty() && merged.back().index == r.index) {
            auto& cells = merged.back().cells;
            cells.insert(cells.end(), std::make_move_iterator(r.cells.begin()),
                         std::make_move_iterator(r.cells.end()));
        } else {
            merged.push_back(std::move(r));
        }
    }
    int minRow = INT_MAX, maxRow = -1, minCol = INT_MAX, maxCol = -1;
    std::vector<Row> kept;
    kept.reserve(merged.size());
    for (Row& r : merged) {
        auto byCol = [](const XlsxCell& a, const XlsxCell& b) { return a.col < b.col; };
        if (!std::is_sorted(r.cells.begin(), r.cells.end(), byCol))
            std::stable_sort(r.cells.begin(), r.cells.end(), byCol);
        std::vector<XlsxCell> cells;
        cells.reserve(r.cells.size());
        for (XlsxCell& c : r.cells) {
            if (!cells.empty() && cells.back().col == c.col)
                cells.back() = std::move(c);
            else
                cells.push_back(std::move(c));
        }
        std::erase_if(cells, [](const XlsxCell& c) { return c.type == XlsxCell::Empty; });
        if (cells.empty())
            continue;
        r.cells = std::move(cells);
        minRow = std::min(minRow, r.index);
        maxRow = std::max(maxRow, r.index);
        minCol = std::min(minCol, r.cells.front().col);
        maxCol = std::max(maxCol, r.cells.back().col);
        kept.push_back(std::move(r));
    }
    rows_ = std::move(kept);
    cols_ = std::move(cols);
    styles_ = std::move(styles);
    if (maxRow < 0) {
        firstRow_ = firstCol_ = rowCount_ = colCount_ = 0;
    } else {
        firstRow_ = minRow;
        firstCol_ = minCol;
        rowCount_ = maxRow - minRow + 1;
        colCount_ = maxCol - minCol + 1;
    }
}

const XlsxSheet::Row* XlsxSheet::FindRow(int row) const {
    auto it =
        std::lower_bound(rows_.begin(), rows_.end(), row, [](const Row& r, int i) { return r.index < i; });
    return it != rows_.end() && it->index == row ? &*it : nullptr;
}

const XlsxCell* XlsxSheet::Cell(int row, int col) const {
    const Row* r = FindRow(row);
    if (!r)
        return nullptr;
    auto it = std::lower_bound(r->cells.begin(), r->cells.end(), col,
                               [](const XlsxCell& c, int i) { return c.col < i; });
    return it != r->cells.end() && it->col == col ? &*it : nullptr;
}

static QString CellText(const XlsxCell* c, const XlsxStyles* styles, bool display) {
    if (!c)
        return QString();
    switch (c->type) {
    case XlsxCell::Text:
    case XlsxCell::Error:
        return c->text;
    case XlsxCell::Bool:
        return c->number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case XlsxCell::Number:
        if (!display)
            return ShortestNumberText(c->number);
        return FormatXlsxNumber(c->number, styles ? styles->Code(c->style) : QStringLiteral("General"));
    case XlsxCell::Empty:
        break;
    }
    return QString();
}

QString XlsxSheet::DisplayText(int row, int col) const {
    return CellText(Cell(row, col), styles_.get(), true);
}
QString XlsxSheet::ValueText(int row, int col) const {
    return CellText(Cell(row, col), styles_.get(), false);
}

QString XlsxSheet::NumberFormatCode(int row, int col) const {
    const XlsxCell* c = Cell(row, col);
    return c && styles_ ? styles_->Code(c->style) : QStringLiteral("General");
}

bool XlsxSheet::IsBold(int row, int col) const {
    const XlsxCell* c = Cell(row, col);
    return c && styles_ && styles_->Bold(c->style);
}

double XlsxSheet::ColumnWidth(int col) const {
    for (auto it = cols_.rbegin(); it != cols_.rend(); ++it) {
        if (col >= it->first && col <= it->last && it->width >= 0) {
            // Files store the width with the cell padding of the default font (5 of 7 pixels).
            const double w = it->width;
            if (w < 1 + 5.0 / 7)
                return std::round(w * 7 * 256 / 12) / 256;
            return std::round(w * 7 - 5) / 7;
        }
    }
    return -1;
}

QStringList XlsxSheet::UsedRowTexts(int r) const {
    QStringList out;
    out.reserve(colCount_);
    const Row* row = FindRow(firstRow_ + r);
    if (!row) {
        for (int i = 0; i < colCount_; ++i)
            out << QString();
        return out;
    }
    auto it = row->cells.begin();
    for (int i = 0; i < colCount_; ++i) {
        const int col = firstCol_ + i;
        while (it != row->cells.end() && it->col < col)
            ++it;
        out << (it != row->cells.end() && it->col == col ? CellText(&*it, styles_.get(), true) : QString());
    }
    return out;
}

bool XlsxSheet::UsedRowEmpty(int r) const {
    return FindRow(firstRow_ + r) == nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reading the package

namespace {

// Unpacks a part on a thread of its own into a small ring of blocks, so that unpacking and scanning
// overlap. Only this thread touches the part while it runs; the reader takes the bytes in order
// and keeps every cap itself, so a bomb costs no more than the ring before it is refused.
class InflateAhead {
public:
    InflateAhead(zip_file_t* file, size_t blocks, size_t blockBytes)
        : file_(file), blockBytes_(std::max<size_t>(1, blockBytes)), ring_(std::max<size_t>(1, blocks)) {
        for (Block& b : ring_)
            b.bytes.resize(blockBytes_);
        thread_ = std::thread([this] { Run(); });
    }
    InflateAhead(const InflateAhead&) = delete;
    InflateAhead& operator=(const InflateAhead&) = delete;
    // Stops the thread (after the block it is unpacking) and waits for it.
    ~InflateAhead() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    // As zip_fread: `max` bytes, fewer only at the end of the part; -1 once it is damaged.
    zip_int64_t Read(char* out, size_t max) {
        size_t got = 0;
        while (got < max) {
            Block* b;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [this] { return filled_ > 0; });
                b = &ring_[tail_];
            }
            // The last block (end or damage) stays, so that every later call gives the same answer.
            if (b->n <= 0)
                return got > 0 ? zip_int64_t(got) : b->n;
            const size_t take = std::min(max - got, size_t(b->n) - taken_);
            std::memcpy(out + got, b->bytes.data() + taken_, take);
            got += take;
            taken_ += take;
            if (taken_ == size_t(b->n)) {
                taken_ = 0;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    tail_ = (tail_ + 1) % ring_.size();
                    --filled_;
                }
                changed_.notify_all();
            }
        }
        return zip_int64_t(got);
    }

private:
    struct Block {
        std::vector<char> bytes;
        zip_int64_t n = 0; // bytes held; 0 the end, -1 damage
    };

    void Run() {
        for (;;) {
            size_t slot;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [this] { return stop_ || filled_ < ring_.size(); });
                if (stop_)
                    return;
                slot = head_;
            }
            const zip_int64_t n = zip_fread(file_, ring_[slot].bytes.data(), blockBytes_);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ring_[slot].n = n < 0 ? -1 : n;
                head_ = (head_ + 1) % ring_.size();
                ++filled_;
            }
            changed_.notify_all();
            if (n <= 0)
                return;
        }
    }

    zip_file_t* const file_;
    const size_t blockBytes_;
    std::vector<Block> ring_;
    size_t head_ = 0, tail_ = 0, filled_ = 0; // under mutex_
    size_t taken_ = 0;                        // of the block at tail_; the reader's own
    bool stop_ = false;                       // under mutex_
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

// One packed part, unpacked while the XML reader pulls it, within the size caps.
class ZipEntryDevice : public QIODevice {
public:
    // `earned`, when given, raises the part's cap as the reader finds content in it.
    ZipEntryDevice(zip_file_t* file, qint64 partCap, qint64* totalLeft, const qint64* earned = nullptr)
        : file_(file), partLeft_(partCap), totalLeft_(totalLeft), earned_(earned) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~ZipEntryDevice() override {
        ahead_.reset(); // its thread reads the part: stopped before the part is closed
        if (file_)
            zip_fclose(file_);
    }
    // What the part may still unpack to before its cap, the room it earned left out.
    qint64 PartLeft() const { return partLeft_; }
    void UnpackAhead(size_t blocks, size_t blockBytes) {
        try {
            ahead_ = std::make_unique<InflateAhead>(file_, blocks, blockBytes);
        } catch (const std::system_error&) {
            // No thread to be had: the part is unpacked as it is read.
        }
    }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return eof_; }
    bool tooLarge = false;
    bool damaged = false;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (eof_)
            return 0;
        const zip_int64_t n =
            ahead_ ? ahead_->Read(data, size_t(maxSize)) : zip_fread(file_, data, zip_uint64_t(maxSize));
        if (n < 0) {
            damaged = true;
            eof_ = true;
            return -1;
        }
        if (n == 0) {
            eof_ = true;
            return 0;
        }
        partLeft_ -= n;
        *totalLeft_ -= n;
        if (partLeft_ + (earned_ ? *earned_ : 0) < 0 || *totalLeft_ < 0) {
            tooLarge = true;
            eof_ = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* file_;
    qint64 partLeft_;
    qint64* totalLeft_;
    const qint64* earned_;
    bool eof_ = false;
    std::unique_ptr<InflateAhead> ahead_;
};

// Next token; a DTD (and with it any entity declaration) ends the reading as an error.
bool Next(QXmlStreamReader& x) {
    if (x.atEnd() || x.hasError())
        return false;
    x.readNext();
    if (x.tokenType() == QXmlStreamReader::DTD || x.tokenType() == QXmlStreamReader::EntityReference) {
        x.raiseError(QStringLiteral("DTD or entity in a workbook part"));
        return false;
    }
    return !x.hasError() && x.tokenType() != QXmlStreamReader::EndDocument;
}

QString Attr(const QXmlStreamReader& x, QLatin1StringView local) {
    for (const QXmlStreamAttribute& a : x.attributes())
        if (a.name() == local)
            return a.value().toString();
    return QString();
}

// "_x000D_" escapes of characters XML cannot hold.
QString DecodeEscapes(const QString& s) {
    if (!s.contains(QStringLiteral("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            const uint code = s.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// "AB12" -> column 27, row 11 (from 0).
bool ParseRef(std::string_view ref, int& row, int& col) {
    size_t i = 0;
    int c = 0, r = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        c = c * 26 + ((ref[i] & ~0x20) - 'A' + 1);
        if (c > 16384)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9')
            return false;
        r = r * 10 + (ref[i] - '0');
        if (r > 1048576)
            return false;
    }
    if (r < 1)
        return false;
    row = r - 1;
    col = c - 1;
    return true;
}

QString ResolveTarget(const QString& baseDir, const QString& target) {
    QString t = target;
    if (t.startsWith(u'/'))
        return QDir::cleanPath(t.mid(1));
    return QDir::cleanPath(baseDir.isEmpty() ? t : baseDir + u'/' + t);
}

QString PartDir(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

QString RelsPath(const QString& part) {
    const QString dir = PartDir(part);
    const QString file = part.mid(dir.isEmpty() ? 0 : dir.size() + 1);
    return (dir.isEmpty() ? QString() : dir + u'/') + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

// ---- A fast scanner for the big parts (the sheet, the shared strings). QXmlStreamReader needs
// seconds for a sheet of a million cells; this reads the same subset of XML in a fraction of that.
// UTF-8 only; a DTD or any other declaration is refused; only the predefined and numeric
// entities exist; the nesting of elements is checked, so a cut-off part is a failure.

// A part of a text whose bounds the caller has checked: substr's own check and its call are
// measurable in the scanner's inner loops.
inline std::string_view Sub(std::string_view s, size_t pos, size_t n) {
    return std::string_view(s.data() + pos, n);
}

// Short names compared without a library call; `p` holds at least `s.size()` bytes.
inline bool Same(const char* p, std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (p[i] != s[i])
            return false;
    return true;
}

// A name compared with a short literal without a library call.
template <size_t N> inline bool Is(std::string_view s, const char (&lit)[N]) {
    return s.size() == N - 1 && std::memcmp(s.data(), lit, N - 1) == 0; // inlined for a known size
}

bool AppendUtf8(std::string& out, uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return true;
}

// The first '&' or CR from `from`: a plain loop, as find_first_of calls memchr once a character.
size_t FindAmpOrCr(std::string_view in, size_t from) {
    size_t i = from;
    for (; i < in.size(); ++i)
        if (in[i] == '&' || in[i] == '\r')
            return i;
    return std::string_view::npos;
}

// Character data with entities resolved and line ends normalised; false on an unknown entity.
bool AppendDecoded(std::string& out, std::string_view in) {
    size_t i = 0;
    while (i < in.size()) {
        const size_t amp = FindAmpOrCr(in, i);
        if (amp == std::string_view::npos) {
            out.append(Sub(in, i, in.size() - i));
            return true;
        }
        out.append(Sub(in, i, amp - i));
        if (in[amp] == '\r') {
            out += '\n';
            i = amp + 1;
            if (i < in.size() && in[i] == '\n')
                ++i;
            continue;
        }
        const size_t semi = in.find(';', amp);
        if (semi == std::string_view::npos || semi - amp > 12)
            return false;
        const std::string_view name = in.substr(amp + 1, semi - amp - 1);
        if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "amp")
            out += '&';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            uint32_t cp = 0;
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            if (digits.empty())
                return false;
            for (char c : digits) {
                int d;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                else
                    return false;
                cp = cp * (hex ? 16 : 10) + uint32_t(d);
                if (cp > 0x10FFFF)
                    return false;
            }
            if (!AppendUtf8(out, cp))
                return false;
        } else {
            return false;
        }
        i = semi + 1;
    }
    return true;
}

// Names and attribute values are a few characters long: plain loops, not a library call each.
size_t FindChar(std::string_view s, char c, size_t from = 0) {
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] == c)
            return i;
    return std::string_view::npos;
}

[[gnu::always_inline]] inline std::string_view LocalName(std::string_view qname) {
    size_t colon = std::string_view::npos;
    for (size_t i = 0; i < qname.size(); ++i)
        if (qname[i] == ':') {
            colon = i;
            break;
        }
    return colon == std::string_view::npos ? qname : Sub(qname, colon + 1, qname.size() - colon - 1);
}

inline bool IsXmlSpace(char c) {
    // One test for the usual bytes: every space is below '!'.
    return uchar(c) <= ' ' && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
}

// The decoded value of attribute `name` (local name) in the raw attribute text of a tag.
bool FindAttr(std::string_view attrs, std::string_view name, std::string& out) {
    size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && IsXmlSpace(attrs[i]))
            ++i;
        const size_t nameStart = i;
        while (i < attrs.size() && attrs[i] != '=' && !IsXmlSpace(attrs[i]))
            ++i;
        const std::string_view an = attrs.substr(nameStart, i - nameStart);
        while (i < attrs.size() && IsXmlSpace(attrs[i]))
            ++i;
        if (i >= attrs.size() || attrs[i] != '=')
            return false;
        ++i;
        while (i < attrs.size() && IsXmlSpace(attrs[i]))
            ++i;
        if (i >= attrs.size() || (attrs[i] != '"' && attrs[i] != '\''))
            return false;
        const char q = attrs[i++];
        const size_t end = FindChar(attrs, q, i);
        if (end == std::string_view::npos)
            return false;
        if (LocalName(an) == name) {
            out.clear();
            return AppendDecoded(out, attrs.substr(i, end - i));
        }
        i = end + 1;
    }
    return false;
}

// The first '>' at or after `from` that is outside quoted attribute values, or npos. Sixteen bytes
// at a time where SSE2 exists: tags are most of a sheet's bytes.
[[gnu::always_inline]] inline size_t TagEnd(const char* data, size_t from, size_t size) {
    size_t i = from;
    char quote = 0;
#ifdef __SSE2__
    const __m128i gt = _mm_set1_epi8('>'), dq = _mm_set1_epi8('"'), sq = _mm_set1_epi8('\'');
    while (i + 16 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const unsigned mGt = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, gt)));
        const unsigned mDq = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, dq)));
        const unsigned mSq = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sq)));
        if (!mSq) {
            if (quote == '\'') {
                i += 16;
                continue;
            }
            // Only double quotes: bit k of `odd` tells whether an odd number of them lie at or
            // before k, which is what is inside a value (or outside, when one was open before).
            unsigned odd = mDq;
            odd ^= odd << 1;
            odd ^= odd << 2;
            odd ^= odd << 4;
            odd ^= odd << 8;
            const unsigned inside = (quote ? ~odd : odd) & 0xFFFFu;
            if (const unsigned outside = mGt & ~inside)
                return i + unsigned(__builtin_ctz(outside));
            if (__builtin_parity(mDq))
                quote = quote ? 0 : '"';
            i += 16;
            continue;
        }
        unsigned done = 0; // the bits at or before the last special byte handled
        for (;;) {
            const unsigned open = quote == '"' ? mDq : quote == '\'' ? mSq : (mGt | mDq | mSq);
            const unsigned left = open & ~done;
            if (!left)
                break;
            const unsigned bit = unsigned(__builtin_ctz(left));
            const char c = data[i + bit];
            if (quote)
                quote = 0;
            else if (c == '>')
                return i + bit;
            else
                quote = c;
            done = (2u << bit) - 1;
        }
        i += 16;
    }
#endif
    for (; i < size; ++i) {
        const char c = data[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

class FastXml {
public:
    FastXml(QIODevice& dev, size_t chunkBytes) : dev_(&dev), chunkBytes_(std::max<size_t>(1, chunkBytes)) {}
    // A run of whole rows held in memory, read as a part of the sheet data: several elements side
    // by side, and nothing but elements and text (no declaration, comment or section).
    explicit FastXml(std::string&& rows)
        : chunkBytes_(1), buf_(std::move(rows)), eof_(true), fragment_(true) {}
    std::string TakeBuffer() { return std::move(buf_); }

    // When set, the rows of the sheet data after the one on whose end the handler sets `cutHere`
    // are not read here but handed to `cut` in runs of whole rows, each cut at the first row end
    // from `cutBytes` on; false from it stops.
    std::function<bool(std::string_view rows, qint64 end)> cut; // `end`: where the run ends in the part
    size_t cutBytes = 32 * 1024;

    // Handler: bool Start(local name, raw attributes), void End(local name), member `capturing`
    // (character data wanted) and Sink() (where it goes); Start returns false to stop with `error`.
    template <class H> bool Run(H& h, QString& error) {
        // The open elements' names end to end, with their lengths: no string built per element.
        std::string names;
        size_t namesLen = 0;
        std::vector<uint32_t> lengths;
        bool sawRoot = false;
        bool first = true;
        for (;;) {
            if (pos_ + 9 > buf_.size() && !eof_) {
                if (!Fill(error))
                    return false;
                continue;
            }
            if (pos_ >= buf_.size())
                break;
            if (first) {
                first = false;
                if (fragment_)
                    continue;
                if (buf_.compare(pos_, 3, "\xEF\xBB\xBF") == 0)
                    pos_ += 3;
                else if (buf_[pos_] == '\xFF' || buf_[pos_] == '\xFE' || buf_[pos_] == '\0')
                    return Fail(error, "a workbook part that is not UTF-8");
                continue;
            }
            if (buf_[pos_] != '<') {
                const size_t lt = buf_.find('<', pos_);
                if (lt == std::string::npos) {
                    if (h.capturing && !eof_) {
                        if (!Fill(error))
                            return false;
                        continue;
                    }
                    if (h.capturing && !AppendDecoded(h.Sink(), Sub(buf_, pos_, buf_.size() - pos_)))
                        return Fail(error, "an unknown entity");
                    pos_ = buf_.size();
                    if (!eof_ && !Fill(error))
                        return false;
                    continue;
                }
                if (h.capturing && !AppendDecoded(h.Sink(), Sub(buf_, pos_, lt - pos_)))
                    return Fail(error, "an unknown entity");
                pos_ = lt;
                continue;
            }
            const std::string_view rest = Sub(buf_, pos_, buf_.size() - pos_);
            size_t end;
            const char second = rest.size() > 1 ? rest[1] : '\0';
            if (second != '!' && second != '?') {
                // the common case: a start or end tag
            } else if (fragment_) {
                return Fail(error, "not plain rows");
            } else if (rest.starts_with("<!--")) {
                end = buf_.find("-->", pos_ + 4);
                if (end == std::string::npos) {
                    if (!More(error))
                        return false;
                    continue;
                }
                pos_ = end + 3;
                continue;
            } else if (rest.starts_with("<![CDATA[")) {
                end = buf_.find("]]>", pos_ + 9);
                if (end == std::string::npos) {
                    if (!More(error))
                        return false;
                    continue;
                }
                if (h.capturing)
                    h.Sink().append(buf_, pos_ + 9, end - pos_ - 9);
                pos_ = end + 3;
                continue;
            } else if (second == '!') {
                return Fail(error, "a DTD or declaration in a workbook part");
            } else {
                end = buf_.find("?>", pos_ + 2);
                if (end == std::string::npos) {
                    if (!More(error))
                        return false;
                    continue;
                }
                std::string enc;
                const std::string_view pi = std::string_view(buf_).substr(pos_ + 2, end - pos_ - 2);
                if (pi.starts_with("xml ") && FindAttr(pi.substr(4), "encoding", enc)) {
                    for (char& c : enc)
                        c = char(std::tolower(static_cast<unsigned char>(c)));
                    if (enc != "utf-8" && enc != "utf8")
                        return Fail(error, "a workbook part that is not UTF-8");
                }
                pos_ = end + 2;
                continue;
            }
            // A tag: its end is the first '>' outside quoted attribute values.
            end = TagEnd(buf_.data(), pos_ + 1, buf_.size());
            if (end == std::string::npos) {
                if (!More(error))
                    return false;
                continue;
            }
            std::string_view tag = Sub(buf_, pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
            if (tag.starts_with('/')) {
                tag.remove_prefix(1);
                while (!tag.empty() && IsXmlSpace(tag.back()))
                    tag.remove_suffix(1);
                if (lengths.empty() || lengths.back() != tag.size() ||
                    !Same(names.data() + namesLen - tag.size(), tag))
                    return Fail(error, "mismatched elements");
                namesLen -= tag.size();
                lengths.pop_back();
                h.End(LocalName(tag));
                if (!h.error.isEmpty()) {
                    error = h.error;
                    return false;
                }
                if constexpr (requires { h.cutHere; }) {
                    if (h.cutHere && cut && lengths.size() == 2 && tag == "row") {
                        h.cutHere = false;
                        if (!CutRows(Sub(names, namesLen - lengths.back(), lengths.back()), error))
                            return false;
                    }
                }
                continue;
            }
            const bool empty = tag.ends_with('/');
            if (empty)
                tag.remove_suffix(1);
            // The name, its local part (after the first colon) and its copy on the stack in one pass.
            if (namesLen + tag.size() > names.size())
                names.resize(std::max(2 * names.size(), namesLen + tag.size() + 64));
            size_t n = 0, local = 0;
            char* const top = names.data() + namesLen;
            for (; n < tag.size() && !IsXmlSpace(tag[n]); ++n) {
                if (tag[n] == ':' && local == 0)
                    local = n + 1;
                top[n] = tag[n];
            }
            const std::string_view qname = Sub(tag, 0, n);
            if (qname.empty())
                return Fail(error, "a malformed tag");
            if (lengths.empty()) {
                if (sawRoot && !fragment_)
                    return Fail(error, "a second root element");
                sawRoot = true;
            }
            const std::string_view localName = Sub(qname, local, n - local);
            if (!h.Start(localName, Sub(tag, n, tag.size() - n))) {
                error = h.error;
                return false;
            }
            if (empty) {
                h.End(localName);
            } else {
                namesLen += n;
                lengths.push_back(uint32_t(n));
            }
            if (!h.error.isEmpty()) {
                error = h.error;
                return false;
            }
        }
        if ((!sawRoot && !fragment_) || !lengths.empty())
            return Fail(error, "the part ends early");
        return true;
    }

private:
    // Hands the rows from here to the end of the element `parent` (the sheet data) to `cut`, cut
    // at a "</row>", and goes on at that end. A cut that is not a row's real end (in
    // a comment, a section or an attribute) leaves a run that does not read as whole rows.
    bool CutRows(std::string_view parent, QString& error) {
        const std::string endTag = "</" + std::string(parent);
        size_t start = pos_, from = pos_;
        for (;;) {
            const size_t hit = buf_.find("</row>", from);
            if (hit != std::string::npos) {
                from = hit + 6;
                if (from - start >= cutBytes) {
                    if (!cut(Sub(buf_, start, from - start), base_ + qint64(from)))
                        return Fail(error, "stopped");
                    start = from;
                }
                continue;
            }
            const size_t end = buf_.find(endTag, from);
            if (end != std::string::npos) {
                if (end > start && !cut(Sub(buf_, start, end - start), base_ + qint64(end)))
                    return Fail(error, "stopped");
                pos_ = end;
                return true;
            }
            if (eof_)
                return Fail(error, "the part ends early");
            // The run so far is kept; the searches go on where they stopped, less what may be the
            // beginning of a match.
            const size_t oldEnd = buf_.size();
            from = std::max(from, oldEnd - std::min(oldEnd, std::max<size_t>(endTag.size(), 6)));
            pos_ = start;
            if (!Fill(error))
                return false;
            from -= start;
            start = 0;
        }
    }

    bool Fail(QString& error, const char* why) {
        error = QString::fromLatin1(why);
        return false;
    }
    // More data for an unfinished token; the end of the part there is a damage.
    bool More(QString& error) {
        if (eof_)
            return Fail(error, "the part ends early");
        return Fill(error);
    }
    bool Fill(QString& error) {
        if (eof_)
            return true;
        base_ += qint64(pos_);
        buf_.erase(0, pos_);
        pos_ = 0;
        // An unfinished token is scanned again after each fill: growing the fill with the pending
        // bytes keeps a huge token linear instead of quadratic. Read beside and appended, as
        // growing the string itself would clear the room first.
        const size_t chunk = std::max(chunkBytes_, buf_.size());
        if (raw_.size() < chunk)
            raw_.resize(chunk);
        const qint64 n = dev_->read(raw_.data(), qint64(chunk));
        if (n > 0)
            buf_.append(raw_.data(), size_t(n));
        if (n < 0)
            return Fail(error, "the part cannot be unpacked");
        if (n == 0)
            eof_ = true;
        return true;
    }

    QIODevice* dev_ = nullptr;
    const size_t chunkBytes_;
    std::string buf_;
    std::vector<char> raw_;
    size_t pos_ = 0;
    qint64 base_ = 0; // where buf_ begins in the part
    bool eof_ = false;
    const bool fragment_ = false;
};

int ToInt(std::string_view s, bool* ok) {
    while (!s.empty() && IsXmlSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back()))
        s.remove_suffix(1);
    int v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    *ok = r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
    return v;
}

bool ToDouble(std::string_view s, double& v) {
    while (!s.empty() && IsXmlSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back()))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty() && std::isfinite(v);
}

// A text as stored (UTF-8, entities resolved) with its "_xHHHH_" escapes decoded.
QString XlsxStoredText(std::string_view utf8, bool escaped) {
    const QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return escaped ? DecodeEscapes(s) : s;
}

bool HasEscapes(std::string_view utf8) {
    return utf8.find("_x") != std::string_view::npos;
}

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

    bool Start(std::string_view name, std::string_view) {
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
    void End(std::string_view name) {
        if (Is(name, "t") && capturing) {
            cur += text;
            capturing = false;
        } else if (Is(name, "rPh")) {
            inRPh = false;
        } else if (Is(name, "si")) {
            earned += qint64(cur.size());
            strings->append(XlsxStoredText(cur, HasEscapes(cur)));
            inSi = false;
        }
    }
};

// The attributes of a cell element in one pass over their text: r, s and t. False when they are
// malformed in a way that FindAttr would also fail on for the attribute asked for.
struct CellAttrs {
    std::string_view r, s, t;
    bool hasR = false, hasS = false, hasT = false;
    bool rPlain = true, sPlain = true, tPlain = true; // no '&' or CR: the raw text is the value
};

void ScanCellAttrs(std::string_view attrs, CellAttrs& out) {
    size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && IsXmlSpace(attrs[i]))
            ++i;
        const size_t nameStart = i;
        while (i < attrs.size() && attrs[i] != '=' && !IsXmlSpace(attrs[i]))
            ++i;
        const std::string_view an = LocalName(Sub(attrs, nameStart, i - nameStart));
        while (i < attrs.size() && IsXmlSpace(attrs[i]))
            ++i;
        if (i >= attrs.size() || attrs[i] != '=')
            return;
        ++i;
        while (i < attrs.size() && IsXmlSpace(attrs[i]))
            ++i;
        if (i >= attrs.size() || (attrs[i] != '"' && attrs[i] != '\''))
            return;
        const char q = attrs[i++];
        // The closing quote, and whether anything before it needs decoding, in one pass.
        size_t end = i;
        bool plain = true;
        for (;;) {
            // Eight bytes at a time while none of them is the quote, '&' or CR.
            constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
            if (end + 8 <= attrs.size()) {
                uint64_t w;
                std::memcpy(&w, attrs.data() + end, 8);
                const uint64_t a = w ^ (ones * uint8_t(q)), b = w ^ (ones * uint8_t('&')),
                               c = w ^ (ones * uint8_t('\r'));
                if (!((((a - ones) & ~a) | ((b - ones) & ~b) | ((c - ones) & ~c)) & highs)) {
                    end += 8;
                    continue;
                }
            }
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

    bool Bad(const QString& why) {
        error = why;
        return false;
    }

    void Flush() {
        if (!haveRow || cells.empty())
            return;
        for (size_t i = 0; i < cells.size(); ++i)
            if (spans[i].second || cells[i].type == XlsxCell::Text || cells[i].type == XlsxCell::Error)
                if (!cells[i].shared)
                    cells[i].utf8 = Sub(arena, spans[i].first, spans[i].second);
        const std::vector<XlsxRowCell>* out = &cells;
        bool inOrder = true;
        for (size_t i = 1; i < cells.size() && inOrder; ++i)
            inOrder = cells[i - 1].col < cells[i].col;
        if (!inOrder) {
            sorted = cells;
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
        cells.clear();
        spans.clear();
        arena.clear();
    }

    bool Start(std::string_view name, std::string_view attrs) {
        if (Is(name, "c")) {
            if (!haveRow)
                return Bad(QStringLiteral("a cell outside a row"));
            if (++info->cells > maxCells)
                return Bad(QStringLiteral("too many cells"));
            earned += kBytesPerItem;
            cell = XlsxRowCell();
            CellAttrs a;
            ScanCellAttrs(attrs, a);
            int row = lastRow, col = lastCol + 1;
            std::string_view r = a.r;
            if (a.hasR && !a.rPlain)
                r = FindAttr(attrs, "r", attr) ? std::string_view(attr) : std::string_view();
            if (a.hasR && !r.empty() && !ParseRef(r, row, col))
                return Bad(QStringLiteral("a bad cell reference"));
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
                tStart = 0;
            } else {
                inlineText.clear();
            }
        } else if (Is(name, "v") && inCell) {
            if (target == T)
                inlineText.resize(tStart); // the <t> around it is given up
            capturing = true;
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
            Flush();
            earned += kBytesPerItem;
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
            if (ok1 && ok2 && mn >= 1 && mx >= mn && mx <= 16384)
                cols->push_back({mn - 1, mx - 1, w});
        }
        return true;
    }

    void End(std::string_view name) {
        // Three ends a cell: told apart by their first byte once the length matches.
        if (name.size() == 1) {
            if (name[0] == 't' && target == T) {
                capturing = false;
                target = None;
            } else if (name[0] == 'c' && inCell) {
                inCell = false;
                FinishCell();
            } else if (name[0] == 'v' && target == V) {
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
            cutHere = cutDone = true;
        }
    }

    void KeepText(std::string_view s, bool decodeEscapes) {
        spans.emplace_back(arena.size(), s.size());
        arena += s;
        earned += qint64(s.size());
        cell.escaped = decodeEscapes && HasEscapes(s);
    }

    void FinishCell() {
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
};

// Runs of whole rows read on threads of their own, taken back in order on the calling thread.
// Each run is read as a part of its own by the same scanner and handler; a run that does not
// read cleanly as whole rows, or rows out of order with what came before, makes the whole
// reading give up, so that what is handed out always equals what reading the sheet at once gives.
class RowRuns {
public:
    // `earned`: the room the part earned so far, to which each run taken adds its own.
    RowRuns(int threads, const QStringList* shared, const XlsxReader::BatchRows& fns, XlsxStreamInfo& info,
            qint64& earned)
        : shared_(shared), fns_(fns), info_(info), earned_(earned), limit_(size_t(threads) + 1) {
        try {
            for (int i = 0; i < threads; ++i)
                threads_.emplace_back([this, i] { Run(i); });
        } catch (const std::system_error&) {
            ok_ = false; // not every thread to be had: the sheet is read at once instead
        }
        // Each thread takes its memory from an allocator arena of its own from its first
        // allocation on. Those made before the sheet's unpacking thread starts take back the arenas
        // the previous reading's rows were freed into, rather than growing new ones.
        std::unique_lock<std::mutex> lock(mutex_);
        built_.wait(lock, [this] { return started_ == int(threads_.size()); });
    }
    RowRuns(const RowRuns&) = delete;
    RowRuns& operator=(const RowRuns&) = delete;
    ~RowRuns() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    // Hands a run over, waiting while too many are under way; false once the reading gives up.
    bool Add(std::string_view bytes, qint64 end) {
        if (!ok_)
            return false;
        std::unique_ptr<Run_> r;
        if (spare_.empty()) {
            r = std::make_unique<Run_>();
        } else {
            r = std::move(spare_.back());
            spare_.pop_back();
        }
        r->bytes.assign(bytes.data(), bytes.size());
        r->number = next_++;
        r->end = end;
        longest_ = std::max(longest_, qint64(bytes.size()));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(r.get());
        }
        work_.notify_one();
        underWay_.push_back(std::move(r));
        Collect(underWay_.size() >= limit_);
        return ok_;
    }

    // Every run read and taken; false when the reading gave up.
    bool Finish() {
        while (!underWay_.empty())
            Collect(true);
        return ok_;
    }

    // Whether reading the part at once, `left` short of its slack at its end, could have been refused
    // as too large anywhere: that reading's room lags behind its bytes by at most a read and a run.
    bool Refusable(qint64 left, size_t chunkBytes) const {
        const qint64 lag = 2 * longest_ + qint64(chunkBytes) + 64;
        for (const auto& [end, earnedBefore] : checks_)
            if (end + lag - kStreamSlackBytes > earnedBefore)
                return true;
        return left + earned_ < lag;
    }

private:
    struct Run_ {
        std::string bytes;
        size_t number = 0;
        qint64 end = 0, earned = 0;
        XlsxStreamInfo info;
        int firstRow = -1;
        bool ok = false, done = false; // `done` under the mutex
    };

    void Collect(bool waitForOne) {
        while (!underWay_.empty()) {
            Run_* r = underWay_.front().get();
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (waitForOne)
                    built_.wait(lock, [r] { return r->done; });
                else if (!r->done)
                    return;
            }
            waitForOne = false;
            if (!r->ok)
                ok_ = false;
            if (ok_)
                Merge(*r);
            if (ok_)
                fns_.taken(r->number);
            r->done = false;
            r->info = XlsxStreamInfo();
            r->firstRow = -1;
            spare_.push_back(std::move(underWay_.front()));
            underWay_.pop_front();
        }
    }

    // The run's used area and order after those of the rows before it, as handing its rows out
    // one by one would have left them.
    void Merge(const Run_& r) {
        checks_.emplace_back(r.end, earned_);
        earned_ += r.earned;
        const XlsxStreamInfo& b = r.info;
        XlsxStreamInfo& in = info_;
        in.cells += b.cells;
        if (in.cells > XlsxReader::kMaxStreamedCells) {
            ok_ = false;
            return;
        }
        if (b.rowCount == 0)
            return;
        if ((in.rowCount > 0 && r.firstRow <= in.lastRowSeen) || !b.ordered)
            in.ordered = false;
        in.lastRowSeen = std::max(in.lastRowSeen, b.lastRowSeen);
        if (in.rowCount == 0) {
            in.firstRow = b.firstRow;
            in.firstCol = b.firstCol;
            in.rowCount = b.rowCount;
            in.colCount = b.colCount;
        } else {
            const int lastR = std::max(in.firstRow + in.rowCount - 1, b.firstRow + b.rowCount - 1);
            const int lastC = std::max(in.firstCol + in.colCount - 1, b.firstCol + b.colCount - 1);
            in.firstRow = std::min(in.firstRow, b.firstRow);
            in.firstCol = std::min(in.firstCol, b.firstCol);
            in.rowCount = lastR - in.firstRow + 1;
            in.colCount = lastC - in.firstCol + 1;
        }
    }

    void Run(int slot) {
        std::vector<XlsxSheet::ColumnInfo> cols;
        cols.reserve(1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++started_;
        }
        built_.notify_all();
        for (;;) {
            Run_* r;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_)
                    return;
                r = queue_.front();
                queue_.pop_front();
            }
            SheetHandler h;
            h.shared = shared_;
            h.cols = &cols;
            h.info = &r->info;
            h.fragment = true;
            const XlsxReader::RowFn onRow = [&](int row, const std::vector<XlsxRowCell>& cells) {
                if (r->firstRow < 0)
                    r->firstRow = row;
                fns_.row(slot, row, cells);
            };
            h.onRow = &onRow;
            // A failure here (out of memory) fails the run, and with it this way of reading; the
            // sheet is then read at once, which meets it again on the calling thread.
            try {
                FastXml x(std::move(r->bytes));
                QString why;
                bool ok = x.Run(h, why);
                if (ok)
                    h.Flush();
                r->ok = ok && h.error.isEmpty();
                r->earned = h.earned;
                r->bytes = x.TakeBuffer();
                fns_.batchEnd(slot, r->number);
            } catch (...) {
                r->ok = false;
                try {
                    fns_.batchEnd(slot, r->number); // also after a failed run
                } catch (...) {
                }
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                r->done = true;
            }
            built_.notify_all();
        }
    }

    const QStringList* shared_;
    const XlsxReader::BatchRows& fns_;
    XlsxStreamInfo& info_;
    qint64& earned_;
    const size_t limit_;
    qint64 longest_ = 0;
    std::vector<std::pair<qint64, qint64>> checks_; // each run's end, the room earned before it
    std::vector<std::thread> threads_;
    std::deque<std::unique_ptr<Run_>> underWay_; // the calling thread's own, in order
    std::vector<std::unique_ptr<Run_>> spare_;   // the calling thread's own
    size_t next_ = 0;
    bool ok_ = true;
    std::deque<Run_*> queue_; // under the mutex
    bool stop_ = false;       // under the mutex
    int started_ = 0;         // under the mutex
    std::mutex mutex_;
    std::condition_variable work_, built_;
};

} // namespace

struct XlsxReader::Impl {
    zip_t* zip = nullptr;
    qint64 totalLeft = kMaxTotalBytes;
    QString path;
    QStringList sheetNames;
    QStringList sheetParts;
    int activeSheet = 0;
    QStringList sharedStrings;
    std::shared_ptr<XlsxStyles> styles = std::make_shared<XlsxStyles>();
    Tuning tuning;

    ~Impl() {
        if (zip)
            zip_discard(zip);
    }

    bool HasPart(const QString& name) const {
        return zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // Opens one part and hands it to `read` (bool(ZipEntryDevice&, QString& why)), unpacked within
    // `cap` and the workbook's total. A missing part is an error only when `required`.
    template <class Read>
    bool WithPart(const QString& name, bool required, qint64 cap, Read&& read, QString& error,
                  const qint64* earned = nullptr, bool mayUnpackAhead = false) {
        const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0) {
            if (required)
                error = QStringLiteral("The workbook part ") + name + QStringLiteral(" is missing");
            return !required;
        }
        const QString tooLarge =
            QStringLiteral("The workbook part ") + name + QStringLiteral(" is too large");
        // The stored size may lie; the device counts the bytes really unpacked as well.
        zip_stat_t st;
        zip_stat_init(&st);
        // A streamed part earns its room while it is read, so only the total is known beforehand.
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            ((!earned && st.size > zip_uint64_t(cap)) || qint64(st.size) > totalLeft)) {
            error = tooLarge;
            return false;
        }
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(index), 0);
        if (!f) {
            error = QStringLiteral("Cannot unpack ") + name + QStringLiteral(": ") +
                    QString::fromUtf8(zip_strerror(zip));
            return false;
        }
        ZipEntryDevice dev(f, cap, &totalLeft, earned);
        // Worth a thread only for a big part; the stated size may lie, which costs time only.
        if (mayUnpackAhead && tuning.aheadFromBytes >= 0 && (st.valid & ZIP_STAT_SIZE) &&
            qint64(st.size) >= tuning.aheadFromBytes)
            dev.UnpackAhead(tuning.aheadBlocks, tuning.aheadBlockBytes);
        QString why;
        const bool ok = read(dev, why);
        if (dev.tooLarge) {
            error = tooLarge;
            return false;
        }
        if (dev.damaged) {
            error = QStringLiteral("The workbook part ") + name + QStringLiteral(" is damaged");
            return false;
        }
        if (!ok) {
            error = QStringLiteral("The workbook part ") + name + QStringLiteral(" is not readable: ") + why;
            return false;
        }
        return true;
    }

    // The small parts (relations, workbook, styles) through QXmlStreamReader. They are unpacked
    // whole first: that is quick, so an oversized part is refused before the slower parsing.
    bool ParsePart(const QString& name, bool required, const std::function<void(QXmlStreamReader&)>& body,
                   QString& error) {
        return WithPart(
            name, required, kMaxPartBytes,
            [&](ZipEntryDevice& dev, QString& why) {
                const QByteArray bytes = dev.readAll();
                if (dev.tooLarge || dev.damaged)
                    return false;
                QXmlStreamReader x(bytes);
                body(x);
                why = x.errorString();
                return !x.hasError();
            },
            error);
    }

    // The big parts (sheets, shared strings) through the fast scanner and one of its handlers.
    template <class H> bool ScanPart(const QString& name, H& handler, QString& error) {
        return WithPart(
            name, true, kStreamSlackBytes,
            [&](ZipEntryDevice& dev, QString& why) {
                return FastXml(dev, tuning.chunkBytes).Run(handler, why);
            },
            error, &handler.earned, true);
    }

    struct Rel {
        QString id, type, target;
    };
    bool ReadRels(const QString& part, std::vector<Rel>& out, QString& error) {
        const QString rels = RelsPath(part);
        const QString base = PartDir(part);
        return ParsePart(
            rels, false,
            [&](QXmlStreamReader& x) {
                while (Next(x)) {
                    if (x.isStartElement() && x.name() == QLatin1StringView("Relationship")) {
                        if (Attr(x, QLatin1StringView("TargetMode")) == QLatin1StringView("External"))
                            continue;
                        out.push_back({Attr(x, QLatin1StringView("Id")), Attr(x, QLatin1StringView("Type")),
                                       ResolveTarget(base, Attr(x, QLatin1StringView("Target")))});
                    }
                }
            },
            error);
    }
};

XlsxReader::XlsxReader() : d_(new Impl) {}
XlsxReader::~XlsxReader() = default;

void XlsxReader::SetTuning(const Tuning& tuning) {
    d_->tuning = tuning;
}

bool XlsxReader::Open(const QString& path, QString* errorOut) {
    const Tuning tuning = d_->tuning;
    d_.reset(new Impl);
    d_->tuning = tuning;
    d_->path = path;
    QString error;
    auto fail = [&](const QString& e) {
        if (errorOut)
            *errorOut = e;
        if (d_->zip) {
            zip_discard(d_->zip);
            d_->zip = nullptr;
        }
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return fail(QStringLiteral("No such file: ") + path);
    int zerr = 0;
    d_->zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!d_->zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, zerr);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return fail(QStringLiteral("Not a workbook (") + why + QStringLiteral("): ") + path);
    }

    // The package names its main part; older writers rely on the usual place.
    std::vector<Impl::Rel> rootRels;
    if (!d_->ReadRels(QString(), rootRels, error))
        return fail(error);
    QString workbookPart;
    for (const auto& r : rootRels)
        if (r.type.endsWith(QStringLiteral("/officeDocument")))
            workbookPart = r.target;
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (!d_->HasPart(workbookPart))
        return fail(QStringLiteral("Not a workbook: ") + path);

    std::vector<Impl::Rel> rels;
    if (!d_->ReadRels(workbookPart, rels, error))
        return fail(error);
    QHash<QString, QString> targetById;
    QString sharedPart, stylesPart;
    for (const auto& r : rels) {
        targetById.insert(r.id, r.target);
        if (r.type.endsWith(QStringLiteral("/sharedStrings")))
            sharedPart = r.target;
        else if (r.type.endsWith(QStringLiteral("/styles")))
            stylesPart = r.target;
    }

    int activeTab = -1;
    bool ok = d_->ParsePart(
        workbookPart, true,
        [&](QXmlStreamReader& x) {
            while (Next(x)) {
                if (!x.isStartElement())
                    continue;
                if (x.name() == QLatin1StringView("workbookView") && activeTab < 0) {
                    bool okTab = false;
                    const int t = Attr(x, QLatin1StringView("activeTab")).toInt(&okTab);
                    activeTab = okTab ? t : 0;
                } else if (x.name() == QLatin1StringView("sheet")) {
                    d_->sheetNames << Attr(x, QLatin1StringView("name"));
                    d_->sheetParts << targetById.value(Attr(x, QLatin1StringView("id")));
                }
            }
        },
        error);
    if (!ok)
        return fail(error);
    if (d_->sheetNames.isEmpty())
        return fail(QStringLiteral("The workbook has no sheet: ") + path);
    d_->activeSheet = activeTab >= 0 && activeTab < d_->sheetNames.size() ? activeTab : 0;

    if (!sharedPart.isEmpty() && d_->HasPart(sharedPart)) {
        SharedStringsHandler h;
        h.strings = &d_->sharedStrings;
        if (!d_->ScanPart(sharedPart, h, error))
            return fail(error);
    }

    if (!stylesPart.isEmpty()) {
        XlsxStyles& st = *d_->styles;
        ok = d_->ParsePart(
            stylesPart, false,
            [&](QXmlStreamReader& x) {
                enum { None, Fonts, CellXfs } where = None;
                while (Next(x)) {
                    if (x.isEndElement()) {
                        if (x.name() == QLatin1StringView("fonts") ||
                            x.name() == QLatin1StringView("cellXfs"))
                            where = None;
                        continue;
                    }
                    if (!x.isStartElement())
                        continue;
                    const auto n = x.name();
                    if (n == QLatin1StringView("numFmt")) {
                        st.customFormats.insert(Attr(x, QLatin1StringView("numFmtId")).toInt(),
                                                Attr(x, QLatin1StringView("formatCode")));
                    } else if (n == QLatin1StringView("fonts")) {
                        where = Fonts;
                    } else if (n == QLatin1StringView("cellXfs")) {
                        where = CellXfs;
                    } else if (n == QLatin1StringView("cellStyleXfs") || n == QLatin1StringView("dxfs")) {
                        x.skipCurrentElement();
                    } else if (where == Fonts && n == QLatin1StringView("font")) {
                        st.fontBold.push_back(0);
                    } else if (where == Fonts && n == QLatin1StringView("b") && !st.fontBold.empty()) {
                        const QString v = Attr(x, QLatin1StringView("val"));
                        st.fontBold.back() =
                            v.isEmpty() || v == QLatin1StringView("1") || v == QLatin1StringView("true");
                    } else if (where == CellXfs && n == QLatin1StringView("xf")) {
                        st.xfNumFmt.push_back(Attr(x, QLatin1StringView("numFmtId")).toInt());
                        st.xfFont.push_back(Attr(x, QLatin1StringView("fontId")).toInt());
                    }
                }
            },
            error);
        if (!ok)
            return fail(error);
    }
    return true;
}

QStringList XlsxReader::SheetNames() const {
    return d_->sheetNames;
}
int XlsxReader::ActiveSheet() const {
    return d_->activeSheet;
}

bool XlsxReader::StreamSheet(int index, const RowFn& onRow, XlsxStreamInfo* infoOut, QString* errorOut) {
    return StreamSheetImpl(index, onRow, infoOut, nullptr, kMaxStreamedCells, errorOut);
}

bool XlsxReader::StreamSheetInBatches(int index, int threads, int serialRows, const RowFn& onRow,
                                      const BatchRows& rows, XlsxStreamInfo* infoOut) {
    if (!d_->zip || index < 0 || index >= d_->sheetParts.size() || threads < 1)
        return false;
    const QString part = d_->sheetParts[index];
    if (part.isEmpty() || !d_->HasPart(part))
        return false;
    const qint64 totalLeft = d_->totalLeft;
    XlsxStreamInfo info;
    std::vector<XlsxSheet::ColumnInfo> cols;
    SheetHandler h;
    h.shared = &d_->sharedStrings;
    h.cols = &cols;
    h.onRow = &onRow;
    h.info = &info;
    h.cutAfterRows = serialRows;
    QString error;
    const size_t chunk = d_->tuning.chunkBytes;
    bool ok;
    {
        RowRuns runs(threads, &d_->sharedStrings, rows, info, h.earned);
        ok = d_->WithPart(
            part, true, kStreamSlackBytes,
            [&](ZipEntryDevice& dev, QString& why) {
                FastXml x(dev, chunk);
                x.cut = [&](std::string_view bytes, qint64 end) { return runs.Add(bytes, end); };
                x.cutBytes = d_->tuning.runBytes;
                if (!x.Run(h, why))
                    return false;
                h.Flush();
                return h.error.isEmpty() && runs.Finish() && !runs.Refusable(dev.PartLeft(), chunk);
            },
            error, &h.earned, true);
    }
    if (!ok) {
        d_->totalLeft = totalLeft; // read again from the start
        return false;
    }
    if (infoOut)
        *infoOut = info;
    return true;
}

bool XlsxReader::StreamSheetImpl(int index, const RowFn& onRow, XlsxStreamInfo* infoOut,
                                 std::vector<XlsxSheet::ColumnInfo>* cols, qint64 maxCells,
                                 QString* errorOut) {
    auto fail = [&](const QString& e) {
        if (errorOut)
            *errorOut = e;
        return false;
    };
    if (!d_->zip)
        return fail(QStringLiteral("No workbook is open"));
    if (index < 0 || index >= d_->sheetParts.size())
        return fail(QStringLiteral("No such sheet"));
    const QString part = d_->sheetParts[index];
    if (part.isEmpty() || !d_->HasPart(part))
        return fail(QStringLiteral("The sheet \"") + d_->sheetNames[index] + QStringLiteral("\" is missing"));

    std::vector<XlsxSheet::ColumnInfo> noCols;
    XlsxStreamInfo info;
    QString error;
    SheetHandler h;
    h.shared = &d_->sharedStrings;
    h.cols = cols ? cols : &noCols;
    h.onRow = &onRow;
    h.info = &info;
    h.maxCells = maxCells;
    if (!d_->ScanPart(part, h, error)) {
        if (h.error == QLatin1StringView("too many cells"))
            error = QStringLiteral("The sheet is too large");
        return fail(error);
    }
    h.Flush();
    if (infoOut)
        *infoOut = info;
    return true;
}

QString XlsxReader::DisplayText(const XlsxRowCell& c) const {
    switch (c.type) {
    case XlsxCell::Text:
    case XlsxCell::Error:
        return c.Text();
    case XlsxCell::Bool:
        return c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case XlsxCell::Number:
        return FormatXlsxNumber(c.number, d_->styles->Code(c.style));
    case XlsxCell::Empty:
        break;
    }
    return QString();
}

QString XlsxRowCell::Text() const {
    if (shared)
        return *shared;
    return XlsxStoredText(utf8, escaped);
}

bool XlsxReader::ReadSheet(int index, XlsxSheet& out, QString* errorOut) {
    // The whole sheet is held as cells, so it is capped by the used area it hands out.
    std::vector<XlsxSheet::Row> rows;
    std::vector<XlsxSheet::ColumnInfo> cols;
    const RowFn keep = [&](int row, const std::vector<XlsxRowCell>& cells) {
        XlsxSheet::Row r;
        r.index = row;
        r.cells.reserve(cells.size());
        for (const XlsxRowCell& c : cells) {
            XlsxCell x;
            x.col = c.col;
            x.style = c.style;
            x.type = c.type;
            x.number = c.number;
            if (c.type == XlsxCell::Text || c.type == XlsxCell::Error)
                x.text = c.Text();
            r.cells.push_back(std::move(x));
        }
        rows.push_back(std::move(r));
    };
    if (!StreamSheetImpl(index, keep, nullptr, &cols, kMaxUsedCells, errorOut))
        return false;
    out = XlsxSheet();
    out.name = d_->sheetNames[index];
    out.Finish(std::move(rows), std::move(cols), d_->styles);
    if (qint64(out.RowCount()) * qint64(out.ColumnCount()) > kMaxUsedCells) {
        out = XlsxSheet();
        if (errorOut)
            *errorOut = QStringLiteral("The sheet is too large");
        return false;
    }
    return true;
}

bool ReadXlsxActiveSheet(const QString& path, XlsxSheet& out, QString* error) {
    XlsxReader reader;
    if (!reader.Open(path, error))
        return false;
    return reader.ReadSheet(reader.ActiveSheet(), out, error);
}

} // namespace base
