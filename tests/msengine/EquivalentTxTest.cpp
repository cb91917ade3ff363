/*
 * Checks that ApplyEquivalentTx turns a receiver record into the transmitter side of a main engine
 * record, and that the resulting power stays a number on its way to a spreadsheet. Receiver builds
 * one fixed input with a choice of gain reference, and both tests feed it to the call. The second
 * test then follows the power through the result table, CopyResultTable and an xlsx file, and
 * reads the cells back.
 */
#include "msengine/EquivalentTx.h"
#include "base/XlsxReader.h"
#include "msengine/EngineInput.h"
#include "msengine/ResultTable.h"
#include "msstation/TableExport.h"
#include "tests/common/TestUtil.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace base;
using namespace velantra;

namespace {
// The numbers all differ, so a value copied into the wrong transmitter field shows up in the
// comparisons.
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
        // Set to 1 in both rounds: the 0 expected later shows that the call clears the flag, even
        // when the receiver's own flag is 1.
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
        // The receiver's gain becomes the power. A gain against an isotropic antenna drops by 2.15
        // dB, so 12 gives 9.85; otherwise 12 stays.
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

// The power of an equivalent transmitter, a difference shown with all its 15 significant digits,
// lands in the result export as a number, so a sum over the "Tx max. power" column takes every row.
TEST(EquivalentTx, ItsPowerIsANumberInTheResultExport) {
    const double gains[] = {2.2, 12.35, 17, 2.15, 2.1500001, 0.01, 30.3};
    ResultTableModel table;
    AddResultColumns(table);
    ASSERT_EQ(table.Columns()[5].header, QStringLiteral("Tx max. power"));
    for (double gain : gains) {
        MsEngineInput main, rx = Receiver(1);
        ResetEngineInput(main);
        rx.rxGainDb = gain;
        ApplyEquivalentTx(main, rx, "KEN");
        table.AddRow({1, "Station", "KEN", 25.0, 270.0, main.txPowerDbw});
    }
    // 2.2 - 2.15 is not exactly 0.05 in binary, and the leftover shows in the fifteenth
    // significant digit.
    EXPECT_EQ(table.Text(0, 5), QStringLiteral("0.0500000000000003"));
    QStringList header;
    QList<QStringList> rows;
    CopyResultTable(table, 23, header, rows);
    TempFolder dir;
    ASSERT_TRUE(msstation::WriteTableXlsx(dir.file("results.xlsx"), rows, header));

    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(dir.file("results.xlsx"), s));
    double sum = 0, shownSum = 0;
    for (int r = 0; r < int(std::size(gains)); ++r) {
        SCOPED_TRACE(table.Text(r, 5).toStdString());
        // Sheet row 0 holds the header, so table row r stands at r + 1.
        const XlsxCell* cell = s.Cell(r + 1, 5);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->type, XlsxCell::Number);
        EXPECT_EQ(s.DisplayText(r + 1, 5), table.Text(r, 5));
        sum += cell->number;
        shownSum += table.Text(r, 5).toDouble();
    }
    // Exact equality holds only if the cells carry the same doubles that their shown texts parse
    // to, since both sums add in the same order.
    EXPECT_EQ(sum, shownSum);
}
