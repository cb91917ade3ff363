// The Line and CBR runs through the real engine library over flat tiles, a border and line files
// made here: a line that reads, an empty one, a missing one and a country code that would leave
// the border folder.
#include "base/Program.h"
#include "msengine/BorderRuns.h"
#include "msengine/EngineBinding.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"
#include "tests/msengine/EngineTestRecords.h"
#include "tests/msengine/LineFileBytes.h"
#include "tests/msengine/RunFixture.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace mapview;
using namespace msstation;
using namespace velantra;

namespace {

// A north-south line at `lon` from 45.2 to 45.8 N, 20 points.
QByteArray Meridian(double lon) {
    QList<QPointF> p;
    for (int i = 0; i < 20; ++i)
        p.append({lon, 45.2 + i * 0.03});
    return LineFileBytes(p);
}

class BorderRunEngine : public RunTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral(OMBRELMS_MODULE), pf.file("ombrelms.so")));
        ASSERT_TRUE(BindEngine()) << EngineBindError().toStdString();
        pf.write("topo/e012/e012n45.33E", FlatTerrainTile(100));
        pf.write("morpho/E012/E012N45.33M", FlatTerrainTile(2));
        pf.write("border/HRVSVN.050", Meridian(12.5));
        pf.write("border/HRVSVN.000", QByteArray());
        pf.write("border/SVN.ALL", Meridian(12.4));
        // What "../" would reach from the border folder.
        pf.write("SVN.050", Meridian(12.45));
        test = pf.write(
            "Stations/TestList/t.txt",
            StationFileBytes({GoodStation("T1", "012E120045N3000"), GoodStation("T2", "012E140045N3000"),
                              GoodStation("UP", "012E150045N3000", "../")}));
        for (int i = 0; i < 3; ++i)
            items.append(RunItem(test, i, false));
        SetFolders(pf.file("topo") + "/", pf.file("morpho") + "/", pf.file("border") + "/", 300);
    }

    QList<MapResultLine> Red() const {
        QList<MapResultLine> red;
        for (const MapResultLine& l : lines)
            if (l.colour == MapColour{255, 0, 0})
                red.append(l);
        return red;
    }

    QString test;
    QList<StationItem> items;
};

} // namespace

TEST_F(BorderRunEngine, LineAgainstReadEmptyMissingAndRefusedLineFiles) {
    LineOptions o;
    o.modeIndex = 1; // h2 = 10 m
    o.country = "SVN";
    o.crossText = "50";
    o.permFsText = "40";
    o.cross2Text = "0";
    o.permFs2Text = "40";
    ASSERT_EQ(RunLine(items, settings, o, EngineLineCalc(), Results(), nullptr).end, RunEnd::Done);
    ASSERT_EQ(table.rowCount(), 6);
    ASSERT_EQ(debugFiles.size(), 6);
    EXPECT_TRUE(hasResults);
    for (int r : {0, 2}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(table.Text(r, 21), "0 No error");
        EXPECT_EQ(table.Text(r, 10), "10"); // the engine's receiving height
        EXPECT_EQ(table.Text(r, 13), "100");
        EXPECT_EQ(table.Text(r, 19), "40.00");
        EXPECT_NEAR(table.Text(r, 19).toDouble() - table.Text(r, 18).toDouble(), table.Text(r, 20).toDouble(),
                    0.011);
        EXPECT_GT(QFileInfo(debugFiles[r]).size(), 0);
    }
    // The transmitter nearer the line sees the stronger field.
    EXPECT_LT(table.Text(2, 16).toDouble(), table.Text(0, 16).toDouble());
    EXPECT_GT(table.Text(2, 18).toDouble(), table.Text(0, 18).toDouble());
    // The empty 0 km line: the engine cannot use it.
    EXPECT_EQ(table.Text(1, 21), "1049 " + EngineErrorText(1049));
    EXPECT_EQ(table.Text(3, 21), "1049 " + EngineErrorText(1049));
    EXPECT_EQ(table.Text(1, 16), "0.00");
    EXPECT_EQ(table.Text(1, 15), "0");

    // Red lines: the 50 km line once, the empty one without points, nothing for "../".
    const QList<MapResultLine> red = Red();
    ASSERT_EQ(red.size(), 2);
    EXPECT_EQ(red[0].name, "Line. HRV->SVN 50 km.");
    EXPECT_EQ(red[0].points.size(), 20);
    EXPECT_NEAR(red[0].points[19].y(), 45.77, 1e-9);
    EXPECT_EQ(red[1].name, "Line. HRV->SVN 0 km.");
    EXPECT_TRUE(red[1].points.isEmpty());
    EXPECT_EQ(lines.size(), 4); // and the blue lines of the two good calls
    EXPECT_EQ(table.Text(4, 2), "../");
    // The engine does not read the file beside the folder either.
    EXPECT_EQ(table.Text(4, 21), "1048 " + EngineErrorText(1048));

    // A missing 2nd line: no red line for it and the engine says so.
    o.cross2Text = "100";
    ASSERT_EQ(RunLine(items, settings, o, EngineLineCalc(), Results(), nullptr).end, RunEnd::Done);
    ASSERT_EQ(Red().size(), 1);
    EXPECT_EQ(table.Text(1, 21), "1048 " + EngineErrorText(1048));
    EXPECT_EQ(table.Text(1, 15), "100");
}

