/*
 * Pins down which result texts become numeric cells in an exported workbook and which stay text,
 * and checks that both read back as they were typed. One table of texts and expected outcomes
 * feeds the direct check of IsTableNumber, a streamed export and the generator of a much larger
 * set. That set is judged twice, by the scan of the digits and by a slower rule that formats the
 * value and compares, and a sample of it goes through a real file. The remaining tests cover sheet
 * name, titles, column widths, failed writes and the save dialog.
 */
#include "msstation/TableExport.h"
#include "base/Format.h"
#include "base/Text.h"
#include "base/XlsxReader.h"
#include "msstation/StationReports.h"
#include "msstation/StationXlsx.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace uikit;
using namespace base;
using namespace msstation;

namespace {
// A text and how a workbook stores it: a number only when its cell reads back as the text,
// leading blanks aside, under the format given.
struct TypedCell {
    const char* text;
    bool number;
    // Value and format are compared only where number is true; the text rows carry 0 and an empty
    // format as fillers.
    double value;
    // Has as many decimals as were typed, not as many as the value needs: "12.50" holds 12.5 under
    // "0.00", so the last zero survives.
    const char* format;
};
// A row added here is checked by IsTableNumber alone, by the streamed export and, through
// TextsToDecide, by the comparison of the two rules.
const TypedCell kTypedCells[] = {
    {"12", true, 12, "0"},
    {"0", true, 0, "0"},
    {"-3", true, -3, "0"},
    {"123456", true, 123456, "0"},
    {"12.5", true, 12.5, "0.0"},
    {"1.5", true, 1.5, "0.0"},
    {"1.0", true, 1, "0.0"},
    {"12.50", true, 12.5, "0.00"},
    {"1.250", true, 1.25, "0.000"},
    {"0.002", true, 0.002, "0.000"},
    {"-0.5", true, -0.5, "0.0"},
    {" 7", true, 7, "0"},
    {"\t3", true, 3, "0"},
    {" 1000.00000", true, 1000, "0.00000"},
    {"  450.13750", true, 450.1375, "0.00000"},
    {"145.5125", true, 145.5125, "0.0000"},
    {"254700111", true, 254700111, "0"},
    {"123456789012345", true, 123456789012345, "0"},
    {"0.000000000000001", true, 1e-15, "0.000000000000000"},
    // Zeros before the first other digit are no significant digits.
    {"0.0000000000000001", true, 1e-16, "0.0000000000000000"},
    {"0.0500000000000003", true, 0.0500000000000003, "0.0000000000000000"},
    {"-0.0500000000000003", true, -0.0500000000000003, "0.0000000000000000"},
    {"0.000000123456789012345", true, 0.000000123456789012345, "0.000000000000000000000"},
    {"123.450000000000", true, 123.45, "0.000000000000"},
    // An exponent, a sign or a zero the number does not show, or digits a double cannot hold.
    {"1e3", false, 0, ""},
    {"1e2", false, 0, ""},
    {"2e-3", false, 0, ""},
    {"2.5e-3", false, 0, ""},
    {"1e05", false, 0, ""},
    {"1E3", false, 0, ""},
    {"1e", false, 0, ""},
    {"1e999", false, 0, ""},
    {"5.", false, 0, ""},
    {".5", false, 0, ""},
    {"-.5", false, 0, ""},
    {"-0", false, 0, ""},
    {"-0.0", false, 0, ""},
    {"+5", false, 0, ""},
    {" +5", false, 0, ""},
    {"+254700111", false, 0, ""},
    {"07", false, 0, ""},
    {" 07", false, 0, ""},
    {"-07", false, 0, ""},
    {"002", false, 0, ""},
    {"00.5", false, 0, ""},
    {"000001", false, 0, ""},
    {"123456789012345678", false, 0, ""},
    {"1234567890123456", false, 0, ""},
    {"0.0000000000000001234567890123456", false, 0, ""},
    {"0.0500000000000003000", false, 0, ""},
    {"1.000000000000000", false, 0, ""},
    {"1e-08", false, 0, ""},
    {"-1e-08", false, 0, ""},
    {"5e-324", false, 0, ""},
    {"1e20", false, 0, ""},
    {"1e+20", false, 0, ""},
    {"1e0", false, 0, ""},
    {"0e0", false, 0, ""},
    {"1,5", false, 0, ""},
    {"7 ", false, 0, ""},
    {"12 ", false, 0, ""},
    {"", false, 0, ""},
    {"-", false, 0, ""},
    {".", false, 0, ""},
    {"inf", false, 0, ""},
    {"nan", false, 0, ""},
    {"0x10", false, 0, ""},
    {"030E3000", false, 0, ""},
    {"01.01.2025", false, 0, ""},
    {"١٢", false, 0, ""},
};
} // namespace

