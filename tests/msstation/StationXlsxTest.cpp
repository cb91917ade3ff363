/*
 * Checks the way of a station file from fixed-width text to a workbook and back: the place and
 * type of the cells, the values that must survive, and what the user is told when a file cannot be
 * read or written. Most tests build a StationFile from maps of field code to text, write it to a
 * temporary folder and look at the sheet or at the file read back. In the sheet, rows 0 to 13 hold
 * the header fields, row 14 the field codes and the rows from 15 on one station each. A
 * ScriptedPrompter has to be alive while a conversion runs, since it records the boxes the
 * conversion shows.
 */
#include "msstation/StationXlsx.h"
#include "base/Text.h"
#include "base/XlsxReader.h"
#include "base/XlsxWriter.h"
#include "msstation/CombineStatus.h"
#include "msstation/StationReports.h"
#include "msstation/TableExport.h"
#include "tests/common/TestUtil.h"
#include "tests/msstation/StationLockedFolder.h"
#include "tests/support/TestSeams.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace uikit;
using namespace base;
using namespace msstation;

namespace {

using FieldTexts = std::map<QByteArray, QByteArray>; // code -> text

// A code that is not in the map gives an empty text and so a blank field, not an error. A key that
// is no field's code is simply not looked up, so a mistyped code in a test leaves the real field
// blank.
QByteArray TextOf(const FieldTexts& values, const char* code) {
    auto it = values.find(code);
    return it == values.end() ? QByteArray() : it->second;
}

// A record from code -> text, each field left-justified in its width as the text writer stores it.
StationRecord Record(const FieldTexts& values) {
    StationRecord r;
    for (const StationFieldDef& f : StationRecordFields())
        r.*f.member = FitFieldLeft(TextOf(values, f.code), f.width);
    return r;
}

// The header counterpart of Record: codes that are left out become blanks of the field's width, so
// a test can fill a single header field and leave the rest empty.
StationFileHeader Header(const FieldTexts& values) {
    StationFileHeader h;
    for (const StationHeaderFieldDef& f : StationHeaderFields())
        h.*f.member = FitFieldLeft(TextOf(values, f.code), f.width);
    return h;
}

// A station with a value in each field but 2W, which stays blank to show what an empty date does.
// The name has a two-byte letter, so its 13 characters are 14 bytes, and the remark holds a comma
// and a semicolon. 4C looks like a number with an exponent up to its N.
const FieldTexts kStation = {
    {"1A", " 1000.00000M"},
    {"1Z", "A"},
    {"6A", "FB"},
    {"6B", "CO"},
    {"6Z", "A"},
    {"10Z", "1"},
    {"2C", "01012025"},
    {"4A", "Station Ü one"},
    {"4B", "RUS"},
    {"4C", "030E300050N1500"},
    {"4D", "  25"},
    {"4Z", "120"},
    {"7A", "16K0F3E"},
    {"8B1", "  17.0"},
    {"8B2", "E"},
    {"9A", "90"},
    {"9B", "-1.5"},
    {"9D", "V"},
    {"9G", "12.5"},
    {"9Y", "10"},
    {"9XH", "ANT01"},
    {"9XV", "ANT02"},
    {"1Y", "   145.5125M"},
    {"13Z", "remark, with; signs"},
    {"13Y", "1"},
    {"2W", ""},
    {"2Z", "31122025"},
    {"13X", "REF-0001"},
};

// The same station as the conversion writes it back: values right-justified in their widths.
const FieldTexts kStationBack = {
    {"1A", "1000.00000M"}, {"1Z", "A"},
    {"6A", "FB"},          {"6B", "CO"},
    {"6Z", "A"},           {"10Z", "1"},
    {"2C", "01012025"},    {"4A", "Station Ü one"},
    {"4B", "RUS"},         {"4C", "030E300050N1500"},
    {"4D", "25"},          {"4Z", "120"},
    {"7A", "16K0F3E"},     {"8B1", "17.0"},
    {"8B2", "E"},          {"9A", "90"},
    {"9B", "-1.5"},        {"9D", "V"},
    {"9G", "12.5"},        {"9Y", "10"},
    {"9XH", "ANT01"},      {"9XV", "ANT02"},
    {"1Y", "145.5125M"},   {"13Z", "remark, with; signs"},
    {"13Y", "1"},          {"2W", ""},
    {"2Z", "31122025"},    {"13X", "REF-0001"},
};

// The station count in H09 is a plain text here and does not follow the argument: a file of two
// stations still says 000001, and the conversions are expected to keep it so.
StationFile SampleFile(int stations) {
    StationFile f;
    f.header = Header({{"H01", "01"},
                       {"H02", "Test stations"},
                       {"H04", "RUS"},
                       {"H09", "000001"},
                       {"H10", "15032025"},
                       {"H13", "1.0"}});
    for (int i = 0; i < stations; ++i)
        f.stations.append(Record(kStation));
    return f;
}

// The expected bytes of one record after a trip through the workbook: the fields in table order,
// each padded on its left, with no separator between them.
QByteArray RightJustified(const FieldTexts& values) {
    QByteArray out;
    for (const StationFieldDef& f : StationRecordFields())
        out += FitFieldRight(TextOf(values, f.code), f.width);
    return out;
}

} // namespace

