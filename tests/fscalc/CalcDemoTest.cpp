// The shipped demo data file through the real library, over tiles this test writes for the demo
// box: one single entry, the trigger check and a list-to-list run, with one pair checked against
// a call of the library on a profile built here.
#include "fscalc/CalcLists.h"
#include "fscalc/CalcRuns.h"
#include "fscalc/EngineDll.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/HcmPack.h"
#include "terrain/Sampler.h"
#include "terrain/TileFormat.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fscalc;
using namespace fsmodel;

namespace {

constexpr std::int16_t kGround = 120;

const QString kDemo = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt");

// The library on the path Tx to Rx over flat ground at kGround, with a profile made here: the
// haversine distance, one point every 0.1 km, the bearings of the terrain library.
void Independent(EngineResult& r, const CalcStation& tx, const CalcStation& rx, const CalcParams& params) {
    constexpr double rad = 3.1415926 / 180;
    const double dLat = (rx.latitude - tx.latitude) * rad, dLon = (rx.longitude - tx.longitude) * rad;
    const double a = std::pow(std::sin(dLat / 2), 2) + std::cos(tx.latitude * rad) *
                                                           std::cos(rx.latitude * rad) *
                                                           std::pow(std::sin(dLon / 2), 2);
    const double km = 2 * 6371.0 * std::asin(std::sqrt(a));
    const int n = int(std::lround(km / 0.1 + 1e-12));
    std::vector<ProfilePoint> points;
    for (int m = 0; m < n; ++m)
        points.push_back({0.1 * m, double(kGround), 0, 0});
    r.distTxRx = km;
    r.hDirTxRx = terrain::Azimuth(tx.longitude, tx.latitude, rx.longitude, rx.latitude);
    r.hDirRxTx = terrain::Azimuth(rx.longitude, rx.latitude, tx.longitude, tx.latitude);
    EngineResult::SetProfile(r.profileTxRx, points);
    const EngineStation etx(tx), erx(rx);
    ASSERT_TRUE(GetEngineDll().CallActive(r, etx, erx, params));
}

class CalcDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder;
        // The demo stations stand between 37 and 40 E, 3 and 6 S.
        ASSERT_TRUE(WriteFlatProfileTiles(folder->path(), 37, 39, -6, -4, kGround));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override {
        GetEngineDll().Free();
        cfg.paths.topo_path = folder->file("TOPO");
        cfg.paths.morpho_path = folder->file("MORPHO");
        params.time_percentage = 1.0;
        ASSERT_TRUE(pack.LoadTxt(kDemo));
        ASSERT_TRUE(lists.LoadTxt(kDemo));
        ASSERT_TRUE(lists.IsValid());
        ASSERT_EQ(lists.FirstError().code, 0) << lists.FirstError().text.toStdString();
    }
    void TearDown() override { GetEngineDll().Free(); }

    // The file against itself with the parameters and folders as they are now.
    ListRunBasis Basis() const {
        ListRunBasis basis;
        basis.Start(params, cfg, kDemo);
        basis.test = lists;
        basis.ref = lists;
        return basis;
    }

    static TempFolder* folder;
    TempFolder dir;
    AppCFG cfg{dir.file("k.ini")};
    CalcParams params{dir.file("k.ini")};
    HcmPack pack;
    CalcLists lists;
};

TempFolder* CalcDemoTest::folder = nullptr;