TEST(TableExport, WhichTextsAreNumbers) {
    for (const TypedCell& c : kTypedCells) {
        SCOPED_TRACE(c.text);
        // Starts at a value no table row expects, so an output that is never written cannot pass
        // for the 0 of "0".
        double v = -1;
        QString format;
        // The conversion from UTF-8 matters for the last row, whose digits are not ASCII and must
        // not count as a number.
        EXPECT_EQ(IsTableNumber(QString::fromUtf8(c.text), &v, &format), c.number);
        if (c.number) {
            // Compared without tolerance: the double must be the very one the compiler makes of
            // the literal.
            EXPECT_EQ(v, c.value);
            EXPECT_EQ(format, QString::fromUtf8(c.format));
        }
    }
}

// A row of result texts, streamed as the result exports write it, reads back as typed.
TEST(TableExport, TypedTextsReadBackAsTyped) {
    TempProgramFolder tmp;
    const QString path = tmp.file("typed.xlsx");
    QStringList row;
    for (const TypedCell& c : kTypedCells)
        row << QString::fromUtf8(c.text);
    {
        // The inner block ends the stream's life before the file is opened for reading. There is
        // one title for many columns, so the data row is longer than the title row.
        TableXlsxStream table(path, {"Typed"}, true);
        table.AddRow(row);
        const Result saved = table.Save();
        ASSERT_TRUE(saved) << saved.Reason().toStdString();
    }
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(path, s));
    // Cells keep the order of the table, so the column is also the index into kTypedCells. The
    // data sits in row 1 because the title takes row 0.
    for (int col = 0; col < int(row.size()); ++col) {
        const TypedCell& c = kTypedCells[col];
        SCOPED_TRACE(c.text);
        // An empty text leaves no cell behind, so there is no type or format to look at.
        if (row[col].isEmpty()) {
            EXPECT_EQ(s.Cell(1, col), nullptr);
            continue;
        }
        ASSERT_NE(s.Cell(1, col), nullptr);
        EXPECT_EQ(s.Cell(1, col)->type, c.number ? XlsxCell::Number : XlsxCell::Text);
        // A number cannot carry leading blanks, so " 7" comes back as "7"; a text cell keeps them,
        // so " +5" comes back unchanged.
        EXPECT_EQ(s.DisplayText(1, col), c.number ? TrimLeft(row[col]) : row[col]);
        if (c.number) {
            EXPECT_EQ(s.NumberFormatCode(1, col), QString::fromUtf8(c.format));
        }
    }
}