TEST(StationXlsx, DatesAndRightFitting) {
    EXPECT_EQ(FormatStationDate("01012025"), QStringLiteral("01.01.2025"));
    EXPECT_EQ(FormatStationDate("        "), QString());
    // Seven digits and a blank are no date: without its leading zero the day cannot be told from
    // the month, and the result is empty as for a blank field.
    EXPECT_EQ(FormatStationDate("1012025 "), QString());
    EXPECT_EQ(FitFieldRight("1000M", 12), QByteArray("       1000M"));
    // A text that is too long loses its end, not its beginning, although short ones are padded on
    // the left.
    EXPECT_EQ(FitFieldRight("abcdef", 4), QByteArray("abcd"));
    EXPECT_EQ(FitFieldRight("", 3), QByteArray("   "));
}

TEST(StationXlsx, WorkbookLayout) {
    TempProgramFolder tmp;
    ASSERT_TRUE(WriteStationFile(tmp.file("s.txt"), SampleFile(1)));
    ScriptedPrompter prompter;
    ASSERT_TRUE(ConvertStationTxtToXlsx(tmp.file("s.txt"), tmp.file("s.xlsx")));
    EXPECT_EQ(prompter.Count(), 0);

    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(tmp.file("s.xlsx"), s));
    // 14 header rows, the row of codes and one station.
    EXPECT_EQ(s.RowCount(), 16);
    // Leading zeros would not come back from a number: such values stay text.
    EXPECT_EQ(s.UsedRowTexts(0).mid(0, 3), (QStringList{"H01", "01", "File number on media"}));
    EXPECT_EQ(s.UsedRowTexts(8).mid(0, 3), (QStringList{"H09", "000001", "Number of records"}));
    EXPECT_EQ(s.Cell(8, 1)->type, XlsxCell::Text);
    // "1.0" stays a number although its last zero adds nothing to the value: the number format can
    // show the decimal again, which it could not do for the zeros in front of "000001".
    EXPECT_EQ(s.Cell(12, 1)->type, XlsxCell::Number); // H13 "1.0"
    EXPECT_EQ(s.UsedRowTexts(9).mid(0, 3), (QStringList{"H10", "15.03.2025", "Writing date"}));
    EXPECT_EQ(s.UsedRowTexts(13).mid(0, 3), (QStringList{"H14", "", "Reserved for future use"}));
    const QStringList codes = s.UsedRowTexts(14);
    // 1A is split into its number and its unit letter, so that the number can be a numeric cell.
    EXPECT_EQ(codes.mid(0, 3), (QStringList{"1A1", "1A2", "1Z"}));
    EXPECT_EQ(codes.mid(10, 2), (QStringList{"4C1", "4C2"}));
    EXPECT_EQ(codes[30], QStringLiteral("13X"));

    const QStringList row = s.UsedRowTexts(15);
    EXPECT_EQ(s.Cell(15, 0)->type, XlsxCell::Number);
    // The number of decimals comes from the text: " 1000.00000" has five, so the cell holds 1000
    // and still shows as it was written.
    EXPECT_EQ(s.NumberFormatCode(15, 0), QStringLiteral("0.00000"));
    EXPECT_EQ(row[0], QStringLiteral("1000.00000"));
    EXPECT_EQ(row[1], QStringLiteral("M"));
    EXPECT_EQ(row[7], QStringLiteral("01.01.2025"));
    EXPECT_EQ(row[8], QStringLiteral("Station Ü one"));
    EXPECT_EQ(row[10], QStringLiteral("030E3000"));
    // Read as a number, "030E3000" would be 30 with an exponent of 3000, so this half of 4C must
    // stay text. The split falls after 8 of the 15 bytes.
    EXPECT_EQ(s.Cell(15, 10)->type, XlsxCell::Text);
    EXPECT_EQ(row[11], QStringLiteral("50N1500"));
    // Column 24 is 1Y1, the number part of 1Y; the unit stands in the next column.
    EXPECT_EQ(s.ValueText(15, 24), QStringLiteral("145.5125"));
    EXPECT_EQ(row[28], QString()); // blank 2W
    EXPECT_EQ(row[29], QStringLiteral("31.12.2025"));
}

