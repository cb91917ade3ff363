/*
 * Checks the workbook writer mainly by writing a file, reading it back with the project's own
 * reader and comparing texts, numbers, formats and column widths. A writer collects cells and then
 * Save() returns a Result, whose reason the tests print or compare. The failure tests start from a
 * file with known contents, or from none, and check that a failed Save() leaves the folder as it
 * was. Several tests run twice, once with the writer's third constructor argument false and once
 * true, because cells held until the end and rows streamed in order must give the same result.
 * Files live in temporary folders, so the tests do not depend on each other's output.
 */
#include "base/XlsxWriter.h"
#include "base/XlsxReader.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

using namespace base;

TEST(XlsxWriter, RoundTripOfTextsNumbersFormatsAndWidths) {
    TempProgramFolder tmp;
    const QString path = tmp.file("book.xlsx");
    {
        // The writer sits in an inner block so that it is destroyed before the file is read and
        // the folder is listed.
        XlsxWriter w(path, QStringLiteral("2025.01.31 14-05-09"));
        w.SetText(0, 0, QStringLiteral("Title"), true);
        w.SetText(1, 0, QStringLiteral("  padded  "));
        w.SetText(1, 1, QStringLiteral("Кириллица ü"));
        w.SetText(1, 2, QStringLiteral("tab\there\x01"));
        w.SetNumber(2, 0, 1000, XlsxWriter::WholeNumber);
        // The cell keeps the full value and only its display is rounded: the reader shows 145.51
        // but still gives 145.5125 as the value text.
        w.SetNumber(2, 1, 145.5125, XlsxWriter::TwoDecimals);
        // No format is given here, so the value must come back as plain decimals, "-0.000123", and
        // not in exponent form.
        w.SetNumber(2, 2, -0.000123);
        w.SetBool(3, 0, true);
        // Row index 4 is skipped on purpose. The highest row 5 and column 3 make the used area 6
        // rows by 4 columns, so shorter rows read back padded with empty texts.
        w.SetText(5, 3, QStringLiteral("after an empty row"));
        w.SetColumnWidth(0, 12);
        w.SetColumnWidth(3, 2);
        const Result saved = w.Save();
        ASSERT_TRUE(saved) << saved.Reason().toStdString();
    }
    XlsxSheet s;
    const Result read = ReadXlsxActiveSheet(path, s);
    ASSERT_TRUE(read) << read.Reason().toStdString();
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
    // Column 1 was given no width, which the reader reports as a negative number. A writer that
    // stored a default width for it would fail here.
    EXPECT_LT(s.ColumnWidth(1), 0);
    EXPECT_FALSE(QFileInfo::exists(path + ".tmp"));
    // Hidden files are listed too, so a temporary file left under any other name is also caught.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.xlsx"});
}

// A number shown with as many decimals as its format code gives; cells of one code share it.
TEST(XlsxWriter, NumberFormatCodes) {
    TempProgramFolder tmp;
    const QString path = tmp.file("codes.xlsx");
    {
        XlsxWriter w(path, QStringLiteral("Sheet"));
        w.SetNumber(0, 0, 12, QStringLiteral("0"));
        w.SetNumber(0, 1, 12.5, QStringLiteral("0.00"));
        w.SetNumber(0, 2, 1.25, QStringLiteral("0.000"));
        w.SetNumber(0, 3, 450.1375, QStringLiteral("0.00000"));
        // Same code as the cell before it, with a different value: the shared format must still
        // give each cell its own text, 450.13750 and 1000.00000.
        w.SetNumber(0, 4, 1000, QStringLiteral("0.00000"));
        w.SetNumber(0, 5, -1.5, QStringLiteral("0.0"));
        w.SetText(0, 6, QStringLiteral("bold"), true);
        const Result saved = w.Save();
        ASSERT_TRUE(saved) << saved.Reason().toStdString();
    }
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(path, s));
    EXPECT_EQ(s.UsedRowTexts(0),
              (QStringList{"12", "12.50", "1.250", "450.13750", "1000.00000", "-1.5", "bold"}));
    // One code per column, in the order written. The bold text was given no number format, so it
    // reads back as "General", and its bold style must not spread to the number cells.
    const char* codes[] = {"0", "0.00", "0.000", "0.00000", "0.00000", "0.0", "General"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(s.NumberFormatCode(0, c), QString::fromUtf8(codes[c])) << c;
    EXPECT_TRUE(s.IsBold(0, 6));
    EXPECT_FALSE(s.IsBold(0, 3));
}

