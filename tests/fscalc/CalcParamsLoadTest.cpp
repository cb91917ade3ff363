/*
 * Checks how calculation parameters are loaded from the ini file and carried to and from the
 * dialog's values. The loading tests first write the file in a temporary current folder and then
 * make the CalcParams, since a record loads the file when it is made. The minimum TD comes from
 * the second argument of LoadCalcParams, not from the file. The other tests work on records and
 * keys alone.
 */
#include "fscalc/CalcParams.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

using namespace fscalc;
using namespace fsmodel;

namespace {

QString Ini() {
    return IniCfg::DefaultFileName();
}

} // namespace

TEST(CalcParamsLoad, NoKeysGiveTheDefaultsAndTheConfigurationsMinTD) {
    TempCurrentFolder t;
    // Both limits differ from the 0.001 handed to the load, so either one leaking through would
    // show.
    t.write(Ini(), "coMinTD=0.5\nminTD=7\n");
    CalcParams p;
    // Set off their defaults beforehand, to show that the load restores them even when the file
    // names neither key.
    p.plz = 2;
    p.temp = -40;
    LoadCalcParams(p, 0.001);
    EXPECT_EQ(p.plz, 1);
    EXPECT_EQ(p.time_percentage, 20.0);
    EXPECT_EQ(p.press, 1013.0);
    EXPECT_EQ(p.temp, 15.0);
    EXPECT_EQ(p.dN, 45.0);
    EXPECT_EQ(p.n0, 325.0);
    EXPECT_EQ(p.minTD, 0.001); // whatever the file held
    EXPECT_FALSE(p.isShowUnCalc);
    EXPECT_FALSE(p.isInputDN);
}

TEST(CalcParamsLoad, OnlyAZeroTimeOrPressureResets) {
    // Values away from the defaults, so that a reset (plz 2 to 1, dN 40 to 45) can be told from
    // values kept.
    const QByteArray rest = "plz=2\ndN=40\nn0=300\nisInputDN=1\nisShowUnCalc=1\n";
    struct Case {
        const char* keys;
        bool reset;
    } cases[] = {
        {"time_percentage=5\npress=990\ntemp=0\n", false}, // 0 degrees is a real temperature
        {"time_percentage=5\npress=990\ntemp=-0\n", false}, {"time_percentage=0\npress=990\ntemp=3\n", true},
        {"time_percentage=5\npress=0\ntemp=3\n", true},     {"time_percentage=0.0\npress=0\ntemp=0\n", true},
        {"time_percentage=5\npress=990\ntemp=3\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TempCurrentFolder t;
        t.write(Ini(), c.keys + rest);
        CalcParams p;
        LoadCalcParams(p, 2.5);
        // One zero resets the whole group: with time 0, the readable 990 and 3 come back as 1013
        // and 15, and plz, dN and n0 go with them.
        if (c.reset) {
            EXPECT_EQ(p.plz, 1);
            EXPECT_EQ(p.time_percentage, 20.0);
            EXPECT_EQ(p.press, 1013.0);
            EXPECT_EQ(p.temp, 15.0);
            EXPECT_EQ(p.dN, 45.0);
            EXPECT_EQ(p.n0, 325.0);
        } else {
            EXPECT_EQ(p.plz, 2);
            EXPECT_EQ(p.time_percentage, 5.0);
            EXPECT_EQ(p.press, 990.0);
            EXPECT_NE(p.temp, 15.0);
            EXPECT_EQ(p.dN, 40.0);
            EXPECT_EQ(p.n0, 300.0);
        }
        // The reset leaves the report's filter and the two options alone.
        EXPECT_EQ(p.minTD, 2.5);
        EXPECT_TRUE(p.isShowUnCalc);
        EXPECT_TRUE(p.isInputDN);
    }
}

TEST(CalcParamsLoad, TakingTheDialogsValuesClearsDNAndN0AndKeepsIsInputDN) {
    CalcParams p;
    p.isInputDN = true;
    ShownCalcParams shown = ShowCalcParams(p);
    EXPECT_EQ(shown.plz, 1);
    EXPECT_EQ(shown.time_percentage, 20.0);
    shown.plz = 2;
    shown.time_percentage = 0.01;
    shown.press = 950;
    shown.temp = 0;
    shown.minTD = 3;
    shown.isShowUnCalc = true;
    TakeCalcParams(p, shown);
    EXPECT_EQ(p.plz, 2);
    EXPECT_EQ(p.time_percentage, 0.01);
    EXPECT_EQ(p.press, 950.0);
    EXPECT_EQ(p.temp, 0.0);
    EXPECT_EQ(p.minTD, 3.0);
    EXPECT_TRUE(p.isShowUnCalc);
    EXPECT_EQ(p.dN, 0.0);
    EXPECT_EQ(p.n0, 0.0);
    EXPECT_TRUE(p.isInputDN);
}

TEST(CalcParamsLoad, PolarizationKeys) {
    EXPECT_EQ(PolarizationKey(1), "Hor");
    EXPECT_EQ(PolarizationKey(2), "Vert");
    // The keys do not round-trip for 0: it gives "Vert", which reads back as 2.
    EXPECT_EQ(PolarizationKey(0), "Vert");
    EXPECT_EQ(PolarizationFromKey("Hor"), 1);
    EXPECT_EQ(PolarizationFromKey("Vert"), 2);
    EXPECT_EQ(PolarizationFromKey(""), 2);
}
