// The calculation runs against the real library beside the test program: the shapes a single
// run accepts, its error boxes, the trigger's rows, the list runs' path choice, blocks and keep rule.
#include "fscalc/CalcRuns.h"
#include "fscalc/CalcLists.h"
#include "fscalc/EngineDll.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/HcmPack.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"
#include "tests/fscalc/BorderSquare.h"
#include "tests/fscalc/CalcTestLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fscalc;
using namespace fsmodel;
using namespace base;

namespace {

// The co-ordinate text of a position: DDDEMMSS and DDNMMSS.
QString Position(double lon, double lat) {
    auto part = [](double v, int width, char pos, char neg) {
        const int s = int(std::lround(std::fabs(v) * 3600));
        return QStringLiteral("%1%2%3%4")
            .arg(s / 3600, width, 10, QChar(u'0'))
            .arg(QChar::fromLatin1(v >= 0 ? pos : neg))
            .arg(s / 60 % 60, 2, 10, QChar(u'0'))
            .arg(s % 60, 2, 10, QChar(u'0'));
    };
    return part(lon, 3, 'E', 'W') + part(lat, 2, 'N', 'S');
}

HCMFS::HcmEntry Entry(const char* kind, double lon, double lat, const QString& more = {}) {
    return EntryLine(QString::fromLatin1(kind)).Set("4C=" + Position(lon, lat) + "|" + more).Entry();
}

HcmPack Pack(const std::vector<HCMFS::HcmEntry>& entries) {
    HcmPack pack;
    for (const auto& e : entries)
        pack.AddEntryCopy(e);
    return pack;
}

class CalcRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetEngineDll().Free();
        cfg.paths.topo_path = dir.file("TOPO");
        cfg.paths.morpho_path = dir.file("MORPHO");
    }
    void TearDown() override { GetEngineDll().Free(); }

    ErrorBox Boxes() {
        return [this](const QString& text) { boxes << text; };
    }

    TempFolder dir;
    AppCFG cfg{dir.file("test.ini")};
    CalcParams params{dir.file("test.ini")};
    QStringList boxes;
};

TEST_F(CalcRunsTest, SingleRunShapes) {
    struct Case {
        std::vector<const char*> kinds;
        int error;
    } cases[] = {
        {{}, 1000},
        {{"PRX", "TX"}, 998},               // no RX: 1 x (-1) is negative
        {{"TX", "PRX"}, 1001},              // 0 x (-1) is not
        {{"TX", "RX", "PTX"}, 1090},        // three entries
        {{"TX", "RX", "RX", "PTX"}, 1090},  // 0 x 1 x 3 x (-1) is 0
        {{"RX", "RX", "PTX", "PRX"}, 1000}, // the first entry stands at 0: the product is 0
        {{"TX", "TX", "TX", "RX", "RX", "RX"}, 998},
        {{"RX", "PRX", "PTX"}, 1000},
    };
    for (const Case& c : cases) {
        std::vector<HCMFS::HcmEntry> entries;
        for (const char* k : c.kinds)
            entries.push_back(Entry(k, 15.5, 45.5));
        SingleCalcResultRow row;
        row.error = 12345;
        EngineDll& dll = GetEngineDll();
        CalcSingle(row, Pack(entries), params, cfg, Boxes());
        EXPECT_EQ(row.error, c.error) << c.kinds.size();
        EXPECT_EQ(row.msgError, GetHcmError(c.error).text);
        EXPECT_EQ(row.td, kNotDelivered);
        EXPECT_FALSE(dll.IsBound()) << "released after the run";
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CalcRunsTest, SingleRunErrorsBeforeTheLibrary) {
    {
        // Tx and Rx on one spot: the profile fails and the row stays cleared.
        SingleCalcResultRow row;
        CalcSingle(row, Pack({Entry("TX", 15.5, 45.5), Entry("RX", 15.5, 45.5)}), params, cfg, Boxes());
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Error opening topo data file (no data)")});
        EXPECT_EQ(row.error, 0);
        EXPECT_EQ(row.td, kNotDelivered);
        EXPECT_TRUE(row.report.isEmpty());
    }
    boxes.clear();
    {
        // Both stations faulty: Tx's error, no profile needed.
        const TStdAnt stdAnt;
        const CalcStation faultyRx(stdAnt, Entry("RX", 15.6, 45.5, "1A="));
        ASSERT_NE(faultyRx.tError.code, 0);
        ASSERT_NE(faultyRx.tError.code, 1051);
        SingleCalcResultRow row;
        CalcSingle(row, Pack({Entry("RX", 15.6, 45.5, "1A="), Entry("TX", 15.5, 45.5, "9A=400")}), params,
                   cfg, Boxes());
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(row.error, 1051);
    }
    {
        TempProgramFolder noLibrary;
        GetEngineDll().Free();
        SingleCalcResultRow row;
        CalcSingle(row, Pack({Entry("TX", 15.5, 45.5), Entry("RX", 15.6, 45.5)}), params, cfg, Boxes());
        EXPECT_EQ(boxes.last(), QStringLiteral("Error load \"ombrelfs.dll\""));
        EXPECT_EQ(row.error, 0);
        EXPECT_FALSE(GetEngineDll().IsBound());
    }
}

TEST(ListRuns, KeepRule) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double td, i;
        int error;
        double minTD;
        bool showUnCalc, keep;
    } cases[] = {
        {5.0, -120, 0, 5.0, false, true}, // TD equal to minTD
        {4.9, -120, 0, 5.0, false, false},
        {4.9, -120, 7, 5.0, false, true}, // an error always passes the TD test
        {4.9, -2222, 7, 5.0, false, false},
        {4.9, -2222, 7, 5.0, true, true},
        {6.0, -2222, 0, 5.0, false, false},
        {6.0, -2222, 0, 5.0, true, true},
        {nan, -120, 0, -1e300, false, false}, // not a number counts as below
        {nan, -120, 3, 5.0, false, true},
        {0.0, 0.0, 1051, 5.0, false, true}, // a station-error row: I is 0
    };
    for (const Case& c : cases) {
        CalcParams p;
        p.minTD = c.minTD;
        p.isShowUnCalc = c.showUnCalc;
        EXPECT_EQ(KeepListResult(c.td, c.i, c.error, p), c.keep) << c.td << " " << c.i << " " << c.error;
    }
}