TEST(StationXlsx, TextToWorkbookToTextKeepsEveryValueRightJustified) {
    TempProgramFolder tmp;
    ASSERT_TRUE(WriteStationFile(tmp.file("s.txt"), SampleFile(2)));
    ScriptedPrompter prompter;
    ASSERT_TRUE(ConvertStationTxtToXlsx(tmp.file("s.txt"), tmp.file("s.xlsx")));
    ASSERT_TRUE(ConvertStationXlsxToTxt(tmp.file("s.xlsx"), tmp.file("back.txt")));
    // The one box comes from the way back to text; the conversion to a workbook before it has
    // shown none.
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.LastText(), QStringLiteral("Station saved to: ") + tmp.file("back.txt"));
    EXPECT_EQ(prompter.records[0].kind, PromptKind::Information);
    EXPECT_EQ(prompter.records[0].buttons, QStringList{"OK"});

    const QByteArray back = tmp.read("back.txt");
    // The header and two stations, with no line ends between them.
    ASSERT_EQ(back.size(), 3 * StationTxtRecordSize);
    const QByteArray header = back.left(StationTxtRecordSize);
    EXPECT_EQ(header.left(2), QByteArray("01"));
    EXPECT_EQ(header.mid(2, 80), FitFieldRight("Test stations", 80));
    // The count goes through as written; it is not worked out again from the two stations.
    EXPECT_EQ(header.mid(186, 6), QByteArray("000001"));
    EXPECT_EQ(header.mid(192, 8), QByteArray("15032025"));
    EXPECT_EQ(header.mid(209, 3), QByteArray("1.0"));
    const QByteArray expected = RightJustified(kStationBack);
    // Compared as std::string so that a failure prints the record as readable text.
    EXPECT_EQ(back.mid(StationTxtRecordSize, StationTxtRecordSize).toStdString(), expected.toStdString());
    EXPECT_EQ(back.mid(2 * StationTxtRecordSize), expected);

    // The text reader takes the right-justified form; a second round changes nothing more.
    StationFile reread;
    // Right-justified, the 11 bytes of "1000.00000M" get one blank in front, which is the form the
    // field had at the start. The blank 2W comes back as 8 blanks, its full width.
    ASSERT_TRUE(ReadStationFile(tmp.file("back.txt"), reread));
    EXPECT_EQ(reread.stations[0].f1A, QByteArray(" 1000.00000M"));
    EXPECT_EQ(reread.stations[0].f2W, QByteArray("        "));
    ASSERT_TRUE(ConvertStationTxtToXlsx(tmp.file("back.txt"), tmp.file("s2.xlsx")));
    ASSERT_TRUE(ConvertStationXlsxToTxt(tmp.file("s2.xlsx"), tmp.file("back2.txt")));
    // The first trip may move values within their fields, the second may not: a value already on
    // the right stays there, so the files are equal byte for byte.
    EXPECT_EQ(tmp.read("back2.txt"), back);
}

