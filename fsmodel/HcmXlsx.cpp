#include "fsmodel/HcmXlsx.h"

#include "base/Coord.h"
#include "base/Parallel.h"
#include "base/Pattern.h"
#include "base/Tr.h"
#include "base/XlsxReader.h"
#include "base/XlsxWriter.h"
#include "fsmodel/HcmEntryCells.h"
#include "fsmodel/HcmPack.h"
#include "fsmodel/HcmValuePool.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

using namespace fsmodel;
using namespace base;

namespace HCMFS {

namespace {

// A cell that holds a JSON array of texts; `values` receives them.
bool ParseValueList(const QString& cell, QStringList* values) {
    if (!cell.startsWith(u'[') || !cell.endsWith(u']'))
        return false;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(cell.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    const QJsonArray a = doc.array();
    QStringList out;
    out.reserve(a.size());
    for (const QJsonValue& v : a) {
        if (!v.isString())
            return false;
        out << v.toString();
    }
    if (values)
        *values = out;
    return true;
}

QString ValueListText(const HcmValues& values) {
    QJsonArray a;
    for (const QString& v : values)
        a.append(v);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Pattern counts are written as the number of pairs that follow, so that a stale count cannot
// shift the cells after it; a count never filled stays empty when no pair follows.
QString PairCount(const HcmFld& size, qsizetype pairs) {
    if (pairs == 0 && size.IsEmpty())
        return QString();
    return QString::number(pairs);
}

void AddCellValues(HcmFld& f, const QString& cell) {
    if (!cell.startsWith(u'[')) {
        f.AddValue(cell);
        return;
    }
    for (const QString& v : HcmXlsxCellValues(cell))
        f.AddValue(v);
}

// The cells of a row as views, for the value pool.
struct CellViews {
    using size_type = size_t;
    const QStringList& cells;
    QStringView operator[](size_t i) const { return cells[qsizetype(i)]; }
};

// A cell's value as AddCellValues stores it in a fresh field, its list shared with equal cells of
// the field through `pool`.
void SetPooled(HcmValuePool<QStringView>& pool, HcmFld& f, int number, const QString& cell) {
    if (cell.startsWith(u'[')) {
        AddCellValues(f, cell);
        return;
    }
    if (f.def().type == FldType::DATE)
        pool.One(f.val, number, cell, [](QStringView raw) { return HcmDateValue(raw.toString()); });
    else
        pool.One(f.val, number, cell, [](QStringView raw) { return raw.toString(); });
}

class RowBuilder {
public:
    RowBuilder(QStringList& columns) : columns_(columns), building_(columns.isEmpty()) { row.reserve(128); }
    void Put(const QString& text, const QString& code) {
        row << text;
        if (building_)
            columns_ << code;
    }
    bool building() const { return building_; }
    QStringList row;

private:
    QStringList& columns_;
    bool building_;
};

void PutPairs(RowBuilder& b, const HcmFld& an, const HcmFld& at) {
    const qsizetype pairs = std::min(an.val.size(), at.val.size());
    for (qsizetype k = 0; k < pairs; ++k) {
        if (b.building()) {
            const QString index = u'(' + QString::number(k) + u')';
            b.Put(an.val[k], an.code() + index);
            b.Put(at.val[k], at.code() + index);
        } else {
            b.row << an.val[k] << at.val[k];
        }
    }
}

} // namespace

QString HcmXlsxCellText(const HcmFld& fld) {
    if (fld.val.isEmpty())
        return QString();
    if (fld.val.size() == 1 && !ParseValueList(fld.val.first(), nullptr))
        return fld.val.first();
    return ValueListText(fld.val);
}

QStringList HcmXlsxCellValues(const QString& cell) {
    QStringList values;
    if (ParseValueList(cell, &values))
        return values;
    return {cell};
}

// A workbook keeps no empty cell, so the empty cells that end an entry (pattern values, the
// cross-polar name and count) are missing from its row, and the code row, laid out by the first
// entry, may be narrower still. The joined row `v` is read as wide as its own counts lay it out,
// never wider than a sheet can be.
static void PadToOwnLayout(QStringList& v) {
    static constexpr qsizetype kMaxCells = 16384; // the columns of a sheet
    if (v.size() <= 50)
        return; // no co-polar count: the row is read as wide as the sheet
    auto pairs = [&v](qsizetype i) -> qsizetype {
        if (i >= v.size())
            return 0;
        const int c = ScanInt(QStringView(v[i]).toLatin1());
        return IsNull(c) || c < 0 ? 0 : std::min<qsizetype>(c, kMaxCells);
    };
    const qsizetype ptxp = 51 + 2 * pairs(50);
    const qsizetype need = std::min(ptxp + 2 + 2 * pairs(ptxp + 1), kMaxCells);
    while (v.size() < need)
        v.append(QString());
}

// Reads the cells `v` into `e`, joining cells 10 and 11 in `v` first where the layout has them
// apart (never when `joined` says that was done already); true when it joined them.
static bool ReadRowCells(HcmEntry& e, QStringList& v, bool twoCoordinateCells,
                         HcmValuePool<QStringView>* pool = nullptr, bool joined = false) {
    // A cell 10 that holds the whole co-ordinate is the one-cell layout, whatever the code row says.
    QString lon, lat;
    // (No co-ordinate form is shorter than 13 characters: the usual longitude cell needs no test.)
    const bool wholeInOneCell = v.size() > 10 && v[10].size() >= 13 && !Split4C(v[10], lon, lat).isEmpty();
    bool join = false;
    if (!joined && v.size() > 11 && !wholeInOneCell &&
        (twoCoordinateCells || (MatchPattern(v[10], kLongitudeForm) && MatchPattern(v[11], kLatitudeForm)))) {
        v[10] += v[11];
        // Shifted down by hand: removing from the middle may leave the list's free room in front,
        // and the reader reuses the list for every row.
        std::move(v.begin() + 12, v.end(), v.begin() + 11);
        v.removeLast();
        join = true;
    }
    PadToOwnLayout(v);
    ReadEntryCells(
        e, v,
        [pool](HcmFld& f, int number, const QString& cell) {
            if (pool)
                SetPooled(*pool, f, number, cell);
            else
                AddCellValues(f, cell);
        },
        [&v, pool](HcmFld& an, HcmFld& at, qint64 first, qint64 n) {
            if (pool) {
                pool->Pairs(CellViews{v}, size_t(first), n, an.val, at.val, false);
                return;
            }
            an.val = HcmValues::Build(n, [&](qsizetype k) { return v[first + 2 * k]; });
            at.val = HcmValues::Build(n, [&](qsizetype k) { return v[first + 2 * k + 1]; });
        },
        [pool](HcmEntry& entry, const QString& cell) {
            if (pool)
                pool->Coord(entry, QStringView(cell));
            else
                entry.Set4CText(cell);
        });
    return join;
}

void ReadHcmXlsxRow(HcmEntry& e, const QStringList& row, bool twoCoordinateCells) {
    QStringList v = row;
    ReadRowCells(e, v, twoCoordinateCells);
}

void HcmEntry::FromXlsxRow(const QStringList& row) {
    ReadHcmXlsxRow(*this, row, false);
}

QStringList HcmEntry::ToXlsxRow(QStringList& columns) const {
    RowBuilder b(columns);
    for (int p = 0; p <= 50; ++p) {
        if (p == EntryFld::F4C) {
            const HcmFld& lon = FieldOrEmpty(*this, EntryFld::F4C1);
            const HcmFld& lat = FieldOrEmpty(*this, EntryFld::F4C2);
            QString lonText = HcmXlsxCellText(lon);
            const QString latText = HcmXlsxCellText(lat);
            // A co-ordinate text that does not split is kept whole in 4C; it goes into the first
            // cell so that it comes back.
            if (lonText.isEmpty() && latText.isEmpty())
                lonText = Get4CText();
            b.Put(lonText, QStringLiteral("4C1"));
            b.Put(latText, QStringLiteral("4C2"));
            continue;
        }
        const HcmFld& f = FieldOrEmpty(*this, p);
        if (p == EntryFld::F9Xcpsize) {
            const qsizetype pairs = std::min(FieldOrEmpty(*this, EntryFld::F9XCPan).val.size(),
                                             FieldOrEmpty(*this, EntryFld::F9XCPat).val.size());
            b.Put(PairCount(f, pairs), f.code());
        } else {
            b.Put(HcmXlsxCellText(f), f.code());
        }
    }
    PutPairs(b, FieldOrEmpty(*this, EntryFld::F9XCPan), FieldOrEmpty(*this, EntryFld::F9XCPat));
    const HcmFld& ptxp = FieldOrEmpty(*this, EntryFld::F9Xptxp);
    b.Put(HcmXlsxCellText(ptxp), ptxp.code());
    const HcmFld& xpsize = FieldOrEmpty(*this, EntryFld::F9Xxpsize);
    const HcmFld& xan = FieldOrEmpty(*this, EntryFld::F9XXPan);
    const HcmFld& xat = FieldOrEmpty(*this, EntryFld::F9XXPat);
    b.Put(PairCount(xpsize, std::min(xan.val.size(), xat.val.size())), xpsize.code());
    PutPairs(b, xan, xat);
    return b.row;
}

} // namespace HCMFS

namespace fsmodel {

using namespace HCMFS;

Result HcmPack::SaveXlsx(const QString& name, Progress* progress) {
    // Rows go out in order and are written as they come, so a big pack is never held a second
    // time as workbook cells. The first entry row is built before the code row because it builds
    // the codes when the pack has none.
    XlsxWriter book(name, QString::fromLatin1(kHcmXlsxSheet), true);
    int row = 0;
    for (const HcmFld& f : header.flds) {
        book.SetText(row, 0, f.code());
        book.SetText(row, 1, HcmXlsxCellText(f));
        book.SetText(row, 2, f.name());
        ++row;
    }
    const QStringList firstRow =
        entries.isEmpty() ? QStringList() : entries.valueAt(0).ToXlsxRow(xlsxColumns);
    for (qsizetype c = 0; c < xlsxColumns.size(); ++c)
        book.SetText(row, int(c), xlsxColumns[c]);
    ++row;
    if (progress)
        progress->SetTotal(int(entries.size()));
    for (qsizetype k = 0; k < entries.size() && book.ok(); ++k) {
        // The writer's file is only renamed over the old one by Save: going no further keeps it.
        if (progress && k % kEntriesPerStep == 0 && k > 0 && StepTo(progress, int(k)))
            return Result::Fail(tr_("Cancelled"));
        const QStringList cells = k == 0 ? firstRow : entries.valueAt(k).ToXlsxRow(xlsxColumns);
        for (qsizetype c = 0; c < cells.size(); ++c)
            book.SetText(row, int(c), cells[c]);
        ++row;
    }
    return book.Save();
}

namespace {

// The texts of one column's cells repeat a great deal (codes, units, dates, whole antenna
// patterns); equal bytes give the same shared text instead of a new one per cell. A column whose
// texts hardly repeat (names, remarks) stops being looked up.
class CellTextPool {
public:
    QString Text(int col, const XlsxRowCell& c) {
        if (c.shared)
            return *c.shared;
        if (c.utf8.empty())
            return QString();
        if (c.escaped || c.utf8.size() > kMaxKey || col < 0)
            return c.Text();
        if (size_t(col) >= columns_.size())
            columns_.resize(size_t(col) + 1);
        Column& p = columns_[size_t(col)];
        if (!p.enabled)
            return c.Text();
        if (p.table.empty())
            p.table.resize(kFirstSlots);
        size_t h = 1469598103934665603ull;
        uchar high = 0;
        for (char ch : c.utf8) {
            h ^= uchar(ch);
            h *= 1099511628211ull;
            high |= uchar(ch);
        }
        p.lookups++;
        const size_t mask = p.table.size() - 1;
        size_t i = h & mask;
        for (; !p.table[i].text.isNull(); i = (i + 1) & mask) {
            if (p.table[i].hash == h && Same(p.table[i].text, c, high < 0x80 && !c.escaped)) {
                p.hits++;
                return p.table[i].text;
            }
        }
        QString text = c.Text();
        if (p.lookups >= 512 && p.hits * 4 < p.lookups) {
            p.enabled = false;
            p.table = {};
        } else if (p.count < kMaxItems && !text.isNull()) {
            p.table[i] = Slot{h, text};
            if (++p.count * 2 > p.table.size())
                Grow(p);
        }
        return text;
    }

private:
    static constexpr size_t kMaxKey = 24;
    static constexpr size_t kFirstSlots = 8;
    static constexpr size_t kMaxItems = 4096;
    // The cell's text, not its bytes, is kept: a slot of 32 bytes. A null text is a free slot (a
    // cell with bytes never decodes to the null).
    struct Slot {
        size_t hash = 0;
        QString text;
    };
    // Whether the cell decodes to `text`: ASCII without escapes (its own text) compared in place,
    // anything else decoded, so that a hit never rests on the hash alone.
    static bool Same(const QString& text, const XlsxRowCell& c, bool ascii) {
        if (!ascii)
            return text == c.Text();
        if (text.size() != qsizetype(c.utf8.size()))
            return false;
        const char16_t* t = reinterpret_cast<const char16_t*>(text.constData());
        for (size_t k = 0; k < c.utf8.size(); k++)
            if (t[k] != char16_t(uchar(c.utf8[k])))
                return false;
        return true;
    }
    struct Column {
        std::vector<Slot> table;
        size_t lookups = 0, hits = 0, count = 0;
        bool enabled = true;
    };

