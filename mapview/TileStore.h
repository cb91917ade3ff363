#pragma once
// The on-disk cache of online map tiles beside the program and what a tile server is asked and
// must answer. The download itself lives with the map (it needs the network and a window).
#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace mapview {

// Which online layer a tile belongs to; Korvessa asks the hybrid layer under another path.
enum class TileLayer { Standard, Hybrid, HybridFixed };

// <program>/Tiles<Hybrid|Sputnic>/z<zoom>/x<col div 1024>/y<row div 1024>/<col>.<row>.png;
// creates the file's folders on the way.
QString GetTileCachePath(int col, int row, int zoom, bool hybrid);

// The request address: the server followed by "/vt/lyrs=...&x=<col>&y=<row>&z=<zoom>".
QString TileUrl(const QString& server, int col, int row, int zoom, TileLayer layer);

// The tile server's address from "tiles.ini" beside the program (key "server"); "" when the file or
// the key is missing, which means no downloads at all.
QString TileServerAddress();
inline constexpr const char* kTileSettingsFile = "tiles.ini";

// Largest tile body accepted from a server; a 256 x 256 PNG is far smaller.
inline constexpr qint64 kMaxTileBytes = 512 * 1024;

// Whether a server's body may go into the cache: within the size cap, a PNG whose header
// declares 256 x 256 pixels; a refusal says why.
base::Result CheckTileBody(const QByteArray& body);

} // namespace mapview