// A progress object that keeps what the run did with it.
class Recorder : public Progress {
public:
    void SetTitle(const QString&) override {}
    void SetText(const QString& t) override { texts << t; }
    void SetTotal(int t) override {
        total = t;
        totals << t;
    }
    void SetPos(int p) override { pos = p; }
    int Pos() const override { return pos; }
    int Total() const override { return total; }
    bool Step() override {
        ++pos;
        ++steps;
        return true; // "cancelled": the runs never ask
    }
    bool Canceled() const override { return true; }
    void Show() override { shown = true; }
    void Close() override { closed = true; }
    void Refresh() override { ++refreshes; }

    QStringList texts;
    QList<int> totals;
    int pos = 0, total = 0, steps = 0, refreshes = 0;
    bool shown = false, closed = false;
};

CalcStation Station(const char* kind, double lon, double lat, double ghz = 7.5, const QString& more = {}) {
    const TStdAnt stdAnt;
    CalcStation s(stdAnt, Entry(kind, lon, lat, QStringLiteral("1A=%1|1A1=G|").arg(ghz) + more));
    s.longitude = lon; // to the second the text gives; exact here
    s.latitude = lat;
    return s;
}

// Every block of the three runs, through a Testing file with one station error: each picked path
// gives that error without an engine call, so the rows show which paths were picked, in order.
TEST(ListRuns, BlocksRowTypesAndLimits) {
    CalcLists test, ref;
    test.txList = {Station("TX", 15.50, 45.50, 7.5, "9A=400")};
    test.rxList = {Station("RX", 15.60, 45.50)};
    test.ptrList = {{Station("PTX", 15.605, 45.505), Station("PRX", 15.52, 45.50)}};
    ref.txList = {Station("TX", 15.50, 45.55)};
    ref.rxList = {Station("RX", 15.61, 45.50), Station("RX", 15.61, 45.49, 7.9) /* 400 MHz off */,
                  Station("RX", 18.0, 45.50) /* beyond 2 km of every PTx */};
    ref.ptrList = {{Station("PTX", 15.605, 45.495), Station("PRX", 15.55, 45.52)}};
    ASSERT_EQ(test.FirstError().code, 1051);
    const int tA = int(test.txList[0].GetHashValue()), rA = int(test.rxList[0].GetHashValue());
    const int pA = int(test.ptrList[0].first.GetHashValue());
    TempFolder dir;
    AppCFG cfg(dir.file("x.ini"));
    CalcParams params(dir.file("x.ini"));
    params.minTD = 1e9;
    std::vector<CalcResultRow> rows;
    Recorder p1, p2, p3;
    CalcPassiveList(rows, test, ref, params, cfg, &p1);
    CalcTxList(rows, test, ref, params, cfg, &p2);
    CalcRxList(rows, test, ref, params, cfg, &p3);
    const std::vector<std::pair<int, int>> expected = {
        {0, pA}, {1, rA}, {2, tA},          // ref Tx via test chain to ref Rx, test Rx; test Tx to ref Rx
        {0, tA}, {0, tA}, {3, tA}, {5, tA}, // T1 to both near ref Rx (7.5 and 18 E), T2, T3
        {1, rA}, {4, rA},                   // R1, R2
    };
    for (const CalcResultRow& r : rows) {
        EXPECT_EQ(r.error, 1051);
        EXPECT_EQ(r.td, 0.0);
        EXPECT_EQ(r.i, 0.0);
    }
    ASSERT_EQ(rows.size(), expected.size());
    // Which stations the row names tells the row type.
    EXPECT_FALSE(rows[0].prxTestName.isEmpty());
    EXPECT_FALSE(rows[0].rxRefName.isEmpty());
    EXPECT_FALSE(rows[1].rxTestName.isEmpty());
    EXPECT_FALSE(rows[2].txTestName.isEmpty());
    EXPECT_FALSE(rows[5].prxRefName.isEmpty());
    EXPECT_FALSE(rows[6].rxTestName.isEmpty());
    EXPECT_FALSE(rows[7].txRefName.isEmpty());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].uid, expected[i].second) << i;
    EXPECT_EQ(p1.texts, QStringList{QStringLiteral("Passive calculation ...")});
    EXPECT_EQ(p2.texts, QStringList{QStringLiteral("TX calculation ...")});
    EXPECT_EQ(p3.texts, QStringList{QStringLiteral("RX calculation ...")});
    for (const Recorder* r : {&p1, &p2, &p3}) {
        EXPECT_EQ(r->totals, QList<int>{1});
        EXPECT_EQ(r->steps, 1);
        EXPECT_TRUE(r->shown && r->closed);
    }

    // Without chains in the Testing file the passive run only opens and closes its window.
    test.ptrList.clear();
    rows.clear();
    Recorder empty;
    CalcPassiveList(rows, test, ref, params, cfg, &empty);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(empty.totals, QList<int>{0});
    EXPECT_EQ(empty.steps, 0);
    EXPECT_TRUE(empty.closed);
}