    static void Grow(Column& p) {
        std::vector<Slot> old(p.table.size() * 2);
        old.swap(p.table);
        const size_t mask = p.table.size() - 1;
        for (Slot& s : old) {
            if (s.text.isNull())
                continue;
            size_t i = s.hash & mask;
            while (!p.table[i].text.isNull())
                i = (i + 1) & mask;
            p.table[i] = std::move(s);
        }
    }
    std::vector<Column> columns_;
};

// The texts of a row's cells from column A on, as the whole-sheet reading gives them.
void RowTexts(const XlsxReader& reader, CellTextPool& pool, const XlsxRowCell* cells, size_t n,
              QStringList& texts) {
    texts.clear();
    const int width = cells[n - 1].col + 1;
    texts.reserve(std::max(width, 3));
    for (size_t i = 0; i < n; ++i) {
        const XlsxRowCell& c = cells[i];
        while (texts.size() < c.col)
            texts.append(QString());
        texts.append(c.type == XlsxCell::Text ? pool.Text(c.col, c) : reader.DisplayText(c));
    }
}

// An entry row read: the entry, and its cells when the row is short of its own layout (it is read
// again once the width of the sheet is known).
struct BuiltRow {
    HcmEntry entry;
    bool isShort = false, joined = false;
    QStringList cells;
};

// What one thread needs to turn rows into entries: pools of its own, never shared. With an arena,
// the entries' fields take their room from it: one allocation for many entries.
struct RowWork {
    CellTextPool pool;
    HcmValuePool<QStringView> lists;
    QStringList texts;
    std::vector<BuiltRow> built;
    std::shared_ptr<HcmBlockArena> arena;
    // The entry fields with a key index of this thread's own: every entry copies it and every
    // lookup reads it, and a shared one would keep the threads waiting on its use count.
    HcmFldMap table;
};

// Appends the entry of row `w.texts` to `w.built` unless it is of no kind. `shell` is `fresh`
// without fields.
void BuildRow(const HcmEntry& fresh, const HcmEntry& shell, bool two, RowWork& w) {
    HcmEntry e(w.arena ? shell : fresh);
    if (w.arena)
        e.flds = HcmFldMap(w.table, w.arena); // a row thread's own table (see RowWork)
    QStringList& texts = w.texts;
    const bool joined = ReadRowCells(e, texts, two, &w.lists);
    if (e.type == HcmEntity::None)
        return;
    auto pairs = [&](int size) {
        const HcmFld& f = FieldOrEmpty(e, size);
        return f.val.isEmpty() ? 0 : std::max(0, f.val.first().toInt());
    };
    const bool isShort = texts.size() < 53 + 2 * qsizetype(pairs(EntryFld::F9Xcpsize)) +
                                            2 * qsizetype(pairs(EntryFld::F9Xxpsize));
    w.built.push_back(BuiltRow{std::move(e), isShort, joined, isShort ? texts : QStringList()});
}

HcmEntry Shell(const HcmEntry& fresh) {
    HcmEntry shell(fresh);
    shell.flds.clear();
    return shell;
}

// Builds the pack from a streamed sheet, row by row, as the whole-sheet reading would: rows are
// numbered from the first used row, and each row reads as wide as the widest row of the sheet.
// That width is known only at the end, so an entry row that is short of its own layout (a
// pattern cut off, no pattern fields) is kept and read again once the width is known; rows that
// hold their whole layout cannot change. Anything the stream cannot follow (rows out of order, a
// used area that does not begin in column A, under three columns) is left to the whole-sheet
// reading. With threads, the reader's runs of entry rows are built on them and taken in order.
class StreamLoad {
public:
    // `threads`: those of the reader that build the entries of the runs of rows Runs() takes.
    // `progress`: told of the entries taken, on the calling thread; once cancelled, the rows left
    // are passed over.
    StreamLoad(const XlsxReader& reader, HcmHeader& header, HcmEntryMap& entries, QStringList& columns,
               Progress* progress, int threads = 0)
        : reader_(reader), header_(header), entries_(entries), columns_(columns), n_(int(header.flds.size())),
          progress_(progress) {
        if (threads > 0)
            stock_ = std::make_shared<HcmBlockStock>(64 * 1024);
        for (int i = 0; i < threads; ++i) {
            slots_.push_back(std::make_unique<RowWork>());
            // Small blocks: the unused end of each thread's last block stays with the pack.
            slots_.back()->arena = std::make_shared<HcmBlockArena>(stock_);
            slots_.back()->table = fresh_.flds;
            slots_.back()->table.DetachKeys();
        }
        TopUp();
    }
    StreamLoad(const StreamLoad&) = delete;
    StreamLoad& operator=(const StreamLoad&) = delete;
    ~StreamLoad() { CloseArenas(); }

