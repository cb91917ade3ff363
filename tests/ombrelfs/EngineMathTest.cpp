// The engine's mask and pattern arithmetic and its co-ordination distance.
#include "engines/ombrelfs/Annex11.h"
#include "engines/ombrelfs/Engine.h"
#include "engines/ombrelfs/P452.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ombrelfs;

namespace {

TEST(MaskOverlap, RectangularMasksGiveTheirSharedBandwidth) {
    // Flat 0 dB to 10 MHz each side; beyond, nothing passes.
    const std::vector<OmbrelPoint> flat{{0, 0}, {10, 0}};
    const struct {
        double delta, overlapMHz;
        bool overlap;
    } cases[] = {{0, 20, true}, {5, 15, true}, {-5, 15, true}, {19, 1, true}, {20, 0, false}, {35, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        const MaskOverlap o = OverlapMasks(flat, flat, c.delta);
        EXPECT_NEAR(o.txArea, 20, 1e-9);
        EXPECT_NEAR(o.oAreaCo, 20, 1e-9);
        EXPECT_EQ(o.overlap, c.overlap);
        EXPECT_NEAR(o.oArea, c.overlapMHz, 1e-9);
    }
}

TEST(MaskOverlap, SlopesIntegrateExactly) {
    // 0 dB at the carrier falling linearly to 10 dB at 10 MHz: the integral of 10^(-x/10) over 0..10
    // is (1 - 0.1) / (ln 10 / 10) each side.
    const std::vector<OmbrelPoint> slope{{0, 0}, {10, 10}};
    const std::vector<OmbrelPoint> wide{{0, 0}, {100, 0}};
    const double side = 0.9 / (std::log(10.0) / 10);
    const MaskOverlap o = OverlapMasks(slope, wide, 0);
    EXPECT_NEAR(o.txArea, 2 * side, 1e-9);
    EXPECT_NEAR(o.oArea, 2 * side, 1e-9);
    // A receiver 3 dB down everywhere halves what gets through.
    const std::vector<OmbrelPoint> down{{0, 3}, {100, 3}};
    EXPECT_NEAR(OverlapMasks(slope, down, 0).oArea, 2 * side * std::pow(10.0, -0.3), 1e-9);
}

TEST(PatternAttenuation, SymmetricAndFullCirclePatterns) {
    const std::vector<OmbrelPoint> half{{0, 0}, {10, 20}, {180, 40}};
    const std::vector<OmbrelPoint> full{{0, 0}, {10, 20}, {180, 40}, {350, 10}};
    const struct {
        const std::vector<OmbrelPoint>* p;
        double angle;
        bool left;
        double att;
    } cases[] = {
        {&half, 0, false, 0},   {&half, 5, false, 10},  {&half, 5, true, 10},
        {&half, 95, false, 30}, {&half, 180, true, 40}, {&full, 5, false, 10},
        {&full, 10, true, 10},  {&full, 5, true, 5},    {&full, 170, true, 38.235294117647058},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PatternAttenuation(*c.p, c.angle, c.left), c.att, 1e-9)
            << c.angle << (c.left ? " left" : "");
}

TEST(CoordinationDistance, GrowsWithSiteHeightAndShrinksWithFrequency) {
    EXPECT_DOUBLE_EQ(CoordinationDistance(2, 0), 100);
    EXPECT_DOUBLE_EQ(CoordinationDistance(13, 0), 60);
    EXPECT_DOUBLE_EQ(CoordinationDistance(38, 0), 20);
    EXPECT_DOUBLE_EQ(CoordinationDistance(13, 100), 60 + 41.2);
    EXPECT_DOUBLE_EQ(CoordinationDistance(13, -50), 60);
}

} // namespace

namespace {

// Antennas at ground level over flat ground make the effective heights vanish: the model gives no
// number rather than a NaN loss.
TEST(P452Edges, GroundLevelAntennasOverFlatGroundGiveNoLoss) {
    std::vector<double> d, h;
    for (int i = 0; i < 11; ++i) {
        d.push_back(5.0 * i);
        h.push_back(100);
    }
    P452Input in;
    in.f = 13;
    in.p = 1;
    in.latt = in.latr = 45;
    in.lont = 15;
    in.lonr = 15.6;
    in.d = d.data();
    in.h = h.data();
    in.n = d.size();
    P452Result r;
    P452Scratch s;
    EXPECT_FALSE(P452BasicLoss(in, r, s));
    EXPECT_EQ(r.Lb, 0);
    in.htg = in.hrg = 1;
    ASSERT_TRUE(P452BasicLoss(in, r, s));
    EXPECT_TRUE(std::isfinite(r.Lb));
    EXPECT_GT(r.Lb, 100);
}

} // namespace
