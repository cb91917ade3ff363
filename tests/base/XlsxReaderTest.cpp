#include "base/XlsxReader.h"
#include "base/Parallel.h"
#include "base/XlsxWriter.h"
#include "base/xlsx/Scan.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <thread>

using namespace base;

namespace {
// The outcome as a flag, its reason put in `error`.
bool Told(const Result& r, QString* error) {
    if (!r)
        *error = r.Reason();
    return r.IsOk();
}

XlsxSheet ReadFixture(const char* name) {
    XlsxSheet s;
    QString error;
    EXPECT_TRUE(
        Told(ReadXlsxActiveSheet(TestDataPath(QStringLiteral("base/") + QLatin1StringView(name)), s), &error))
        << name << ": " << error.toStdString();
    return s;
}
} // namespace

TEST(XlsxReader, InlineSharedAndFormulaStrings) {
    const XlsxSheet s = ReadFixture("inline_strings.xlsx");
    EXPECT_EQ(s.name, QStringLiteral("Inline"));
    ASSERT_EQ(s.RowCount(), 2);
    ASSERT_EQ(s.ColumnCount(), 3);
    EXPECT_EQ(s.UsedRowTexts(0), (QStringList{"inline", "two runs", "line\rend"}));
    EXPECT_EQ(s.UsedRowTexts(1), (QStringList{"shared one", "rich shared", "formula text"}));
}

TEST(XlsxReader, ActiveSheetThatIsNotTheFirst) {
    XlsxReader r;
    QString error;
    ASSERT_TRUE(Told(r.Open(TestDataPath("base/active_second.xlsx")), &error)) << error.toStdString();
    EXPECT_EQ(r.SheetNames(), (QStringList{"First", "Second"}));
    EXPECT_EQ(r.ActiveSheet(), 1);
    XlsxSheet s;
    ASSERT_TRUE(Told(r.ReadSheet(r.ActiveSheet(), s), &error)) << error.toStdString();
    EXPECT_EQ(s.DisplayText(0, 0), QStringLiteral("second"));
    ASSERT_TRUE(Told(r.ReadSheet(0, s), &error));
    EXPECT_EQ(s.DisplayText(0, 0), QStringLiteral("first"));
}

TEST(XlsxReader, UsedAreaAwayFromA1WithoutDimension) {
    const XlsxSheet s = ReadFixture("offset_area.xlsx");
    // A styled cell without a value (H1) does not widen the area.
    EXPECT_EQ(s.FirstRow(), 2);
    EXPECT_EQ(s.FirstColumn(), 2);
    ASSERT_EQ(s.RowCount(), 4);
    ASSERT_EQ(s.ColumnCount(), 4);
    EXPECT_EQ(s.UsedRowTexts(0), (QStringList{"TRUE", "FALSE", "#N/A", ""}));
    EXPECT_TRUE(s.UsedRowEmpty(1));
    EXPECT_EQ(s.UsedRowTexts(1), (QStringList{"", "", "", ""}));
    EXPECT_EQ(s.UsedRowTexts(2), (QStringList{"1235", "145.51", "2.500", "01.01.2025"}));
    EXPECT_EQ(s.UsedRowTexts(3), (QStringList{"", "0.1", "", "12.50%"}));
    // The stored value stays available whatever the format shows.
    EXPECT_EQ(s.ValueText(4, 3), QStringLiteral("145.5125"));
    EXPECT_EQ(s.NumberFormatCode(4, 4), QStringLiteral("0.000"));
    EXPECT_TRUE(s.IsBold(4, 5));
    EXPECT_FALSE(s.IsBold(4, 4));
    EXPECT_DOUBLE_EQ(s.ColumnWidth(2), 12);
    EXPECT_DOUBLE_EQ(s.ColumnWidth(3), 12);
    EXPECT_LT(s.ColumnWidth(4), 0);
}