// One outer station against many: the window moves between the batches of paths, not only at the
// outer list's steps.
TEST(ListRuns, TheWindowIsKeptAliveBetweenBatches) {
    CalcLists test, ref;
    test.txList = {Station("TX", 15.50, 45.50, 7.5, "9A=400")};
    ref.rxList.assign(2500, Station("RX", 15.61, 45.50));
    TempFolder dir;
    AppCFG cfg(dir.file("x.ini"));
    CalcParams params(dir.file("x.ini"));
    std::vector<CalcResultRow> rows;
    Recorder p;
    CalcTxList(rows, test, ref, params, cfg, &p);
    ASSERT_EQ(rows.size(), 2500u);
    EXPECT_EQ(p.steps, 1);
    EXPECT_GE(p.refreshes, 2);
}

CalcStation TriggerStation(const char* name, double lon, double lat, double ghz) {
    CalcStation s;
    s.name_of_station = QString::fromLatin1(name);
    s.longitude = lon;
    s.latitude = lat;
    s.frequency = ghz;
    return s;
}

TEST_F(CalcRunsTest, TriggerRowsInVisitingOrder) {
    WriteSquare(dir, QStringLiteral("BORDER/HOM.ALL"), 15.0, 45.0);
    WriteSquare(dir, QStringLiteral("BORDER/NBR.ALL"), 16.5, 45.0); // about 40 km east of 16.0 E
    cfg.paths.border_path = dir.file("BORDER");
    CalcLists lists;
    lists.txList = {TriggerStation("near", 15.9, 45.5, 13), TriggerStation("inland", 15.1, 45.5, 35)};
    lists.ptrList = {
        {TriggerStation("chain PTx", 15.95, 45.5, 13), TriggerStation("chain PRx", 15.1, 45.6, 35)}};
    lists.rxList = {TriggerStation("no frequency", 15.9, 45.5, 0)};
    std::vector<TriggerResultRow> rows(3);
    Recorder progress;
    EngineDll& dll = GetEngineDll();
    CalcTrigger(rows, lists, cfg, &progress, Boxes());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, QStringLiteral("near"));
    EXPECT_EQ(rows[0].countries, QStringLiteral("NBR"));
    EXPECT_EQ(rows[0].error, 0);
    EXPECT_EQ(rows[1].name, QStringLiteral("chain PTx"));
    EXPECT_EQ(rows[1].countries, QStringLiteral("NBR"));
    EXPECT_EQ(rows[2].name, QStringLiteral("no frequency"));
    EXPECT_TRUE(rows[2].countries.isEmpty());
    EXPECT_EQ(rows[2].error, 603);
    EXPECT_EQ(progress.texts, QStringList{QStringLiteral("Triger calculation ...")});
    EXPECT_EQ(progress.totals, (QList<int>{2, 2, 1, 1, 1}));
    EXPECT_EQ(progress.steps, 5);
    EXPECT_TRUE(progress.closed);
    EXPECT_FALSE(dll.IsBound()) << "released after the run";
    EXPECT_TRUE(boxes.isEmpty());

    // Empty lists: no rows, the window opens and closes.
    Recorder none;
    CalcTrigger(rows, CalcLists(), cfg, &none, Boxes());
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(none.shown && none.closed);
    EXPECT_EQ(none.steps, 0);
}