namespace {
// The rule as it reads, by formatting: a text that is no exponent and has at most 15 significant
// digits is a number when its cell, under the format of its own count of decimals, reads back
// (TableNumberText, as the reader gives it) as the text, leading blanks aside.
bool ReadsBackAsTyped(const QString& text, double& value, QString& code) {
    const QString typed = TrimLeft(text);
    // Must be refused before the conversion, which would take "1e3" as 1000.
    if (typed.contains(u'e', Qt::CaseInsensitive))
        return false;
    bool ok = false;
    value = typed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    // Two separate counts: significant digits measure what a double can hold, decimals set the
    // format. "0.0500000000000003" has 15 significant digits and 16 decimals, so it still passes.
    int significant = 0, decimals = 0;
    bool point = false;
    for (QChar c : typed) {
        if (c == u'.')
            point = true;
        if (c < u'0' || c > u'9')
            continue;
        // Counting starts at the first digit that is not zero, and later zeros count too.
        // "1.000000000000000" therefore has 16 significant digits and stays text, although its
        // value is simply 1.
        if (significant > 0 || c != u'0')
            ++significant;
        if (point)
            ++decimals;
    }
    // Beyond 15 digits, different texts can share one double, so the limit is applied before any
    // formatting.
    if (significant > 15 || decimals > XlsxWriter::kMaxFixedDecimals)
        return false;
    code = decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
    // The comparison settles what the conversion lets through. "07" becomes 7, reads back as "7"
    // and so stays text; "12.50" becomes 12.5, reads back under "0.00" as "12.50" and is a number.
    return TableNumberText(value, code) == typed;
}

// Returns an empty text for a count of 0. When a leading zero is not wanted it is replaced by a
// digit from 1 to 9, which takes one more draw from the generator.
QString Digits(std::mt19937& random, int count, bool firstMayBeZero = true) {
    QString out;
    for (int i = 0; i < count; ++i)
        out += QChar(u'0' + int(random() % 10));
    if (!firstMayBeZero && !out.isEmpty() && out[0] == u'0')
        out[0] = QChar(u'1' + int(random() % 9));
    return out;
}

// Texts near every edge of the rule: its own cases, the 15th and 16th significant digit, the
// exactly held powers of ten, the longest format; random texts of every shape; and the program's
// own number texts of random values, of sums and of differences.
QStringList TextsToDecide() {
    QStringList texts;
    for (const TypedCell& c : kTypedCells)
        texts << QString::fromUtf8(c.text);
    // Lengths 13 to 17 lie on both sides of the limit of 15 significant digits.
    for (int digits = 13; digits <= 17; ++digits)
        for (const QString& sign : {QString(), QStringLiteral("-")}) {
            texts << sign + QString(digits, u'9') << sign + QString(digits, u'1');
            texts << sign + QStringLiteral("0.") + QString(digits, u'9');
            // One digit stands before the point, so the rest is one shorter and the total stays at
            // the length being tried.
            texts << sign + QStringLiteral("9.") + QString(digits - 1, u'9');
            // The 20 zeros after the point are not significant: with 15 sevens the text has 35
            // decimals but still 15 significant digits.
            texts << sign + QStringLiteral("0.") + QString(20, u'0') + QString(digits, u'7');
            texts << sign + QStringLiteral("1") + QString(digits - 1, u'0');
        }
    // The range straddles 22, as 10 to the power of 22 is the largest power of ten a double holds
    // exactly. Each text here has exactly the given number of decimals, for instance 4 zeros and
    // 15 digits for 19.
    for (int decimals = 19; decimals <= 26; ++decimals) {
        texts << QStringLiteral("0.") + QString(decimals - 1, u'0') + QStringLiteral("1");
        texts << QStringLiteral("-0.") + QString(decimals - 3, u'0') + QStringLiteral("123");
        texts << QStringLiteral("0.") + QString(decimals - 15, u'0') + QStringLiteral("987654321098765");
    }
    for (int decimals : {60, 100, 124, 125, 126, 127, 200, 330}) {
        texts << QStringLiteral("0.") + QString(decimals - 1, u'0') + QStringLiteral("1");
        texts << QStringLiteral("0.") + QString(decimals - 15, u'0') + QStringLiteral("123456789012345");
        // Nothing but zeros: no significant digit at all, so the count of decimals is the limit
        // that matters.
        texts << QStringLiteral("0.") + QString(decimals, u'0');
    }
    // The smallest positive double at 330 decimals shows just 7 significant digits, so the digit
    // limit does not touch it. "0.1" with 400 zeros has 401 and breaks that limit.
    texts << QString::number(5e-324, 'f', 330) << QStringLiteral("0.1") + QString(400, u'0');

    // A fixed seed makes a failing text come up again on the next run of the same build.
    std::mt19937 random(65);
    // Repeated entries are weights: three draws in ten give no sign.
    const QString signs[] = {"", "", "", "-", "-", "+", " ", "\t", " -", "--"};
    const QString ends[] = {"e5", "E-3", "e", " ", ",5", "x", ".", "e+0", "\xD9\xA1"};
    for (int n = 0; n < 60000; ++n) {
        QString t = signs[random() % std::size(signs)];
        // One case in four starts with a single zero, one has no digits before the point, and the
        // other two have 1 to 17 digits. With no sign, point or ending the text can come out
        // empty, which the users of this list must allow for.
        switch (random() % 4) {
        case 0:
            t += QStringLiteral("0");
            break;
        case 1:
            break;
        default:
            t += Digits(random, 1 + int(random() % 17), random() % 8 == 0);
        }
        if (random() % 3 != 0) {
            t += u'.';
            // Mostly up to 11 zeros, but one time in ten up to 129, to reach very long formats.
            // The digits that follow may be none, which gives texts such as "5.".
            const int zeros = random() % 10 == 0 ? int(random() % 130) : int(random() % 12);
            t += QString(zeros, u'0') + Digits(random, int(random() % 18));
        }
        if (random() % 12 == 0)
            t += ends[random() % std::size(ends)];
        texts << t;
    }
    for (int n = 0; n < 30000; ++n) {
        const double mantissa = double(random()) / double(random.max());
        // Powers from -25 to 24 make values on both sides of the point where FormatDouble turns to
        // an exponent.
        const int exp10 = int(random() % 50) - 25;
        const double v = (random() % 2 ? -1 : 1) * mantissa * std::pow(10.0, exp10);
        texts << FormatDouble(v) << QString::number(v, 'f', int(random() % 26));
        // Amounts with two decimals, below 1000. Their differences carry the rounding error of
        // binary fractions, as 2.2 - 2.15 gives "0.0500000000000003".
        const double a = double(int(random() % 100000)) / 100, b = double(int(random() % 100000)) / 100;
        texts << FormatDouble(a - b) << FormatDouble(a + b) << FormatDouble(a / 7 - b / 3);
    }
    return texts;
}
} // namespace

