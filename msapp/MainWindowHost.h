#pragma once
// What a tab page or a run may ask of the main window. A page built as its own class takes this in
// place of the whole window, so it sees the stations, the settings the runs use and the map data,
// and nothing of the window's widgets.
#include "mapview/MapFolders.h"
#include "mapview/MapResultLine.h"
#include "msengine/P2pRun.h"
#include "msstation/StationLists.h"

#include <QList>

namespace velantra {

class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;
    // The stations of both lists, Reference items first.
    virtual const QList<msstation::StationItem>& StationItems() const = 0;
    // The result lines of the most recent run, for the map.
    virtual const QList<mapview::MapResultLine>& ResultLines() const = 0;
    // What the runs take from the settings.
    virtual RunSettings CurrentRunSettings() const = 0;
    // The map data the settings feed.
    virtual mapview::MapFolders& MapData() = 0;
    // Opens the debug file of row `row` of a result table with the desktop's viewer.
    virtual void OpenDebugFile(int row) = 0;
};

} // namespace velantra
