#include "msstation/TableExport.h"
#include "base/Text.h"
#include "base/XlsxReader.h"
#include "msstation/StationReports.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace uikit;
using namespace base;
using namespace msstation;

namespace {
// A text and how a workbook stores it: a number only when its cell reads back as the text,
// leading blanks aside, under the format given.
struct TypedCell {
    const char* text;
    bool number;
    double value;
    const char* format;
};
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
    {"0.0000000000000001", false, 0, ""},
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
        double v = -1;
        QString format;
        EXPECT_EQ(IsTableNumber(QString::fromUtf8(c.text), &v, &format), c.number);
        if (c.number) {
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
        TableXlsxStream table(path, {"Typed"}, true);
        table.AddRow(row);
        const Result saved = table.Save();
        ASSERT_TRUE(saved) << saved.Reason().toStdString();
    }
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(path, s));
    for (int col = 0; col < int(row.size()); ++col) {
        const TypedCell& c = kTypedCells[col];
        SCOPED_TRACE(c.text);
        if (row[col].isEmpty()) {
            EXPECT_EQ(s.Cell(1, col), nullptr);
            continue;
        }
        ASSERT_NE(s.Cell(1, col), nullptr);
        EXPECT_EQ(s.Cell(1, col)->type, c.number ? XlsxCell::Number : XlsxCell::Text);
        EXPECT_EQ(s.DisplayText(1, col), c.number ? TrimLeft(row[col]) : row[col]);
        if (c.number) {
            EXPECT_EQ(s.NumberFormatCode(1, col), QString::fromUtf8(c.format));
        }
    }
}

TEST(TableExport, SheetNameIsTheMomentOfExport) {
    EXPECT_EQ(TableSheetName(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9))),
              QStringLiteral("2025.01.31 14-05-09"));
}

TEST(TableExport, WorkbookCellsTitlesAndWidths) {
    TempProgramFolder tmp;
    const QString path = tmp.file("t.xlsx");
    const QStringList titles{"Name", "Value", "Empty"};
    const QList<QStringList> rows{
        {"abcdefghij", "12", "", "1E3"},
        {"short", "12.5", "", "1,5"},
        {"x", "1e3", "", " 7", "7 "},
    };
    QString error;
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
    EXPECT_DOUBLE_EQ(s.ColumnWidth(1), 7);
    EXPECT_DOUBLE_EQ(s.ColumnWidth(2), 7);
    EXPECT_DOUBLE_EQ(s.ColumnWidth(3), 5);
    EXPECT_DOUBLE_EQ(s.ColumnWidth(4), 4);
}

TEST(TableExport, WithoutTitlesTheTableStartsInRowOne) {
    TempProgramFolder tmp;
    const QString path = tmp.file("t.xlsx");
    ASSERT_TRUE(WriteTableXlsx(path, {{"", ""}, {"a", "", QString(300, u'w')}}, {}));
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(path, s));
    EXPECT_EQ(s.FirstRow(), 1);
    EXPECT_EQ(s.DisplayText(1, 0), QStringLiteral("a"));
    EXPECT_FALSE(s.IsBold(1, 0));
    EXPECT_DOUBLE_EQ(s.ColumnWidth(0), 3);
    EXPECT_DOUBLE_EQ(s.ColumnWidth(1), 2);
    EXPECT_DOUBLE_EQ(s.ColumnWidth(2), 255);
}

TEST(TableExport, FailedWriteKeepsTheOldFileAndReports) {
    TempProgramFolder tmp;
    const QString path = tmp.write("locked.xlsx", "old");
    QString error;
    EXPECT_FALSE(Said(WriteTableXlsx(path, {{QString(40000, u'x')}}, {}), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tmp.read("locked.xlsx"), QByteArray("old"));
    EXPECT_FALSE(WriteTableXlsx(tmp.file("missing/dir/t.xlsx"), {{"1"}}, {}));
}

TEST(TableExport, SaveAsAsksForTheFileAndReportsFailures) {
    TempProgramFolder tmp;
    ScriptedFileChooser chooser;
    ScriptedPrompter prompter;
    chooser.Cancel().Answer(tmp.file("out.xlsx")).Answer(tmp.file("no/such/out.xlsx"));

    SaveTableAsXlsx({{"1"}}, {"T"});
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
    EXPECT_EQ(prompter.Count(), 0);

    SaveTableAsXlsx({{"1"}}, {"T"});
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_TRUE(prompter.LastText().contains(tmp.file("no/such/out.xlsx")));
}
