/*
 * Checks how a CalcParams record is laid out for the engine, read from the ini file and written
 * back. The record's ini member loads the file when the record is made, ReadIni turns it into
 * values, and SaveIni puts the values into the file. Tests that read therefore write the file
 * first and make the record afterwards. AppCFG keeps its keys in the same file, so some tests
 * check that neither writer loses the other's keys.
 */
#include "fscalc/CalcParams.h"
#include "base/Null.h"
#include "fsmodel/AppCFG.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>
#include <variant>

using namespace fscalc;
using namespace fsmodel;
using namespace base;

namespace {

// The ini file is opened by its bare name: each test works in a current folder of its own.
QString Ini() {
    return IniCfg::DefaultFileName();
}

// For records where nothing usable was read. The minimum TD is 0 here because ReadIni, unlike
// LoadCalcParams, is handed no limit from the configuration.
void ExpectDefaults(const CalcParams& p) {
    EXPECT_EQ(p.plz, 1);
    EXPECT_EQ(p.time_percentage, 20.0);
    EXPECT_EQ(p.press, 1013.0);
    EXPECT_EQ(p.temp, 15.0);
    EXPECT_EQ(p.dN, 45.0);
    EXPECT_EQ(p.n0, 325.0);
    EXPECT_EQ(p.minTD, 0.0);
    EXPECT_FALSE(p.isShowUnCalc);
    EXPECT_FALSE(p.isInputDN);
}

} // namespace

TEST(CalcParams, EngineRecordSitsAtTheStart) {
    CalcParams p;
    EXPECT_EQ(static_cast<void*>(p.EngineRecord()), static_cast<void*>(&p));
    // Taken before the flag is set, so the check below also shows that the pointer leads into the
    // record and not to a copy.
    auto* bytes = reinterpret_cast<const unsigned char*>(p.EngineRecord());
    p.isShowUnCalc = true;
    // A change in member order or size would move the flag off byte 56, which checks by member
    // name would not notice.
    EXPECT_EQ(bytes[56], 1);
    EXPECT_EQ(bytes[57], 0);
}

TEST(CalcParams, KeysWriteInOrderAndReadBack) {
    TempCurrentFolder t;
    CalcParams p;
    ExpectDefaults(p);
    p.plz = -2;
    p.time_percentage = 0.01;
    p.press = 1000.5;
    p.temp = -3.25;
    p.dN = 0;
    // Null is written as an empty value, while the real zero of dN is written as 0. Null therefore
    // does not survive the round trip: n0 comes back as 325.
    p.n0 = NullDouble;
    p.isInputDN = true;
    p.minTD = 1e-9;
    p.isShowUnCalc = true;
    ASSERT_TRUE(p.SaveIni());
    EXPECT_EQ(t.read(Ini()), "plz=-2\ntime_percentage=0.01\npress=1000.5\ntemp=-3.25\ndN=0\nn0=\n"
                             "isInputDN=1\nminTD=1e-09\nisShowUnCalc=1\n");
    CalcParams back;
    back.ReadIni(back.ini);
    EXPECT_EQ(back.plz, -2);
    EXPECT_EQ(back.time_percentage, 0.01);
    EXPECT_EQ(back.press, 1000.5);
    EXPECT_EQ(back.temp, -3.25);
    EXPECT_EQ(back.dN, 0.0);
    EXPECT_EQ(back.n0, 325.0); // an empty value reads as the default
    EXPECT_TRUE(back.isInputDN);
    EXPECT_EQ(back.minTD, 1e-9);
    EXPECT_TRUE(back.isShowUnCalc);
}

TEST(CalcParams, ValuesThatDoNotReadKeepTheDefaults) {
    TempCurrentFolder t;
    // The temperature does read: a leading space, a decimal comma and a trailing unit are
    // accepted, so " 7,5 C" gives 7.5. A flag of 2 counts as set, "yes" does not.
    t.write(Ini(), "plz=x\ntime_percentage=\npress=hPa\ntemp= 7,5 C\ndN=abc\nn0=300\nisInputDN=yes\n"
                   "minTD=--1\nisShowUnCalc=2\n");
    CalcParams p;
    p.plz = 9; // reading starts from the defaults
    p.ReadIni(p.ini);
    EXPECT_EQ(p.plz, 1);
    EXPECT_EQ(p.time_percentage, 20.0);
    EXPECT_EQ(p.press, 1013.0);
    EXPECT_EQ(p.temp, 7.5);
    EXPECT_EQ(p.dN, 45.0);
    EXPECT_EQ(p.n0, 300.0);
    EXPECT_FALSE(p.isInputDN);
    EXPECT_EQ(p.minTD, 0.0);
    EXPECT_TRUE(p.isShowUnCalc);

    t.write(Ini(), "nothing=here\n");
    // A new record, so that its ini loads the rewritten file.
    CalcParams none;
    none.ReadIni(none.ini);
    ExpectDefaults(none);
}

