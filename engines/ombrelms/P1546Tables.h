#pragma once

namespace ombrelms {

constexpr int kCurveDistanceCount = 78;
constexpr int kCurveHeightCount = 8;
constexpr int kCurveCount = 24;

// Path kinds of the curves: land, cold sea (also the 50 % sea curves), warm sea.
enum CurvePath { CurveLand = 0, CurveColdSea = 1, CurveWarmSea = 2 };

// One tabulated curve family: field strength (dB(uV/m) for 1 kW e.r.p.) by distance and
// transmitting antenna height h1.
struct P1546Curve {
    int timePercent;
    int path;
    int freqMHz;
    double e[kCurveDistanceCount][kCurveHeightCount];
};

inline constexpr double kCurveHeightsM[kCurveHeightCount] = {10, 20, 37.5, 75, 150, 300, 600, 1200};
extern const double kCurveDistancesKm[kCurveDistanceCount];
extern const P1546Curve kCurves[kCurveCount];

} // namespace ombrelms
