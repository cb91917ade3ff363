// The result workbooks read back cell by cell with our reader: keys, value texts, order, the empty
// list, and that every cell is a plain shared-string text.
#include "fscalc/ResultXlsx.h"
#include "base/Format.h"
#include "base/Null.h"
#include "base/XlsxReader.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace fscalc;

namespace {

// Fixed rows from SingleRow and ListRow go through the Write functions into a temporary folder,
// and ReadBack turns the file into rows of display texts that are compared with literal tables.
// The texts are also checked without a file, on the formatters and on the rows' XlsxHeader and
// XlsxValues, so a mismatch can be placed in the formatting or in the writing. The last two tests
// take the failing paths: there the returned reason is compared, and a file already on disk must
// keep its bytes. CancelAt is the progress object, used both to record steps and to stop a write.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The workbook's only sheet, row by row as a spreadsheet shows it, after checking that it is named
// `sheet` and that every cell in it is a text from the shared strings, without style or width.
std::vector<QStringList> ReadBack(const QString& path, const char* sheet) {
    std::vector<QStringList> rows;
    base::XlsxReader reader;
    const base::Result opened = reader.Open(path);
    EXPECT_TRUE(opened) << opened.Reason().toStdString();
    // An unreadable file gives no rows, so the callers that index into the result assert its size
    // first. The failed EXPECT above still marks the test where an empty result is what the caller
    // wants.
    if (!opened)
        return rows;
    EXPECT_EQ(reader.SheetNames(), QStringList{QString::fromLatin1(sheet)});
    base::XlsxSheet s;
    EXPECT_TRUE(reader.ReadSheet(0, s));
    EXPECT_EQ(s.FirstRow(), 0);
    EXPECT_EQ(s.FirstColumn(), 0);
    for (int r = 0; r < s.RowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < s.ColumnCount(); ++c) {
            texts << s.DisplayText(r, c);
            // A position without a cell is allowed: its text has already gone into the row, which
            // keeps the row at full width, and just the type and style checks are skipped.
            if (const base::XlsxCell* cell = s.Cell(r, c)) {
                EXPECT_EQ(cell->type, base::XlsxCell::Text) << "row " << r << " column " << c;
                EXPECT_EQ(cell->style, 0) << "row " << r << " column " << c;
            }
        }
        rows.push_back(texts);
    }
    // A negative width is what the reader is expected to give for a column whose width the sheet
    // does not set.
    for (int c = 0; c < s.ColumnCount(); ++c)
        EXPECT_LT(s.ColumnWidth(c), 0) << "column " << c;
    int cells = 0;
    // The second pass streams the sheet, because the streamed cells carry the pointer that shows
    // whether a text came from the shared strings.
    EXPECT_TRUE(reader.StreamSheet(
        0,
        [&](int, const std::vector<base::XlsxRowCell>& row) {
            for (const base::XlsxRowCell& cell : row) {
                ++cells;
                EXPECT_NE(cell.shared, nullptr) << "column " << cell.col << " is not a shared string";
            }
        },
        nullptr));
    // Without a lower bound on the count, a callback that was never called would let the pointer
    // checks pass unseen.
    if (!rows.empty()) {
        EXPECT_GE(cells, int(rows.size()));
    }
    // Nothing beyond the cells: no column widths, no cell styles, no panes or filters.
    const QByteArray xml = PartText(path, "xl/worksheets/sheet1.xml");
    // An empty part would pass all the searches below, so it is ruled out first.
    EXPECT_FALSE(xml.isEmpty());
    for (const char* unwanted : {"<cols", " s=\"", "<pane", "<autoFilter"})
        EXPECT_FALSE(xml.contains(unwanted)) << unwanted;
    // The equal counts pin one form of cell: the reference is the first attribute, and the
    // shared-string type comes last, directly before the value. A cell of another type or without
    // a value makes the counts differ.
    EXPECT_EQ(xml.count("<c "), xml.count("<c r=\""));
    EXPECT_EQ(xml.count("<c "), xml.count("\" t=\"s\"><v>"));
    return rows;
}

QStringList Texts(const std::vector<QString>& v) {
    return QStringList(v.begin(), v.end());
}

