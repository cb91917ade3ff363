/*
 * Picks the readout's source by build: the folders' tiles for Korvessa, whose heights are cut
 * toward zero, else the terrain reader.
 */
#include "mapview/MapModel.h"

namespace mapview {

int MapModel::ReadoutHeight(QPointF g) const {
    if (build == MapBuild::Korvessa)
        return int(folders.HeightAt(g));
    return int(terrain.Height(g.x(), g.y()));
}

int MapModel::ReadoutMorpho(QPointF g) const {
    if (build == MapBuild::Korvessa)
        return folders.MorphoAt(g);
    return terrain.Morpho(g.x(), g.y());
}

} // namespace mapview