TEST(XlsxReader, TokensLongerThanTheBuffer) {
    const XlsxSheet s = ReadFixture("long_tokens.xlsx");
    QString expected;
    for (int i = 0; i < 300000; ++i)
        expected += QStringLiteral("x&\u00e9");
    EXPECT_EQ(s.DisplayText(0, 0), expected);
    EXPECT_EQ(s.DisplayText(0, 1), QStringLiteral("<raw & text>"));
    EXPECT_EQ(s.DisplayText(1, 0), QStringLiteral("2.5"));
}

TEST(XlsxReader, BrokenFilesAreRefusedWithAReason) {
    const char* names[] = {"truncated.xlsx",         "zip_bomb.xlsx",    "zip_bomb_lying.xlsx",
                           "entities.xlsx",          "bad_crc.xlsx",     "cut_xml.xlsx",
                           "unknown_entity.xlsx",    "not_a_zip.xlsx",   "no_workbook.xlsx",
                           "entities_workbook.xlsx", "bomb_styles.xlsx", "missing.xlsx"};
    for (const char* name : names) {
        XlsxSheet s;
        QString error;
        EXPECT_FALSE(Told(
            ReadXlsxActiveSheet(TestDataPath(QStringLiteral("base/") + QLatin1StringView(name)), s), &error))
            << name;
        EXPECT_FALSE(error.isEmpty()) << name;
        EXPECT_EQ(s.RowCount(), 0) << name;
    }
    XlsxSheet s;
    QString error;
    EXPECT_FALSE(Told(ReadXlsxActiveSheet(TestDataPath("base"), s), &error)); // a folder
}

