// A calculation station hashes as the data-file entry it was read from, in every file form and
// whichever unit the entry gives its frequency in: the answer file finds result rows this way.
#include "fscalc/CalcStation.h"
#include "fsmodel/HcmPack.h"
#include "tests/common/TestUtil.h"

#include "base/Scan.h"

#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fscalc;
using namespace fsmodel;
using namespace base;

namespace {

// Gives an entry's frequency in GHz from 1A and 1A1. The unit is trimmed and upper-cased first, so
// 7500 with " m " gives 7.5; a unit other than K or M, an empty one included, leaves the number as
// it stands.
double Ghz(const HcmEntry& e) {
    const double f = ScanDouble(e.GetFld("1A").GetText());
    const QString unit = e.GetFld("1A1").GetText().trimmed().toUpper();
    return unit == u"K" ? f / 1e6 : unit == u"M" ? f / 1e3 : f;
}

} // namespace

TEST(CalcStationHash, EqualsTheEntryHashForEveryFixtureEntry) {
    const TStdAnt stdAnt;
    int compared = 0;
    for (const char* fixture :
         {"fsmodel/hcm_roundtrip.txt", "fsmodel/hcm_irregular.txt", "fsmodel/hcm_irregular_saved.txt"}) {
        SCOPED_TRACE(fixture);
        HcmPack original;
        ASSERT_TRUE(original.LoadTxt(TestDataPath(fixture)));
        // The padded and lower-case units must read like the plain ones.
        for (const char* unit : {"G", "M", "K", " m ", "k "}) {
            SCOPED_TRACE(unit);
            // Each unit starts from a fresh copy, and original stays untouched as the reference
            // for the comparisons below.
            HcmPack pack = original;
            for (HcmEntry& e : pack.entries) {
                const QString u = QString(unit).trimmed().toUpper();
                const double scale = u == u"K" ? 1e6 : u == u"M" ? 1e3 : 1;
                // 1A must be rewritten before 1A1, because Ghz(e) still reads the old unit: with
                // the unit already changed to M, 7.5 would count as 0.0075 GHz.
                e.SetValue("1A", QString::number(Ghz(e) * scale, 'g', 15));
                e.SetValue("1A1", unit);
            }
            TempFolder dir;
            QString error;
            ASSERT_TRUE(Succeeded(pack.SaveTxt(dir.file("d.txt")), &error)) << error.toStdString();
            ASSERT_TRUE(Succeeded(pack.SaveXlsx(dir.file("d.xlsx")), &error)) << error.toStdString();
            ASSERT_TRUE(Succeeded(pack.SaveJson(dir.file("d.json")), &error)) << error.toStdString();
            HcmPack forms[3];
            ASSERT_TRUE(Succeeded(forms[0].LoadTxt(dir.file("d.txt")), &error)) << error.toStdString();
            ASSERT_TRUE(Succeeded(forms[1].LoadXlsx(dir.file("d.xlsx")), &error)) << error.toStdString();
            ASSERT_TRUE(Succeeded(forms[2].LoadJson(dir.file("d.json")), &error)) << error.toStdString();
            for (const HcmPack& form : forms) {
                // Entries are paired by index below, so a lost or added entry has to stop the test
                // here.
                ASSERT_EQ(form.GetCount(), original.GetCount());
                for (int i = 0; i < form.GetCount(); i++) {
                    const HcmEntry& e = form.GetEntry(i);
                    if (e.type != HcmEntity::TX && e.type != HcmEntity::RX)
                        continue;
                    SCOPED_TRACE(e.GetFld("4A").GetText().toStdString());
                    const CalcStation s(stdAnt, e);
                    EXPECT_NEAR(s.frequency, Ghz(original.GetEntry(i)), 1e-12);
                    EXPECT_EQ(s.GetHashValue(), e.GetHashValue());
                    // The original entry may give its frequency in another unit, yet its station
                    // must hash the same.
                    EXPECT_EQ(s.GetHashValue(), CalcStation(stdAnt, original.GetEntry(i)).GetHashValue());
                    compared++;
                }
            }
        }
    }
    // Guards against a pass in which no TX or RX entry was reached: 3 forms times 5 units times 4
    // is 60 comparisons.
    EXPECT_GE(compared, 3 * 5 * 4); // every form and unit of the TX and RX entries
}