// A number under the format of its count of decimals, up to the longest code a workbook holds;
// a longer one fails the save, so no cell shows a cut format.
TEST(XlsxWriter, FixedNumbersByTheirCountOfDecimals) {
    TempProgramFolder tmp;
    const QString path = tmp.file("fixed.xlsx");
    // Runs parallel to the values below: entry c of both arrays describes column c. The loops take
    // their length from this array, so a case must be added to both, and to the expected texts.
    const int decimals[] = {0, 1, 2, 3, 5, 16, XlsxWriter::kMaxFixedDecimals, 2, 0};
    const double values[] = {12, -1.5, 12.5, 1.25, 450.1375, 0.0500000000000003, 1e-125, 0.25, -7};
    {
        XlsxWriter w(path, QStringLiteral("Sheet"));
        for (int c = 0; c < int(std::size(decimals)); ++c)
            w.SetFixedNumber(0, c, values[c], decimals[c]);
        const Result saved = w.Save();
        ASSERT_TRUE(saved) << saved.Reason().toStdString();
    }
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(path, s));
    // Text of 1e-125 at the greatest count of decimals: "0.", then one zero fewer than that count,
    // then the 1. It matches only while the limit is 125, so changing the constant means changing
    // that value too.
    const QString tiny = QStringLiteral("0.") + QString(XlsxWriter::kMaxFixedDecimals - 1, u'0') + u'1';
    EXPECT_EQ(s.UsedRowTexts(0), (QStringList{"12", "-1.5", "12.50", "1.250", "450.13750",
                                              "0.0500000000000003", tiny, "0.25", "-7"}));
    for (int c = 0; c < int(std::size(decimals)); ++c) {
        EXPECT_EQ(s.Cell(0, c)->type, XlsxCell::Number) << c;
        // Exact comparison on purpose: the stored digits must bring back the same double, which
        // 0.0500000000000003 would not survive if it were cut to 15 significant digits.
        EXPECT_EQ(s.Cell(0, c)->number, values[c]) << c;
        const QString code = decimals[c] == 0 ? QStringLiteral("0") : "0." + QString(decimals[c], u'0');
        EXPECT_EQ(s.NumberFormatCode(0, c), code) << c;
    }

    tmp.write("kept.xlsx", "old");
    // One past the upper limit, and a negative count. Both give the same error text.
    for (int bad : {XlsxWriter::kMaxFixedDecimals + 1, -1}) {
        XlsxWriter w(tmp.file("kept.xlsx"), QStringLiteral("Sheet"));
        w.SetFixedNumber(0, 0, 1, bad);
        // The error is known as soon as the cell is set. Save() then has to refuse and leave the
        // old file alone, even though the caller ignored the earlier failure.
        EXPECT_FALSE(w.ok());
        EXPECT_EQ(w.error(), QStringLiteral("Number format too long"));
        EXPECT_FALSE(w.Save());
        EXPECT_EQ(tmp.read("kept.xlsx"), QByteArray("old"));
    }
}