// The one-path calls over flat ground in E015N45 (no tiles anywhere else).
TEST_F(CalcRunsTest, OnePathCallsAndTheirProfiles) {
    ASSERT_TRUE(WriteFlatProfileTiles(dir.path(), 15, 15, 45, 45, 150));
    EngineDll& dll = GetEngineDll();
    ASSERT_TRUE(dll.IsBound());
    const CalcStation tx = Station("TX", 15.50, 45.50), rx = Station("RX", 15.60, 45.52);
    {
        EngineResult r;
        r.RunActive(tx, rx, params, cfg);
        EXPECT_EQ(r.error, 0) << r.ErrorText().toStdString();
        EXPECT_GT(r.distTxRx, 8.0);
        EXPECT_GT(r.I, -2222.0);
        const auto profile = EngineResult::Profile(r.profileTxRx);
        ASSERT_GT(profile.size(), 80u);
        EXPECT_EQ(profile.back().height, 150.0);
    }
    {
        // On one spot: the library is asked all the same, with no distance, and answers itself.
        EngineResult r;
        r.RunActive(tx, Station("RX", 15.50, 45.50), params, cfg);
        EXPECT_EQ(r.distTxRx, 0.0);
        EXPECT_EQ(r.hDirTxRx, 0.0);
        EXPECT_NE(r.error, 0);
        EXPECT_NE(r.error, 36);
    }
    {
        // A chain whose PTx stands on the Rx: the second leg keeps the first leg's azimuths and points.
        EngineResult r;
        const CalcStation prx = Station("PRX", 15.55, 45.51), ptx = Station("PTX", 15.60, 45.52);
        r.RunPassive(tx, prx, ptx, rx, params, cfg);
        EXPECT_NE(r.error, 36);
        EXPECT_EQ(r.distPTxRx, 0.0);
        EXPECT_GT(r.distTxPRx, 3.0);
        EXPECT_EQ(r.hDirPTxRx, r.hDirTxPRx);
        EXPECT_EQ(EngineResult::Profile(r.profilePTxRx).size(), EngineResult::Profile(r.profileTxPRx).size());
    }
    {
        // Out of the tiles: error 36, and nothing handed to the library.
        EngineResult r;
        r.RunActive(tx, Station("RX", 16.2, 45.5), params, cfg);
        EXPECT_EQ(r.error, 36);
        EXPECT_EQ(r.ErrorText(), QStringLiteral("Error opening topo data file (no data)"));
        EXPECT_EQ(r.I, 0.0);
        EXPECT_TRUE(EngineResult::Profile(r.profileTxRx).empty());
        EngineResult p;
        p.RunPassive(tx, Station("PRX", 15.55, 45.51), Station("PTX", 15.55, 45.51),
                     Station("RX", 16.2, 45.5), params, cfg);
        EXPECT_EQ(p.error, 36);
        EXPECT_GT(p.distTxPRx, 3.0); // the first leg was there
        EXPECT_EQ(p.I, 0.0);
    }
}

TEST(ListRuns, DistanceOfEqualPositionsNeverPasses) {
    const double d = StationDistanceKm(39.123456, -4.987654, 39.123456, -4.987654);
    EXPECT_FALSE(d > 0 && d < 1000.0);
    EXPECT_NEAR(StationDistanceKm(15.0, 45.0, 15.0, 46.0), 6371.0 * 3.1415926 / 180, 1e-9);
}

} // namespace