TEST(CalcParams, NumbersThatReadAsInfiniteKeepTheDefaults) {
    TempCurrentFolder t;
    for (const char* text : {"1e999", "-1e999", "1e400 hPa", "nan", "inf", "words"}) {
        SCOPED_TRACE(text);
        QByteArray file;
        // Picks the double members by type, so a new one in Keys() gets the bad text without a
        // change here; ExpectDefaults still has to name it.
        for (const auto& k : CalcParams::Keys())
            if (std::holds_alternative<double CalcParams::*>(k.member))
                file += QByteArray(k.name) + '=' + text + '\n';
        t.write(Ini(), file);
        CalcParams p;
        p.ReadIni(p.ini);
        ExpectDefaults(p);
        ASSERT_TRUE(p.SaveIni());
        // The save must put the default back as a number. The line breaks on both sides make the
        // match cover a whole line.
        EXPECT_TRUE(t.read(Ini()).contains("\ndN=45\n"));
    }
}

TEST(CalcParams, BothWritersKeepEachOthersKeysOnce) {
    TempCurrentFolder t;
    AppCFG cfg;
    cfg.LoadIni();
    CalcParams params; // loaded the (still missing) file when it was made
    cfg.calc.coMinTD = 3;
    ASSERT_TRUE(cfg.SaveIni());
    params.plz = 2;
    // The ini in params was loaded before coMinTD was saved, so this save has to take over what is
    // in the file now or that key would be lost.
    ASSERT_TRUE(params.SaveIni());
    cfg.calc.maxDistTxRX = 55;
    ASSERT_TRUE(cfg.SaveIni());
    params.temp = 30;
    ASSERT_TRUE(params.SaveIni());

    IniCfg file;
    // Nine keys of CalcParams and twenty of the configuration. A save that appended a key already
    // present would raise the count.
    EXPECT_EQ(file.values.size(), 29);
    EXPECT_EQ(file.Get("coMinTD"), "3");
    EXPECT_EQ(file.Get("maxDistTxRX"), "55");
    EXPECT_EQ(file.Get("plz"), "2");
    EXPECT_EQ(file.Get("temp"), "30");

    AppCFG cfgBack;
    cfgBack.LoadIni();
    EXPECT_EQ(cfgBack.calc.maxDistTxRX, 55.0);
    CalcParams paramsBack;
    paramsBack.ReadIni(paramsBack.ini);
    EXPECT_EQ(paramsBack.plz, 2);
    EXPECT_EQ(paramsBack.temp, 30.0);
}

TEST(CalcParams, SavingKeepsUnknownAndDuplicateKeysAndTheConfigurationsKeys) {
    TempCurrentFolder t;
    // The line starting with # does not come through the save, while unknown and repeated keys do.
    t.write(Ini(), "# hand-written\nuser_key=a\nplz=2\nmaxDistTxRX=55\nplz=7\nuser_key=b\n");
    CalcParams p;
    p.ReadIni(p.ini);
    EXPECT_EQ(p.plz, 2); // the first of two lines counts
    p.plz = 1;
    ASSERT_TRUE(p.SaveIni());
    // The first "plz" takes the new value in its place, the second stays as it was; the other
    // keys follow in the record's order.
    EXPECT_EQ(t.read(Ini()), "user_key=a\nplz=1\nmaxDistTxRX=55\nplz=7\nuser_key=b\ntime_percentage=20\n"
                             "press=1013\ntemp=15\ndN=45\nn0=325\nisInputDN=0\nminTD=0\nisShowUnCalc=0\n");
    AppCFG cfg;
    cfg.LoadIni();
    EXPECT_EQ(cfg.calc.maxDistTxRX, 55.0);
}

TEST(CalcParams, AFailedSaveIsReported) {
    TempCurrentFolder t;
    // A folder under the ini file's name cannot be opened for writing as a file, which makes the
    // save fail.
    QDir(t.path()).mkdir(Ini());
    CalcParams p;
    EXPECT_FALSE(p.SaveIni());
    EXPECT_FALSE(p.ini.LastError().isEmpty());
}

TEST(CalcParams, NoKeyIsSharedWithTheConfiguration) {
    // Both keep their keys in one file: a shared name would make two members share a value.
    QSet<QString> names;
    auto add = [&](const auto& keys) {
        // The whole list is checked before it is inserted, so this finds only names from earlier
        // lists. A name repeated within one list shows in the final count instead.
        for (const auto& k : keys)
            EXPECT_FALSE(names.contains(QString::fromLatin1(k.name))) << k.name;
        for (const auto& k : keys)
            names.insert(QString::fromLatin1(k.name));
    };
    add(CalcParams::Keys());
    add(PathCfg::Keys());
    add(CalcCfg::Keys());
    add(EditCfg::Keys());
    // A new key has to raise this number and the one in BothWritersKeepEachOthersKeysOnce.
    EXPECT_EQ(names.size(), 29);
}
