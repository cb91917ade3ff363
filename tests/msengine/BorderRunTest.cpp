// The Line and CBR runs over a scripted engine entry: what every call receives (run fields written
// again, the output and the engine-written receiver fields cleared), rows and their values, the
// correction, the line files drawn once and only from safe names, the equivalent transmitter and
// the result flag.
#include "base/Progress.h"
#include "msengine/BorderRuns.h"
#include "msengine/EngineBinding.h"
#include "tests/common/TestUtil.h"
#include "tests/msengine/EngineTestRecords.h"
#include "tests/msengine/LineFileBytes.h"
#include "tests/msengine/RunFixture.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace mapview;
using namespace base;
using namespace msstation;
using namespace velantra;

namespace {

struct Seen {
    int mode, annex1, lineKm, maxDist, txIsotropic;
    double permFs, depol, txLon, txPower, rxGain, rxHeightOnEntry, outDistanceOnEntry;
    QByteArray txCountry, rxCountry, debugPath;
};
QList<Seen> seen;
// What each call does in turn: 'o' succeeds, 'e' returns an error, 't' throws, 'a' succeeds and
// clears the Annex 1 flag.
QByteArray script;

void ScriptedEntry(MsEngineInput* in, MsEngineOutput* out) {
    seen.append({in->mode, in->annex1, in->lineDistanceKm, in->maxDistanceKm, in->txIsotropic,
                 in->permissibleFs, in->depolLossDb, in->txLon, in->txPowerDbw, in->rxGainDb,
                 in->rxAntennaHeight, out->distanceKm, QByteArray(in->txCountry), QByteArray(in->rxCountry),
                 QByteArray(in->debugPath)});
    const char step = seen.size() <= script.size() ? script[seen.size() - 1] : 'o';
    // What an engine writes back into the record; the next call must not see any of it.
    in->mode = 77;
    in->permissibleFs = -5;
    in->lineDistanceKm = 999;
    in->maxDistanceKm = 1;
    if (step == 't')
        throw std::runtime_error("engine fault");
    if (step == 'e') {
        in->annex1 = 0;
        out->error = 1048;
        return;
    }
    if (step == 'a')
        in->annex1 = 0;
    in->rxAntennaHeight = 10;
    in->rxRadiusKm = 0;
    in->rxFreqMHz = 100;
    out->distanceKm = 12.345;
    out->azimuth = 80.06;
    out->rxAzimuth = 260.061;
    out->maxFieldStrength = 35.5;
    out->permissibleFs = in->permissibleFs = 40; // as the engine echoes it
    out->margin = 4.5;
    out->lineLon1 = 1;
    out->lineLat1 = 2;
    out->lineLon2 = 3;
    out->lineLat2 = 4;
}

// A line file of `records` records, point k of record r at (13 + r + k / 10, 45) degrees.
QByteArray LineFile(int records) {
    QList<QPointF> points;
    for (int r = 0; r < records; ++r)
        for (int k = 0; k < 10; ++k)
            points.append({13 + r + k / 10.0, 45});
    return LineFileBytes(points);
}

// Steps until `cancelAt` steps were made, then reports a cancel.
class CancelAt : public Progress {
public:
    explicit CancelAt(int at) : cancelAt(at) {}
    void SetTitle(const QString&) override {}
    void SetText(const QString&) override {}
    void SetTotal(int t) override { total = t; }
    void SetPos(int p) override { pos = p; }
    int Pos() const override { return pos; }
    int Total() const override { return total; }
    bool Step() override { return ++pos > cancelAt; }
    bool Canceled() const override { return pos > cancelAt; }
    void Show() override {}
    void Close() override { closed = true; }
    int cancelAt, total = 0, pos = 0;
    bool closed = false;
};

class BorderRun : public RunTest {
protected:
    void SetUp() override {
        seen.clear();
        script.clear();
        SetFolders("/maps/topo/", "/maps/morpho/", pf.file("border") + "/", 50);
        pf.write("border/SVNHRV.050", LineFile(2));
        pf.write("border/AUTHRV.050", QByteArray()); // an empty line: a line without points
        // Beside the border folder: a country "../" must not reach it.
        pf.write("HRV.050", LineFile(1));
    }

    QStringList LineNames() const {
        QStringList names;
        for (const MapResultLine& l : lines)
            names << l.name;
        return names;
    }
};

} // namespace

