// The standard antenna patterns: the telling rows, the key cut and the shape of every row.
#include "fscalc/StdAnt.h"
#include "fscalc/StdAntTables.h"

#include "base/Scan.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace fscalc;
using namespace base;

namespace {

// Checks that TStdAnt turns a gain into the right entry and that the entries hold the right
// points. A gain is cut to tenths to make a key from 200 to 500, and the entry at index key - 200
// holds the points that GetCp and GetXp hand back with code 0. Literal rows pin chosen gains,
// while later tests compare the lookups with Entries() and the entries with the raw tables, so an
// error shows at the layer where it sits.
AntPoints Pts(std::initializer_list<std::pair<double, double>> list) {
    return AntPoints(list);
}

// The ASSERT on the size leaves just this helper, which keeps the loop from reading past the
// shorter list, and the calling test goes on. The comparison allows the few last-place units of
// EXPECT_DOUBLE_EQ.
void ExpectPoints(const AntPoints& got, const AntPoints& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_DOUBLE_EQ(got[i].first, want[i].first) << "point " << i;
        EXPECT_DOUBLE_EQ(got[i].second, want[i].second) << "point " << i;
    }
}

} // namespace

TEST(StdAnt, TellingRows) {
    struct Row {
        double gain;
        AntPoints cp, xp;
    };
    // The xp list starts at angle 0 on the floor level and then takes over the cp points from the
    // one that reaches that level. For gain 20 the floor 15 is reached at 42.3, which leaves four
    // points. For gain 40 the floor 30 is reached at 10.6, which leaves seven.
    const Row rows[] = {
        {20.0,
         Pts({{0, 0},
              {2.7, 0.3},
              {5.4, 1.3},
              {8.1, 3.0},
              {10.0, 4.6},
              {13.6, 8.5},
              {23.3, 8.5},
              {29.0, 10.9},
              {35.0, 12.9},
              {41.0, 14.6},
              {42.3, 15.0},
              {48.0, 26.3},
              {180.0, 26.3}}),
         Pts({{0, 15}, {42.3, 15.0}, {48.0, 26.3}, {180.0, 26.3}})},
        {23.0,
         Pts({{0, 0},
              {2.0, 0.4},
              {4.0, 1.5},
              {6.0, 3.3},
              {8.0, 5.9},
              {10.0, 9.3},
              {16.5, 9.3},
              {24.0, 13.3},
              {32.0, 16.5},
              {40.0, 18.9},
              {44.3, 20.0},
              {48.0, 30.8},
              {180.0, 30.8}}),
         Pts({{0, 20}, {44.3, 20.0}, {48.0, 30.8}, {180.0, 30.8}})},
        {30.0,
         Pts({{0, 0},
              {0.9, 0.4},
              {1.9, 1.7},
              {2.9, 3.9},
              {3.9, 7.0},
              {4.9, 11.0},
              {7.4, 11.0},
              {17.0, 20.1},
              {27.0, 25.1},
              {37.0, 28.5},
              {42.3, 30.0},
              {48.0, 41.3},
              {180.0, 41.3}}),
         Pts({{0, 30}, {42.3, 30.0}, {48.0, 41.3}, {180.0, 41.3}})},
        {40.0,
         Pts({{0, 0},
              {0.3, 0.4},
              {0.6, 1.7},
              {1.0, 4.6},
              {1.3, 7.8},
              {1.7, 13.5},
              {2.3, 13.5},
              {10.6, 30.0},
              {13.0, 32.2},
              {25.0, 39.3},
              {36.0, 43.2},
              {48.0, 56.3},
              {180.0, 56.3}}),
         Pts({{0, 30}, {10.6, 30.0}, {13.0, 32.2}, {25.0, 39.3}, {36.0, 43.2}, {48.0, 56.3}, {180.0, 56.3}})},
        {50.0,
         Pts({{0, 0},
              {0.1, 0.5},
              {0.2, 1.8},
              {0.3, 4.1},
              {0.4, 7.4},
              {0.6, 16.0},
              {0.8, 16.0},
              {3.0, 30.0},
              {12.0, 45.0},
              {24.0, 52.5},
              {36.0, 56.9},
              {48.0, 70.0},
              {180.0, 70.0}}),
         Pts({{0, 30}, {3.0, 30.0}, {12.0, 45.0}, {24.0, 52.5}, {36.0, 56.9}, {48.0, 70.0}, {180.0, 70.0}})},
    };
    const TStdAnt ant;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gain);
        AntPoints cp, xp;
        ASSERT_EQ(ant.GetCp(r.gain, cp), 0);
        ASSERT_EQ(ant.GetXp(r.gain, xp), 0);
        ExpectPoints(cp, r.cp);
        ExpectPoints(xp, r.xp);
    }
}