// Values whose number would lose a leading "+" or zeros are text cells and come back as written;
// ordinary numbers stay numbers.
TEST(StationXlsx, PlusSignsAndLeadingZerosComeBackAsWritten) {
    TempProgramFolder tmp;
    StationFile f = SampleFile(1);
    f.header = Header({{"H01", "07"},
                       {"H06", "+254700111"},
                       {"H07", "+254700222"},
                       {"H09", "000001"},
                       {"H12", "12"},
                       {"H13", "002"}});
    // Starts from the usual station and changes three fields: two with zeros that a number would
    // lose, and "0.5", whose single zero before the point is part of an ordinary number.
    FieldTexts values = kStation;
    values["9A"] = "090";
    values["4Z"] = "-07";
    values["9G"] = "0.5";
    f.stations[0] = Record(values);
    ASSERT_TRUE(WriteStationFileXlsx(tmp.file("s.xlsx"), f));

    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(tmp.file("s.xlsx"), s));
    // Header field Hnn stands in row nn - 1, column 1: H06 is row 5. In the station row, column 17
    // is 9A, 13 is 4Z, 20 is 9G and 0 is the number part of 1A.
    const struct {
        int row, col;
        XlsxCell::Type type;
        const char* shown;
    } cells[] = {
        {0, 1, XlsxCell::Text, "07"},         {5, 1, XlsxCell::Text, "+254700111"},
        {6, 1, XlsxCell::Text, "+254700222"}, {8, 1, XlsxCell::Text, "000001"},
        {11, 1, XlsxCell::Number, "12"},      {12, 1, XlsxCell::Text, "002"},
        {15, 17, XlsxCell::Text, "090"},      {15, 13, XlsxCell::Text, "-07"},
        {15, 20, XlsxCell::Number, "0.5"},    {15, 0, XlsxCell::Number, "1000.00000"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.shown);
        ASSERT_NE(s.Cell(c.row, c.col), nullptr);
        EXPECT_EQ(s.Cell(c.row, c.col)->type, c.type);
        // The shown text must equal the field even in a numeric cell: 1000 is stored, and its
        // format shows 1000.00000.
        EXPECT_EQ(s.DisplayText(c.row, c.col), QString::fromUtf8(c.shown));
    }

    StationFile back;
    // The values below are trimmed before they are compared, since the trip may change the padding
    // but not the text.
    ASSERT_TRUE(LoadStationFileXlsx(tmp.file("s.xlsx"), back));
    EXPECT_EQ(back.header.H01.trimmed(), "07");
    EXPECT_EQ(back.header.H06.trimmed(), "+254700111");
    EXPECT_EQ(back.header.H07.trimmed(), "+254700222");
    EXPECT_EQ(back.header.H09.trimmed(), "000001");
    EXPECT_EQ(back.header.H13.trimmed(), "002");
    ASSERT_EQ(back.stations.size(), 1);
    EXPECT_EQ(back.stations[0].f9A.trimmed(), "090");
    EXPECT_EQ(back.stations[0].f4Z.trimmed(), "-07");
}

