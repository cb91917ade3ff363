#include "base/XlsxReader.h"
#include "base/XlsxWriter.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace base;

namespace {
XlsxSheet ReadFixture(const char* name) {
    XlsxSheet s;
    QString error;
    EXPECT_TRUE(
        ReadXlsxActiveSheet(TestDataPath(QStringLiteral("base/") + QLatin1StringView(name)), s, &error))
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
    ASSERT_TRUE(r.Open(TestDataPath("base/active_second.xlsx"), &error)) << error.toStdString();
    EXPECT_EQ(r.SheetNames(), (QStringList{"First", "Second"}));
    EXPECT_EQ(r.ActiveSheet(), 1);
    XlsxSheet s;
    ASSERT_TRUE(r.ReadSheet(r.ActiveSheet(), s, &error)) << error.toStdString();
    EXPECT_EQ(s.DisplayText(0, 0), QStringLiteral("second"));
    ASSERT_TRUE(r.ReadSheet(0, s, &error));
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
        EXPECT_FALSE(
            ReadXlsxActiveSheet(TestDataPath(QStringLiteral("base/") + QLatin1StringView(name)), s, &error))
            << name;
        EXPECT_FALSE(error.isEmpty()) << name;
        EXPECT_EQ(s.RowCount(), 0) << name;
    }
    XlsxSheet s;
    QString error;
    EXPECT_FALSE(ReadXlsxActiveSheet(TestDataPath("base"), s, &error)); // a folder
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
