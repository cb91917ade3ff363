/*
 * Checks that a station hashes to the same value as a semicolon-separated entry and as a
 * calculation record. Read builds the entry from text, FromEntry copies its identity fields into
 * the record, and the test compares both hashes, then changes one field at a time to see the hash
 * change.
 */
#include "fscalc/CalcStation.h"
#include "fsmodel/HcmPack.h"

#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fscalc;

namespace {

HcmEntry Read(const QString& kind, const QString& freq, const QString& unit) {
    QStringList v(49);
    v[0] = kind;
    v[1] = freq;
    v[2] = unit;
    v[8] = "Sljeme";
    v[9] = "HRV";
    v[10] = "015E584545N5100";
    v[11] = "1030";
    HcmEntry e;
    e.FromTxt(v.join(';') + ";;;;;");
    return e;
}

// The calculation record as the station reader fills the identity members from an entry.
CalcStation FromEntry(const HcmEntry& e, double frequencyGHz) {
    CalcStation s;
    s.isTx = e.type == HcmEntity::TX || e.type == HcmEntity::PTX;
    s.isPassive = e.type == HcmEntity::PTX || e.type == HcmEntity::PRX;
    s.frequency = frequencyGHz;
    s.name_of_station = e.GetFld("4A").GetText();
    s.country = e.GetFld("4B").GetText();
    const QString coord = e.GetFld("4C").GetText();
    // The coordinate field holds both parts without a separator: "015E584545N5100" splits into
    // longitude "015E5845", eight characters, and latitude "45N5100", seven.
    s.sLonge = coord.left(8);
    s.sLat = coord.mid(8, 7);
    return s;
}

} // namespace

TEST(HcmCalcStationHash, EntryAndCalculationRecordAgree) {
    const HcmEntry ghz = Read("TX", "7.5", "G");
    const auto h = ghz.GetHashValue();
    // 7.5 G, 7500 M and 7500000 K are one frequency, so the unit must not affect the hash.
    EXPECT_EQ(Read("TX", "7500", "M").GetHashValue(), h);
    EXPECT_EQ(Read("TX", "7500000", "K").GetHashValue(), h);
    EXPECT_EQ(FromEntry(ghz, 7.5).GetHashValue(), h);
    EXPECT_EQ(FromEntry(Read("TX", "7500", "M"), 7500 / 1000.0).GetHashValue(), h);

    const HcmEntry rx = Read("RX", "7.5", "G");
    EXPECT_NE(rx.GetHashValue(), h);
    EXPECT_EQ(FromEntry(rx, 7.5).GetHashValue(), rx.GetHashValue());

    CalcStation other = FromEntry(ghz, 7.5);
    // One second of longitude, 45 to 46, is enough to make another station.
    other.sLonge = "015E5846";
    EXPECT_NE(other.GetHashValue(), h);
    other = FromEntry(ghz, 7.5);
    std::swap(other.name_of_station, other.country); // order matters
    EXPECT_NE(other.GetHashValue(), h);
}