// What is typed into a header or station field comes back from the workbook as typed, padding
// aside; it is a numeric cell only when the number reads back as that text.
TEST(StationXlsx, TypedFieldsComeBackAsTypedAndOnlyPlainNumbersAreNumeric) {
    // The type of a cell is decided by its text. A sign +, a needless leading zero, a bare point,
    // an exponent, a comma or a minus before zero makes it text. So do more than 15 significant
    // digits, because a double gives back any 15 of them but not any 16: "123456789012345" is a
    // number, "1234567890123456" is not. For 1A and 1Y the rule applies to the part before the
    // unit letter.
    const struct {
        const char* code;
        const char* typed;
        bool number;
    } cases[] = {
        {"H13", "1e3", false},
        {"H13", "1e2", false},
        {"H13", "1E3", false},
        {"H13", "1.5", true},
        {"H13", "1.0", true},
        {"H13", "5.", false},
        {"H13", ".5", false},
        {"H13", "-0", false},
        {"H13", "-3", true},
        {"H13", "0", true},
        {"H13", "12", true},
        {"H13", "007", false},
        {"H14", "2e-3", false},
        {"H14", "1.250", true},
        {"H14", "0.002", true},
        {"H14", "1,5", false},
        {"H14", "inf", false},
        {"H14", "nan", false},
        {"H06", "+254700111", false},
        {"H06", "123456", true},
        {"H06", "123456789012345678", false},
        {"H09", "000001", false},
        {"H12", "12", true},
        {"1A", " 1000.00000M", true},
        {"1A", "  450.13750M", true},
        {"1A", "   145.5125M", true},
        {"1A", "        1e3M", false},
        {"1A", "        12 M", false}, // a blank after the number
        {"1Y", "  450.13750M", true},
        {"4D", "25", true},
        {"4Z", "-07", false},
        {"8B1", "17.0", true},
        {"9A", "090", false},
        {"9B", "-1.5", true},
        {"9G", "1.5", true},
        {"9Y", "1e2", false},
        {"13Z", "1.250", true},
        {"13Z", "2e-3", false},
        {"13Z", "-0.0", false},
        {"13Z", "1e999", false},
        {"13Z", "123456789012345", true},
        {"13Z", "1234567890123456", false},
        {"13Z", "0.000000000000001", true},
        // A computed value in the program's own text; zeros after the point are not significant.
        {"13Z", "0.0500000000000003", true},
        {"13Z", "-0.0500000000000003", true},
        {"13Z", "0.000000333333333333333", true},
        {"13Z", "0.0000000000000001", true},
        {"13Z", "0.0000001234567890123456", false},
        // An exponent is never a number.
        {"13Z", "1e-08", false},
        {"13Z", "-1e-08", false},
        {"13Z", "5e-324", false},
        {"13Z", "1E3", false},
        {"13Z", "1e20", false},
        {"H14", "1e-08", false},
    };
    TempProgramFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " \"" + c.typed + "\"");
        const QByteArray code(c.code);
        // A new file for each case, so a value typed in one case cannot reach the next.
        StationFile f = SampleFile(1);
        FieldTexts values = kStation;
        // A header case replaces the whole header, with the other fields blank, and keeps the
        // usual station. A station case keeps the sample header and changes one field.
        if (code.startsWith('H'))
            f.header = Header({{code, c.typed}});
        else
            values[code] = c.typed;
        f.stations[0] = Record(values);
        const QString path = tmp.file("typed.xlsx");
        ASSERT_TRUE(WriteStationFileXlsx(path, f));

        XlsxSheet s;
        ASSERT_TRUE(ReadXlsxActiveSheet(path, s));
        // A header field sits in column B of its row; a station field under its code in row 15.
        const int row = code.startsWith('H') ? code.mid(1).toInt() - 1 : 15;
        // The column is looked up in the row of codes, so the table above needs no column numbers.
        const QStringList codes = s.UsedRowTexts(14);
        // -1 for a split field, as the row has no plain "1A" or "1Y".
        const int col = code.startsWith('H') ? 1 : int(codes.indexOf(QString::fromLatin1(code)));
        // The first half of a split field holds its number: "1A" is not found, "1A1" is column 0.
        // For "9A" this lookup fails instead, and column 17 from the line above is used.
        const int split = int(codes.indexOf(QString::fromLatin1(code + "1")));
        const XlsxCell* cell = s.Cell(row, col >= 0 ? col : split);
        ASSERT_NE(cell, nullptr);
        // Checked apart from the value read back: a wrong type could still give the right text
        // here and go unnoticed.
        EXPECT_EQ(cell->type, c.number ? XlsxCell::Number : XlsxCell::Text);

        StationFile back;
        ASSERT_TRUE(LoadStationFileXlsx(path, back));
        ASSERT_EQ(back.stations.size(), 1);
        // Stays empty if the code matches no field, and the comparison below then fails, as no
        // typed text is blank.
        QByteArray field;
        if (code.startsWith('H')) {
            for (const StationHeaderFieldDef& h : StationHeaderFields())
                if (code == h.code)
                    field = back.header.*h.member;
        } else {
            for (const StationFieldDef& r : StationRecordFields())
                if (code == r.code)
                    field = back.stations[0].*r.member;
        }
        // Blanks at both ends are ignored, since the padding may move. For "        12 M" the
        // blank inside still counts and must come back.
        EXPECT_EQ(TrimBoth(field).toStdString(), TrimBoth(QByteArray(c.typed)).toStdString());
    }
}

TEST(StationXlsx, EmptyStationFile) {
    TempProgramFolder tmp;
    // The conversion to text below reports its success in a box, which is caught here.
    ScriptedPrompter prompter;
    ASSERT_TRUE(WriteStationFileXlsx(tmp.file("e.xlsx"), SampleFile(0)));
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(tmp.file("e.xlsx"), s));
    // Header rows and codes are written even when there is no station to follow them.
    EXPECT_EQ(s.RowCount(), 15);
    ASSERT_TRUE(ConvertStationXlsxToTxt(tmp.file("e.xlsx"), tmp.file("e.txt")));
    // Just the header: a station file without stations is one record long.
    EXPECT_EQ(tmp.read("e.txt").size(), StationTxtRecordSize);
}

TEST(StationXlsx, StationListEndsAtARowWithEmptyFirstColumns) {
    TempProgramFolder tmp;
    {
        // The sheet is built by hand to hold what the program's own writer would not produce:
        // header values in the wrong column and a gap in the list.
        XlsxWriter w(tmp.file("w.xlsx"), "Sheet1");
        // The header sits in column C, so it reads as empty.
        for (int r = 0; r < 14; ++r)
            w.SetText(r, 2, QStringLiteral("value"));
        // Row 14 has no codes, and the station is still found: the reader goes by the position of
        // the cells, not by their headings.
        w.SetText(15, 0, QStringLiteral("100.5"));
        w.SetText(15, 1, QStringLiteral("K"));
        w.SetText(16, 3, QStringLiteral("FB")); // A to C empty: the list ends here
        // Would be a second station if the reader skipped the gap, so the count of one below shows
        // that it stops there.
        w.SetText(17, 0, QStringLiteral("200"));
        ASSERT_TRUE(w.Save());
    }
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(tmp.file("w.xlsx"), s));
    const StationFile f = StationFileFromXlsxSheet(s);
    EXPECT_EQ(f.header, StationFileHeader());
    ASSERT_EQ(f.stations.size(), 1);
    // The number and its unit are joined again without a blank. The field is 6 bytes here, not its
    // full 12: the reader does not pad it.
    EXPECT_EQ(f.stations[0].f1A, QByteArray("100.5K"));
}