TEST(XlsxWriter, FailedSaveKeepsTheOldFile) {
    TempProgramFolder tmp;
    const QString path = tmp.write("keep.xlsx", "old contents");
    {
        // A sheet name the format forbids.
        XlsxWriter w(path, QStringLiteral("bad[name]"));
        w.SetText(0, 0, QStringLiteral("x"));
        const Result saved = w.Save();
        EXPECT_FALSE(saved);
        EXPECT_FALSE(saved.Reason().isEmpty());
    }
    {
        // A cell text longer than a cell may hold.
        XlsxWriter w(path, QStringLiteral("Sheet"));
        // A cell holds at most 32,767 characters, so 40,000 is well past the limit.
        w.SetText(0, 0, QString(40000, u'x'));
        const Result saved = w.Save();
        EXPECT_FALSE(saved);
        EXPECT_FALSE(saved.Reason().isEmpty());
    }
    {
        // A number format code longer than the library keeps: the cell would show another text.
        XlsxWriter w(path, QStringLiteral("Sheet"));
        // The code is 202 characters long. Unlike the cases above, this one also checks that ok()
        // turns false before Save() is called.
        w.SetNumber(0, 0, 1, QStringLiteral("0.") + QString(200, u'0'));
        EXPECT_FALSE(w.ok());
        EXPECT_FALSE(w.Save());
    }
    {
        // A folder that does not exist.
        XlsxWriter w(tmp.file("no/such/dir/book.xlsx"), QStringLiteral("Sheet"));
        EXPECT_FALSE(w.Save());
    }
    // Checked once after all the attempts: three of them aimed at this file, and none may have
    // changed it or left another file beside it.
    EXPECT_EQ(tmp.read("keep.xlsx"), QByteArray("old contents"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.xlsx"});
}

namespace {

// Puts the whole C library under another locale for the life of the object.
class ProcessLocale {
public:
    // Calling setlocale with a null name only asks for the current locale. The answer is copied
    // into a string because a later setlocale call may overwrite the buffer it points to.
    explicit ProcessLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
        // A null return means the locale is not available and the current one stays in force, so
        // the object is harmless in that case and ok() tells the caller to skip.
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Runs on every way out of the test, including a skip or a failed ASSERT, so later tests do
    // not inherit the comma. The locale belongs to the whole process, not to one thread.
    ~ProcessLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_ = false;
};
} // namespace

TEST(XlsxWriter, NumbersStayValidUnderADecimalCommaLocale) {
    EnsureCommaLocale();
    ProcessLocale german("de_DE.UTF-8");
    if (!german.ok())
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not generated here";
    // Makes sure the comma is really in force; under a decimal point the rest of the test would
    // pass without proving anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    TempProgramFolder tmp;
    for (const bool rowsInOrder : {false, true}) {
        const QString path = tmp.file(rowsInOrder ? "streamed.xlsx" : "held.xlsx");
        {
            XlsxWriter w(path, QStringLiteral("Sheet"), rowsInOrder);
            w.SetNumber(0, 0, 1234.5, XlsxWriter::TwoDecimals);
            w.SetNumber(1, 0, -0.25);
            w.SetColumnWidth(0, 12);
            const Result saved = w.Save();
            ASSERT_TRUE(saved) << saved.Reason().toStdString();
        }
        // Looks at the raw sheet XML, since reading the workbook back does not show how a number
        // was spelled. A number printed through the C locale would appear as 1234,5.
        const QByteArray xml = PartText(path, "xl/worksheets/sheet1.xml");
        EXPECT_TRUE(xml.contains("<v>1234.5</v>")) << rowsInOrder << xml.toStdString();
        EXPECT_TRUE(xml.contains("<v>-0.25</v>")) << rowsInOrder;
        EXPECT_FALSE(xml.contains("1234,5")) << rowsInOrder;
        // Only the start is compared, because the stored width carries further digits after the
        // point. The reader turns it back into 12 below.
        EXPECT_TRUE(xml.contains("width=\"12.")) << rowsInOrder << xml.toStdString();

        XlsxSheet s;
        const Result read = ReadXlsxActiveSheet(path, s);
        ASSERT_TRUE(read) << read.Reason().toStdString();
        // The pointer is used on the next line, so a missing cell has to stop the test here.
        ASSERT_NE(s.Cell(0, 0), nullptr);
        EXPECT_EQ(s.Cell(0, 0)->number, 1234.5);
        EXPECT_EQ(s.DisplayText(0, 0), QStringLiteral("1234.50"));
        EXPECT_EQ(s.ValueText(1, 0), QStringLiteral("-0.25"));
        EXPECT_DOUBLE_EQ(s.ColumnWidth(0), 12);
    }
    // The writer gives the program its own locale back.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

TEST(XlsxWriter, RowsInOrderAreStreamedAndAnEarlierRowIsAnError) {
    TempProgramFolder tmp;
    {
        XlsxWriter w(tmp.file("s.xlsx"), QStringLiteral("S"), true);
        for (int r = 0; r < 100; ++r) {
            w.SetText(r, 0, QStringLiteral(" row %1 ").arg(r));
            w.SetNumber(r, 1, r + 0.5, XlsxWriter::TwoDecimals);
        }
        // Set after the last row on purpose: a width given late must still reach the file when
        // rows are streamed.
        w.SetColumnWidth(0, 10);
        ASSERT_TRUE(w.Save());
    }
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(tmp.file("s.xlsx"), s));
    ASSERT_EQ(s.RowCount(), 100);
    EXPECT_EQ(s.UsedRowTexts(99), (QStringList{" row 99 ", "99.50"}));
    EXPECT_DOUBLE_EQ(s.ColumnWidth(0), 10);

    XlsxWriter w(tmp.file("t.xlsx"), QStringLiteral("S"), true);
    // Gaps between rows are fine when streaming, but going back is not: row 1 after row 5 makes
    // Save() fail, and no file appears.
    w.SetText(5, 0, QStringLiteral("later"));
    w.SetText(1, 0, QStringLiteral("earlier"));
    const Result saved = w.Save();
    EXPECT_FALSE(saved);
    EXPECT_FALSE(saved.Reason().isEmpty());
    EXPECT_FALSE(QFile::exists(tmp.file("t.xlsx")));
}

TEST(XlsxWriter, TextsThatLookLikeEscapesComeBackAsWritten) {
    // The format stores control characters as "_xHHHH_"; texts holding such sequences themselves
    // must not turn into other characters.
    const QStringList texts{"_x0041_", "remark _x00e9_ end", "_x0041_x0042_", "_x005F_", "_x12_ too short",
                            "_xZZZZ_ no hex",
                            "a\x01"
                            "b",
                            "x\r\ny", QString::fromUtf8("\xF0\x9F\x98\x80 _x0041_"),
                            // Not four hex digits: no escape, whatever a number parse takes.
                            "_x0xee_", "_x+0ee_", "_x 0ee_", "_X0041_ capital X", "_x005f_ lower case",
                            // The escape of the control character after it would close the sequence.
                            "_x0041\x01", "_x0041\r", "__x0041__",
                            // Characters XML cannot hold as they are, a zero among them.
                            QString::fromUtf16(u"a\0b", 3), QString::fromUtf16(u"\uFFFE\uFFFF"),
                            QString(QChar(0xD800)) + QStringLiteral(" lone ") + QChar(0xDC00), "\x7f\x1f"};
    TempProgramFolder tmp;
    for (const bool rowsInOrder : {false, true}) {
        const QString path = tmp.file(rowsInOrder ? "streamed.xlsx" : "held.xlsx");
        {
            XlsxWriter w(path, QStringLiteral("S"), rowsInOrder);
            for (int r = 0; r < texts.size(); ++r)
                w.SetText(r, 0, texts[r]);
            ASSERT_TRUE(w.Save());
        }
        XlsxSheet s;
        ASSERT_TRUE(ReadXlsxActiveSheet(path, s));
        for (int r = 0; r < texts.size(); ++r)
            EXPECT_EQ(s.DisplayText(r, 0), texts[r]) << rowsInOrder << " " << r;
    }
}

TEST(XlsxWriter, SaveWritesThroughALink) {
    TempFolder tmp;
    const QString target = tmp.write("real/book.xlsx", "old contents");
    const QString link = tmp.file("link.xlsx");
    ASSERT_TRUE(QFile::link(target, link));
    XlsxWriter w(link, QStringLiteral("Sheet"));
    w.SetText(0, 0, QStringLiteral("through"));
    const Result saved = w.Save();
    ASSERT_TRUE(saved) << saved.Reason().toStdString();
    // Replacing the link itself with a new file would still give readable contents at that path,
    // so both are checked: the link is still a link, and the target holds the new cell.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    XlsxSheet sheet;
    ASSERT_TRUE(ReadXlsxActiveSheet(target, sheet));
    EXPECT_EQ(sheet.DisplayText(0, 0), QStringLiteral("through"));
}

TEST(XlsxWriter, FullDiskSaysTheSystemsReason) {
    TempFolder tmp;
    const QString path = tmp.write("book.xlsx", "old contents");
    // A workbook of a few cells, and one larger than the library's buffers.
    for (const int rows : {1, 20000}) {
        SCOPED_TRACE(rows);
        // The writer is created and destroyed inside the limited run. Its Result comes back as
        // run.ok and run.said, which mean something only once run.finished holds.
        const LimitedRun run = RunWithFileSizeLimit(16, [&] {
            XlsxWriter w(path, QStringLiteral("Sheet"), true);
            for (int r = 0; r < rows; ++r)
                w.SetText(r, 0, QStringLiteral("row %1").arg(r));
            return w.Save();
        });
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.said, "Cannot write " + path + ": File too large") << run.said.toStdString();
        EXPECT_EQ(tmp.read("book.xlsx"), "old contents");
        EXPECT_EQ(FilesIn(tmp.path()), QStringList{"book.xlsx"});
    }
}

// No file name: the text says so instead of naming an empty path, and nothing is written anywhere.
TEST(XlsxWriter, AnEmptyPathSaysNoFileNameWasGiven) {
    // An empty path could end up as a file in the current folder, so that is a temporary one here
    // and must still be empty at the end.
    TempCurrentFolder cwd;
    XlsxWriter w(QString(), QStringLiteral("Sheet"));
    w.SetText(0, 0, QStringLiteral("cell"));
    const Result saved = w.Save();
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.Reason().toStdString(), "Cannot write the workbook: No file name was given");
    // The line above pins the exact wording; this one ties it to the shared function that builds
    // the text, so the two cannot drift apart.
    EXPECT_EQ(saved.Reason().toStdString(),
              WorkbookFailureText(QString(), "No file name was given").toStdString());
    EXPECT_TRUE(FilesIn(cwd.path()).isEmpty());
}

