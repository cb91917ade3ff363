#pragma once
// What a map shows, apart from where it looks: the build's variant, the border and terrain data,
// the stations, the result lines and the layer options. Plain data without QtGui, so hosts fill it
// and tests build scenes without a window.
#include "base/StationRec.h"
#include "mapview/MapFolders.h"
#include "mapview/MapResultLine.h"
#include "mapview/TerrainReader.h"

#include <QList>

namespace mapview {

// Which program's map: Korvessa's has no terrain layers, no result lines and no double click, a
// 5-degree graticule, unthinned borders, swapped station colours and a readout under Ctrl only.
enum class MapBuild { Velantra, Korvessa };

// The layers the host switches on and off.
struct MapLayers {
    bool topoTiles = false;   // outlines of the height tiles
    bool morphoTiles = false; // outlines of the morphology tiles
    bool degreeLines = false;
    bool hybrid = false;  // online hybrid tiles
    bool map = false;     // online map tiles
    bool results = false; // the result lines
    friend bool operator==(const MapLayers&, const MapLayers&) = default;
};

struct MapModel {
    MapBuild build = MapBuild::Velantra;
    MapFolders folders;    // borders, terrain tile list and Korvessa's readout
    TerrainReader terrain; // Velantra's readout, height patch and profile
    QList<base::StationRec> stations;
    QList<MapResultLine> resultLines;
    MapLayers layers;

    // Height (m) and morphology code the cursor readout shows at a point.
    int ReadoutHeight(QPointF lonLat) const;
    int ReadoutMorpho(QPointF lonLat) const;
};

} // namespace mapview