TEST(StationXlsx, NumbersUnderTheWriterFormatsReadAsStored) {
    TempProgramFolder tmp;
    {
        XlsxWriter w(tmp.file("n.xlsx"), "Sheet1");
        w.SetNumber(0, 0, 145.5125, XlsxWriter::TwoDecimals);
        w.SetNumber(0, 1, 12.5, XlsxWriter::TwoDecimals);
        w.SetNumber(0, 2, 1000, XlsxWriter::WholeNumber);
        w.SetNumber(0, 3, 2.5, XlsxWriter::WholeNumber);
        w.SetNumber(0, 4, 0.125, XlsxWriter::General);
        ASSERT_TRUE(w.Save());
    }
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(tmp.file("n.xlsx"), s));
    // A format may add zeros but must not take digits away. 12.5 with two decimals reads "12.50",
    // while 145.5125 keeps its four decimals instead of becoming 145.51, and 2.5 as a whole number
    // stays 2.5 instead of being rounded.
    const char* expected[] = {"145.5125", "12.50", "1000", "2.5", "0.125"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(StationXlsxCellText(s, 0, c), QString::fromUtf8(expected[c])) << c;
}

TEST(StationXlsx, FailuresAreShownAndWriteNothing) {
    TempProgramFolder tmp;
    ScriptedPrompter prompter;
    // A missing workbook has its own short message, without the path; the next case exists but
    // cannot be opened, and names the file and the reason.
    EXPECT_FALSE(ConvertStationXlsxToTxt(tmp.file("none.xlsx"), tmp.file("a.txt")));
    EXPECT_EQ(prompter.LastText(), QStringLiteral("There is no excel file"));

    tmp.write("bad.xlsx", "not a workbook");
    EXPECT_FALSE(ConvertStationXlsxToTxt(tmp.file("bad.xlsx"), tmp.file("a.txt")));
    EXPECT_EQ(prompter.LastText(),
              "Error while open excel file\nNot a workbook (Not a zip archive): " + tmp.file("bad.xlsx"));
    EXPECT_FALSE(QFile::exists(tmp.file("a.txt")));

    ASSERT_TRUE(WriteStationFileXlsx(tmp.file("ok.xlsx"), SampleFile(1)));
    // The workbook is good here and the failure is on the writing side: the folder does not exist,
    // and the system's own reason follows on a second line.
    EXPECT_FALSE(ConvertStationXlsxToTxt(tmp.file("ok.xlsx"), tmp.file("no/dir/a.txt")));
    EXPECT_EQ(prompter.LastText(), QStringLiteral("Не удалось открыть файл для записи: ") +
                                       tmp.file("no/dir/a.txt") +
                                       QStringLiteral("\nNo such file or directory"));

    // 9 bytes are less than a header, so the text is refused as it is read and no workbook is
    // begun.
    tmp.write("short.txt", "too short");
    EXPECT_FALSE(ConvertStationTxtToXlsx(tmp.file("short.txt"), tmp.file("x.xlsx")));
    EXPECT_EQ(prompter.LastText(), QStringLiteral("Error while read Station File"));
    EXPECT_FALSE(QFile::exists(tmp.file("x.xlsx")));

    ASSERT_TRUE(WriteStationFile(tmp.file("s.txt"), SampleFile(1)));
    // A file under the target's name, to show that a failed save keeps what was there.
    tmp.write("old.xlsx", "old");
    bool written = true;
    {
        // Locks the folder for this one call. The guard ends with the block, so the folder has its
        // permissions back before anything else is done in it.
        StationLockedFolder lock(tmp.path());
        written = ConvertStationTxtToXlsx(tmp.file("s.txt"), tmp.file("old.xlsx"));
    }
    if (!written) { // a folder that cannot be locked here takes the file
        EXPECT_TRUE(prompter.LastText().startsWith("Cannot write " + tmp.file("old.xlsx") + ": "))
            << prompter.LastText().toStdString();
        // Once, not twice: the writer's message already names the file, and the conversion must
        // not add the name again.
        EXPECT_EQ(prompter.LastText().count(tmp.file("old.xlsx")), 1) << prompter.LastText().toStdString();
        EXPECT_EQ(tmp.read("old.xlsx"), QByteArray("old"));
    }
}

