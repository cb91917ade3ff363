#include "XlsxWriter.h"
#include "TestUtil.h"
#include "XlsxReader.h"

#include <QFile>
#include <QFileInfo>
#include <clocale>
#include <gtest/gtest.h>

TEST(XlsxWriter, RoundTripOfTextsNumbersFormatsAndWidths) {
    TempProgramFolder tmp;
    const QString path = tmp.file("book.xlsx");
    {
        XlsxWriter w(path, QStringLiteral("2025.01.31 14-05-09"));
        w.SetText(0, 0, QStringLiteral("Title"), true);
        w.SetText(1, 0, QStringLiteral("  padded  "));
        w.SetText(1, 1, QStringLiteral("Кириллица ü"));
        w.SetText(1, 2, QStringLiteral("tab\there\x01"));
        w.SetNumber(2, 0, 1000, XlsxWriter::WholeNumber);
        w.SetNumber(2, 1, 145.5125, XlsxWriter::TwoDecimals);
        w.SetNumber(2, 2, -0.000123);
        w.SetBool(3, 0, true);
        w.SetText(5, 3, QStringLiteral("after an empty row"));
        w.SetColumnWidth(0, 12);
        w.SetColumnWidth(3, 2);
        QString error;
        ASSERT_TRUE(w.Save(&error)) << error.toStdString();
    }
    XlsxSheet s;
    QString error;
    ASSERT_TRUE(ReadXlsxActiveSheet(path, s, &error)) << error.toStdString();
    EXPECT_EQ(s.name, QStringLiteral("2025.01.31 14-05-09"));
    ASSERT_EQ(s.RowCount(), 6);
    ASSERT_EQ(s.ColumnCount(), 4);
    EXPECT_EQ(s.UsedRowTexts(0), (QStringList{"Title", "", "", ""}));
    EXPECT_EQ(s.UsedRowTexts(1), (QStringList{"  padded  ", "Кириллица ü", "tab\there\x01", ""}));
    EXPECT_EQ(s.UsedRowTexts(2), (QStringList{"1000", "145.51", "-0.000123", ""}));
    EXPECT_EQ(s.ValueText(2, 1), QStringLiteral("145.5125"));
    EXPECT_EQ(s.NumberFormatCode(2, 0), QStringLiteral("0"));
    EXPECT_EQ(s.NumberFormatCode(2, 1), QStringLiteral("0.00"));
    EXPECT_EQ(s.Cell(2, 1)->type, XlsxCell::Number);
    EXPECT_EQ(s.Cell(1, 0)->type, XlsxCell::Text);
    EXPECT_EQ(s.UsedRowTexts(3)[0], QStringLiteral("TRUE"));
    EXPECT_TRUE(s.UsedRowEmpty(4));
    EXPECT_TRUE(s.IsBold(0, 0));
    EXPECT_FALSE(s.IsBold(1, 0));
    EXPECT_DOUBLE_EQ(s.ColumnWidth(0), 12);
    EXPECT_DOUBLE_EQ(s.ColumnWidth(3), 2);
    EXPECT_LT(s.ColumnWidth(1), 0);
    EXPECT_FALSE(QFileInfo::exists(path + ".tmp"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.xlsx"});
}

TEST(XlsxWriter, FailedSaveKeepsTheOldFile) {
    TempProgramFolder tmp;
    const QString path = tmp.write("keep.xlsx", "old contents");
    {
        // A sheet name the format forbids.
        XlsxWriter w(path, QStringLiteral("bad[name]"));
        w.SetText(0, 0, QStringLiteral("x"));
        QString error;
        EXPECT_FALSE(w.Save(&error));
        EXPECT_FALSE(error.isEmpty());
    }
    {
        // A cell text longer than a cell may hold.
        XlsxWriter w(path, QStringLiteral("Sheet"));
        w.SetText(0, 0, QString(40000, u'x'));
        QString error;
        EXPECT_FALSE(w.Save(&error));
        EXPECT_FALSE(error.isEmpty());
    }
    {
        // A folder that does not exist.
        XlsxWriter w(tmp.file("no/such/dir/book.xlsx"), QStringLiteral("Sheet"));
        EXPECT_FALSE(w.Save());
    }
    EXPECT_EQ(tmp.read("keep.xlsx"), QByteArray("old contents"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.xlsx"});
}

TEST(XlsxWriter, NumbersStayValidUnderADecimalCommaLocale) {
    // Only meaningful where such a locale is generated; elsewhere the C locale is kept.
    const char* comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    TempProgramFolder tmp;
    const QString path = tmp.file("comma.xlsx");
    XlsxWriter w(path, QStringLiteral("Sheet"));
    w.SetNumber(0, 0, 12.5, XlsxWriter::TwoDecimals);
    const bool saved = w.Save();
    std::setlocale(LC_NUMERIC, "C");
    ASSERT_TRUE(saved);
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(path, s));
    EXPECT_EQ(s.ValueText(0, 0), QStringLiteral("12.5")) << (comma ? "de_DE" : "C");
}

TEST(XlsxWriter, RowsInOrderAreStreamedAndAnEarlierRowIsAnError)
{
    TempProgramFolder tmp;
    {
        XlsxWriter w(tmp.file("s.xlsx"), QStringLiteral("S"), true);
        for (int r = 0; r < 100; ++r) {
            w.SetText(r, 0, QStringLiteral(" row %1 ").arg(r));
            w.SetNumber(r, 1, r + 0.5, XlsxWriter::TwoDecimals);
        }
        w.SetColumnWidth(0, 10);
        ASSERT_TRUE(w.Save());
    }
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(tmp.file("s.xlsx"), s));
    ASSERT_EQ(s.RowCount(), 100);
    EXPECT_EQ(s.UsedRowTexts(99), (QStringList{" row 99 ", "99.50"}));
    EXPECT_DOUBLE_EQ(s.ColumnWidth(0), 10);

    XlsxWriter w(tmp.file("t.xlsx"), QStringLiteral("S"), true);
    w.SetText(5, 0, QStringLiteral("later"));
    w.SetText(1, 0, QStringLiteral("earlier"));
    QString error;
    EXPECT_FALSE(w.Save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(tmp.file("t.xlsx")));
}