// Whatever fails, the text names the file once, as the caller named it, and says the system's reason.
TEST(XlsxWriter, AFailedSaveNamesTheFileOnce) {
    TempFolder tmp;
    auto save = [](const QString& path) {
        XlsxWriter w(path, QStringLiteral("Sheet"));
        w.SetText(0, 0, QStringLiteral("cell"));
        return w.Save();
    };
    for (const FailingSave& f : FailingSaves(tmp, QStringLiteral("book.xlsx"))) {
        SCOPED_TRACE(f.what);
        const Result saved = save(f.path);
        // The whole text is compared, so a reason that repeated the path, or named a temporary
        // file instead, would fail.
        EXPECT_EQ(saved.Reason(), "Cannot write " + f.path + ": " + f.reason) << saved.Reason().toStdString();
        EXPECT_EQ(saved.Reason(), WorkbookFailureText(f.path, f.reason));
    }
    // Through a link the file it names is replaced; the text names the link as the user chose it.
    const QString target = tmp.write("real/book.xlsx", "old");
    const QString link = tmp.file("link.xlsx");
    ASSERT_TRUE(QFile::link(target, link));
    const LimitedRun run = RunWithFileSizeLimit(16, [&] { return save(link); });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.said, "Cannot write " + link + ": File too large");
    EXPECT_EQ(tmp.read("real/book.xlsx"), "old");
}
