// The point-to-point run over a scripted engine entry: pair order, numbering, run fields written
// before every call, the cleared output, error rows, debug files and refused folders.
#include "msengine/P2pRun.h"
#include "base/Null.h"
#include "base/Program.h"
#include "msengine/EngineBinding.h"
#include "tests/common/TestUtil.h"
#include "tests/msengine/EngineTestRecords.h"
#include "tests/msengine/RunFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace mapview;
using namespace base;
using namespace msstation;
using namespace velantra;

namespace {

// What the scripted entry saw and what it does.
struct Seen {
    int mode, annex1, maxDist;
    double permFs, depol, constant01;
    char w;
    QByteArray debugPath, topo, txCountry;
    double outDistanceOnEntry;
};
QList<Seen> seen;
int callNo = 0;

void ScriptedEntry(MsEngineInput* in, MsEngineOutput* out) {
    seen.append({in->mode, in->annex1, in->maxDistanceKm, in->permissibleFs, in->depolLossDb, in->constant01,
                 in->w, QByteArray(in->debugPath), QByteArray(in->topoFolder), QByteArray(in->txCountry),
                 out->distanceKm});
    ++callNo;
    // The engine writes back into the run's fields; the next call must not see it.
    in->annex1 = 0;
    in->mode = 99;
    in->permissibleFs = -5;
    in->maxDistanceKm = 1;
    if (callNo == 2) {
        out->error = 1028; // leaves every value alone
        return;
    }
    if (callNo == 3)
        throw std::runtime_error("engine fault");
    out->distanceKm = 10.0 * callNo;
    out->azimuth = 45.26;
    out->maxFieldStrength = 30.123;
    out->permissibleFs = 40;
    out->margin = 9.877;
    out->lineLon1 = 1;
    out->lineLat1 = 2;
    out->lineLon2 = 3;
    out->lineLat2 = 4;
}

class P2pRunTest : public RunTest {
protected:
    void SetUp() override {
        seen.clear();
        callNo = 0;
        const QString ref = pf.write(
            "Stations/RefList/r.txt",
            StationFileBytes({GoodStation("R1", "012E120045N3000"), GoodStation("R2", "012E130045N3000")}));
        // The middle Test station has no frequency: it is skipped, the numbering goes on.
        const QString test =
            pf.write("Stations/TestList/t.txt",
                     StationFileBytes({GoodStation("T1", "012E140045N3000", "SVN"),
                                       EngineRecord({{"4A", "NoFreq"}, {"4C", "012E150045N3000"}}),
                                       GoodStation("T2", "012E160045N3000", "AUT")}));
        items = {RunItem(ref, 0, true), RunItem(ref, 1, true), RunItem(test, 0, false),
                 RunItem(test, 1, false), RunItem(test, 2, false)};
        SetFolders("/maps/topo/", "/maps/morpho/", "/maps/border/", 1500);
        options.modeIndex = 2;
        options.permFsText = "4 2.5";
        options.depolLossText = "";
        options.annex1 = true;
    }

    RunOutcome Run(MsEngineEntry entry = &ScriptedEntry) {
        return RunP2p(items, settings, options, entry, Results(), nullptr);
    }

    QList<StationItem> items;
    P2pOptions options;
};

} // namespace