// The files in a folder, hidden ones too: a failed or cancelled write leaves nothing beside them.
QStringList FilesIn(const TempFolder& tmp) {
    return QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Month, day, hour, minute and second are 3, 4, 5, 6 and 7, so two swapped fields show in the
// text.
const QDateTime kWhen(QDate(2026, 3, 4), QTime(5, 6, 7));

// The numbers exercise the text rules: NaN in o_area must give an empty text, a third is cut at
// fifteen digits, and -2222.0 loses its decimal point. The expected texts stand by hand in
// SingleResultReadsBackCellByCell, so a change here needs one there.
SingleCalcResultRow SingleRow() {
    SingleCalcResultRow r;
    r.id = 7;
    r.date = kWhen;
    r.txName = QStringLiteral("Zagreb Sljeme");
    r.prxName = QStringLiteral("PR 1");
    r.ptxName = QStringLiteral("PT 1");
    r.rxName = QStringLiteral("Ljubljana Krim");
    r.txCountry = QStringLiteral("HRV");
    r.rxCountry = QStringLiteral("SVN");
    r.td = 12.3456;
    r.i = -2222.0;
    r.o_area = kNaN;
    r.nfd = 0.1;
    r.md = 1.0 / 3.0;
    r.a_tot = 150;
    r.error = 220;
    r.msgError = QStringLiteral("Terrain data missing");
    return r;
}

// Most fields carry n, so a row in the wrong place shows. For n = 1, td is 1.25 and i is -121.5.
// Some values depend on n to cover special cases: 1 fills prxRefName and prCountry, 2 has the
// negative uid, and 3 carries an error.
CalcResultRow ListRow(int n) {
    CalcResultRow r;
    r.id = n;
    // The uid is exported as an unsigned 32-bit number: -1 is expected as 4294967295, while 1001
    // stays 1001.
    r.uid = n == 2 ? -1 : 1000 + n; // -1: the hash's top bit set
    r.date = kWhen.addSecs(n);
    r.txTestName = QStringLiteral("Tx %1").arg(n);
    r.rxRefName = QStringLiteral("Rx ref %1").arg(n);
    r.prxRefName = n == 1 ? QStringLiteral("PR") : QString();
    r.txCountry = QStringLiteral("HRV");
    r.rxCountry = QStringLiteral("AUT");
    r.prCountry = n == 1 ? QStringLiteral("SVN") : QString();
    r.td = n + 0.25;
    r.i = -120.5 - n;
    r.error = n == 3 ? 1062 : 0;
    r.msgError = n == 3 ? QStringLiteral("Equal positions") : QStringLiteral("There are no errors");
    // No key of the list workbook stands for this field, so its text would show as an extra column
    // if it were exported.
    r.report = QStringLiteral("report %1").arg(n);
    return r;
}

// Reports a cancel once Step has run the given number of times. A negative number never cancels
// and leaves a plain recorder of total and position. The steps are counted apart from pos_,
// because SetPos can move the position without a step.
class CancelAt : public base::Progress {
public:
    explicit CancelAt(int steps) : cancelAt_(steps) {}
    void SetTitle(const QString&) override {}
    void SetText(const QString&) override {}
    void SetTotal(int total) override { total_ = total; }
    void SetPos(int pos) override { pos_ = pos; }
    int Pos() const override { return pos_; }
    int Total() const override { return total_; }
    // Counts before it asks, so CancelAt(1) cancels on the very first step.
    bool Step() override {
        ++pos_;
        ++steps_;
        return Canceled();
    }
    bool Canceled() const override { return cancelAt_ >= 0 && steps_ >= cancelAt_; }
    void Show() override {}
    void Close() override {}
    int steps_ = 0;

private:
    int cancelAt_, pos_ = 0, total_ = 0;
};

} // namespace

