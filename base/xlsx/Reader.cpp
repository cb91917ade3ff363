/*
 * Reads a workbook package in two stages: Open finds the main part through the relations and loads
 * sheet names, shared strings and styles into Impl, and the sheet methods then stream one sheet by
 * its index against that state. Relation, workbook and style parts go through ParsePart, shared
 * strings and sheets through a faster scanner that can be helped by other threads. StreamSheet and
 * ReadSheet share StreamSheetImpl, while StreamSheetInBatches is a parallel attempt that answers
 * false when the sheet has to be read another way. DisplayText joins a streamed cell to the styles
 * loaded by Open.
 */
#include "base/Parallel.h"
#include "base/XlsxReader.h"
#include "base/xlsx/NumberFormat.h"
#include "base/xlsx/Rows.h"
#include "base/xlsx/Runs.h"
#include "base/xlsx/Scan.h"
#include "base/xlsx/Zip.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <atomic>
#include <optional>
#include <thread>

namespace base {

using namespace xlsx;

namespace {

// Next token; a DTD (and with it any entity declaration) ends the reading as an error.
bool Next(QXmlStreamReader& x) {
    if (x.atEnd() || x.hasError())
        return false;
    x.readNext();
    if (x.tokenType() == QXmlStreamReader::DTD || x.tokenType() == QXmlStreamReader::EntityReference) {
        // Raising the error, rather than just returning false, makes hasError true afterwards, so
        // ParsePart fails the whole part instead of accepting what was read up to here.
        x.raiseError(QStringLiteral("DTD or entity in a workbook part"));
        return false;
    }
    return !x.hasError() && x.tokenType() != QXmlStreamReader::EndDocument;
}

// Matches the local name and ignores the prefix, so "id" finds r:id on a sheet element but not
// sheetId. A missing attribute gives a null string, which callers cannot tell from an empty one by
// isEmpty.
QString Attr(const QXmlStreamReader& x, QLatin1StringView local) {
    for (const QXmlStreamAttribute& a : x.attributes())
        if (a.name() == local)
            return a.value().toString();
    return QString();
}

// Gives a path from the package root without a leading slash, the form the package is asked for.
// With base "xl", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", "../a.xml" becomes
// "a.xml", and "/xl/styles.xml" ignores the base and becomes "xl/styles.xml".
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

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty part gives "_rels/.rels", the
// relations of the package itself, which is how Open starts.
QString RelsPath(const QString& part) {
    const QString dir = PartDir(part);
    const QString file = part.mid(dir.isEmpty() ? 0 : dir.size() + 1);
    return (dir.isEmpty() ? QString() : dir + u'/') + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

// Runs `read` as one piece of a job (RunParallel) whose `helpers` other pieces help it (see Help),
// until it ends. The calling thread reads when it takes a piece, so that what the reading builds is
// its memory; a piece of another thread helps while there are helpers to be, and reads when it is
// the last piece: the reading never waits for a piece that the executor has not started, and does
// the helpers' work itself when none came.
Result Together(Crew& crew, int helpers, InflateAhead* ahead, RowRuns* runs,
                const std::function<Result()>& read) {
    if (helpers <= 0)
        return read();
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> claimed{false};
    std::atomic<int> helping{0};
    Result result;
    RunParallel(helpers + 1, [&](int) {
        // Exactly one piece reads. The calling thread tries to claim without counting itself as a
        // helper; another thread tries only once `helpers` others have come before it. With 2
        // helpers and 3 pieces all on other threads, the counts 0 and 1 help and the count 2
        // reads. The exchange settles a race between two claimants, and the loser helps.
        const bool reads = (std::this_thread::get_id() == caller || helping.fetch_add(1) >= helpers) &&
                           !claimed.exchange(true);
        if (!reads) {
            Help(crew, ahead, runs);
            return;
        }
        // The destructor ends the crew however the reading leaves this scope, by an exception too;
        // otherwise the helping pieces would not learn that there is no more work to come.
        struct Ender {
            Crew& crew;
            ~Ender() { crew.End(); }
        } ender{crew};
        result = read();
    });
    return result;
}

} // namespace

// The state of one opened workbook. Open replaces the whole object, so nothing of an earlier
// workbook, whether strings, styles or byte allowance, carries over into the next.
struct XlsxReader::Impl {
    Package package;
    QString path;
    QStringList sheetNames;
    // Runs parallel to sheetNames: the same index names the same sheet. An entry is empty when the
    // sheet's relation was not found.
    QStringList sheetParts;
    int activeSheet = 0;
    QStringList sharedStrings;
    // Shared because ReadSheet hands it to the sheets it builds. A new Open makes a new object
    // rather than changing the one those sheets were given.
    std::shared_ptr<XlsxStyles> styles = std::make_shared<XlsxStyles>();
    Tuning tuning;

