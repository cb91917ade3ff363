// The engine's calculations over tiles made here, called directly with a sampler.
#include "engines/ombrelms/MsEngine.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// A published curve (columns by h1, 150 m is column 9) log-interpolated in distance.
double PublishedCurve(const char* time, const char* path, double dKm) {
    QFile f(TestDataPath("p1546/field_strength_tables.csv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<std::pair<double, double>> pts;
    for (const QByteArray& line : f.readAll().split('\n')) {
        QList<QByteArray> c = line.split(',');
        if (c.size() > 9 && c[1] == time && c[2] == path && c[3] == "100")
            pts.emplace_back(c[4].toDouble(), c[9].toDouble());
    }
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        if (pts[i].first <= dKm && dKm <= pts[i + 1].first)
            return pts[i].second + (pts[i + 1].second - pts[i].second) * std::log10(dKm / pts[i].first) /
                                       std::log10(pts[i + 1].first / pts[i].first);
    return NAN;
}

class EngineCore : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&in, 0, sizeof in);
        std::memset(&out, 0, sizeof out);
        in.txLon = 12.2;
        in.txLat = 45.5;
        in.rxLon = 12.6;
        in.rxLat = 45.5;
        in.txPowerDbw = 30;
        in.txAntennaHeight = 150;
        in.rxAntennaHeight = 10;
        in.txFreqMHz = in.rxFreqMHz = 100;
        in.permissibleFs = 20;
        in.maxDistanceKm = 999;
        in.txSiteHeight = in.rxSiteHeight = -999;
        in.w = 'W';
    }
    terrain::Sampler Tiles(qint16 height, qint16 morpho) {
        dir.write("t/e012/e012n45.33E", FlatTerrainTile(height));
        dir.write("m/e012/e012n45.33M", FlatTerrainTile(morpho));
        terrain::Sampler s;
        s.topoFolder = dir.file("t").toStdString();
        s.morphoFolder = dir.file("m").toStdString();
        return s;
    }
    TempFolder dir;
    MsEngineInput in;
    MsEngineOutput out;
};

} // namespace

// Sea all the way (morphology 1): the sea curve, with h1 the antenna's height above the sea.
TEST_F(EngineCore, SeaPathFollowsTheSeaCurve) {
    terrain::Sampler s = Tiles(0, 1);
    in.mode = 11; // 50 %
    ombrelms::PointToPointWith(s, &in, &out);
    ASSERT_EQ(out.error, 0);
    EXPECT_NEAR(out.seaKm, out.distanceKm, 1e-9);
    EXPECT_DOUBLE_EQ(out.h1, 150);
    EXPECT_NEAR(out.maxFieldStrength, PublishedCurve("50", "sea", out.distanceKm), 0.05);
    // The same path over land, 10 % of the time.
    terrain::Sampler land = Tiles(0, 2);
    in.mode = 10;
    ombrelms::PointToPointWith(land, &in, &out);
    ASSERT_EQ(out.error, 0);
    EXPECT_EQ(out.seaKm, 0);
    EXPECT_NEAR(out.maxFieldStrength, PublishedCurve("10", "land", out.distanceKm), 0.05);
}

// The site height of the record stands for the ground at the transmitter: 50 m above flat 100 m
// terrain raises h1 by 50 m.
TEST_F(EngineCore, SiteHeightRaisesH1) {
    terrain::Sampler s = Tiles(100, 2);
    in.mode = 0;
    in.txSiteHeight = 150;
    ombrelms::PointToPointWith(s, &in, &out);
    ASSERT_EQ(out.error, 0);
    EXPECT_NEAR(out.h1, 200, 1e-6);
}

// Calls from several threads at once give what calls one after the other give.
TEST_F(EngineCore, ThreadsAgreeWithOneCall) {
    terrain::Sampler s = Tiles(100, 2);
    in.mode = 0;
    ombrelms::PointToPointWith(s, &in, &out);
    ASSERT_EQ(out.error, 0);
    std::vector<MsEngineOutput> outs(8);
    std::vector<std::thread> threads;
    for (MsEngineOutput& o : outs)
        threads.emplace_back([&, p = &o] {
            MsEngineInput copy = in;
            for (int i = 0; i < 20; ++i)
                ombrelms::PointToPointWith(s, &copy, p);
        });
    for (std::thread& t : threads)
        t.join();
    for (const MsEngineOutput& o : outs)
        EXPECT_EQ(std::memcmp(&o, &out, sizeof out), 0);
}
