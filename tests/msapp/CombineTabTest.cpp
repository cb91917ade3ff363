#include "msapp/CombineTabDlg.h"

#include <gtest/gtest.h>

using namespace velantra;
using namespace msstation;

TEST(CombineTab, StartsWithItsColumnsLettersAndLimits) {
    ResultLayoutDlgCombine tab;
    ASSERT_EQ(tab.Table.columnCount(), 29);
    EXPECT_EQ(tab.Table.horizontalHeaderItem(0)->text(), QString(QChar(0x2116)));
    EXPECT_EQ(tab.Table.horizontalHeaderItem(3)->text(), "13Z remarks");
    EXPECT_EQ(tab.Table.horizontalHeaderItem(27)->text(), "13Y coord reference");
    EXPECT_EQ(tab.Table.horizontalHeaderItem(28)->text(), "4D radius");
    EXPECT_EQ(tab.Table.columnWidth(1), 160);
    EXPECT_EQ(tab.text13YJam.count(), 13);
    EXPECT_EQ(tab.text13YJam.currentText(), "Z");
    EXPECT_EQ(tab.text13YNoJam.currentText(), "C");
    EXPECT_EQ(tab.h03.currentText(), "O");
    EXPECT_EQ(tab.ExceedLine.value(), 0);
    EXPECT_EQ(tab.h02.maxLength(), 80);
    EXPECT_FALSE(tab.ChBAddP2p.isChecked());

    tab.UpdateState(true, false, true);
    EXPECT_TRUE(tab.ChBAddP2p.isChecked());
    EXPECT_FALSE(tab.ChBAddLine.isChecked());
    EXPECT_TRUE(tab.ChBAddCrb.isChecked());
    EXPECT_EQ(tab.ImgLineResultsExists.text(), "-");
    EXPECT_EQ(tab.ImgCbrResultsExists.text(), "+");
}

TEST(CombineTab, FillShowsTheAnswerWithTheCountriesExchanged) {
    ResultLayoutDlgCombine tab;
    tab.h05.setText("someone@example.org");
    StationFile f;
    f.header.H01 = " 7";
    f.header.H04 = "KEN";
    f.header.H09 = "99";
    f.header.H11 = "TZA";
    f.header.H13 = "1  ";
    for (const char* name : {"ALPHA", "BETA", "GAMMA"}) {
        StationRecord r;
        r.f4A = name;
        r.f13Y = "Z";
        r.f13Z = "P2P=-1;";
        r.f4D = "  5";
        f.stations.append(r);
    }
    tab.Fill(f, QDate(2026, 12, 17));
    EXPECT_EQ(tab.h01.text(), "7");
    EXPECT_EQ(tab.h04.text(), "TZA");
    EXPECT_EQ(tab.h11.currentText(), "KEN");
    EXPECT_EQ(tab.h09.text(), "3");
    EXPECT_EQ(tab.h13.text(), "1");
    EXPECT_EQ(tab.h05.text(), "");
    EXPECT_EQ(tab.h03.currentText(), "A");
    EXPECT_EQ(tab.h10.text(), "17122026");
    ASSERT_EQ(tab.Table.rowCount(), 3);
    EXPECT_EQ(tab.Table.item(2, 0)->text(), "3");
    EXPECT_EQ(tab.Table.item(1, 1)->text(), "BETA");
    EXPECT_EQ(tab.Table.item(1, 3)->text(), "P2P=-1;");
    EXPECT_TRUE(tab.Table.item(1, 3)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(tab.Table.item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(tab.Table.item(1, 4)->text(), "Z");
    EXPECT_EQ(tab.Table.item(1, 27)->text(), "Z");
    EXPECT_EQ(tab.Table.item(1, 28)->text(), "  5");

    tab.ClearResults();
    EXPECT_EQ(tab.Table.rowCount(), 0);
    EXPECT_EQ(tab.Table.columnCount(), 29);
}
