#pragma once
// What the run tests share: a program folder, the run's settings and the tables a run fills.
#include "msengine/P2pRun.h"
#include "msengine/ResultTable.h"
#include "msstation/StationLists.h"
#include "tests/common/TestUtil.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace velantra {

inline msstation::StationItem RunItem(const QString& file, int index, bool isRef) {
    msstation::StationItem s;
    s.file = file;
    s.index = index;
    s.isRef = isRef;
    return s;
}

class RunTest : public ::testing::Test {
protected:
    // The map folders and distance of a run; debug files go to "debug" in the program folder.
    void SetFolders(const QString& topo, const QString& morpho, const QString& border, int maxCalcDistKm) {
        settings.topoPath = topo;
        settings.morphoPath = morpho;
        settings.borderPath = border;
        settings.maxCalcDistKm = maxCalcDistKm;
        settings.debugFolder = pf.file("debug") + "/";
    }

    RunResults Results() { return {table, lines, debugFiles, hasResults, lostTraces}; }

    TempProgramFolder pf;
    RunSettings settings;
    ResultTableModel table;
    QList<mapview::MapResultLine> lines;
    QStringList debugFiles;
    LostTraces lostTraces;
    bool hasResults = false;
};

} // namespace velantra