TEST_F(BorderRun, LineCallsRowsCorrectionAndLinesDrawnOnce) {
    QByteArray wide = GoodStation("T1", "012E140045N3000", "SVN");
    wide.replace(FindStationField("7A")->offset, 9, "10M0G7W  ");
    const QString test = pf.write("Stations/TestList/t.txt",
                                  StationFileBytes({wide, EngineRecord({{"4A", "NoFreq"}, {"4B", "SVN"}}),
                                                    GoodStation("T3", "012E160045N3000", "AUT"),
                                                    GoodStation("T4", "012E160045N3000", "SVN"),
                                                    GoodStation("T5", "012E160045N3000", "../")}));
    const QString ref = pf.write("Stations/RefList/r.txt", StationFileBytes({GoodStation("R", "012E1")}));
    const QList<StationItem> items = {RunItem(test, 0, false), RunItem(ref, 0, true),
                                      RunItem(test, 1, false), RunItem(test, 2, false),
                                      RunItem(test, 3, false), RunItem(test, 4, false)};
    LineOptions o;
    o.modeIndex = 1;
    o.country = "HRV Croatia";
    o.crossText = "50.9";
    o.permFsText = "30";
    o.cross2Text = "100";
    o.permFs2Text = "3 5";
    script = "oet";
    hasResults = true; // an earlier run's
    ASSERT_EQ(RunLine(items, settings, o, &ScriptedEntry, Results(), nullptr).end, RunEnd::Done);

    // Two calls per readable Test station, numbered on; the station without a frequency has none.
    ASSERT_EQ(table.columnCount(), 25);
    ASSERT_EQ(table.rowCount(), 8);
    ASSERT_EQ(seen.size(), 8);
    ASSERT_EQ(debugFiles.size(), 8);
    const QStringList names = {"T1", "T1", "T3", "T3", "T4", "T4", "T5", "T5"};
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        const Seen& s = seen[r];
        const bool first = r % 2 == 0;
        EXPECT_EQ(s.mode, -10);
        EXPECT_EQ(s.lineKm, first ? 50 : 100);
        EXPECT_DOUBLE_EQ(s.permFs, first ? 30 : 35);
        EXPECT_EQ(s.annex1, 0);
        EXPECT_EQ(s.maxDist, 200);
        EXPECT_DOUBLE_EQ(s.depol, 0);
        EXPECT_EQ(s.rxCountry, "HRV");
        EXPECT_EQ(s.debugPath, debugFiles[r].toUtf8());
        // Nothing that an earlier call got back reaches this one.
        EXPECT_DOUBLE_EQ(s.rxHeightOnEntry, -999);
        EXPECT_DOUBLE_EQ(s.outDistanceOnEntry, 0);
        EXPECT_EQ(table.Value(r, 0), QVariant(r + 1));
        EXPECT_EQ(table.Text(r, 1), names[r]);
        EXPECT_EQ(table.Text(r, 8), "");
        EXPECT_EQ(table.Text(r, 9), "HRV");
        EXPECT_EQ(table.Text(r, 15), first ? "50" : "100");
    }
    // Row 1: 10 MHz wide, so 10 log10(2) dB on the permissible field strength and off the margin.
    EXPECT_EQ(table.Text(0, 2), "SVN");
    EXPECT_EQ(table.Text(0, 10), "10");
    EXPECT_EQ(table.Text(0, 11), "260.06");
    EXPECT_EQ(table.Text(0, 13), "100");
    EXPECT_EQ(table.Text(0, 16), "12.35");
    EXPECT_EQ(table.Text(0, 17), "80.1");
    EXPECT_EQ(table.Text(0, 18), "35.50");
    EXPECT_EQ(table.Text(0, 19), "43.01");
    EXPECT_EQ(table.Text(0, 20), "1.49");
    EXPECT_EQ(table.Text(0, 21), "Added 5Mhz corr. 0 No error");
    EXPECT_EQ(table.Text(0, 22), test);
    EXPECT_EQ(table.Value(0, 23), QVariant(0));
    // Row 2: an error right after a success shows none of its values.
    EXPECT_EQ(table.Text(1, 10), "-999");
    EXPECT_EQ(table.Text(1, 13), "-999");
    EXPECT_EQ(table.Text(1, 16), "0.00");
    EXPECT_EQ(table.Text(1, 19), "3.01"); // the correction on an empty output
    EXPECT_EQ(table.Text(1, 21), "Added 5Mhz corr. 1048 " + EngineErrorText(1048));
    // Row 3: the call threw.
    EXPECT_EQ(table.Text(2, 21), "ERROR IN DLL");
    EXPECT_EQ(table.Text(2, 22), "");
    EXPECT_EQ(table.Text(2, 2), "AUT");
    // Row 4: a narrow emission, no correction.
    EXPECT_EQ(table.Text(3, 19), "40.00");
    EXPECT_EQ(table.Text(3, 21), "0 No error");
    EXPECT_EQ(table.Value(3, 23), QVariant(2));
    EXPECT_TRUE(hasResults);

    // Red lines once per file that reads (the empty one without points; none for the missing
    // distance, for a second station of the same country, or for the unsafe country), blue ones
    // for the successful calls.
    EXPECT_EQ(LineNames(), QStringList({"Line. SVN->HRV 50 km.", "T1->HRV 50 km.", "Line. AUT->HRV 50 km.",
                                        "T3->HRV 100 km.", "T4->HRV 50 km.", "T4->HRV 100 km.",
                                        "T5->HRV 50 km.", "T5->HRV 100 km."}));
    EXPECT_EQ(lines[0].points.size(), 20);
    EXPECT_EQ(lines[0].colour, (MapColour{255, 0, 0}));
    EXPECT_NEAR(lines[0].points[11].x(), 14.1, 1e-9);
    EXPECT_TRUE(lines[2].points.isEmpty());
    EXPECT_EQ(lines[1].points, QList<QPointF>({QPointF(1, 2), QPointF(3, 4)}));
    EXPECT_EQ(lines[1].colour, (MapColour{0, 0, 255}));
}

