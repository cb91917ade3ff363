// LineCalc and CbrCalc over hilly tiles made here: the strongest point they find along a line or a
// border is within 0.1 dB of the strongest of PointToPoint calls at every 100 m along it.
#include "engines/ombrelms/MsEngine.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"
#include "tests/msengine/LineFileBytes.h"

#include <QList>
#include <QPointF>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr double kDeg = M_PI / 180;

// Hills of a few km and ridges of some tens of km between 100 and 900 m, over 12..14 E, 45..47 N.
std::int16_t Hills(double lon, double lat) {
    return std::int16_t(500 + 250 * std::sin(lon * 9.1) * std::cos(lat * 7.3) +
                        120 * std::sin(lon * 41.0 + lat * 23.0) + 30 * std::cos(lon * 131.0 - lat * 97.0));
}

// The point dKm from (lon, lat) toward azimuth az on the engine's sphere.
QPointF Destination(double lon, double lat, double az, double dKm) {
    const double d = dKm / terrain::kEarthRadiusKm, p1 = lat * kDeg, a = az * kDeg;
    const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(a));
    const double l2 = lon * kDeg + std::atan2(std::sin(a) * std::sin(d) * std::cos(p1),
                                              std::cos(d) - std::sin(p1) * std::sin(p2));
    return {l2 / kDeg, p2 / kDeg};
}

struct Case {
    const char* name;
    double txLon, txLat, txHeight;
    QList<QPointF> outline;
    int extraKm; // 0: LineCalc; otherwise CbrCalc with this cross-border range
};

class OutlineSearchTiles : public ::testing::Test {
protected:
    void SetUp() override {
        for (int lon : {12, 13})
            for (int lat : {45, 46}) {
                const std::string cell = "e0" + std::to_string(lon) + "/e0" + std::to_string(lon) + "n" +
                                         std::to_string(lat) + ".33";
                ASSERT_TRUE(WriteTestFile(dir.file("t/").toStdString() + cell + "E",
                                          TerrainTileBytesAt(101, [&](int xs, int ys) {
                                              return Hills(lon + xs / 3600.0, lat + ys / 3600.0);
                                          })));
                ASSERT_TRUE(WriteTestFile(dir.file("m/").toStdString() + cell + "M",
                                          TerrainTileBytesAt(101, [](int, int) { return std::int16_t(2); })));
            }
        sampler.topoFolder = dir.file("t").toStdString();
        sampler.morphoFolder = dir.file("m").toStdString();
    }

    MsEngineInput Input(const Case& c) const {
        MsEngineInput in;
        std::memset(&in, 0, sizeof in);
        in.txLon = c.txLon;
        in.txLat = c.txLat;
        in.txPowerDbw = 30;
        in.txAntennaHeight = c.txHeight;
        in.txFreqMHz = in.rxFreqMHz = 450;
        in.permissibleFs = 30;
        in.maxDistanceKm = 200;
        in.txSiteHeight = in.rxSiteHeight = -999;
        in.w = 'W';
        std::memcpy(in.txCountry, "AAA", 3);
        std::memcpy(in.rxCountry, "BBB", 3);
        std::strcpy(in.borderFolder, dir.file("b").toUtf8().constData());
        return in;
    }

    // The strongest PointToPoint field at every 100 m along the outline (moved by the range), with
    // the receiving height and time percentage of mode -10.
    double Dense(const Case& c) const {
        double best = -1e300;
        MsEngineInput in = Input(c);
        in.mode = 10;
        in.rxAntennaHeight = 10;
        MsEngineOutput out;
        for (qsizetype i = 0; i + 1 < c.outline.size(); ++i) {
            const QPointF a = c.outline[i], b = c.outline[i + 1];
            const double km = terrain::DistanceKm(a.x(), a.y(), b.x(), b.y());
            const int steps = int(std::ceil(km / 0.1));
            for (int k = 0; k <= steps; ++k) {
                QPointF p = a + (b - a) * (double(k) / steps);
                if (c.extraKm > 0)
                    p = Destination(c.txLon, c.txLat, terrain::Azimuth(c.txLon, c.txLat, p.x(), p.y()),
                                    terrain::DistanceKm(c.txLon, c.txLat, p.x(), p.y()) + c.extraKm);
                in.rxLon = p.x();
                in.rxLat = p.y();
                ombrelms::PointToPointWith(sampler, &in, &out);
                if (out.error == 0)
                    best = std::max(best, out.maxFieldStrength);
            }
        }
        return best;
    }

    TempFolder dir;
    terrain::Sampler sampler;
};

class OutlineSearch : public OutlineSearchTiles, public ::testing::WithParamInterface<Case> {};

TEST_P(OutlineSearch, StrongestPointWithinATenthOfADecibelOfEvery100Metres) {
    const Case& c = GetParam();
    MsEngineInput in = Input(c);
    in.mode = -10;
    in.lineDistanceKm = c.extraKm;
    MsEngineOutput out;
    std::memset(&out, 0, sizeof out);
    if (c.extraKm > 0) {
        dir.write("b/BBB.ALL", LineFileBytes(c.outline));
        ombrelms::CbrCalcWith(sampler, &in, &out);
    } else {
        dir.write("b/AAABBB.000", LineFileBytes(c.outline));
        ombrelms::LineCalcWith(sampler, &in, &out);
    }
    ASSERT_EQ(out.error, 0);
    EXPECT_NEAR(out.maxFieldStrength, Dense(c), 0.1);
}

TEST_F(OutlineSearchTiles, ALineWhollyBeyondTheTilesHasNoGroundHeight) {
    const Case c{"Beyond", 13.5, 45.5, 37, {{14.2, 45.2}, {14.3, 45.8}}, 0};
    dir.write("b/AAABBB.000", LineFileBytes(c.outline));
    MsEngineInput in = Input(c);
    in.mode = -10;
    MsEngineOutput out;
    ombrelms::LineCalcWith(sampler, &in, &out);
    EXPECT_EQ(out.error, ombrelms::kRxHeightMissing);
    in = Input(c);
    in.txLon = 14.5;
    in.txSiteHeight = -999;
    in.mode = -10;
    ombrelms::LineCalcWith(sampler, &in, &out);
    EXPECT_EQ(out.error, ombrelms::kTxHeightMissing);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, OutlineSearch,
    ::testing::Values(
        // A straight line passing the transmitter 30 km east.
        Case{"Straight", 12.5, 45.5, 37, {{12.9, 45.1}, {12.9, 45.5}, {12.9, 45.9}}, 0},
        // A zigzag whose corners come near and go far.
        Case{"Zigzag", 12.3, 45.3, 20, {{13.0, 45.1}, {12.6, 45.4}, {13.2, 45.6}, {12.55, 45.9}}, 0},
        // A long line over the ridges, partly beyond the 200 km range.
        Case{"Long", 12.1, 45.1, 60, {{12.4, 46.9}, {13.1, 46.2}, {13.9, 45.8}, {13.5, 45.05}}, 0},
        // A line that leaves the tiles: the points beyond them cannot be calculated.
        Case{"OffTheTiles", 13.5, 45.5, 37, {{13.8, 45.2}, {14.6, 45.6}, {13.8, 46.0}}, 0},
        // A closed border around the transmitter, 6 km beyond it.
        Case{"Border",
             13.0,
             46.0,
             37,
             {{12.6, 45.7}, {13.4, 45.75}, {13.45, 46.3}, {12.7, 46.25}, {12.6, 45.7}},
             6}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
