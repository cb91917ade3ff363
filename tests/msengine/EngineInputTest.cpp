/*
 * Checks how an engine input record is prepared: reset to null values, then filled from station
 * records for the transmitter or the receiver. The helpers for numbers, co-ordinates and
 * fixed-size text are tested by themselves, and the fills are then run on station files written to
 * a temporary folder. The value -999 stands for a missing number throughout, and the two fills
 * share one record, so several tests check that filling one side leaves the other as it was.
 */
#include "msengine/EngineInput.h"
#include "tests/common/TestUtil.h"
#include "tests/msengine/EngineTestRecords.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace velantra;

namespace {

// Fills the record with 0x55 bytes before the reset, so a field that the reset skips shows a
// recognisable pattern instead of a plausible zero. A four-byte integer then reads 0x55555555.
MsEngineInput ResetRecord() {
    MsEngineInput in;
    std::memset(&in, 0x55, sizeof in);
    ResetEngineInput(in);
    return in;
}

} // namespace

TEST(ResetEngineInput, StoresTheResetValues) {
    MsEngineInput in = ResetRecord();
    // Exact comparison is sound here because -999 is represented exactly as a double.
    for (double v : {in.txLon,           in.rxLon,           in.txLat,      in.rxLat,         in.txPowerDbw,
                     in.txAntennaHeight, in.rxAntennaHeight, in.txRadiusKm, in.rxRadiusKm,    in.txFreqMHz,
                     in.rxFreqMHz,       in.txAzimuth,       in.rxAzimuth,  in.txElevation,   in.rxElevation,
                     in.rxGainDb,        in.depolLossDb,     in.constant01, in.permissibleFs, in.reserved160,
                     in.reserved168})
        EXPECT_EQ(v, -999.0);
    EXPECT_EQ(in.txIsotropic, 0);
    EXPECT_EQ(in.rxIsotropic, 0);
    EXPECT_EQ(in.channelOccupation, 0);
    EXPECT_EQ(in.mode, -999);
    EXPECT_EQ(in.lineDistanceKm, -999);
    EXPECT_EQ(in.annex1, 0);
    EXPECT_EQ(in.rxSiteHeight, -999);
    EXPECT_EQ(in.txSiteHeight, -999);
    // An empty text needs just its first byte cleared, so the bytes after it are not checked.
    for (const char* t : {in.txAntennaH, in.rxAntennaV, in.txEmission, in.rxEmission, in.borderFolder,
                          in.topoFolder, in.morphoFolder, in.debugPath, in.txCountry, in.rxCountry})
        EXPECT_EQ(t[0], '\0');
    EXPECT_EQ(in.w, 'W');
    // Not reset: the maximum distance and offset 120 keep what they held.
    EXPECT_EQ(in.maxDistanceKm, 0x55555555);
}

// Blanks are dropped even between digits, so "1 2.5" reads as 12.5, and reading stops at the first
// character that can't belong to the number, so "12X" gives 12. Text without a number, or one too
// large for a double such as 1e999, gives the fallback passed as second argument.
TEST(TextToReal, Cases) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {" -5.5", -5.5}, {"", -999},    {"     ", -999}, {"12X", 12}, {"1 2.5", 12.5},
        {"abc", -999},   {"1e3", 1000}, {"1e999", -999}, {"+7", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToReal(QByteArray(c.text), -999), c.expected) << c.text;
}

TEST(StoreHcmCoordinates, ConvertsOrKeepsTheSlots) {
    MsEngineInput in = ResetRecord();
    // The text is degrees, letter, minutes and seconds: 012E3000 is 12 + 30/60 = 12.5. The last
    // argument selects the receiver's slots when true and the transmitter's when false.
    ASSERT_TRUE(StoreHcmCoordinates(in, "012E300045N3000", false));
    EXPECT_DOUBLE_EQ(in.txLon, 12.5);
    EXPECT_DOUBLE_EQ(in.txLat, 45.5);
    ASSERT_TRUE(StoreHcmCoordinates(in, "012w300045s3000", true));
    EXPECT_DOUBLE_EQ(in.rxLon, -12.5);
    EXPECT_DOUBLE_EQ(in.rxLat, -45.5);
    // Any other letter counts as east / north.
    ASSERT_TRUE(StoreHcmCoordinates(in, "012X300045Q3000", true));
    EXPECT_DOUBLE_EQ(in.rxLon, 12.5);
    EXPECT_DOUBLE_EQ(in.rxLat, 45.5);
    // Blank, cut short and non-digit texts are refused. The transmitter slots still hold 12.5 and
    // 45.5 from the first call, which shows that a failed conversion writes neither of them.
    for (const QByteArray& bad :
         {QByteArray(15, ' '), QByteArray("012E3000"), QByteArray("012E30XX45N3000")}) {
        EXPECT_FALSE(StoreHcmCoordinates(in, bad, false)) << bad.constData();
        EXPECT_DOUBLE_EQ(in.txLon, 12.5);
        EXPECT_DOUBLE_EQ(in.txLat, 45.5);
    }
}

