#include "msstation/StationConvert.h"
#include "msstation/StationFile.h"
#include "msstation/StationReports.h"

#include <gtest/gtest.h>

using namespace base;
using namespace msstation;

// The demo map data covers the cells 37..40 E, 2..6 S (tools/make_demo_maps.py): every shipped
// demo station must stand in it, with its co-ordination reference parts in their places.
TEST(DemoStations, StandInsideTheDemoMapBoxWithWellFormedReferences) {
    for (const char* list : {"RefList", "TestList"}) {
        StationFile file;
        const QString path = QStringLiteral(HCM_SOURCE_DIR "/data/Stations/") + list + "/stations.txt";
        const Result read = LoadStationFile(path, file);
        ASSERT_TRUE(read.IsOk()) << read.Reason().toStdString();
        ASSERT_FALSE(file.stations.isEmpty()) << list;
        for (const StationRecord& r : file.stations) {
            const QPointF p = HcmToLonLat(r.f4C);
            EXPECT_GT(p.x(), 37.0) << r.f4A.constData();
            EXPECT_LT(p.x(), 40.0) << r.f4A.constData();
            EXPECT_GT(p.y(), -6.0) << r.f4A.constData();
            EXPECT_LT(p.y(), -2.0) << r.f4A.constData();
            // Country 3, year 2, process 6, frequency order 2, associated records 1, order 1.
            ASSERT_EQ(r.f13X.size(), 15) << r.f4A.constData();
            EXPECT_EQ(r.f13X.left(3), r.f4B) << r.f4A.constData();
            for (int i = 3; i < 15; ++i)
                EXPECT_TRUE(r.f13X[i] >= '0' && r.f13X[i] <= '9') << r.f13X.constData();
        }
    }
}
