#include "base/StationRec.h"
#include "fsmodel/HcmPack.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

using namespace fsmodel;
using namespace base;

// The demo map data covers the cells 37..40 E, 2..6 S (tools/make_demo_maps.py): the shipped demo
// data file must load, form its pairs and its passive-repeater chain, and stand in that box.
TEST(DemoLinks, LoadFormAChainAndStandInsideTheDemoMapBox) {
    HcmPack p;
    QString error;
    ASSERT_TRUE(Succeeded(p.LoadTxt(QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt")), &error))
        << error.toStdString();
    EXPECT_EQ(p.GetCount(), 8);
    EXPECT_TRUE(p.IsPassiveChains());
    QList<StationRec> stations;
    p.GetStations(false, stations);
    ASSERT_EQ(stations.size(), 8);
    for (const StationRec& s : stations) {
        EXPECT_GT(s.longitude, 37.0) << s.name.toStdString();
        EXPECT_LT(s.longitude, 40.0) << s.name.toStdString();
        EXPECT_GT(s.latitude, -6.0) << s.name.toStdString();
        EXPECT_LT(s.latitude, -2.0) << s.name.toStdString();
    }
}
