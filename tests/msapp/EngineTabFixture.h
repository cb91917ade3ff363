#pragma once
// The program folder the engine tabs run in: the real engine module, the demo Ref and Test lists,
// and flat tiles linked under the names of the demo cells.
#include "msapp/MobileService.h"
#include "terrain/TileFormat.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"
#include "tests/support/MobileServiceTestAccess.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <tuple>

namespace velantra {

class EngineTabTest : public ::testing::Test {
protected:
    explicit EngineTabTest(int maxCalcDistKm) : maxCalcDistKm_(maxCalcDistKm) {}

    // The engine module and the demo lists, copied into the program folder.
    void CopyEngineAndLists() {
        ASSERT_TRUE(QFile::copy(QStringLiteral(OMBRELMS_MODULE), pf.file("ombrelms.so")));
        for (const char* list : {"RefList", "TestList"}) {
            const QString to = pf.file(QString("Stations/%1/stations.txt").arg(list));
            QDir().mkpath(QFileInfo(to).path());
            ASSERT_TRUE(QFile::copy(QString(HCM_SOURCE_DIR "/data/Stations/%1/stations.txt").arg(list), to));
        }
    }

    // One flat tile of each kind, linked under the names of the demo cells.
    void LinkFlatTiles(qint16 height, qint16 morpho) {
        pf.write("maps/flat.E", FlatTerrainTile(height));
        pf.write("maps/flat.M", FlatTerrainTile(morpho));
        for (int lon = 37; lon < 40; ++lon)
            for (int lat = -6; lat < -2; ++lat)
                for (auto [kind, folder, file] :
                     {std::tuple{terrain::Kind::Height, "topo", "maps/flat.E"},
                      std::tuple{terrain::Kind::Morpho, "morpho", "maps/flat.M"}}) {
                    const std::string name = terrain::TileName({lon, lat}, kind, true);
                    const QString at = pf.file(QString("maps/%1/").arg(folder) +
                                               QString::fromStdString(terrain::TileSubPath(name)));
                    QDir().mkpath(QFileInfo(at).path());
                    ASSERT_TRUE(QFile::link(pf.file(file), at));
                }
    }

    void UseMaps(MobileService& w) {
        Access(w).settings().topoPath = pf.file("maps/topo") + "/";
        Access(w).settings().morphoPath = pf.file("maps/morpho") + "/";
        Access(w).settings().borderPath = pf.file("maps/border") + "/";
        Access(w).settings().maxCalcDistKm = maxCalcDistKm_;
    }

    TempProgramFolder pf;
    ScriptedPrompter prompts;
    ProgressRecorder progress;

private:
    int maxCalcDistKm_;
};

} // namespace velantra