    Impl() { package.totalLeft = kMaxTotalBytes; }

    // Worth a helper unpacking ahead only for a big part; the stated size may lie, which costs time only.
    bool Ahead(const QString& part) const {
        const qint64 size = package.StatedSize(part);
        // A negative aheadFromBytes turns unpacking ahead off, and a negative stated size never
        // qualifies. The threshold itself is included.
        return tuning.aheadFromBytes >= 0 && size >= 0 && size >= tuning.aheadFromBytes;
    }

    // The small parts (relations, workbook, styles) through QXmlStreamReader. They are unpacked
    // whole first: that is quick, so an oversized part is refused before the slower parsing.
    Result ParsePart(const QString& name, bool required, const std::function<void(QXmlStreamReader&)>& body) {
        return package.WithPart(name, required, kMaxPartBytes, [&](ZipEntryDevice& dev, QString& why) {
            const QByteArray bytes = dev.readAll();
            // readAll cannot report an error, so the device's flags tell whether the bytes are
            // whole. This has to come before parsing, or a cut-off part would be reported as an
            // XML error.
            if (dev.tooLarge || dev.damaged)
                return false;
            QXmlStreamReader x(bytes);
            body(x);
            why = x.errorString();
            // Covers malformed XML as well as the errors Next raises, so a body may simply stop
            // its loop and need not report anything itself.
            return !x.hasError();
        });
    }

    // The big parts (sheets, shared strings) through the fast scanner and one of its handlers.
    template <class H> Result ScanPart(const QString& name, H& handler) {
        // The crew is declared before `ahead`, which is built on it, and so is destroyed after it.
        // Without `ahead` there are no helpers, and Together runs the reading directly on the
        // calling thread.
        Crew crew;
        std::optional<InflateAhead> ahead;
        if (Ahead(name))
            ahead.emplace(crew, tuning.aheadBlocks, tuning.aheadBlockBytes);
        InflateAhead* const a = ahead ? &*ahead : nullptr;
        return Together(crew, a ? 1 : 0, a, nullptr, [&] {
            return package.WithPart(
                name, true, kStreamSlackBytes,
                [&](ZipEntryDevice& dev, QString& why) {
                    FastXml x(dev, tuning.chunkBytes);
                    return Scan(x, handler, why);
                },
                &handler.earned, a);
        });
    }