TEST(StdAnt, KeyIsTheGainCut) {
    const TStdAnt ant;
    struct Case {
        double gain;
        int code;
        int key; // the entry whose points come back
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The gain is cut, not rounded: 29.99 gives 299, and 50.09 gives 500 and is still accepted,
    // while 19.99 gives 199 and is refused. The huge, infinite and NaN gains have no int value at
    // all, so they must be refused before any conversion.
    const Case cases[] = {
        {20.0, 0, 200}, {50.0, 0, 500}, {29.99, 0, 299},      {50.09, 0, 500}, {19.9, 3, 0},
        {19.99, 3, 0},  {50.1, 3, 0},   {-20.0, 3, 0},        {0, 3, 0},       {1e300, 3, 0},
        {inf, 3, 0},    {-inf, 3, 0},   {std::nan(""), 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        // A refused lookup must leave this marker in place, neither cleared nor filled.
        const AntPoints untouched = Pts({{1, 2}});
        AntPoints cp = untouched, xp = untouched;
        EXPECT_EQ(ant.GetCp(c.gain, cp), c.code);
        EXPECT_EQ(ant.GetXp(c.gain, xp), c.code);
        if (c.code != 0) {
            ExpectPoints(cp, untouched);
            ExpectPoints(xp, untouched);
        } else {
            // Key 299 is index 99. Refused cases carry key 0, which would make the index negative,
            // so they must not get here.
            ExpectPoints(cp, ant.Entries()[size_t(c.key - 200)].cpPoints);
            ExpectPoints(xp, ant.Entries()[size_t(c.key - 200)].xpPoints);
        }
    }
    // Every gain written with one decimal finds its own entry, as a data file gives it.
    for (int key = 200; key <= 500; key++) {
        // Going through text matters because most tenths have no exact binary form. A value a hair
        // too low would be cut to the key below, so "29.9" has to come out as 299 and not 298.
        const double gain = ScanDouble(QString("%1.%2").arg(key / 10).arg(key % 10));
        AntPoints cp;
        ASSERT_EQ(ant.GetCp(gain, cp), 0) << key;
        ExpectPoints(cp, ant.Entries()[size_t(key - 200)].cpPoints);
    }
}

TEST(StdAnt, CrossPolarFloors) {
    const TStdAnt ant;
    // The gains stand on both sides of each step: 22.9 still has 15 and 23.0 has 20. The two ends
    // of the range are included.
    const std::pair<double, double> floors[] = {{20.0, 15}, {22.9, 15}, {23.0, 20}, {26.9, 20},
                                                {27.0, 25}, {29.9, 25}, {30.0, 30}, {50.0, 30}};
    for (const auto& [gain, level] : floors) {
        AntPoints xp;
        ASSERT_EQ(ant.GetXp(gain, xp), 0);
        EXPECT_EQ(xp.front(), std::make_pair(0.0, level)) << gain;
    }
}

// The shape every row keeps, and the cross-polar pattern made from it.
TEST(StdAnt, EveryRowKeepsItsShape) {
    const TStdAnt ant;
    // Keys 200 to 500, both included, make 301 entries. The loop below indexes them up to
    // kStdAntRows, which must not be larger.
    ASSERT_EQ(ant.Entries().size(), 301u);
    for (int r = 0; r < kStdAntRows; r++) {
        const StdAntEntry& e = ant.Entries()[size_t(r)];
        SCOPED_TRACE(e.gain);
        // The lookup by key - 200 in the tests above rests on this order without gaps.
        ASSERT_EQ(e.gain, 200 + r);
        const double level = CrossPolarLevel(e.gain);
        const AntPoints& cp = e.cpPoints;
        ASSERT_EQ(cp.size(), 13u);
        EXPECT_EQ(cp[0], std::make_pair(0.0, 0.0));
        // These two points form a level stretch: at gain 20 they are 13.6 and 23.3, both at 8.5.
        EXPECT_EQ(cp[5].second, cp[6].second);
        EXPECT_EQ(cp[11].first, 48.0);
        EXPECT_EQ(cp[12].first, 180.0);
        EXPECT_EQ(cp[11].second, cp[12].second);
        // The xp pattern joins cp at a point that lies exactly on the floor. At gain 50 that is
        // point 7, at gain 20 point 10.
        bool atLevel = false;
        for (size_t c = 7; c <= 10; c++)
            atLevel = atLevel || cp[c].second == level;
        EXPECT_TRUE(atLevel);
        // Neighbours may be equal, as the level stretches need, but never fall. Column 0 of the
        // tables is not compared here, since point 0 was checked above.
        for (size_t c = 1; c < cp.size(); c++) {
            EXPECT_LE(cp[c - 1].first, cp[c].first);
            EXPECT_LE(cp[c - 1].second, cp[c].second);
            EXPECT_EQ(cp[c].first, StdAntAngleTable[r][c]);
            EXPECT_EQ(cp[c].second, StdAntAttenuationTable[r][c]);
        }
        const AntPoints& xp = e.xpPoints;
        // The size follows from the joining point: the floor point plus cp points 10 to 12 make
        // four, and plus points 7 to 12 make seven.
        EXPECT_GE(xp.size(), 4u);
        EXPECT_LE(xp.size(), 7u);
        EXPECT_EQ(xp[0], std::make_pair(0.0, level));
        for (size_t c = 1; c < xp.size(); c++)
            EXPECT_GE(xp[c].second, level);
        EXPECT_EQ(xp.back(), cp.back());
    }
    // The argument is in tenths, like the entries' gain, so 229 and 230 are the gains 22.9 and
    // 23.0.
    EXPECT_EQ(CrossPolarLevel(229), 15);
    EXPECT_EQ(CrossPolarLevel(230), 20);
    EXPECT_EQ(CrossPolarLevel(269), 20);
    EXPECT_EQ(CrossPolarLevel(270), 25);
    EXPECT_EQ(CrossPolarLevel(299), 25);
    EXPECT_EQ(CrossPolarLevel(300), 30);
}