TEST(FillInput, FieldsOfOneRecord) {
    TempFolder dir;
    QByteArray rec = EngineRecord({{"1A", "     10.5M"},
                                   {"1Y", "       0.5G"},
                                   {"10Z", "1"},
                                   {"4A", "  Name  "},
                                   {"4B", "AUT"},
                                   {"4C", "016E200048N0000"},
                                   {"4D", "25"},
                                   {"4Z", "12.9"},
                                   {"7A", "8M50G7W"},
                                   {"8B1", "-3.5"},
                                   {"8B2", "i"},
                                   {"9A", "12X"},
                                   {"9B", " -5.5"},
                                   {"9G", "7"},
                                   {"9Y", "30"},
                                   {"9XH", "ABCDEFG"},
                                   {"9XV", "XY"}});
    // StationFileBytes puts a 219-byte block before the records, so index 0 means the record that
    // follows it.
    QString path = dir.write("s.txt", StationFileBytes({rec}));
    MsEngineInput in = ResetRecord();
    QString name;
    ASSERT_TRUE(FillTxInput(path, in, name, 0));
    EXPECT_EQ(name, "Name");
    EXPECT_NEAR(in.txLon, 16 + 20 / 60.0, 1e-12);
    EXPECT_DOUBLE_EQ(in.txLat, 48.0);
    // The site height is an integer: 12.9 loses its fraction and is not rounded to 13.
    EXPECT_EQ(in.txSiteHeight, 12);
    EXPECT_STREQ(in.txAntennaH, "ABCDEFG");
    // Short texts are padded with blanks to the field width, here seven characters, before the
    // terminator.
    EXPECT_STREQ(in.txAntennaV, "XY     ");
    EXPECT_EQ(in.txAzimuth, 12);
    EXPECT_EQ(in.txElevation, -5.5);
    EXPECT_EQ(in.txAntennaHeight, 30);
    // The lower-case "i" in 8B2 is accepted as isotropic.
    EXPECT_EQ(in.txIsotropic, 1);
    EXPECT_EQ(in.txPowerDbw, -3.5);
    EXPECT_DOUBLE_EQ(in.txFreqMHz, 10.5);
    EXPECT_EQ(in.channelOccupation, 1);
    EXPECT_EQ(in.txRadiusKm, 25);
    EXPECT_STREQ(in.txEmission, "8M50G7W  ");
    EXPECT_STREQ(in.txCountry, "AUT");
    EXPECT_EQ(in.rxLon, -999); // the receiver part is untouched
    ASSERT_TRUE(FillRxInput(path, in, name, 0));
    // The receiver takes its frequency from 1Y, where 0.5G becomes 0.5 * 1000 = 500 MHz; the
    // transmitter took 10.5 from 1A.
    EXPECT_DOUBLE_EQ(in.rxFreqMHz, 500);
    EXPECT_EQ(in.rxGainDb, 7);
    EXPECT_EQ(in.rxSiteHeight, 12);
    EXPECT_STREQ(in.rxCountry, "AUT");
    EXPECT_EQ(in.txPowerDbw, -3.5); // 8B1 is not read for the receiver
}

TEST(FillInput, SizeRuleAndGate) {
    TempFolder dir;
    MsEngineInput in = ResetRecord();
    QString name = "kept";
    // A file needs a whole number of 219-byte blocks and at least one after the first. So 219
    // holds no station, 300 is not a multiple and 200 is too short; a refused fill also leaves the
    // name alone.
    EXPECT_FALSE(FillTxInput(dir.write("h.txt", QByteArray(219, ' ')), in, name, 0));
    EXPECT_FALSE(FillTxInput(dir.write("300.txt", QByteArray(300, ' ')), in, name, 0));
    EXPECT_FALSE(FillTxInput(dir.write("200.txt", QByteArray(200, ' ')), in, name, 0));
    EXPECT_FALSE(FillTxInput(dir.file("missing.txt"), in, name, 0));
    EXPECT_EQ(name, "kept");
    QString two = dir.write("438.txt", StationFileBytes({GoodStation("A", "016E000048N0000")}));
    EXPECT_TRUE(FillTxInput(two, in, name, 0));
    // Index 1 would start at byte 438, which is already the end of this file.
    EXPECT_FALSE(FillTxInput(two, in, name, 1));
    // Blank 1A with a filled 1Y: only the receiver fill succeeds.
    QString rxOnly = dir.write("rx.txt", StationFileBytes({EngineRecord({{"1Y", "   100.0M"}})}));
    EXPECT_FALSE(FillTxInput(rxOnly, in, name, 0));
    EXPECT_TRUE(FillRxInput(rxOnly, in, name, 0));
}

// A station whose co-ordinates do not convert never inherits the position of the one before.
TEST(FillInput, BadCoordinatesGiveTheNullPosition) {
    TempFolder dir;
    QString path = dir.write("s.txt", StationFileBytes({GoodStation("Good", "016E000048N0000"),
                                                        GoodStation("Bad", "               ")}));
    MsEngineInput in = ResetRecord();
    QString name;
    ASSERT_TRUE(FillTxInput(path, in, name, 0));
    EXPECT_EQ(in.txLon, 16.0);
    // The fill succeeds although the position is unusable, so its return value doesn't tell
    // whether co-ordinates were found. StoreHcmCoordinates by itself would leave 16 in the slot.
    ASSERT_TRUE(FillTxInput(path, in, name, 1));
    EXPECT_EQ(name, "Bad");
    EXPECT_EQ(in.txLon, -999);
    EXPECT_EQ(in.txLat, -999);
    ASSERT_TRUE(FillRxInput(path, in, name, 0));
    ASSERT_TRUE(FillRxInput(path, in, name, 1));
    EXPECT_EQ(in.rxLon, -999);
    EXPECT_EQ(in.rxLat, -999);
}

TEST(CopyEngineText, CutsAndTerminates) {
    char field[256];
    // Of the 300 characters 255 fit, as the last byte is kept for the terminator.
    CopyEngineText(field, sizeof field, QByteArray(300, 'a'));
    EXPECT_EQ(std::strlen(field), 255u);
    CopyEngineText(field, sizeof field, "abc");
    EXPECT_STREQ(field, "abc");
    EXPECT_EQ(field[255], '\0');
}