TEST_F(P2pRunTest, PairsInOrderWithRunFieldsRewrittenAndErrorRows) {
    ASSERT_EQ(Run().end, RunEnd::Done);
    ASSERT_EQ(table.columnCount(), 25);
    ASSERT_EQ(table.rowCount(), 4);
    const QStringList expectTx = {"T1", "T2", "T1", "T2"}, expectRx = {"R1", "R1", "R2", "R2"};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(table.Value(r, 0), QVariant(r + 1));
        EXPECT_EQ(table.Text(r, 1), expectTx[r]);
        EXPECT_EQ(table.Text(r, 8), expectRx[r]);
        EXPECT_EQ(table.Text(r, 7), "100");
    }
    EXPECT_EQ(table.Text(0, 2), "SVN");
    EXPECT_EQ(table.Text(1, 2), "AUT");

    // Every call got the user's values, whatever the call before wrote back.
    ASSERT_EQ(seen.size(), 4);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.mode, 11);
        EXPECT_EQ(s.annex1, 1);
        EXPECT_EQ(s.maxDist, 999);
        EXPECT_DOUBLE_EQ(s.permFs, 42.5);
        EXPECT_DOUBLE_EQ(s.depol, 0);
        EXPECT_DOUBLE_EQ(s.constant01, 0.1);
        EXPECT_EQ(s.w, 'W');
        EXPECT_EQ(s.topo, "/maps/topo/");
        EXPECT_DOUBLE_EQ(s.outDistanceOnEntry, 0); // the output is cleared before every call
    }

    // Row 1: a good call; the engine cleared the Annex 1 flag, so the comment does not claim it.
    EXPECT_EQ(table.Text(0, 16), "10.00");
    EXPECT_EQ(table.Text(0, 17), "45.3");
    EXPECT_EQ(table.Text(0, 18), "30.12");
    EXPECT_EQ(table.Text(0, 20), "9.88");
    EXPECT_EQ(table.Text(0, 21), "0 No error");
    EXPECT_EQ(table.Text(0, 22), items[2].file);
    EXPECT_EQ(table.Value(0, 23), QVariant(0));
    // Row 2: an engine error shows no value of row 1.
    EXPECT_EQ(table.Text(1, 16), "0.00");
    EXPECT_EQ(table.Text(1, 21), "1028 " + EngineErrorText(1028));
    EXPECT_EQ(table.Text(1, 22), items[4].file);
    EXPECT_EQ(table.Value(1, 23), QVariant(2));
    // Row 3: the call threw.
    EXPECT_EQ(table.Text(2, 21), "ERROR IN DLL");
    EXPECT_EQ(table.Text(2, 22), "");
    EXPECT_EQ(table.Text(2, 23), "");
    EXPECT_EQ(table.Text(2, 1), "T1");
    EXPECT_EQ(table.Text(3, 16), "40.00");
    EXPECT_TRUE(hasResults);

    // Lines for the rows that were added; uncomputed ends give a line without points.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].name, "T1->R1");
    EXPECT_EQ(lines[0].points, QList<QPointF>({QPointF(1, 2), QPointF(3, 4)}));
    EXPECT_TRUE(lines[1].points.isEmpty());
    EXPECT_EQ(lines[0].colour, (MapColour{0, 0, 255}));

    // One debug file per call, created, named by the moment, handed to the engine.
    ASSERT_EQ(debugFiles.size(), 4);
    static const QRegularExpression shape("^\\d\\d_\\d\\d_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d{1,3}\\.txt$");
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(QFile::exists(debugFiles[i]));
        EXPECT_TRUE(shape.match(QFileInfo(debugFiles[i]).fileName()).hasMatch())
            << debugFiles[i].toStdString();
        EXPECT_EQ(QFileInfo(debugFiles[i]).absolutePath(), pf.file("debug"));
        EXPECT_EQ(seen[i].debugPath, debugFiles[i].toUtf8());
    }
    EXPECT_EQ(QSet<QString>(debugFiles.begin(), debugFiles.end()).size(), 4);
}

TEST_F(P2pRunTest, ModesAndDistanceClamp) {
    const struct {
        int index, mode, km, engineKm;
    } cases[] = {{-1, 0, 50, 200}, {0, 0, 200, 200}, {1, 10, 500, 500}, {3, 12, 1500, 999}, {7, 0, 999, 999}};
    for (const auto& c : cases) {
        seen.clear();
        callNo = 10;
        options.modeIndex = c.index;
        settings.maxCalcDistKm = c.km;
        ASSERT_EQ(Run().end, RunEnd::Done);
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen[0].mode, c.mode) << c.index;
        EXPECT_EQ(seen[0].maxDist, c.engineKm) << c.km;
    }
}

TEST_F(P2pRunTest, EndsEarlyWithoutEntryStationsOrRoomForFolders) {
    table.AddColumn("x", 1); // a table that has columns keeps them
    table.AddRow({1});
    lines.append(MapResultLine());
    debugFiles = {"old"};
    lostTraces.reasons.insert(0, "File too large");
    hasResults = true;
    EXPECT_EQ(Run(nullptr).end, RunEnd::EntryMissing);
    EXPECT_EQ(lostTraces.Count(), 1); // kept with the files it names
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 1);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(debugFiles, QStringList({"old"}));
    EXPECT_TRUE(hasResults);

    settings.borderPath = "/" + QString(255, u'\u00e9') + "/"; // 257 characters, 512 bytes
    const RunOutcome tooLong = Run();
    EXPECT_EQ(tooLong.end, RunEnd::FolderTooLong);
    EXPECT_TRUE(tooLong.message.contains(settings.borderPath));
    EXPECT_TRUE(seen.isEmpty());

    settings.borderPath = "/" + QString(253, u'b') + "/"; // exactly 255 bytes: fits
    items.clear();
    EXPECT_EQ(Run().end, RunEnd::NoStations);
    EXPECT_TRUE(debugFiles.isEmpty());
    EXPECT_TRUE(lostTraces.isEmpty());
    EXPECT_FALSE(hasResults);
}

