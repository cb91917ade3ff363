// The JSON and workbook forms of a large text station file, written as the file is read, against the
// same forms built from the whole file in memory.
#include "base/XlsxReader.h"
#include "msstation/StationJson.h"
#include "msstation/StationReports.h"
#include "msstation/StationXlsx.h"
#include "msstation/TableExport.h"

#include "tests/common/TestUtil.h"
#include "tests/msstation/ListTestRecords.h"
#include "tests/support/TestSeams.h"
#include "uikit/ProgressDialog.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace uikit;
using namespace base;
using namespace msstation;

namespace {
// More than two progress steps of records: the golden records again and again, each with a name of
// its own, some of which need escaping in JSON or are wider than their field in UTF-8.
QByteArray LargeStationFile(int count) {
    const QByteArray golden = TestData("msstation/golden.txt");
    // The first 219 bytes are the header, which is not counted as a record.
    const int goldenCount = int(golden.size() / StationTxtRecordSize) - 1;
    // The last name is 21 bytes even before its number is added, as four of its letters take two
    // bytes each: one more than field 4A holds.
    const QByteArray names[] = {"Plain", "Quote \"q\"", "Back\\slash", "Tab\there", "Ünïcödé name long"};
    QByteArray out = golden.left(StationTxtRecordSize);
    for (int i = 0; i < count; ++i) {
        // The 1 steps over the header, and the remainder starts again at the first golden record
        // once i has passed the last one.
        QByteArray r = golden.mid(StationTxtRecordSize * (1 + i % goldenCount), StationTxtRecordSize);
        SetListField(r, 28, 20, names[i % 5] + ' ' + QByteArray::number(i));
        out += r;
    }
    return out;
}

constexpr int kCount = 2345; // two whole steps and a part
} // namespace

TEST(StationStreams, JsonAndWorkbookAreThoseOfTheWholeFile) {
    TempProgramFolder tmp;
    const QString txt = tmp.write("big.txt", LargeStationFile(kCount));
    StationFile whole;
    ASSERT_TRUE(LoadStationFile(txt, whole).IsOk());
    ASSERT_EQ(whole.stations.size(), kCount);

    // The JSON conversion reports on the standard output, which is captured here and not checked.
    CapturedStdout([&] { EXPECT_TRUE(ConvertStationTxtToJson(txt, tmp.file("big.json"))); });
    EXPECT_EQ(tmp.read("big.json"), StationFileToJson(whole));

    // Records the message boxes: a workbook conversion that succeeds must show none.
    ScriptedPrompter prompts;
    ASSERT_TRUE(ConvertStationTxtToXlsx(txt, tmp.file("streamed.xlsx")));
    ASSERT_TRUE(WriteTableXlsx(tmp.file("whole.xlsx"), StationFileXlsxRows(whole), QStringList()));
    EXPECT_EQ(prompts.Count(), 0);
    XlsxSheet streamed, built;
    ASSERT_TRUE(ReadXlsxActiveSheet(tmp.file("streamed.xlsx"), streamed));
    ASSERT_TRUE(ReadXlsxActiveSheet(tmp.file("whole.xlsx"), built));
    // 14 header rows and the row of field codes stand before the stations.
    ASSERT_EQ(streamed.RowCount(), 15 + kCount);
    ASSERT_EQ(streamed.RowCount(), built.RowCount());
    for (int row = 0; row < built.RowCount(); ++row) {
        // The 28 fields fill 31 columns, as 1A, 4C and 1Y take two each.
        for (int col = 0; col < 31; ++col) {
            const XlsxCell* a = streamed.Cell(row, col);
            const XlsxCell* b = built.Cell(row, col);
            // A blank value may have no cell at all. Both sheets must then lack it, and the
            // assertion ends the test before a null cell could be read below.
            ASSERT_EQ(a == nullptr, b == nullptr) << row << "," << col;
            if (!a)
                continue;
            ASSERT_EQ(a->type, b->type) << row << "," << col;
            ASSERT_EQ(streamed.DisplayText(row, col), built.DisplayText(row, col)) << row << "," << col;
            ASSERT_EQ(streamed.NumberFormatCode(row, col), built.NumberFormatCode(row, col));
        }
    }
    // A width follows the longest text of its column, which may stand in the last row, so it is
    // the part a row-by-row writer could most easily get wrong.
    for (int col = 0; col < 31; ++col)
        EXPECT_EQ(streamed.ColumnWidth(col), built.ColumnWidth(col)) << col;

    // And back: both workbooks read as the same station file, every station of it.
    StationFile back, builtBack;
    ASSERT_TRUE(LoadStationFileXlsx(tmp.file("streamed.xlsx"), back).IsOk());
    ASSERT_TRUE(LoadStationFileXlsx(tmp.file("whole.xlsx"), builtBack).IsOk());
    EXPECT_EQ(back.stations.size(), kCount);
    EXPECT_TRUE(back == builtBack);
}

TEST(StationStreams, ProgressStepsAndACancelKeepsTheOldFile) {
    TempProgramFolder tmp;
    const QString txt = tmp.write("big.txt", LargeStationFile(kCount));
    // Has to exist before MakeProgress is called: the progress made there is entered in it, and
    // made.last() is then the one of the current case.
    ProgressRecorder recorder;
    ScriptedPrompter prompts;
    struct Case {
        const char* file;
        int cancelAfter;
    };
    // The two full runs come first, so both output names exist when the cancelled runs compare the
    // list of files. The workbook is cancelled at its second and last step, when the stations of
    // both whole steps are done, and still must not replace the old file.
    for (const Case& c :
         {Case{"out.json", -1}, Case{"out.xlsx", -1}, Case{"out.json", 1}, Case{"out.xlsx", 2}}) {
        const QString path = tmp.write(c.file, "old");
        recorder.cancelAfterSteps = c.cancelAfter;
        const std::unique_ptr<Progress> progress = MakeProgress(QStringLiteral("Save as"));
        const ProgressRecord& rec = *recorder.made.last();
        const bool json = QString::fromLatin1(c.file).endsWith(".json");
        bool ok = false;
        const QString printed = CapturedStdout([&] {
            ok = json ? ConvertStationTxtToJson(txt, path, progress.get())
                      : ConvertStationTxtToXlsx(txt, path, progress.get());
        });
        // The total is announced once. Integer division drops the part step, so 2345 stations make
        // two steps.
        EXPECT_EQ(rec.totals, QList<int>{kCount / kStationsPerStep}) << c.file;
        if (c.cancelAfter < 0) {
            EXPECT_TRUE(ok) << c.file;
            EXPECT_EQ(rec.steps, kCount / kStationsPerStep) << c.file;
            EXPECT_NE(tmp.read(c.file), QByteArray("old"));
            continue;
        }
        EXPECT_FALSE(ok) << c.file;
        // No step is reported after the one that cancelled.
        EXPECT_EQ(rec.steps, c.cancelAfter) << c.file;
        EXPECT_EQ(tmp.read(c.file), QByteArray("old")) << c.file;
        // The list is exact, so a temporary file left beside the target fails here.
        EXPECT_EQ(FilesIn(tmp.path()), QStringList({"big.txt", "out.json", "out.xlsx"})) << c.file;
        // The same sentence reaches the user in two ways: on the standard output for JSON, in a
        // box for a workbook.
        if (json)
            EXPECT_EQ(printed, "The file was not saved: " + path + "\n");
        else
            EXPECT_EQ(prompts.LastText(), "The file was not saved: " + path);
    }
}