TEST(ResultXlsx, CellTexts) {
    // Doubles keep up to fifteen significant digits: -150.123456789012345 ends at
    // -150.123456789012. Negative zero loses its sign, and NaN, infinity and base::NullDouble give
    // an empty text, so such a cell shows nothing instead of a word or a marker number.
    const struct {
        double v;
        const char* text;
    } doubles[] = {
        {-2222.0, "-2222"},
        {0, "0"},
        {-0.0, "0"},
        {12.5, "12.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {-150.123456789012345, "-150.123456789012"},
        {1e20, "1e+20"},
        {kNaN, ""},
        {kInf, ""},
        {base::NullDouble, ""},
    };
    for (const auto& c : doubles)
        EXPECT_EQ(XlsxDoubleText(c.v), QString::fromLatin1(c.text)) << c.v;
    // An invalid time gives an empty text. Valid ones put the day before the month, pad to two
    // digits and write midnight out in full.
    EXPECT_EQ(XlsxTimeText(QDateTime()), QString());
    EXPECT_EQ(XlsxTimeText(kWhen), QStringLiteral("04.03.2026 05:06:07"));
    EXPECT_EQ(XlsxTimeText(QDateTime(QDate(2026, 12, 31), QTime(0, 0))),
              QStringLiteral("31.12.2026 00:00:00"));
    EXPECT_EQ(XlsxIntText(-5), QStringLiteral("-5"));
    EXPECT_EQ(XlsxIntText(base::NullInt), QString());
}

// The export's own formatter gives the program's default text of a double, digit for digit: at the
// edges of the plain form, at ties of the fifteenth digit and over random values of every size.
TEST(ResultXlsx, DoubleTextIsTheDefaultText) {
    // The list sits on the edges of fifteen digits: 999999999999999.4 still rounds to fifteen
    // nines, while 999999999999999.5 is a tie that carries to 1e15. The smallest and largest
    // magnitudes of a double are here too.
    std::vector<double> values = {1e-7,
                                  9.9999999999999995e-8,
                                  1e-8,
                                  999999999999999.4,
                                  999999999999999.5,
                                  1e15,
                                  99999999999999.95,
                                  0.99999999999999995,
                                  12345678901234.5,
                                  12345678901235.5,
                                  0.1 + 0.2,
                                  5e-324,
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::min(),
                                  4294967295.0,
                                  -2222.0};
    // The fixed seed repeats the same values on the next run, so a reported difference can be
    // found again.
    std::mt19937_64 random(20261218);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    for (int k = 0; k < 50000; ++k) {
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
        // The rounded product is a whole number, and dividing it by 8 is exact in binary. So
        // 4000000000000004 becomes 500000000000000.5, a true tie after the fifteenth digit.
        values.push_back(std::round(mantissa(random) * 1e15) / 8); // ties and short fractions
        // Random bits reach the whole range of doubles. About one pattern in 2048 has all exponent
        // bits set, which is a NaN or an infinity, so both formatters must agree on those as well.
        const std::uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        values.push_back(any);
    }
    int differing = 0;
    for (double v : values) {
        for (double w : {v, -v}) {
            // The counter goes up on a mismatch alone, since the right side of the && is skipped
            // when the texts agree. Messages stop after ten while the counting goes on, and the
            // hexadecimal form prints the value without rounding.
            if (XlsxDoubleText(w) != base::FormatDouble(w) && ++differing <= 10)
                ADD_FAILURE() << std::hexfloat << w << std::defaultfloat << ": "
                              << XlsxDoubleText(w).toStdString() << " against "
                              << base::FormatDouble(w).toStdString();
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(ResultXlsx, SingleResultReadsBackCellByCell) {
    TempFolder tmp;
    const QStringList keys = {"id",        "date",      "txName", "prxName", "ptxName", "rxName",
                              "txCountry", "rxCountry", "td",     "i",       "o_area",  "nfd",
                              "md",        "a_tot",     "error",  "msgError"};
    // The second case shows the defaults: doubles nobody filled are exported as the number -2222,
    // while the unset date and names stay empty.
    const struct {
        SingleCalcResultRow row;
        QStringList values;
    } cases[] = {
        {SingleRow(),
         {"7", "04.03.2026 05:06:07", "Zagreb Sljeme", "PR 1", "PT 1", "Ljubljana Krim", "HRV", "SVN",
          "12.3456", "-2222", "", "0.1", "0.333333333333333", "150", "220", "Terrain data missing"}},
        // The cleared row: nothing delivered.
        {SingleCalcResultRow(),
         {"0", "", "", "", "", "", "", "", "-2222", "-2222", "-2222", "-2222", "-2222", "-2222", "0", ""}},
    };
    // Both cases write to the same path, so the second also has to replace a workbook that is
    // already there.
    for (const auto& c : cases) {
        std::vector<QString> texts;
        c.row.XlsxHeader(texts);
        EXPECT_EQ(Texts(texts), keys);
        // The vector still holds the header here, so XlsxValues has to replace its content and not
        // append to it.
        c.row.XlsxValues(texts);
        EXPECT_EQ(Texts(texts), c.values);

        const QString path = tmp.file("single.xlsx");
        const base::Result written = WriteSingleXlsx(path, c.row);
        ASSERT_TRUE(written) << written.Reason().toStdString();
        const std::vector<QStringList> rows = ReadBack(path, kSingleSheet);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], keys);
        EXPECT_EQ(rows[1], c.values);
    }
}

TEST(ResultXlsx, ListKeepsItsOrderAndTwentyTwoKeys) {
    TempFolder tmp;
    const QStringList keys = {"id",          "uid",        "date",       "txTestName", "prxTestName",
                              "ptxTestName", "rxTestName", "txCountry",  "rxCountry",  "prCountry",
                              "txRefName",   "prxRefName", "ptxRefName", "rxRefName",  "td",
                              "i",           "o_area",     "nfd",        "md",         "a_tot",
                              "error",       "msgError"};
    // The ids run 3, 1, 2, neither up nor down, so a writer that sorted by id or date would fail.
    const std::vector<CalcResultRow> list = {ListRow(3), ListRow(1), ListRow(2)};
    // The texts follow from ListRow. For n = 3 the time is kWhen plus 3 seconds, 05:06:10, and i
    // is -120.5 - 3 = -123.5. The four -2222 and the empty names are fields that ListRow leaves at
    // their defaults.
    const std::vector<QStringList> want = {
        {"3",
         "1003",
         "04.03.2026 05:06:10",
         "Tx 3",
         "",
         "",
         "",
         "HRV",
         "AUT",
         "",
         "",
         "",
         "",
         "Rx ref 3",
         "3.25",
         "-123.5",
         "-2222",
         "-2222",
         "-2222",
         "-2222",
         "1062",
         "Equal positions"},
        {"1",
         "1001",
         "04.03.2026 05:06:08",
         "Tx 1",
         "",
         "",
         "",
         "HRV",
         "AUT",
         "SVN",
         "",
         "PR",
         "",
         "Rx ref 1",
         "1.25",
         "-121.5",
         "-2222",
         "-2222",
         "-2222",
         "-2222",
         "0",
         "There are no errors"},
        {"2",
         "4294967295",
         "04.03.2026 05:06:09",
         "Tx 2",
         "",
         "",
         "",
         "HRV",
         "AUT",
         "",
         "",
         "",
         "",
         "Rx ref 2",
         "2.25",
         "-122.5",
         "-2222",
         "-2222",
         "-2222",
         "-2222",
         "0",
         "There are no errors"},
    };
    std::vector<QString> texts;
    list[0].XlsxHeader(texts);
    EXPECT_EQ(Texts(texts), keys);

    const QString path = tmp.file("list.xlsx");
    // This one never cancels and just records. The total is the number of results, without the
    // header row, and the position has to end on it.
    CancelAt progress(-1);
    const base::Result written = WriteListXlsx(path, list, &progress);
    ASSERT_TRUE(written) << written.Reason().toStdString();
    EXPECT_EQ(progress.Total(), 3);
    EXPECT_EQ(progress.Pos(), 3);
    const std::vector<QStringList> rows = ReadBack(path, kListSheet);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], keys);
    // Row 0 is the header, so result n stands in row n + 1.
    for (size_t n = 0; n < want.size(); ++n)
        EXPECT_EQ(rows[n + 1], want[n]) << "result " << n;
}