// A workbook that cannot be read: the box keeps its words and says on the next line which file and
// what the reader found.
TEST(StationXlsx, AnUnreadableWorkbookIsToldWithItsFileAndWhy) {
    TempProgramFolder tmp;
    ScriptedPrompter prompter;
    const QString notZip = tmp.write("not.xlsx", "PK not a workbook");
    for (const QString& path :
         {TestDataPath("base/zip_bomb.xlsx"), TestDataPath("base/cut_xml.xlsx"),
          TestDataPath("base/bad_crc.xlsx"), TestDataPath("base/no_workbook.xlsx"), notZip}) {
        SCOPED_TRACE(path.toStdString());
        // The reader is asked directly first. Its reason is then searched for in the longer
        // message, so the test does not depend on the wording for each kind of damage.
        XlsxSheet sheet;
        const Result read = ReadXlsxActiveSheet(path, sheet);
        ASSERT_FALSE(read);
        ASSERT_FALSE(read.Reason().isEmpty());
        StationFile file;
        // The same failure through the loader, which puts its own line in front and the path
        // before the reason.
        const QString told = LoadStationFileXlsx(path, file).Reason();
        const QStringList lines = told.split(u'\n');
        ASSERT_EQ(lines.size(), 2) << told.toStdString();
        EXPECT_EQ(lines[0], "Error while open excel file");
        EXPECT_EQ(lines[1].count(path), 1) << told.toStdString(); // named once
        EXPECT_TRUE(lines[1].endsWith(read.Reason())) << told.toStdString();
        EXPECT_FALSE(ConvertStationXlsxToTxt(path, tmp.file("a.txt")));
        // The box shows the loader's text unchanged, so the conversion adds nothing of its own.
        EXPECT_EQ(prompter.LastText(), told);
        EXPECT_FALSE(QFile::exists(tmp.file("a.txt")));
    }
}

TEST(StationXlsx, EveryLabelCodeAndWidthOfTheWorkbook) {
    TempProgramFolder tmp;
    ASSERT_TRUE(WriteStationFileXlsx(tmp.file("s.xlsx"), SampleFile(1)));
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(tmp.file("s.xlsx"), s));
    // The name holds a date and a time and differs from run to run, so just its shape is tested.
    // The time is written with hyphens; a sheet name may not contain colons.
    EXPECT_TRUE(
        QRegularExpression("^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d-\\d\\d-\\d\\d$").match(s.name).hasMatch())
        << s.name.toStdString();

    // In row order, so names[r] belongs to H01 for r = 0 and to H14 for r = 13.
    const char* const names[14] = {
        "File number on media",
        "File contents",
        "File contents code",
        "Originating Country",
        "E-mail address",
        "Phone",
        "Telefax",
        "Name of responsible person",
        "Number of records",
        "Writing date",
        "Destination country",
        "Unique file number",
        "File version",
        "Reserved for future use",
    };
    for (int r = 0; r < 14; ++r) {
        EXPECT_EQ(s.DisplayText(r, 0), QString::asprintf("H%02d", r + 1)) << r;
        EXPECT_EQ(s.DisplayText(r, 2), QString::fromUtf8(names[r])) << r;
        EXPECT_EQ(s.Cell(r, 2)->type, XlsxCell::Text) << r;
    }
    const QStringList codes{"1A1", "1A2", "1Z",  "6A",  "6B",  "6Z",  "10Z", "2C", "4A", "4B", "4C1",
                            "4C2", "4D",  "4Z",  "7A",  "8B1", "8B2", "9A",  "9B", "9D", "9G", "9Y",
                            "9XH", "9XV", "1Y1", "1Y2", "13Z", "13Y", "2W",  "2Z", "13X"};
    EXPECT_EQ(s.UsedRowTexts(14), codes);

    // Every cell typed by its text, none bold; the widths are the longest text in bytes + 2.
    const QStringList station = s.UsedRowTexts(15);
    // The columns whose sample value is a plain number. The dates 2C and 2Z are missing because
    // they are written as text, and so is 4C1, whose "030E3000" has a leading zero and an
    // exponent.
    const QStringList numbers{"1A1", "10Z", "4D", "4Z", "8B1", "9A", "9B", "9G", "9Y", "1Y1", "13Y"};
    for (int c = 0; c < 31; ++c) {
        const XlsxCell* cell = s.Cell(15, c);
        if (station[c].isEmpty()) {
            // A blank station value leaves no cell behind, not a cell with an empty text; in the
            // sample this is 2W.
            EXPECT_EQ(cell, nullptr) << codes[c].toStdString();
            continue;
        }
        ASSERT_NE(cell, nullptr) << codes[c].toStdString();
        EXPECT_EQ(cell->type, numbers.contains(codes[c]) ? XlsxCell::Number : XlsxCell::Text)
            << codes[c].toStdString();
        EXPECT_FALSE(s.IsBold(15, c)) << codes[c].toStdString();
    }
    EXPECT_FALSE(s.IsBold(0, 0));
    struct Width {
        int col;
        double width;
    };
    // The longest text may come from any row of the column. Column 1 holds the unit "M" of the
    // station, but "Test stations" of the header decides: 13 + 2 = 15. Bytes are counted, not
    // characters, so the Ü of the name counts twice. Blanks in front count as well: " 1000.00000"
    // is 11 bytes, although the cell shows 10.
    const Width widths[] = {
        {0, 13},  // " 1000.00000" of 1A1
        {1, 15},  // "Test stations" of H02
        {2, 28},  // "Name of responsible person"
        {8, 16},  // "Station Ü one", 14 bytes
        {11, 9},  // "50N1500"
        {24, 13}, // "   145.5125" of 1Y1
        {26, 21}, // "remark, with; signs"
        {28, 4},  // only the code "2W": the blank date is an empty text
        {30, 10}, // "REF-0001"
    };
    for (const Width& w : widths)
        EXPECT_DOUBLE_EQ(s.ColumnWidth(w.col), w.width) << w.col;
}