    // The rows the first ones are followed by, which only entry rows may be when they are in order
    // (anything else sends the reading over the whole sheet), built on the reader's threads.
    XlsxReader::BatchRows Runs() {
        XlsxReader::BatchRows b;
        b.row = [this](int slot, int index, const std::vector<XlsxRowCell>& cells) {
            RowWork& w = *slots_[size_t(slot)];
            if (index - firstRow_ <= n_ || cancelled_)
                return;
            RowTexts(reader_, w.pool, cells.data(), cells.size(), w.texts);
            BuildRow(fresh_, shell_, two_, w);
        };
        b.batchEnd = [this](int slot, size_t run) {
            RowWork& w = *slots_[size_t(slot)];
            std::lock_guard<std::mutex> lock(runsMutex_);
            runs_[run] = std::move(w.built);
            w.built.clear();
        };
        b.taken = [this](size_t run) {
            std::vector<BuiltRow> rows;
            {
                std::lock_guard<std::mutex> lock(runsMutex_);
                auto it = runs_.find(run);
                rows = std::move(it->second);
                runs_.erase(it);
            }
            for (BuiltRow& row : rows)
                Take(row);
            TopUp();
        };
        return b;
    }

    void Row(int index, const std::vector<XlsxRowCell>& cells) {
        if (broken_ || cancelled_)
            return;
        if (!started_) {
            started_ = true;
            firstRow_ = index;
        }
        const int r = index - firstRow_;
        if (r < 0) {
            broken_ = true;
            return;
        }
        RowTexts(reader_, main_.pool, cells.data(), cells.size(), main_.texts);
        QStringList& texts = main_.texts;
        if (r < n_) {
            while (texts.size() < 3)
                texts.append(QString());
            if (HcmFld* f = header_.FindFld(texts[0])) {
                f->val.clear();
                AddCellValues(*f, texts[1]);
            }
        } else if (r == n_) {
            columns_ = texts;
            codeRow_ = true;
            two_ = texts.value(10) == QLatin1StringView("4C1") && texts.value(11) == QLatin1StringView("4C2");
        } else {
            main_.built.clear();
            BuildRow(fresh_, shell_, two_, main_);
            for (BuiltRow& row : main_.built)
                Take(row);
        }
    }