TEST(ResultXlsx, EmptyListIsOneSheetWithoutCells) {
    TempFolder tmp;
    const QString path = tmp.file("empty.xlsx");
    // With no results even the header is left out, unlike the trigger workbook, which keeps it.
    ASSERT_TRUE(WriteListXlsx(path, {}));
    EXPECT_TRUE(ReadBack(path, kListSheet).empty());
    EXPECT_FALSE(PartText(path, "xl/worksheets/sheet1.xml").contains("<c "));
}

TEST(ResultXlsx, TriggerRowsAndTheHeaderAlone) {
    TempFolder tmp;
    const QStringList keys = {"name",  "longitude", "latitude",  "azimuth",
                              "h_asl", "reference", "countries", "error"};
    TriggerResultRow a;
    a.id = 99; // not exported
    a.name = QStringLiteral("Sljeme");
    a.longitude = 15.9625;
    a.latitude = -45.5;
    a.azimuth = 0;
    a.h_asl = 1035;
    a.reference = QStringLiteral("HRV2024Z000001001001");
    a.countries = QStringLiteral("AUT, HUN, SVN");
    // The fields left unset here come out as 0 for latitude and azimuth, not as -2222 or empty.
    // The NaN longitude is the one number without a text.
    TriggerResultRow b;
    b.name = QStringLiteral("Krim");
    b.longitude = kNaN;
    b.h_asl = -3;
    b.error = 601;

    std::vector<QString> texts;
    TriggerResultRow().XlsxHeader(texts);
    EXPECT_EQ(Texts(texts), keys);

    const QString path = tmp.file("trigger.xlsx");
    ASSERT_TRUE(WriteTriggerXlsx(path, {a, b}));
    std::vector<QStringList> rows = ReadBack(path, kTriggerSheet);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], keys);
    EXPECT_EQ(rows[1], QStringList({"Sljeme", "15.9625", "-45.5", "0", "1035", "HRV2024Z000001001001",
                                    "AUT, HUN, SVN", "0"}));
    EXPECT_EQ(rows[2], QStringList({"Krim", "", "0", "0", "-3", "", "", "601"}));

    // The same path again: the header must be all that remains of the three rows written before.
    ASSERT_TRUE(WriteTriggerXlsx(path, {}));
    rows = ReadBack(path, kTriggerSheet);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], keys);
}