TEST_F(CalcDemoTest, SingleEntryAndListRunAgreeWithTheLibrary) {
    // The first link of the file: Voi Hill to Taveta Relay.
    const CalcStation& tx = lists.txList.at(0);
    const CalcStation& rx = lists.rxList.at(0);
    ASSERT_EQ(tx.name_of_station, QStringLiteral("Voi Hill"));
    ASSERT_EQ(rx.name_of_station, QStringLiteral("Taveta Relay"));
    GetEngineDll();
    EngineResult expected;
    Independent(expected, tx, rx, params);
    ASSERT_EQ(expected.error, 0) << expected.ErrorText().toStdString();
    ASSERT_GT(expected.I, -2222.0);

    HcmPack single;
    single.AddEntryCopy(pack.entries.valueAt(0));
    single.AddEntryCopy(pack.entries.valueAt(1));
    SingleCalcResultRow row;
    QStringList boxes;
    CalcSingle(row, single, params, cfg, [&](const QString& t) { boxes << t; });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(row.error, 0) << row.msgError.toStdString();
    EXPECT_EQ(row.txName, QStringLiteral("Voi Hill"));
    EXPECT_NEAR(row.td, expected.TD, 1e-3);
    EXPECT_NEAR(row.i, expected.I, 1e-3);
    EXPECT_NEAR(row.a_tot, expected.a_tot, 1e-3);

    // The file against itself: the same pair as row type 0 of the transmitter run.
    params.minTD = -1e300;
    std::vector<CalcResultRow> rows;
    GetEngineDll();
    ListRunStats stats;
    CalcPassiveList(rows, lists, lists, params, cfg, nullptr, &stats);
    CalcTxList(rows, lists, lists, params, cfg, nullptr, &stats);
    CalcRxList(rows, lists, lists, params, cfg, nullptr, &stats);
    GetEngineDll().Free();
    EXPECT_GT(stats.paths, 0);
    const CalcResultRow* pair = nullptr;
    for (const CalcResultRow& r : rows)
        if (r.txTestName == tx.name_of_station && r.rxRefName == rx.name_of_station && r.prxRefName.isEmpty())
            pair = &r;
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->uid, int(tx.GetHashValue()));
    EXPECT_EQ(pair->error, 0);
    EXPECT_NEAR(pair->td, expected.TD, 1e-3);
    EXPECT_NEAR(pair->i, expected.I, 1e-3);
    EXPECT_TRUE(pair->report.isEmpty());
    GetEngineDll();
    EXPECT_FALSE(ListRowReport(*pair, Basis()).isEmpty());
    GetEngineDll().Free();
    // The same pair seen from the receiver's side of the Testing file.
    int fromRx = 0;
    for (const CalcResultRow& r : rows)
        if (r.txRefName == tx.name_of_station && r.rxTestName == rx.name_of_station &&
            r.prxRefName.isEmpty()) {
            ++fromRx;
            EXPECT_NEAR(r.td, expected.TD, 1e-3);
        }
    EXPECT_EQ(fromRx, 1);
}

// Every row of the three runs over the file against itself: the report made later for the row is
// the report the row's path gives when calculated on its own and filled as a row with its report.
TEST_F(CalcDemoTest, ListRowReportsMadeLaterEqualTheRunsOwn) {
    params.minTD = -1e300;
    params.isShowUnCalc = true;
    cfg.calc.maxDistPtxRX = 1000; // the reflector's paths too
    std::vector<CalcResultRow> rows;
    GetEngineDll();
    CalcPassiveList(rows, lists, lists, params, cfg);
    CalcTxList(rows, lists, lists, params, cfg);
    CalcRxList(rows, lists, lists, params, cfg);
    ASSERT_GE(rows.size(), 10u);
    const auto tiles = std::make_shared<terrain::TileCache>();
    const ListRunBasis basis = Basis();
    int passive = 0;
    for (const CalcResultRow& row : rows) {
        EXPECT_TRUE(row.report.isEmpty());
        bool txTest = false, repeaterTest = false, rxTest = false;
        ASSERT_TRUE(RowSources(row.path.kind, row.path.rowType, txTest, repeaterTest, rxTest));
        const CalcStation& tx = lists.txList.at(std::size_t(row.path.tx));
        const CalcStation& rx = lists.rxList.at(std::size_t(row.path.rx));
        EXPECT_EQ(txTest ? row.txTestName : row.txRefName, tx.name_of_station);
        EXPECT_EQ(rxTest ? row.rxTestName : row.rxRefName, rx.name_of_station);
        EngineResult r;
        CalcResultRow whole;
        if (row.path.kind == ListRowPath::Passive) {
            ++passive;
            const auto& chain = lists.ptrList.at(std::size_t(row.path.chain));
            EXPECT_EQ(repeaterTest ? row.prxTestName : row.prxRefName, chain.second.name_of_station);
            r.RunPassive(tx, chain.second, chain.first, rx, params, cfg, tiles);
            whole.FromPassive(row.uid, row.path.rowType, r, tx, chain.second, chain.first, rx);
        } else {
            r.RunActive(tx, rx, params, cfg, tiles);
            whole.FromActive(row.uid, row.path.rowType, r, tx, rx);
        }
        EXPECT_EQ(row.td, whole.td);
        EXPECT_EQ(row.i, whole.i);
        EXPECT_EQ(row.error, whole.error);
        ASSERT_FALSE(whole.report.isEmpty());
        const QString later = ListRowReport(row, basis, tiles);
        ASSERT_EQ(later, whole.report) << "row " << (&row - rows.data());
    }
    EXPECT_GT(passive, 0);
    RecordProperty("rows", int(rows.size()));
    GetEngineDll().Free();
}