    bool cancelled() const { return cancelled_; }

    // False when the whole-sheet reading has to take over.
    bool Finish(const XlsxStreamInfo& info) {
        CloseArenas();
        if (info.rowCount == 0)
            return true;
        if (broken_ || !info.ordered || info.firstCol != 0 || info.colCount < 3)
            return false;
        const int width = info.colCount;
        if (codeRow_) {
            while (columns_.size() < width)
                columns_.append(QString());
        } else if (info.rowCount > n_) {
            columns_ = QStringList(width, QString());
        }
        for (ShortRow& s : short_) {
            // A joined row is one cell narrower than the sheet.
            const qsizetype w = s.joined ? width - 1 : width;
            if (s.cells.size() >= w)
                continue;
            while (s.cells.size() < w)
                s.cells.append(QString());
            HcmEntry e(fresh_);
            ReadRowCells(e, s.cells, two_, &main_.lists, s.joined);
            entries_.valueAt(s.pos) = std::move(e);
        }
        return true;
    }

private:
    // The entries may go to any thread from here on.
    void CloseArenas() {
        for (auto& w : slots_)
            w->arena->Close();
        stock_.reset(); // the blocks left over
    }

    // The row threads' field blocks are allocated here, on the calling thread (see HcmBlockStock).
    // A run fills a small part of a block, so one a thread covers the runs taken between two
    // top-ups; a thread that finds none allocates its own.
    void TopUp() {
        if (stock_)
            stock_->Fill(slots_.size());
    }