// The decision taken from the typed digits alone is the decision of reading the cell back, value
// and format alike.
TEST(TableExport, TheDecisionFromTheDigitsIsTheReadBackRule) {
    int numbers = 0, texts = 0, longFormats = 0;
    for (const QString& text : TextsToDecide()) {
        // The two start values differ, so outputs left unwritten on both sides would not compare
        // equal.
        double value = -1, expectedValue = -2;
        QString format, expectedFormat;
        const bool expected = ReadsBackAsTyped(text, expectedValue, expectedFormat);
        ASSERT_EQ(IsTableNumber(text, &value, &format), expected) << text.toStdString();
        if (!expected) {
            ++texts;
            continue;
        }
        ++numbers;
        // More than 24 characters means more than 22 decimals, past the last power of ten that a
        // double holds exactly.
        longFormats += format.size() > 24 ? 1 : 0;
        ASSERT_EQ(value, expectedValue) << text.toStdString();
        // Needed besides the comparison of values, because 0 and -0 compare equal.
        ASSERT_EQ(std::signbit(value), std::signbit(expectedValue)) << text.toStdString();
        ASSERT_EQ(format, expectedFormat) << text.toStdString();
        double scanned = 0;
        int decimals = -1;
        // The scan and the format builder are also called on their own; together they must give
        // the same value and format as IsTableNumber.
        ASSERT_TRUE(ScanTableNumber(text, scanned, decimals));
        ASSERT_EQ(scanned, value);
        ASSERT_EQ(TableNumberFormat(decimals), format);
    }
    // Both sides of the rule are well covered.
    EXPECT_GT(numbers, 40000);
    // These minimums fail the test if a change to the generator leaves one side nearly untried,
    // which agreement alone would not show.
    EXPECT_GT(texts, 40000);
    EXPECT_GT(longFormats, 100);
}