    struct Rel {
        QString id, type, target;
    };
    Result ReadRels(const QString& part, std::vector<Rel>& out) {
        const QString rels = RelsPath(part);
        // Targets are relative to the directory of the part that owns the relations, not to the
        // "_rels" directory they are stored in.
        const QString base = PartDir(part);
        return ParsePart(rels, false, [&](QXmlStreamReader& x) {
            while (Next(x)) {
                if (x.isStartElement() && x.name() == QLatin1StringView("Relationship")) {
                    // An external target is an address outside the package; resolving it as a part
                    // path would give a meaningless name.
                    if (Attr(x, QLatin1StringView("TargetMode")) == QLatin1StringView("External"))
                        continue;
                    out.push_back({Attr(x, QLatin1StringView("Id")), Attr(x, QLatin1StringView("Type")),
                                   ResolveTarget(base, Attr(x, QLatin1StringView("Target")))});
                }
            }
        });
    }
};

XlsxReader::XlsxReader() : d_(new Impl) {}
XlsxReader::~XlsxReader() = default;

void XlsxReader::SetTuning(const Tuning& tuning) {
    d_->tuning = tuning;
}

Result XlsxReader::Open(const QString& path) {
    // Tuning is the one setting that outlives the old Impl, so SetTuning may be called before Open
    // and holds for later workbooks too.
    const Tuning tuning = d_->tuning;
    d_.reset(new Impl);
    d_->tuning = tuning;
    d_->path = path;
    auto fail = [&](const QString& e) {
        // Closing the package makes the sheet methods refuse to read after a failed Open, even if
        // some names or styles were already loaded.
        d_->package.Close();
        return Result::Fail(e);
    };
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return fail(QStringLiteral("No such file: ") + path);
    if (QString why; !d_->package.Open(path, why))
        return fail(QStringLiteral("Not a workbook (") + why + QStringLiteral("): ") + path);

    // The package names its main part; older writers rely on the usual place.
    std::vector<Impl::Rel> rootRels;
    if (Result r = d_->ReadRels(QString(), rootRels); !r)
        return fail(r.Reason());
    QString workbookPart;
    // Only the end of the type is compared, because the transitional and strict forms of the
    // standard use different prefixes. If several relations match, the last one wins.
    for (const auto& r : rootRels)
        if (r.type.endsWith(QStringLiteral("/officeDocument")))
            workbookPart = r.target;
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (!d_->package.Has(workbookPart))
        return fail(QStringLiteral("Not a workbook: ") + path);

    std::vector<Impl::Rel> rels;
    if (Result r = d_->ReadRels(workbookPart, rels); !r)
        return fail(r.Reason());
    QHash<QString, QString> targetById;
    QString sharedPart, stylesPart;
    for (const auto& r : rels) {
        targetById.insert(r.id, r.target);
        if (r.type.endsWith(QStringLiteral("/sharedStrings")))
            sharedPart = r.target;
        else if (r.type.endsWith(QStringLiteral("/styles")))
            stylesPart = r.target;
    }

    // -1 means that no workbookView has been seen. The first view decides, and a missing or
    // unreadable activeTab in it counts as 0, so later views are ignored.
    int activeTab = -1;
    Result ok = d_->ParsePart(workbookPart, true, [&](QXmlStreamReader& x) {
        while (Next(x)) {
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1StringView("workbookView") && activeTab < 0) {
                bool okTab = false;
                const int t = Attr(x, QLatin1StringView("activeTab")).toInt(&okTab);
                activeTab = okTab ? t : 0;
            } else if (x.name() == QLatin1StringView("sheet")) {
                // Name and part are appended together even if the id is unknown, which keeps the
                // indexes aligned. Such a sheet is still listed and fails only when it is read.
                d_->sheetNames << Attr(x, QLatin1StringView("name"));
                d_->sheetParts << targetById.value(Attr(x, QLatin1StringView("id")));
            }
        }
    });
    if (!ok)
        return fail(ok.Reason());
    if (d_->sheetNames.isEmpty())
        return fail(QStringLiteral("The workbook has no sheet: ") + path);
    // An index outside the list falls back to the first sheet: activeTab 5 in a workbook of 3
    // sheets gives 0.
    d_->activeSheet = activeTab >= 0 && activeTab < d_->sheetNames.size() ? activeTab : 0;

    // Loaded before any sheet is read, since the sheet handlers are given this list to look up
    // cell texts. A workbook without the part keeps an empty list.
    if (!sharedPart.isEmpty() && d_->package.Has(sharedPart)) {
        SharedStringsHandler h;
        h.strings = &d_->sharedStrings;
        if (Result r = d_->ScanPart(sharedPart, h); !r)
            return fail(r.Reason());
    }

