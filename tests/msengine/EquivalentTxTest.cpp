#include "msengine/EquivalentTx.h"
#include "msengine/EngineInput.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace velantra;

namespace {
MsEngineInput Receiver(int isotropic) {
    MsEngineInput rx;
    ResetEngineInput(rx);
    rx.rxLon = 39.5;
    rx.rxLat = -4.25;
    rx.rxFreqMHz = 455.5;
    rx.rxGainDb = 12;
    rx.rxIsotropic = isotropic;
    rx.rxSiteHeight = 312;
    std::strcpy(rx.rxAntennaH, "ANTH");
    std::strcpy(rx.rxAntennaV, "ANTV");
    rx.rxAzimuth = 270;
    rx.rxElevation = -2;
    rx.rxAntennaHeight = 25;
    rx.rxRadiusKm = 8;
    std::strcpy(rx.rxEmission, "16K0F3E");
    return rx;
}
} // namespace

TEST(EquivalentTx, ReceiverBecomesTheTransmitterAndNothingOfTheLastStationStays) {
    for (int isotropic : {0, 1}) {
        MsEngineInput main;
        ResetEngineInput(main);
        // What an earlier station left in the main record.
        main.txPowerDbw = 40;
        main.txIsotropic = 1;
        main.channelOccupation = 1;
        main.rxGainDb = 6;
        std::strcpy(main.txCountry, "UGA");
        std::strcpy(main.rxCountry, "TZA");
        main.lineDistanceKm = 50;

        ApplyEquivalentTx(main, Receiver(isotropic), "KEN");
        EXPECT_EQ(main.txLon, 39.5);
        EXPECT_EQ(main.txLat, -4.25);
        EXPECT_EQ(main.txFreqMHz, 455.5);
        EXPECT_EQ(main.channelOccupation, 0);
        EXPECT_DOUBLE_EQ(main.txPowerDbw, isotropic ? 12 - 2.15 : 12);
        EXPECT_EQ(main.txIsotropic, 0);
        EXPECT_EQ(main.rxGainDb, 0);
        EXPECT_EQ(main.txSiteHeight, 312);
        EXPECT_STREQ(main.txAntennaH, "ANTH");
        EXPECT_STREQ(main.txAntennaV, "ANTV");
        EXPECT_EQ(main.txAzimuth, 270);
        EXPECT_EQ(main.txElevation, -2);
        EXPECT_EQ(main.txAntennaHeight, 25);
        EXPECT_EQ(main.txRadiusKm, 8);
        EXPECT_STREQ(main.txEmission, "16K0F3E");
        EXPECT_STREQ(main.txCountry, "KEN");
        // The run's own choices stay.
        EXPECT_STREQ(main.rxCountry, "TZA");
        EXPECT_EQ(main.lineDistanceKm, 50);
    }
}