// Numbers of every shape come back through the workbook file as typed, read as a table cell and as
// a station field.
TEST(TableExport, RandomNumbersReadBackFromTheFileAsTyped) {
    TempProgramFolder tmp;
    const QString path = tmp.file("random.xlsx");
    QList<QStringList> rows;
    const QStringList all = TextsToDecide();
    // Every seventh text keeps the workbook small. The last loop of the generator adds five texts
    // a pass, and as 7 and 5 share no factor, all five kinds are sampled.
    for (qsizetype i = 0; i < all.size(); i += 7) {
        if (rows.isEmpty() || rows.last().size() == 40)
            rows.append(QStringList());
        rows.last() << all[i];
    }
    // Without titles the data begins at row 0, so the indices of rows match those of the sheet.
    ASSERT_TRUE(WriteTableXlsx(path, rows, {}));
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(path, s));
    int numbers = 0;
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[r].size()); ++c) {
            const QString& typed = rows[r][c];
            const XlsxCell* cell = s.Cell(r, c);
            if (typed.isEmpty()) {
                ASSERT_EQ(cell, nullptr);
                continue;
            }
            ASSERT_NE(cell, nullptr) << typed.toStdString();
            // Decides what to expect from the file; the test above has compared this decision with
            // the slower rule.
            const bool number = IsTableNumber(typed);
            numbers += number ? 1 : 0;
            ASSERT_EQ(cell->type, number ? XlsxCell::Number : XlsxCell::Text) << typed.toStdString();
            const QString back = number ? TrimLeft(typed) : typed;
            ASSERT_EQ(s.DisplayText(r, c), back) << typed.toStdString();
            // The station reader has to give the same text as the table reader, for numbers and
            // for texts.
            ASSERT_EQ(StationXlsxCellText(s, r, c), back) << typed.toStdString();
        }
    EXPECT_GT(numbers, 5000);
}

// A value the program computes, in its own number text, is a numeric cell whenever that text is
// plain digits, however many zeros follow the point; one in exponent form stays text. Both read
// back as written, and the cell holds the value the text shows.
TEST(TableExport, ComputedValuesAreNumbersAndExponentsStayText) {
    // The rows lie close to where FormatDouble changes form: 1e-7 is still plain digits and 1e-7 /
    // 3 is not, 999999999999999 is and 1e15 is not.
    const struct {
        double value;
        const char* text;
        bool number;
    } computed[] = {
        {2.2 - 2.15, "0.0500000000000003", true},
        {2.15 - 2.2, "-0.0500000000000003", true},
        {12.35 - 2.15, "10.2", true},
        {17.0 - 2.15, "14.85", true},
        {0.1 + 0.2, "0.3", true},
        {1.0 / 3, "0.333333333333333", true},
        {-2.0 / 3, "-0.666666666666667", true},
        {100.0 / 7, "14.2857142857143", true},
        {1e-6 / 3, "0.000000333333333333333", true},
        {1e-7, "0.0000001", true},
        {123456789012345.0, "123456789012345", true},
        {999999999999999.4, "999999999999999", true},
        {1e-7 / 3, "3.33333333333333e-08", false},
        {1e-8, "1e-08", false},
        {-1e-8, "-1e-08", false},
        {5e-324, "4.94065645841247e-324", false},
        {0.1 * 3 - 0.3, "5.55111512312578e-17", false},
        {1e15, "1e+15", false},
        {1e20, "1e+20", false},
        {-1.5e300, "-1.5e+300", false},
    };
    // Exponents as a user might type them; some differ from the program's own form, such as "1E3"
    // and "2.5E-7", and must keep their spelling.
    const char* typed[] = {"1e-08", "-1e-08", "5e-324", "1E3", "1e20", "1e+20", "2.5E-7", "0e0"};
    QStringList row;
    for (const auto& c : computed) {
        // Confirms the text first, so a change in FormatDouble shows up here and not as a puzzling
        // cell type later.
        ASSERT_EQ(FormatDouble(c.value), QString::fromUtf8(c.text)) << c.text;
        row << FormatDouble(c.value);
    }
    for (const char* t : typed)
        row << QString::fromUtf8(t);

    TempProgramFolder tmp;
    const QString path = tmp.file("computed.xlsx");
    ASSERT_TRUE(WriteTableXlsx(path, {row}, {"Values"}));
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(path, s));
    for (int col = 0; col < int(row.size()); ++col) {
        SCOPED_TRACE(row[col].toStdString());
        // The typed exponents follow the computed values in the row, so the bound is tested before
        // the array is indexed; past it, text is expected.
        const bool number = col < int(std::size(computed)) && computed[col].number;
        const XlsxCell* cell = s.Cell(1, col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->type, number ? XlsxCell::Number : XlsxCell::Text);
        EXPECT_EQ(s.DisplayText(1, col), row[col]);
        EXPECT_EQ(StationXlsxCellText(s, 1, col), row[col]);
        if (number) {
            // Compared with the value of the text, not with the computed one: 0.1 + 0.2 is written
            // as "0.3", and the cell holds 0.3.
            EXPECT_EQ(cell->number, row[col].toDouble());
        }
    }
}