TEST(XlsxReader, NumberFormats) {
    struct Case {
        double v;
        const char* code;
        const char* shown;
    };
    const Case cases[] = {
        {12, "0", "12"},
        {12.5, "0", "13"},
        {-0.2, "0", "0"},
        {12.5, "0.00", "12.50"},
        {145.5125, "0.00", "145.51"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {0.256, "0%", "26%"},
        {12345, "0.00E+00", "1.23E+04"},
        {-5, "0;(0)", "(5)"},
        {0.5, "#.##", ".5"},
        {7, "000", "007"},
        {3, "0\" km\"", "3 km"},
        {45658, "dd.mm.yyyy", "01.01.2025"},
        {45658.5, "yyyy-mm-dd hh:mm", "2025-01-01 12:00"},
        {45658, "mm-dd-yy", "01-01-25"},
        {1000000, "General", "1000000"},
        {0.1, "General", "0.1"},
        {145.5125, "General", "145.5125"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatXlsxNumber(c.v, QString::fromUtf8(c.code)), QString::fromUtf8(c.shown))
            << c.code << " " << c.v;
    EXPECT_EQ(ShortestNumberText(145.5125), QStringLiteral("145.5125"));
    EXPECT_EQ(ShortestNumberText(1e20), QStringLiteral("1e+20"));
    EXPECT_EQ(ShortestNumberText(1000), QStringLiteral("1000"));
}

// Values at the edges of what a cell holds under every kind of code: no date for a serial no
// calendar shows (the number instead), no product that leaves the range of a double.
TEST(XlsxReader, NumberFormatsAtTheEdges) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double max = std::numeric_limits<double>::max();
    const double least = std::numeric_limits<double>::denorm_min();
    struct Case {
        double v;
        const char* code;
        const char* shown;
    };
    const Case cases[] = {
        // Serials of 9.2e18 and more do not fit a day count; no date shows them.
        {9.2e18, "dd.mm.yyyy", "9.2e+18"},
        {1e19, "dd.mm.yyyy", "1e+19"},
        {1e300, "yyyy-mm-dd hh:mm", "1e+300"},
        {max, "h:mm:ss", "1.7976931348623157e+308"},
        {2958465.99999, "dd.mm.yyyy hh:mm:ss", "31.12.9999 23:59:59"},
        {2958465.999999, "dd.mm.yyyy", "2958465.999999"}, // rounds into the year 10000
        {2958466, "d-mmm-yy", "2958466"},
        // Negative serials are no dates, whatever section shows them.
        {-1, "dd.mm.yyyy", "-1"},
        {-0.5, "h:mm", "-0.5"},
        {-45658, "dd.mm.yyyy;dd.mm.yyyy", "-45658"},
        {-1e300, "mm-dd-yy", "-1e+300"},
        // The first days as the format counts them, the 29 February 1900 included.
        {0, "dd.mm.yyyy", "00.01.1900"},
        {least, "dd.mm.yyyy hh:mm", "00.01.1900 00:00"},
        {0.5, "h:mm", "12:00"},
        {1, "dd.mm.yyyy", "01.01.1900"},
        {59, "dd.mm.yyyy", "28.02.1900"},
        {60, "dd.mm.yyyy", "29.02.1900"},
        {61, "dd.mm.yyyy", "01.03.1900"},
        {45658, "ddd dd.mm.yyyy", "Wed 01.01.2025"},
        // Infinity and NaN are in no cell; they show as nothing.
        {inf, "dd.mm.yyyy", ""},
        {-inf, "0.00E+00", ""},
        {nan, "0%", ""},
        {nan, "General", ""},
        // Percent signs scale the decimal text, so a scaled value may pass the largest double.
        {1e307, "0E+0%%", "1E+311%%"},
        {max, "0.00E+00%", "1.80E+310%"},
        {0.07, "0%", "7%"},
        {0.125, "0%", "13%"},
        {1e-5, "0.000%", "0.001%"},
        {least, "0.00%", "0.00%"},
        {-1e-300, "0%", "0%"},
        {least, "0.00E+00%", "4.94E-322%"},
        // Scientific forms: the mantissa's carry, the least and largest magnitudes.
        {9.996, "0.00E+00", "1.00E+01"},
        {least, "0.00E+00", "4.94E-324"},
        {-max, "0.0E+0", "-1.8E+308"},
        {0, "0.00E+00", "0.00E+00"},
        {1234567, "0.0,,", "1.2"},
        // Fractions: the nearest one with as many denominator digits, or with the denominator given.
        {0.5, "# ?/?", "1/2"},
        {1.25, "# ?/?", "1 1/4"},
        {-1.25, "# ?/?", "-1 1/4"},
        {1.25, "?/?", "5/4"},
        {1.0 / 3, "# ?\?/??", " 1/3 "},
        {3.14159265, "# ??\?/???", "3  16/113"},
        {0.999, "# ?/?", "1"},
        {0, "# ?/?", "0"},
        {least, "# ?/?", "0"},
        {least, "?/?", "0/1"},
        {1.3, "# ?/8", "1 2/8"},
        {0.99, "# ?/8", "1"},
        {-0.01, "?/8", "0/8"},
        {1.5, "# ?\?/100", "1 50/100"},
        {max, "?/8", "1.7976931348623157e+308"},
        {-max, "# ?/?",
         "-17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687"
         "817154045895351438246423432132688946418276846754670353751698604991057655128207624549009038932894407"
         "586850845513394230458323690322294816580855933212334827479782620414472316873817718091929988125040402"
         "6184124858368"},
        {1e-300, "#,##0,", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatXlsxNumber(c.v, QString::fromUtf8(c.code)), QString::fromUtf8(c.shown))
            << c.code << " " << c.v;

    // 2^1023 times 100 is past the largest double; its digits are shown whole.
    const QString percent = FormatXlsxNumber(std::ldexp(1.0, 1023), QStringLiteral("0%"));
    EXPECT_TRUE(percent.startsWith(
        QStringLiteral("8988465674311579538646525953945123668089884894711532863671504057")))
        << percent.toStdString();
    EXPECT_TRUE(percent.endsWith(QStringLiteral("00%"))) << percent.toStdString();
    EXPECT_EQ(percent.size(), 308 + 3);
    EXPECT_EQ(FormatXlsxNumber(1e300, QStringLiteral("#,##0")).size(), 301 + 100);
    // More decimals than a double has digits: the mantissa is still rounded to them, not carried.
    // Scaling commas divide by a thousand each, down to nothing.
    EXPECT_EQ(FormatXlsxNumber(max, QStringLiteral("0") + QString(102, u',')), QStringLiteral("180"));
    EXPECT_EQ(FormatXlsxNumber(max, QStringLiteral("0.0") + QString(300, u',')), QStringLiteral("0.0"));
    const QString zeros(400, u'0');
    EXPECT_EQ(FormatXlsxNumber(5, QStringLiteral("0.") + zeros + QStringLiteral("E+0")),
              QStringLiteral("5.") + zeros + QStringLiteral("E+0"));
    const QString tiny = FormatXlsxNumber(least, QStringLiteral("0.") + zeros);
    EXPECT_TRUE(
        tiny.startsWith(QStringLiteral("0.") + QString(323, u'0') + QStringLiteral("494065645841246544")));
    EXPECT_EQ(tiny.size(), 402);
}

namespace {

// The threads of this process, from the kernel's list.
int ThreadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The thread count once it is back to `expected`, or as it stands after two seconds: the kernel
// lists a thread for a moment after it was joined, longer on a busy machine, while a thread left
// running stays listed.
int ThreadCountBackTo(int expected) {
    for (int waited = 0; waited < 2000; waited++) {
        if (ThreadCount() == expected)
            return expected;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ThreadCount();
}

// The threads before a reading: the executor's, which live as long as the program, started already
// for a job of more pieces than any reading here asks for (8 row slots, an unpacker, the reader).
int ThreadsBeforeReading() {
    RunParallel(16, [](int) {});
    return ThreadCount();
}

// Every cell of the active sheet as a spreadsheet shows it, or the error.
QString SheetOrError(const QString& path, const XlsxReader::Tuning& tuning) {
    XlsxReader r;
    r.SetTuning(tuning);
    QString error;
    XlsxSheet s;
    if (!Told(r.Open(path), &error) || !Told(r.ReadSheet(r.ActiveSheet(), s), &error))
        return QStringLiteral("error: ") + error;
    QString out;
    for (int row = 0; row < s.RowCount(); ++row)
        out += s.UsedRowTexts(row).join(u'|') + u'\n';
    return out;
}

} // namespace

// Unpacking ahead on a thread of its own, in blocks of any size, and a scanner fed a few bytes at
// a time read the same cells and fail with the same reason as one thread reading large pieces;
// a failure met while the part is still being unpacked leaves no thread behind.
TEST(XlsxReader, UnpackingAheadReadsTheSameAndFailsTheSame) {
    const char* names[] = {"inline_strings.xlsx", "offset_area.xlsx", "long_tokens.xlsx",
                           "late_bad_row.xlsx",   "late_damage.xlsx", "zip_bomb.xlsx",
                           "zip_bomb_lying.xlsx", "bad_crc.xlsx",     "cut_xml.xlsx",
                           "unknown_entity.xlsx", "entities.xlsx"};
    const XlsxReader::Tuning plain{256 * 1024, -1, 4, 128 * 1024};
    const XlsxReader::Tuning tunings[] = {
        {256 * 1024, 0, 4, 128 * 1024}, // ahead in the usual blocks
        {256 * 1024, 0, 1, 97},         // one small block at a time
        {5, 0, 3, 64 * 1024},           // the scanner fed a few bytes at a time
        {1, -1, 4, 0},
    };
    const int threads = ThreadsBeforeReading();
    for (const char* name : names) {
        const QString path = TestDataPath(QStringLiteral("base/") + QLatin1StringView(name));
        const QString expected = SheetOrError(path, plain);
        EXPECT_FALSE(expected.isEmpty()) << name;
        for (const XlsxReader::Tuning& t : tunings) {
            // Parts of megabytes read a few bytes at a time would take long.
            const bool big =
                QByteArray(name).startsWith("zip_bomb") || QByteArray(name) == "long_tokens.xlsx";
            if (big && (t.chunkBytes < 1024 || t.aheadBlockBytes < 1024))
                continue;
            EXPECT_EQ(SheetOrError(path, t), expected) << name << " chunk " << t.chunkBytes;
            // The unpacking thread is joined before the reading returns.
            EXPECT_EQ(ThreadCountBackTo(threads), threads) << name;
        }
    }
    // What the late faults say.
    EXPECT_EQ(
        SheetOrError(TestDataPath("base/late_bad_row.xlsx"), plain),
        QStringLiteral("error: The workbook part xl/worksheets/sheet1.xml is not readable: a bad number"));
    EXPECT_TRUE(
        SheetOrError(TestDataPath("base/late_damage.xlsx"), plain).startsWith(QStringLiteral("error: ")));
    EXPECT_EQ(SheetOrError(TestDataPath("base/zip_bomb.xlsx"), plain),
              QStringLiteral("error: The workbook part xl/worksheets/sheet1.xml is too large"));
}

namespace {

// The rows a reading hands out, one line each: row number, then each cell's column and text.
QString RowLine(const XlsxReader& r, int row, const std::vector<XlsxRowCell>& cells) {
    QString line = QString::number(row) + u':';
    for (const XlsxRowCell& c : cells)
        line += QString::number(c.col) + u'=' + r.DisplayText(c) + u'|';
    return line;
}

// Gathers the lines of a reading in runs of rows on `threads` into `out` in the sheet's order: each
// slot's lines are kept by run and handed on as the run is taken.
class BatchLines {
public:
    BatchLines(const XlsxReader& r, int threads, QStringList& out) : perSlot_(static_cast<size_t>(threads)) {
        rows.row = [this, &r](int slot, int row, const std::vector<XlsxRowCell>& cells) {
            perSlot_[size_t(slot)] << RowLine(r, row, cells);
        };
        rows.batchEnd = [this](int slot, size_t run) {
            std::lock_guard<std::mutex> lock(m_);
            built_[run] = std::move(perSlot_[size_t(slot)]);
            perSlot_[size_t(slot)].clear();
        };
        rows.taken = [this, &out](size_t run) {
            std::lock_guard<std::mutex> lock(m_);
            out << built_[run];
        };
    }
    BatchLines(const BatchLines&) = delete;
    BatchLines& operator=(const BatchLines&) = delete;

    XlsxReader::BatchRows rows;

private:
    std::vector<QStringList> perSlot_;
    std::map<size_t, QStringList> built_;
    std::mutex m_;
};

QString InfoText(const XlsxStreamInfo& i) {
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(i.firstRow)
        .arg(i.firstCol)
        .arg(i.rowCount)
        .arg(i.colCount)
        .arg(i.ordered)
        .arg(i.lastRowSeen)
        .arg(i.cells);
}

} // namespace

// A row thread that fails (out of memory, say) gives the runs up like a fault in the sheet: the
// reading at once takes over, and no thread is left behind.
TEST(XlsxReader, AFailureOnARowThreadGivesTheRunsUp) {
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("rows.xlsx"));
    {
        XlsxWriter w(path, QStringLiteral("Rows"), true);
        for (int r = 0; r < 300; ++r)
            w.SetText(r, 0, QStringLiteral("row %1").arg(r));
        ASSERT_TRUE(w.Save());
    }
    const int threads = ThreadsBeforeReading();
    for (int n : {1, 3}) {
        XlsxReader r;
        ASSERT_TRUE(r.Open(path));
        XlsxReader::Tuning t;
        t.runBytes = 200; // a few rows to a run
        r.SetTuning(t);
        std::atomic<int> rows{0};
        std::atomic<int> ends{0};
        XlsxReader::BatchRows b;
        b.row = [&](int, int, const std::vector<XlsxRowCell>&) {
            if (++rows == 100)
                throw std::bad_alloc();
        };
        b.batchEnd = [&](int, size_t) { ++ends; };
        b.taken = [](size_t) {};
        XlsxStreamInfo info;
        EXPECT_FALSE(r.StreamSheetInBatches(
            r.ActiveSheet(), n, 1, [](int, const std::vector<XlsxRowCell>&) {}, b, &info));
        EXPECT_GE(rows.load(), 100);
        EXPECT_GT(ends.load(), 0);
        EXPECT_EQ(ThreadCountBackTo(threads), threads) << n;
    }
}

// Runs of rows read on threads hand out exactly the rows and the used area that reading the sheet
// at once gives, in order, whatever the threads and the buffers; a sheet they cannot read exactly
// (a comment among the rows, a fault in a late row) is left to the reading at once.
TEST(XlsxReader, RunsOfRowsOnThreadsGiveWhatReadingAtOnceGives) {
    TempFolder tmp;
    const QString rows = tmp.file(QStringLiteral("rows.xlsx"));
    {
        XlsxWriter w(rows, QStringLiteral("Rows"), true);
        for (int r = 0; r < 300; ++r)
            for (int c = 0; c <= r % 7; ++c) {
                if (c == 3)
                    w.SetNumber(r + r / 50, c, r * 0.5);
                else
                    w.SetText(r + r / 50, c, QStringLiteral("é&<%1>_x000D_\u0416").arg(r * 10 + c));
            }
        ASSERT_TRUE(w.Save());
    }
    struct Case {
        QString path;
        bool readable; // at once
        bool read;     // by the runs
    };
    const Case cases[] = {
        {rows, true, true},
        {TestDataPath("base/inline_strings.xlsx"), true, true},
        {TestDataPath("base/offset_area.xlsx"), true, true},
        {TestDataPath("base/late_damage.xlsx"), false, false},
        {TestDataPath("base/late_bad_row.xlsx"), false, false},
        {TestDataPath("base/long_tokens.xlsx"), true, false}, // a comment after its first row
    };
    const int threads = ThreadsBeforeReading();
    for (const Case& c : cases) {
        XlsxReader r;
        QString error;
        ASSERT_TRUE(Told(r.Open(c.path), &error)) << error.toStdString();
        QStringList expected;
        XlsxStreamInfo expectedInfo;
        const bool ok = Told(
            r.StreamSheet(
                r.ActiveSheet(),
                [&](int row, const std::vector<XlsxRowCell>& cells) { expected << RowLine(r, row, cells); },
                &expectedInfo),
            &error);
        EXPECT_EQ(ok, c.readable) << c.path.toStdString();
        for (int n : {1, 2, 3, 8})
            for (size_t chunk : {size_t(256 * 1024), size_t(3)}) {
                XlsxReader::Tuning t;
                t.chunkBytes = chunk;
                t.aheadFromBytes = 0;
                t.aheadBlockBytes = chunk < 1024 ? 61 : 128 * 1024;
                t.runBytes = chunk < 1024 ? 1 : 700; // a row or a few to a run
                r.SetTuning(t);
                QStringList got;
                BatchLines b(r, n, got);
                XlsxStreamInfo info;
                const std::string what = c.path.toStdString() + " threads " + std::to_string(n) + " chunk " +
                                         std::to_string(chunk);
                const bool read = r.StreamSheetInBatches(
                    r.ActiveSheet(), n, 1,
                    [&](int row, const std::vector<XlsxRowCell>& cells) { got << RowLine(r, row, cells); },
                    b.rows, &info);
                EXPECT_EQ(read, c.read) << what;
                if (read) {
                    EXPECT_EQ(got, expected) << what;
                    EXPECT_EQ(InfoText(info), InfoText(expectedInfo)) << what;
                }
                EXPECT_EQ(ThreadCountBackTo(threads), threads) << what;
            }
    }
}

// A reading started inside a job of the executor runs its pieces one after another on one thread:
// the reader then unpacks and reads every run itself, and gives what it gives at the top.
TEST(XlsxReader, AReadingInsideAJobReadsTheSame) {
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("rows.xlsx"));
    {
        XlsxWriter w(path, QStringLiteral("Rows"), true);
        for (int r = 0; r < 300; ++r)
            for (int c = 0; c <= r % 5; ++c)
                w.SetText(r, c, QStringLiteral("cell %1").arg(r * 10 + c));
        ASSERT_TRUE(w.Save());
    }
    XlsxReader::Tuning t;
    t.aheadFromBytes = 0;
    t.aheadBlockBytes = 1000;
    t.runBytes = 200;
    // The rows of a streaming, then those of the runs in order, then the used area.
    auto read = [&](int threads) {
        XlsxReader r;
        r.SetTuning(t);
        if (!r.Open(path))
            return QStringList{QStringLiteral("cannot open")};
        QStringList lines;
        const XlsxReader::RowFn onRow = [&](int row, const std::vector<XlsxRowCell>& cells) {
            lines << RowLine(r, row, cells);
        };
        XlsxStreamInfo info;
        if (threads == 0) {
            if (!r.StreamSheet(r.ActiveSheet(), onRow, &info))
                return QStringList{QStringLiteral("stream failed")};
        } else {
            BatchLines b(r, threads, lines);
            if (!r.StreamSheetInBatches(r.ActiveSheet(), threads, 1, onRow, b.rows, &info))
                return QStringList{QStringLiteral("runs failed")};
        }
        lines << InfoText(info);
        return lines;
    };
    const QStringList expected = read(0);
    ASSERT_EQ(expected.size(), 301);
    for (int threads : {0, 1, 3}) {
        QStringList inside;
        RunParallel(2, [&](int k) {
            if (k == 0)
                inside = read(threads);
        });
        EXPECT_EQ(inside, expected) << threads;
        EXPECT_EQ(read(threads), expected) << threads;
    }
}

// The scanner finds a tag's end sixteen bytes at a time where the machine allows: from every
// starting point of tags with quotes of both kinds, '>' inside values and long values, it finds the
// same end as the plain loop.
// "_xHHHH_" is a character only with exactly four hex digits; anything else stays as written.
TEST(XlsxScan, EscapesHoldExactlyFourHexDigits) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"_x00e9_", u"\u00e9"},    {u"_x00E9_ end", u"\u00e9 end"}, {u"_x005F_x0041_", u"_x0041_"},
        {u"__x0041_", u"_A"},       {u"_x0xee_", u"_x0xee_"},        {u"_x+0ee_", u"_x+0ee_"},
        {u"_x 0ee_", u"_x 0ee_"},   {u"_x-0ee_", u"_x-0ee_"},        {u"_x41_", u"_x41_"},
        {u"_x0041", u"_x0041"},     {u"_X0041_", u"_X0041_"},        {u"_x00411_", u"_x00411_"},
        {u"_x0041__x0042_", u"AB"}, {u"_x0041_x0042_", u"Ax0042_"},
    };
    for (const auto& [stored, text] : cases)
        EXPECT_EQ(xlsx::DecodeEscapes(QString::fromUtf16(stored)), QString::fromUtf16(text))
            << QString::fromUtf16(stored).toStdString();
}

TEST(XlsxScan, TagEndFindsWhatThePlainLoopFinds) {
    const std::string pieces[] = {"c r=\"A1\" s=\"3\"",
                                  "a='>'",
                                  "b=\"'>'\"",
                                  "x='\"'",
                                  ">",
                                  "\"",
                                  "'",
                                  "  ",
                                  "v=\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"",
                                  "w='bbbbbbbbbbbbbbbbbbbbbbbbbbbb'"};
    std::string text;
    uint32_t seed = 12345;
    while (text.size() < 4000) {
        seed = seed * 1103515245u + 12345u;
        text += pieces[(seed >> 16) % std::size(pieces)];
    }
    for (size_t from = 0; from < text.size(); ++from)
        for (size_t end : {text.size(), std::min(text.size(), from + 17), std::min(text.size(), from + 40)})
            ASSERT_EQ(xlsx::TagEnd(text.data(), from, end), xlsx::TagEndPlain(text.data(), from, end))
                << "from " << from << " to " << end;
}