    void Take(BuiltRow& row) {
        if (cancelled_)
            return;
        if (progress_ && number_ % kEntriesPerStep == 0 && number_ > 0 && StepTo(progress_, number_)) {
            cancelled_ = true;
            return;
        }
        const qsizetype pos = entries_.size();
        entries_.insert(number_++, std::move(row.entry));
        if (row.isShort)
            short_.push_back({pos, row.joined, std::move(row.cells)});
    }

    const XlsxReader& reader_;
    HcmHeader& header_;
    HcmEntryMap& entries_;
    QStringList& columns_;
    const int n_;
    const HcmEntry fresh_;
    const HcmEntry shell_ = Shell(fresh_);
    RowWork main_;
    struct ShortRow {
        qsizetype pos;
        bool joined;
        QStringList cells;
    };
    std::vector<ShortRow> short_;
    bool started_ = false, broken_ = false, codeRow_ = false, two_ = false;
    int firstRow_ = 0;
    int number_ = 0;
    Progress* progress_;
    std::atomic<bool> cancelled_{false}; // read by the reader's threads
    std::shared_ptr<HcmBlockStock> stock_;
    std::vector<std::unique_ptr<RowWork>> slots_; // one per thread of the reader's runs
    std::mutex runsMutex_;
    std::map<size_t, std::vector<BuiltRow>> runs_; // built runs not yet taken, under runsMutex_
};

// The same reading over a sheet held whole: for sheets the stream cannot follow.
void LoadFromSheet(const XlsxSheet& sheet, HcmHeader& newHeader, HcmEntryMap& newEntries,
                   QStringList& newColumns) {
    const int n = int(newHeader.flds.size());
    const HcmEntry fresh;
    bool twoCoordinateCells = false;
    int number = 0;
    for (int r = 0; r < sheet.RowCount(); ++r) {
        if (r > n && sheet.UsedRowEmpty(r))
            continue; // an empty 0A: the row is dropped
        const QStringList texts = sheet.UsedRowTexts(r);
        if (r < n) {
            if (texts.size() >= 3) {
                if (HcmFld* f = newHeader.FindFld(texts[0])) {
                    f->val.clear();
                    AddCellValues(*f, texts[1]);
                }
            }
        } else if (r == n) {
            newColumns = texts;
            twoCoordinateCells =
                texts.value(10) == QLatin1StringView("4C1") && texts.value(11) == QLatin1StringView("4C2");
        } else {
            HcmEntry e(fresh);
            ReadHcmXlsxRow(e, texts, twoCoordinateCells);
            if (e.type != HcmEntity::None)
                newEntries.insert(number++, std::move(e));
        }
    }
}

} // namespace

Result HcmPack::LoadXlsx(const QString& name, Progress* progress, const HcmReadOptions& options) {
    // The scanner's buffer holds a run of rows plus one read: smaller reads keep it a fraction of
    // the size for the same speed.
    XlsxReader::Tuning tuning;
    tuning.chunkBytes = 64 * 1024;
    return LoadHcmXlsx(*this, name, options.workers, tuning, progress);
}

} // namespace fsmodel

namespace HCMFS {

Result LoadHcmXlsx(HcmPack& pack, const QString& name, int workers, const XlsxReader::Tuning& tuning,
                   Progress* progress) {
    // Nothing of the pack changes until the workbook has been read: a file that cannot be read
    // must not leave an empty pack that the next save would write over the user's data.
    const QFileInfo info(name);
    if (!info.exists() || info.isDir())
        return Result::Fail(tr_("File not found: %1").arg(name));
    // The file is named once: some of the reader's reasons name it already.
    auto fail = [&](const QString& why) {
        return Result::Fail(why.contains(name) ? why : tr_("Cannot read %1: %2").arg(name, why));
    };
    if (workers <= 0) {
        // Threads pay off from about a megabyte of workbook on. One unpacks the sheet and one cuts
        // it into runs of rows; more than three reading runs cost memory (pools of their own) for
        // little time. Two pay off even on two cores: the unpacking and the cutting often wait.
        const int cores = std::min(8, UsableCores());
        workers = info.size() >= 1024 * 1024 && cores >= 2 ? std::clamp(cores - 2, 2, 3) : 1;
    }
    XlsxReader reader;
    reader.SetTuning(tuning);
    if (const base::Result opened = reader.Open(name); !opened)
        return fail(opened.Reason());
    const int sheetIndex = reader.ActiveSheet();

    HcmHeader newHeader(pack.header);
    newHeader.ClearValues();
    QStringList newColumns;
    HcmEntryMap newEntries;
    XlsxStreamInfo streamed;
    bool whole = false;
    bool read = false;
    if (workers > 1) {
        // The header and code rows on this thread, the entry rows in runs on the others; a sheet
        // they cannot read exactly is read again below.
        StreamLoad load(reader, newHeader, newEntries, newColumns, progress, workers);
        const XlsxReader::RowFn row = [&](int index, const std::vector<XlsxRowCell>& cells) {
            load.Row(index, cells);
        };
        read = reader.StreamSheetInBatches(sheetIndex, workers, int(newHeader.flds.size()) + 1, row,
                                           load.Runs(), &streamed);
        if (read)
            whole = !load.Finish(streamed);
        if (load.cancelled())
            return Result::Fail(tr_("Cancelled"));
    }
    if (!read) {
        newHeader.ClearValues();
        newEntries.clear();
        newColumns.clear();
        streamed = XlsxStreamInfo();
        StreamLoad load(reader, newHeader, newEntries, newColumns, progress);
        const XlsxReader::RowFn row = [&](int index, const std::vector<XlsxRowCell>& cells) {
            load.Row(index, cells);
        };
        if (const base::Result r = reader.StreamSheet(sheetIndex, row, &streamed); !r)
            return fail(r.Reason());
        whole = !load.Finish(streamed);
        if (load.cancelled())
            return Result::Fail(tr_("Cancelled"));
    }
    int rowCount = streamed.rowCount;
    if (whole) {
        newHeader.ClearValues();
        newEntries.clear();
        newColumns.clear();
        XlsxSheet sheet;
        if (const base::Result r = reader.ReadSheet(sheetIndex, sheet); !r)
            return fail(r.Reason());
        LoadFromSheet(sheet, newHeader, newEntries, newColumns);
        rowCount = sheet.RowCount();
    }

    pack.header = std::move(newHeader);
    pack.xlsxColumns = std::move(newColumns);
    pack.entries = std::move(newEntries);
    pack.fileName = name;
    pack.fileType = HcmFileType::XLSX;
    if (rowCount == 0)
        return Result::Fail(tr_("%1 holds no rows").arg(name));
    return Result::Ok();
}

} // namespace HCMFS