TEST(TableExport, SheetNameIsTheMomentOfExport) {
    // Single digits are padded with a zero, and hyphens part the time because Excel allows no
    // colon in a sheet name.
    EXPECT_EQ(TableSheetName(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9))),
              QStringLiteral("2025.01.31 14-05-09"));
}

TEST(TableExport, WorkbookCellsTitlesAndWidths) {
    TempProgramFolder tmp;
    const QString path = tmp.file("t.xlsx");
    const QStringList titles{"Name", "Value", "Empty"};
    // Rows may be longer than the titles and differ in length: here 4, 4 and 5 cells under 3
    // titles.
    const QList<QStringList> rows{
        {"abcdefghij", "12", "", "1E3"},
        {"short", "12.5", "", "1,5"},
        {"x", "1e3", "", " 7", "7 "},
    };
    QString error;
    // The clock may pass to the next second during the export, so the name of the moment before or
    // after is accepted.
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(Said(WriteTableXlsx(path, rows, titles), error)) << error.toStdString();
    const QDateTime after = QDateTime::currentDateTime();

    XlsxSheet s;
    const Result read = ReadXlsxActiveSheet(path, s);
    ASSERT_TRUE(read) << read.Reason().toStdString();
    // Named after the local time of the export.
    EXPECT_TRUE(s.name == TableSheetName(before) || s.name == TableSheetName(after)) << s.name.toStdString();
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(s.IsBold(0, c));
        EXPECT_EQ(s.Cell(0, c)->type, XlsxCell::Text);
    }
    // The used width is that of the longest row, five columns, so the two columns without a title
    // read as empty.
    EXPECT_EQ(s.UsedRowTexts(0), (QStringList{"Name", "Value", "Empty", "", ""}));
    EXPECT_FALSE(s.IsBold(1, 0));

    struct Expect {
        int row, col;
        XlsxCell::Type type;
        const char* format;
        const char* value;
    };
    const Expect cells[] = {
        {1, 0, XlsxCell::Text, "General", "abcdefghij"},
        {1, 1, XlsxCell::Number, "0", "12"},
        {1, 3, XlsxCell::Text, "General", "1E3"},
        {2, 1, XlsxCell::Number, "0.0", "12.5"},
        {2, 3, XlsxCell::Text, "General", "1,5"},
        {3, 1, XlsxCell::Text, "General", "1e3"},
        {3, 3, XlsxCell::Number, "0", "7"},
        {3, 4, XlsxCell::Text, "General", "7 "},
    };
    for (const Expect& e : cells) {
        const XlsxCell* c = s.Cell(e.row, e.col);
        ASSERT_NE(c, nullptr) << e.row << "," << e.col;
        EXPECT_EQ(c->type, e.type) << e.row << "," << e.col;
        EXPECT_EQ(s.NumberFormatCode(e.row, e.col), QString::fromUtf8(e.format)) << e.row << "," << e.col;
        EXPECT_EQ(s.ValueText(e.row, e.col), QString::fromUtf8(e.value)) << e.row << "," << e.col;
    }
    EXPECT_EQ(s.Cell(1, 2), nullptr); // the empty text leaves the cell empty

    // Longest text in bytes + 2; an all-empty column is 2 wide.
    EXPECT_DOUBLE_EQ(s.ColumnWidth(0), 12);
    // Titles count as well: "Value" has 5 bytes and outweighs "12.5", giving 7. The third column
    // has 7 from its title alone, though its data is empty.
    EXPECT_DOUBLE_EQ(s.ColumnWidth(1), 7);
    EXPECT_DOUBLE_EQ(s.ColumnWidth(2), 7);
    // Without a title the data decides: "1E3" gives 3 + 2, and in the next column "7 " gives 2 +
    // 2, its trailing blank included.
    EXPECT_DOUBLE_EQ(s.ColumnWidth(3), 5);
    EXPECT_DOUBLE_EQ(s.ColumnWidth(4), 4);
}