    if (!stylesPart.isEmpty()) {
        XlsxStyles& st = *d_->styles;
        ok = d_->ParsePart(stylesPart, false, [&](QXmlStreamReader& x) {
            // The list being read. Fonts and xf records are known only by their position, so
            // elements of the same name elsewhere must not be counted, or every later index would
            // shift.
            enum { None, Fonts, CellXfs } where = None;
            while (Next(x)) {
                if (x.isEndElement()) {
                    if (x.name() == QLatin1StringView("fonts") || x.name() == QLatin1StringView("cellXfs"))
                        where = None;
                    continue;
                }
                if (!x.isStartElement())
                    continue;
                const auto n = x.name();
                if (n == QLatin1StringView("numFmt")) {
                    // Code looks here before the built-in formats, so an entry with a built-in
                    // number replaces that format. An unreadable number is stored as 0.
                    st.customFormats.insert(Attr(x, QLatin1StringView("numFmtId")).toInt(),
                                            Attr(x, QLatin1StringView("formatCode")));
                } else if (n == QLatin1StringView("fonts")) {
                    where = Fonts;
                } else if (n == QLatin1StringView("cellXfs")) {
                    where = CellXfs;
                } else if (n == QLatin1StringView("cellStyleXfs") || n == QLatin1StringView("dxfs")) {
                    // cellStyleXfs holds xf records that cells do not index. dxfs holds numFmt
                    // elements, which the branch above takes whatever `where` is, so without the
                    // skip they could overwrite the workbook's cell formats.
                    x.skipCurrentElement();
                } else if (where == Fonts && n == QLatin1StringView("font")) {
                    // Each font adds one entry, bold or not, so that the position equals the
                    // fontId used by the xf records. A following b element changes the last entry.
                    st.fontBold.push_back(0);
                } else if (where == Fonts && n == QLatin1StringView("b") && !st.fontBold.empty()) {
                    const QString v = Attr(x, QLatin1StringView("val"));
                    // The element alone means bold; val="0" or "false" turns it off again.
                    st.fontBold.back() =
                        v.isEmpty() || v == QLatin1StringView("1") || v == QLatin1StringView("true");
                } else if (where == CellXfs && n == QLatin1StringView("xf")) {
                    // Both lists grow together, and the position is the style number of a cell. If
                    // the third xf has numFmtId 14 and no custom format 14 exists, Code(2) gives
                    // "mm-dd-yy". A missing attribute becomes 0.
                    st.xfNumFmt.push_back(Attr(x, QLatin1StringView("numFmtId")).toInt());
                    st.xfFont.push_back(Attr(x, QLatin1StringView("fontId")).toInt());
                }
            }
        });
        if (!ok)
            return fail(ok.Reason());
    }
    return Result::Ok();
}

QStringList XlsxReader::SheetNames() const {
    return d_->sheetNames;
}
int XlsxReader::ActiveSheet() const {
    return d_->activeSheet;
}

Result XlsxReader::StreamSheet(int index, const RowFn& onRow, XlsxStreamInfo* infoOut) {
    return StreamSheetImpl(index, onRow, infoOut, nullptr, kMaxStreamedCells);
}

// False carries no reason and may come after rows were already handed out, so the caller must drop
// those before reading the sheet again. infoOut is written only on success.
bool XlsxReader::StreamSheetInBatches(int index, int threads, int serialRows, const RowFn& onRow,
                                      const BatchRows& rows, XlsxStreamInfo* infoOut) {
    if (!d_->package.IsOpen() || index < 0 || index >= d_->sheetParts.size() || threads < 1)
        return false;
    const QString part = d_->sheetParts[index];
    if (part.isEmpty() || !d_->package.Has(part))
        return false;
    // Kept so that a failed attempt does not use up the byte allowance of the reading that follows
    // it.
    const qint64 totalLeft = d_->package.totalLeft;
    XlsxStreamInfo info;
    std::vector<XlsxSheet::ColumnInfo> cols;
    SheetHandler h;
    h.shared = &d_->sharedStrings;
    h.cols = &cols;
    h.onRow = &onRow;
    h.info = &info;
    h.cutAfterRows = serialRows;
    const size_t chunk = d_->tuning.chunkBytes;
    Crew crew;
    std::optional<InflateAhead> ahead;
    if (d_->Ahead(part))
        ahead.emplace(crew, d_->tuning.aheadBlocks, d_->tuning.aheadBlockBytes);
    InflateAhead* const a = ahead ? &*ahead : nullptr;
    RowRuns runs(crew, threads, &d_->sharedStrings, rows, info, h.earned);
    // One helper for each row thread and one more for unpacking ahead: 4 threads with `ahead` make
    // 5 helpers and, with the reader, 6 pieces.
    const Result ok = Together(crew, threads + (a ? 1 : 0), a, &runs, [&] {
        return d_->package.WithPart(
            part, true, kStreamSlackBytes,
            [&](ZipEntryDevice& dev, QString& why) {
                FastXml x(dev, chunk);
                // The scanner passes stretches of raw sheet bytes to `runs` here, for the helpers
                // to turn into rows; cutAfterRows on the handler sets how many rows are read
                // serially first.
                x.cut = [&](std::string_view bytes, qint64 end) { return runs.Add(bytes, end); };
                x.cutBytes = d_->tuning.runBytes;
                if (!Scan(x, h, why))
                    return false;
                // The order matters: Flush can still set h.error, so the error is tested after it,
                // and Finish comes before the size check. All of it stays inside the callback,
                // while the device exists and the crew has not been ended.
                h.Flush();
                return h.error.isEmpty() && runs.Finish() && !runs.Refusable(dev.PartLeft(), chunk);
            },
            &h.earned, a);
    });
    if (!ok) {
        d_->package.totalLeft = totalLeft; // read again from the start
        return false;
    }
    if (infoOut)
        *infoOut = info;
    return true;
}

// Rows reach onRow while the part is being scanned, so a failure can follow rows already
// delivered. `cols` may be null; `noCols` then takes the column data, and the handler's pointer is
// always valid.
Result XlsxReader::StreamSheetImpl(int index, const RowFn& onRow, XlsxStreamInfo* infoOut,
                                   std::vector<XlsxSheet::ColumnInfo>* cols, qint64 maxCells) {
    if (!d_->package.IsOpen())
        return Result::Fail(QStringLiteral("No workbook is open"));
    if (index < 0 || index >= d_->sheetParts.size())
        return Result::Fail(QStringLiteral("No such sheet"));
    const QString part = d_->sheetParts[index];
    if (part.isEmpty() || !d_->package.Has(part))
        return Result::Fail(QStringLiteral("The sheet \"") + d_->sheetNames[index] +
                            QStringLiteral("\" is missing"));

    std::vector<XlsxSheet::ColumnInfo> noCols;
    XlsxStreamInfo info;
    SheetHandler h;
    h.shared = &d_->sharedStrings;
    h.cols = cols ? cols : &noCols;
    h.onRow = &onRow;
    h.info = &info;
    h.maxCells = maxCells;
    if (Result r = d_->ScanPart(part, h); !r) {
        // This text must stay identical to the one the handler sets, or the user gets the raw scan
        // error instead.
        if (h.error == QLatin1StringView("too many cells"))
            return Result::Fail(QStringLiteral("The sheet is too large"));
        return r;
    }
    // Hands on what the handler still holds once the scan has succeeded; after a failed scan it is
    // left out.
    h.Flush();
    if (infoOut)
        *infoOut = info;
    return Result::Ok();
}

QString XlsxReader::DisplayText(const XlsxRowCell& c) const {
    switch (c.type) {
    case XlsxCell::Text:
    case XlsxCell::Error:
        return c.Text();
    case XlsxCell::Bool:
        return c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case XlsxCell::Number:
        // A style outside the list falls back to format 0, "General". For example, 0.5 under
        // format 9 ("0%") shows as "50%".
        return FormatXlsxNumber(c.number, d_->styles->Code(c.style));
    case XlsxCell::Empty:
        break;
    }
    return QString();
}

// `out` is untouched if streaming fails, but is left empty if the finished sheet turns out too
// large.
Result XlsxReader::ReadSheet(int index, XlsxSheet& out) {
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
    if (Result r = StreamSheetImpl(index, keep, nullptr, &cols, kMaxUsedCells); !r)
        return r;
    out = XlsxSheet();
    out.name = d_->sheetNames[index];
    // The styles go in as a shared pointer, so the sheet does not depend on the reader's lifetime;
    // ReadXlsxActiveSheet returns a sheet whose reader is already gone.
    out.Finish(std::move(rows), std::move(cols), d_->styles);
    // The cell limit during streaming does not bound the area: two cells in far corners count as 2
    // but can span millions. Both factors are widened first, as 100000 rows by 50000 columns is
    // already 5000000000, beyond a 32-bit int.
    if (qint64(out.RowCount()) * qint64(out.ColumnCount()) > kMaxUsedCells) {
        out = XlsxSheet();
        return Result::Fail(QStringLiteral("The sheet is too large"));
    }
    return Result::Ok();
}

Result ReadXlsxActiveSheet(const QString& path, XlsxSheet& out) {
    XlsxReader reader;
    if (Result r = reader.Open(path); !r)
        return r;
    return reader.ReadSheet(reader.ActiveSheet(), out);
}

} // namespace base