// The calls whose debug file the engine could not write are kept by row with the system's reason,
// told once in one text and again for a row; a later run starts afresh.
TEST_F(P2pRunTest, DebugFilesTheEngineCouldNotWriteAreKeptByRow) {
    static const int kTraceErrors[] = {ENOSPC, 0, ENOSPC, EFBIG};
    static int call = 0;
    call = 0;
    const MsEngineEntry failing = [](MsEngineInput*, MsEngineOutput* out) {
        out->traceError = kTraceErrors[call++ % 4];
    };
    ASSERT_EQ(Run(failing).end, RunEnd::Done);
    ASSERT_EQ(table.rowCount(), 4);
    ASSERT_EQ(debugFiles.size(), 4);
    EXPECT_EQ(lostTraces.reasons.keys(), QList<int>({0, 2, 3}));
    EXPECT_EQ(LostTracesText(lostTraces, int(debugFiles.size()), settings.debugFolder),
              "3 of the 4 debug files of this run could not be written in " + settings.debugFolder +
                  ": No space left on device; File too large");
    const struct {
        int row;
        QString said;
    } rows[] = {
        {0, "The debug file of this row could not be written: No space left on device\n" + debugFiles[0]},
        {1, ""},
        {3, "The debug file of this row could not be written: File too large\n" + debugFiles[3]},
        {4, ""},
        {-1, ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(LostTraceText(lostTraces, debugFiles, r.row), r.said) << r.row;

    // Every trace written: nothing to tell.
    ASSERT_EQ(Run([](MsEngineInput*, MsEngineOutput*) {}).end, RunEnd::Done);
    EXPECT_TRUE(lostTraces.isEmpty());
    EXPECT_EQ(LostTracesText(lostTraces, int(debugFiles.size()), settings.debugFolder), "");
    EXPECT_EQ(LostTraceText(lostTraces, debugFiles, 0), "");
}

TEST(MakeDebugFile, NamesAreFreeAndNeverEmptyAnotherCallsFile) {
    TempFolder dir;
    const QString folder = dir.path() + "/";
    MsEngineInput in;
    std::memset(&in, 0, sizeof in);
    QStringList files;
    QDateTime when;
    QString path;
    // Far more calls than a second has numbers for: each finds its own name.
    for (int i = 0; i < 1200; ++i) {
        MakeDebugFile(when, path, folder, files, in);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write(QByteArray::number(i));
    }
    ASSERT_EQ(files.size(), 1200);
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()).size(), 1200);
    for (int i = 0; i < 1200; i += 37) {
        QFile f(files[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray::number(i));
    }
    EXPECT_EQ(QByteArray(in.debugPath), files.last().toUtf8());
}

TEST(DebugFileToOpen, OnlyExistingFilesInsideTheDebugFolder) {
    TempFolder dir;
    const QString inside = dir.write("debug/a.txt", "x");
    const QString outside = dir.write("b.txt", "x");
    QFile::link(outside, dir.file("debug/link.txt"));
    const QStringList files = {inside, outside, dir.file("debug/../b.txt"), dir.file("debug/link.txt"),
                               dir.file("debug/missing.txt")};
    const QString folder = dir.file("debug") + "/";
    EXPECT_EQ(DebugFileToOpen(files, 0, folder), QFileInfo(inside).canonicalFilePath());
    for (int row : {1, 2, 3, 4, 5, -1})
        EXPECT_EQ(DebugFileToOpen(files, row, folder), "") << row;
    EXPECT_EQ(DebugFileToOpen({}, 0, folder), "");
}

TEST(ResultTable, CopyTakesLeadingColumnsAsShownTexts) {
    ResultTableModel t;
    QStringList header;
    QList<QStringList> rows;
    CopyResultTable(t, 23, header, rows);
    EXPECT_EQ(header, QStringList(23, QString()));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(t.columnCount(), 0);

    AddResultColumns(t);
    t.AddRow({1, "A", QString(), 2.5, -999.0, NullDouble});
    CopyResultTable(t, 23, header, rows);
    ASSERT_EQ(header.size(), 23);
    EXPECT_EQ(header[0], QString::fromUtf8("\u2116"));
    EXPECT_EQ(header[1], "Station name");
    EXPECT_EQ(header[8], "Station name");
    EXPECT_EQ(header[22], "StationFile");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].mid(0, 7), QStringList({"1", "A", "", "2.5", "-999", "", ""}));
    EXPECT_EQ(rows[0].size(), 23);
}