TEST(TableExport, WithoutTitlesTheTableStartsInRowOne) {
    TempProgramFolder tmp;
    const QString path = tmp.file("t.xlsx");
    ASSERT_TRUE(WriteTableXlsx(path, {{"", ""}, {"a", "", QString(300, u'w')}}, {}));
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(path, s));
    // The row of empty texts writes no cells but keeps its place, so the first used row is 1,
    // counted from 0.
    EXPECT_EQ(s.FirstRow(), 1);
    EXPECT_EQ(s.DisplayText(1, 0), QStringLiteral("a"));
    EXPECT_FALSE(s.IsBold(1, 0));
    EXPECT_DOUBLE_EQ(s.ColumnWidth(0), 3);
    EXPECT_DOUBLE_EQ(s.ColumnWidth(1), 2);
    // 300 + 2 would be 302; the width is capped at 255, the widest column Excel allows.
    EXPECT_DOUBLE_EQ(s.ColumnWidth(2), 255);
}

TEST(TableExport, FailedWriteKeepsTheOldFileAndReports) {
    TempProgramFolder tmp;
    const QString path = tmp.write("locked.xlsx", "old");
    QString error;
    // The failure comes from the content: 40000 characters are more than the 32767 an Excel cell
    // can hold. The old bytes must survive although the target itself could be written.
    EXPECT_FALSE(Said(WriteTableXlsx(path, {{QString(40000, u'x')}}, {}), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tmp.read("locked.xlsx"), QByteArray("old"));
    // A missing folder is not created; the write fails instead.
    EXPECT_FALSE(WriteTableXlsx(tmp.file("missing/dir/t.xlsx"), {{"1"}}, {}));
}

TEST(TableExport, SaveAsAsksForTheFileAndReportsFailures) {
    TempProgramFolder tmp;
    ScriptedFileChooser chooser;
    ScriptedPrompter prompter;
    // The answers are used up in order, one for each call below: cancel, a path that works, a path
    // in a folder that does not exist. The function is handed neither helper, so both are set up
    // before the first call.
    chooser.Cancel().Answer(tmp.file("out.xlsx")).Answer(tmp.file("no/such/out.xlsx"));

    SaveTableAsXlsx({{"1"}}, {"T"});
    // Cancelling must leave no file behind.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList());
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].kind, ChooseKind::SaveFile);
    EXPECT_EQ(chooser.requests[0].title, QStringLiteral("Save as"));
    EXPECT_EQ(chooser.requests[0].start, tmp.path());
    EXPECT_EQ(chooser.requests[0].filters, QStringLiteral("Excel files (*.xlsx)"));

    SaveTableAsXlsx({{"1"}}, {"T"});
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(tmp.file("out.xlsx"), s));
    EXPECT_EQ(s.DisplayText(1, 0), QStringLiteral("1"));
    // Success is silent, so the count of 1 further down belongs to the failed save alone.
    EXPECT_EQ(prompter.Count(), 0);

    SaveTableAsXlsx({{"1"}}, {"T"});
    ASSERT_EQ(prompter.Count(), 1);
    // The message has to name the file that could not be written.
    EXPECT_TRUE(prompter.LastText().contains(tmp.file("no/such/out.xlsx")));
}