// A write that fails names the file and the reason, and leaves the old file and the folder as they
// were; so does a cancel.
TEST(ResultXlsx, FailedOrCancelledWriteKeepsTheOldFile) {
    TempFolder tmp;
    const QByteArray old = "the old workbook";
    const QString path = tmp.write("keep.xlsx", old);
    std::vector<CalcResultRow> list(10000, ListRow(1));

    // The folders in this path do not exist, and the write must report that instead of creating
    // them.
    const QString missing = tmp.file("no/such/folder/list.xlsx");
    base::Result r = WriteListXlsx(missing, list);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.Reason().contains(missing)) << r.Reason().toStdString();
    EXPECT_TRUE(r.Reason().contains(QStringLiteral("No such file"))) << r.Reason().toStdString();

    r = WriteSingleXlsx(tmp.path(), SingleRow()); // a folder
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.Reason().startsWith(QStringLiteral("Cannot write ") + tmp.path() + QStringLiteral(": ")))
        << r.Reason().toStdString();
    // The path already stands in the prefix, so the detail after it must not name it again.
    EXPECT_EQ(r.Reason().count(tmp.path()), 1) << r.Reason().toStdString();

    // A text longer than a cell holds.
    std::vector<CalcResultRow> tooLong = list;
    // A spreadsheet cell holds at most 32767 characters, so the write must fail and not shorten
    // the text. Good rows stand before and after the bad one.
    tooLong[2000].msgError = QString(40000, u'x');
    r = WriteListXlsx(path, tooLong);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.Reason().startsWith(QStringLiteral("Cannot write ") + path + QStringLiteral(": ")))
        << r.Reason().toStdString();
    // The wording of the detail is left open, but there has to be one after the prefix.
    EXPECT_GT(r.Reason().size(), (QStringLiteral("Cannot write ") + path + QStringLiteral(": ")).size());

    // Cancelled on its first step, the writer must stop at once, as one more step would raise the
    // count to 2. The reason is the bare word, without the prefix and path of a failed write.
    CancelAt cancel(1);
    r = WriteListXlsx(path, list, &cancel);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Reason(), QStringLiteral("Cancelled"));
    EXPECT_EQ(cancel.steps_, 1);

    // Both the overlong text and the cancel were aimed at this file, so one look afterwards covers
    // the two.
    EXPECT_EQ(tmp.read("keep.xlsx"), old);
    EXPECT_EQ(FilesIn(tmp), QStringList{"keep.xlsx"});

    // The same write without the cancel replaces it.
    ASSERT_TRUE(WriteListXlsx(path, list));
    // The header and 10000 results.
    EXPECT_EQ(ReadBack(path, kListSheet).size(), 10001u);
    EXPECT_EQ(FilesIn(tmp), QStringList{"keep.xlsx"});
}

// Every result workbook says a failed write in the one text that names the file once.
TEST(ResultXlsx, EveryExportNamesAFailedFileOnce) {
    // Wrapping an export as a function of the path alone lets the same failures run against all
    // three. A further export needs just an entry here.
    const struct {
        const char* name;
        std::function<base::Result(const QString&)> write;
    } exports[] = {
        {"single", [](const QString& p) { return WriteSingleXlsx(p, SingleRow()); }},
        {"list",
         [](const QString& p) { return WriteListXlsx(p, std::vector<CalcResultRow>(3, ListRow(1))); }},
        {"trigger", [](const QString& p) { return WriteTriggerXlsx(p, std::vector<TriggerResultRow>(2)); }},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        TempFolder tmp;
        for (const FailingSave& f : FailingSaves(tmp, QStringLiteral("result.xlsx"))) {
            SCOPED_TRACE(f.what);
            // The whole text is compared, so a doubled path or a different prefix fails as well.
            EXPECT_EQ(e.write(f.path).Reason(), "Cannot write " + f.path + ": " + f.reason);
        }
        const QString path = tmp.write("old.xlsx", "old");
        const LimitedRun run = RunWithFileSizeLimit(16, [&] { return e.write(path); });
        // A run that did not come to its end has no text worth comparing.
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.said, "Cannot write " + path + ": File too large");
        EXPECT_EQ(tmp.read("old.xlsx"), "old");
    }
}