TEST_F(BorderRunEngine, CbrWithTheEquivalentTransmitter) {
    CbrOptions o;
    o.country = "SVN";
    o.crossText = "6";
    o.permFsText = "40";
    o.addEquivalentTx = true;
    ASSERT_EQ(RunCbr(items, settings, o, EngineCbrCalc(), Results(), nullptr).end, RunEnd::Done);
    ASSERT_EQ(table.rowCount(), 6);
    EXPECT_TRUE(hasResults);
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(table.Text(r, 21), r % 2 ? "Equivalent Tx. 0 No error" : "0 No error");
        EXPECT_EQ(table.Text(r, 15), "6");
        EXPECT_EQ(table.Text(r, 9), "SVN");
        EXPECT_EQ(table.Value(r, 23), QVariant(r / 2));
    }
    // The receiver as transmitter: 10 dBW from its 10 dB gain instead of the 30 dBW of the
    // transmitter at the same place and height, so 20 dB less field at the same point.
    for (int r : {0, 2, 4}) {
        EXPECT_EQ(table.Text(r, 5), "30");
        EXPECT_EQ(table.Text(r + 1, 5), "10");
        EXPECT_EQ(table.Text(r + 1, 16), table.Text(r, 16));
        EXPECT_NEAR(table.Text(r, 18).toDouble() - table.Text(r + 1, 18).toDouble(), 20, 0.011);
    }
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0].name, "T1-> CBR line");
    EXPECT_GT(lines[0].points[1].x(), 12.4); // beyond the border by the range

    // The border missing: every call fails, so the tab has no results.
    o.country = "AUT";
    ASSERT_EQ(RunCbr(items, settings, o, EngineCbrCalc(), Results(), nullptr).end, RunEnd::Done);
    EXPECT_FALSE(hasResults);
    EXPECT_EQ(table.Text(0, 21), "1037 " + EngineErrorText(1037));
    EXPECT_TRUE(lines.isEmpty());
}

// Under the file-size limit (as on a full disk) the Line and CBR runs make the rows of a run with
// room, and tell how many of their debug files could not be written, where and why.
TEST_F(BorderRunEngine, LineAndCbrTellTheDebugFilesTheyCouldNotWrite) {
    LineOptions line;
    line.country = "SVN";
    line.crossText = "50";
    line.permFsText = "40";
    line.cross2Text = "0";
    line.permFs2Text = "40";
    CbrOptions cbr;
    cbr.country = "SVN";
    cbr.crossText = "6";
    cbr.permFsText = "40";
    cbr.addEquivalentTx = true;
    const struct {
        const char* name;
        std::function<RunOutcome()> run;
    } runs[] = {
        {"Line", [&] { return RunLine(items, settings, line, EngineLineCalc(), Results(), nullptr); }},
        {"CBR", [&] { return RunCbr(items, settings, cbr, EngineCbrCalc(), Results(), nullptr); }},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        // The rows as texts, then what the run tells of its debug files.
        auto told = [&] {
            if (r.run().end != RunEnd::Done)
                return QStringList{"not done"};
            QStringList said;
            for (int row = 0; row < table.rowCount(); ++row)
                for (int c = 0; c < 22; ++c)
                    said << table.Text(row, c);
            said << LostTracesText(lostTraces, int(debugFiles.size()), settings.debugFolder);
            for (int row = 0; row < table.rowCount(); ++row)
                said << LostTraceText(lostTraces, debugFiles, row);
            return said;
        };
        const QStringList room = told();
        const LimitedRun limited = RunWithFileSizeLimit(100, [&](QString& said) {
            said = told().join(QChar(0x1f));
            return true;
        });
        ASSERT_TRUE(limited.finished);
        const QStringList full = limited.said.split(QChar(0x1f));
        ASSERT_EQ(room.size(), 6 * 22 + 1 + 6);
        ASSERT_EQ(full.size(), room.size());
        EXPECT_EQ(full.mid(0, 6 * 22), room.mid(0, 6 * 22));
        EXPECT_EQ(room.mid(6 * 22), QStringList(7, QString()));
        EXPECT_EQ(full[6 * 22], "6 of the 6 debug files of this run could not be written in " +
                                    settings.debugFolder + ": File too large");
        for (int row = 0; row < 6; ++row)
            EXPECT_TRUE(full[6 * 22 + 1 + row].startsWith(
                "The debug file of this row could not be written: File too large\n" + settings.debugFolder))
                << full[6 * 22 + 1 + row].toStdString();
    }
}