// Every workbook Velantra writes says a failed write in the writer's one text, which names the file
// once: the writers' results and the boxes of the windows alike.
TEST(StationXlsx, EveryWorkbookSaveNamesAFailedFileOnce) {
    TempProgramFolder tmp;
    const QString txt = tmp.file("s.txt");
    ASSERT_TRUE(WriteStationFile(txt, SampleFile(2)));
    // Five ways to save a workbook, brought to one form: each takes a path and returns what the
    // user would read. Three give the reason of their result, the other two show boxes and return
    // the texts of those.
    const struct {
        const char* name;
        std::function<QString(const QString&)> save; // the text the user is shown
    } saves[] = {
        {"station file", [](const QString& p) { return WriteStationFileXlsx(p, SampleFile(2)).Reason(); }},
        {"answer file", [](const QString& p) { return SaveAnswerFile(p, SampleFile(2)).Reason(); }},
        {"table",
         [](const QString& p) {
             return WriteTableXlsx(p, {{"1", "a"}}, {"No", "Name"}).Reason();
         }},
        {"converted text file",
         [&txt](const QString& p) {
             // Made anew for each call, so it holds the boxes of this save alone.
             ScriptedPrompter prompter;
             EXPECT_FALSE(ConvertStationTxtToXlsx(txt, p));
             // Joining the texts makes a second box visible: the result would then have a "|" in
             // it and differ from the one expected message.
             return prompter.Texts().join("|");
         }},
        {"saved table",
         [](const QString& p) {
             // This save asks for its path itself, so the chooser has the answer ready before the
             // call.
             ScriptedPrompter prompter;
             ScriptedFileChooser chooser;
             chooser.Answer(p);
             SaveTableAsXlsx({{"1", "a"}}, {"No", "Name"});
             // value(0) gives a default record when no box was shown, so the check fails instead
             // of reading past the end of the list.
             EXPECT_EQ(prompter.records.value(0).kind, PromptKind::Error);
             return prompter.Texts().join("|");
         }},
    };
    for (const auto& s : saves) {
        // The failing paths are prepared again for each way of saving, and each comes with the
        // reason it must give.
        for (const FailingSave& f : FailingSaves(tmp, QStringLiteral("out.xlsx"))) {
            SCOPED_TRACE(std::string(s.name) + ", " + f.what);
            // The whole message is compared, so a second mention of the path, or any word put
            // around the writer's text, fails.
            EXPECT_EQ(s.save(f.path), "Cannot write " + f.path + ": " + f.reason);
        }
    }
}