TEST_F(BorderRun, LineResultsFlagFollowsEitherLine) {
    const QString test =
        pf.write("Stations/TestList/t.txt", StationFileBytes({GoodStation("A", "012E140045N3000", "SVN"),
                                                              GoodStation("B", "012E150045N3000", "SVN")}));
    const QList<StationItem> items = {RunItem(test, 0, false), RunItem(test, 1, false)};
    const struct {
        QByteArray script;
        bool secondLine;
        int rows;
        bool flag;
    } cases[] = {
        {"eoeo", true, 4, true}, // only the 2nd line succeeds: its rows count
        {"eeee", true, 4, false},
        {"et", false, 2, false},
        {"eo", false, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.constData());
        seen.clear();
        script = c.script;
        LineOptions o;
        o.country = "HRV";
        o.crossText = "50";
        o.secondLine = c.secondLine;
        o.cross2Text = "0";
        ASSERT_EQ(RunLine(items, settings, o, &ScriptedEntry, Results(), nullptr).end, RunEnd::Done);
        EXPECT_EQ(table.rowCount(), c.rows);
        EXPECT_EQ(hasResults, c.flag);
        EXPECT_EQ(seen[0].mode, -9);
        int red = 0;
        for (const MapResultLine& l : lines)
            red += l.colour == MapColour{255, 0, 0} ? 1 : 0;
        EXPECT_EQ(red, 1); // SVNHRV.050 once for both stations; SVNHRV.000 is missing
    }
}