TEST_F(CalcDemoTest, MissingTerrainGivesErrorThirtySixWithoutTheLibrary) {
    cfg.paths.topo_path = dir.file("none");
    params.minTD = -1e300;
    std::vector<CalcResultRow> rows;
    GetEngineDll();
    CalcTxList(rows, lists, lists, params, cfg);
    GetEngineDll().Free();
    ASSERT_FALSE(rows.empty());
    for (const CalcResultRow& r : rows) {
        EXPECT_EQ(r.error, 36);
        EXPECT_EQ(r.msgError, QStringLiteral("Error opening topo data file (no data)"));
    }
}

TEST_F(CalcDemoTest, TriggerOverTheDemoFile) {
    // Two countries meeting at 38 E: every station lies within reach of the other one.
    const auto square = [&](const QString& name, double lon0, double lat0) {
        QByteArray bytes;
        int n = 0;
        auto put = [&](double lon, double lat) {
            const double v[2] = {lon / 57.295779513, lat / 57.295779513};
            bytes.append(reinterpret_cast<const char*>(v), 16);
            if (++n % 11 == 10) {
                const double z[2] = {0, 0};
                bytes.append(reinterpret_cast<const char*>(z), 16);
                ++n;
            }
        };
        for (double t : {0.0, 0.5})
            put(lon0 + t, lat0);
        for (double t : {0.0, 0.5})
            put(lon0 + 1, lat0 + t);
        for (double t : {0.0, 0.5})
            put(lon0 + 1 - t, lat0 + 1);
        for (double t : {0.0, 0.5})
            put(lon0, lat0 + 1 - t);
        put(lon0, lat0);
        dir.write("BORDER/" + name, bytes);
    };
    square(QStringLiteral("KEN.ALL"), 38.0, -5.0);
    square(QStringLiteral("TZA.ALL"), 37.0, -5.0);
    cfg.paths.border_path = dir.file("BORDER");
    std::vector<TriggerResultRow> rows;
    CalcTrigger(rows, lists, cfg);
    // Visiting order: transmitters, the chain's PRx, its PTx, receivers.
    QStringList expected;
    for (const CalcStation& s : lists.txList)
        expected << s.name_of_station;
    for (const auto& c : lists.ptrList)
        expected << c.second.name_of_station;
    for (const auto& c : lists.ptrList)
        expected << c.first.name_of_station;
    for (const CalcStation& s : lists.rxList)
        expected << s.name_of_station;
    QStringList got;
    for (const TriggerResultRow& r : rows) {
        got << r.name;
        EXPECT_TRUE(!r.countries.isEmpty() || r.error != 0);
    }
    EXPECT_EQ(got, expected);
}

} // namespace