TEST_F(BorderRun, CbrEquivalentTxFromTheStationsOwnReceiver) {
    QByteArray a = GoodStation("A", "012E140045N3000", "SVN");
    a.replace(FindStationField("8B2")->offset, 1, "I");
    // B cannot transmit (no 1A) and its position does not convert; its receiver still does.
    const QByteArray b = EngineRecord({{"1Y", "      100.0M"},
                                       {"4A", "B"},
                                       {"4B", "AUT"},
                                       {"4C", "XXXE150045N3000"},
                                       {"8B2", "E"},
                                       {"9G", "10"},
                                       {"9Y", "20"}});
    const QByteArray c =
        EngineRecord({{"1A", "      100.0M"}, {"4A", "C"}, {"4B", "ITA"}, {"4C", "012E150045N3000"}});
    const QString test = pf.write("Stations/TestList/t.txt", StationFileBytes({a, b, c}));
    const QList<StationItem> items = {RunItem(test, 0, false), RunItem(test, 1, false),
                                      RunItem(test, 2, false)};
    CbrOptions o;
    o.country = "HRV";
    o.crossText = "6";
    o.permFsText = "40";
    o.addEquivalentTx = true;
    o.annex1 = true;
    script = "oeot";
    ASSERT_EQ(RunCbr(items, settings, o, &ScriptedEntry, Results(), nullptr).end, RunEnd::Done);

    // A and its receiver, B's receiver only, C without a receive frequency only as transmitter.
    ASSERT_EQ(seen.size(), 4);
    ASSERT_EQ(table.rowCount(), 4);
    const QList<QByteArray> countries = {"SVN", "SVN", "AUT", "ITA"};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(seen[r].mode, -1);
        EXPECT_EQ(seen[r].lineKm, 6);
        EXPECT_EQ(seen[r].annex1, 1);
        EXPECT_DOUBLE_EQ(seen[r].permFs, 40);
        EXPECT_EQ(seen[r].rxCountry, "HRV");
        EXPECT_EQ(seen[r].txCountry, countries[r]);
        EXPECT_DOUBLE_EQ(seen[r].rxHeightOnEntry, -999);
        EXPECT_DOUBLE_EQ(seen[r].outDistanceOnEntry, 0);
        EXPECT_EQ(table.Value(r, 0), QVariant(r + 1));
        EXPECT_EQ(table.Text(r, 15), "6");
        EXPECT_EQ(table.Text(r, 22), r == 3 ? QString() : test);
    }
    // The equivalent transmitter: the receiver's gain as power, 2.15 dB less when it is isotropic.
    EXPECT_DOUBLE_EQ(seen[0].txPower, 30);
    EXPECT_EQ(seen[0].txIsotropic, 1);
    EXPECT_DOUBLE_EQ(seen[1].txPower, 7.85);
    EXPECT_EQ(seen[1].txIsotropic, 0);
    EXPECT_DOUBLE_EQ(seen[1].rxGain, 0);
    EXPECT_DOUBLE_EQ(seen[2].txPower, 10);
    EXPECT_DOUBLE_EQ(seen[2].txLon, -999); // B's own unreadable position, not A's
    EXPECT_NEAR(seen[1].txLon, 12 + 14 / 60.0, 1e-9);

    EXPECT_EQ(table.Text(0, 21), "Annex1 used. 0 No error");
    EXPECT_EQ(table.Text(0, 19), "40.00"); // no bandwidth correction here
    EXPECT_EQ(table.Text(1, 21), "Equivalent Tx. 1048 " + EngineErrorText(1048));
    EXPECT_EQ(table.Text(1, 16), "0.00");
    EXPECT_EQ(table.Text(1, 10), "-999");
    EXPECT_EQ(table.Value(1, 23), QVariant(0));
    EXPECT_EQ(table.Text(2, 21), "Equivalent Tx. Annex1 used. 0 No error");
    EXPECT_EQ(table.Text(2, 1), "B");
    EXPECT_EQ(table.Value(2, 23), QVariant(1));
    EXPECT_EQ(table.Text(3, 21), "ERROR IN DLL");
    EXPECT_EQ(LineNames(), QStringList({"A-> CBR line", "B-> CBR line"}));
    EXPECT_TRUE(hasResults);

    // An empty range reaches the engine as 0; the engine clearing Annex 1 shows in the comment.
    seen.clear();
    script = "a";
    o.crossText = "";
    o.addEquivalentTx = false;
    o.modeIndex = 3;
    ASSERT_EQ(RunCbr(items, settings, o, &ScriptedEntry, Results(), nullptr).end, RunEnd::Done);
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(seen[0].lineKm, 0);
    EXPECT_EQ(seen[0].mode, -11);
    EXPECT_EQ(table.Text(0, 15), "0");
    EXPECT_EQ(table.Text(0, 21), "0 No error");
}

TEST_F(BorderRun, EarlyEndsAndCancel) {
    const QString test =
        pf.write("Stations/TestList/t.txt", StationFileBytes({GoodStation("A", "012E140045N3000", "SVN"),
                                                              GoodStation("B", "012E150045N3000", "SVN")}));
    const QList<StationItem> items = {RunItem(test, 0, false), RunItem(test, 1, false)};
    for (bool cbr : {false, true}) {
        SCOPED_TRACE(cbr);
        auto run = [&](const QList<StationItem>& list, MsEngineEntry entry, Progress* progress) {
            if (cbr) {
                CbrOptions o;
                o.country = "HRV";
                return RunCbr(list, settings, o, entry, Results(), progress).end;
            }
            LineOptions o;
            o.country = "HRV";
            return RunLine(list, settings, o, entry, Results(), progress).end;
        };
        table.AddColumn("x", 1);
        table.AddRow({1});
        lines.append(MapResultLine());
        debugFiles = {"old"};
        hasResults = true;
        // Without the entry the earlier results are gone from the tab but the debug files stay.
        EXPECT_EQ(run(items, nullptr, nullptr), RunEnd::EntryMissing);
        EXPECT_FALSE(hasResults);
        EXPECT_EQ(table.rowCount(), 0);
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_EQ(debugFiles, QStringList({"old"}));
        EXPECT_EQ(run({}, &ScriptedEntry, nullptr), RunEnd::NoStations);
        EXPECT_TRUE(debugFiles.isEmpty());

        // A cancel after the first station: its calls are done, no later one is made.
        seen.clear();
        CancelAt progress(1);
        EXPECT_EQ(run(items, &ScriptedEntry, &progress), RunEnd::Done);
        EXPECT_EQ(seen.size(), cbr ? 1 : 2);
        EXPECT_EQ(progress.total, cbr ? 2 : 3);
        EXPECT_TRUE(progress.closed);
    }
}
