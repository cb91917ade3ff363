#pragma once
// The terrain tile format shared by the map, Korvessa's profiles and both engines.
//
// A tile covers one 1 x 1 degree cell, named by its south-west corner (floor of both coordinates),
// and holds one kind of data: heights in metres (-9999 = no data) or morphology codes. The cell is
// 12 x 12 blocks of 5'; block k = by * 12 + bx counts east then north. A block holds 101 rows
// (3" apart, south to north) of w samples (101 at 3" when |latI| < 50, else 51 at 6"), edges
// included; samples are little-endian int16, blocks one after the other with no header.
//
// Names: e012n45.33E / W001S21.33M (letters in either case), kept in a sub-folder named after the
// first four characters (e012/e012n45.33E). Names are resolved without regard to case, since the
// files were written on case-blind file systems.
//
// Coordinates that are not finite or lie outside -180..180 / -90..90 have no cell: their names are
// empty and their positions absent, so no double is ever converted to an integer out of range.
#include <cstdint>
#include <optional>
#include <string>

namespace terrain {

inline constexpr int kNoData = -9999;
inline constexpr int kBlocks = 144;
inline constexpr int kRows = 101;

enum class Kind { Height, Morpho };

struct Cell {
    int lonI = 0; // west edge, east positive
    int latI = 0; // south edge, north positive
    bool operator==(const Cell&) const = default;
};

// Samples a block row holds for the cell's latitude: 101 when |latI| < 50, else 51.
int RowWidth(int latI);
// Bytes of a complete tile of row width w: 2 937 888 for 101, 1 483 488 for 51.
std::int64_t TileBytes(int w);
// Byte offset of the sample at block k, row r, column c.
std::int64_t SampleOffset(int block, int row, int col, int w);

// The cell covering the point; none for coordinates outside the globe or not finite.
std::optional<Cell> CellAt(double lon, double lat);

// The file name of a cell: e012n45.33E (upper = false) or E012N45.33E. `w` picks ".33" (101) or
// ".63" (51); 0 takes it from the cell's latitude.
std::string TileName(Cell cell, Kind kind, bool upper, int w = 0);
// The upper-case name of the cell covering the point; "" when there is none.
std::string TileNameAt(double lon, double lat, Kind kind);
// The map readout's name, from the truncated (not floored) degrees: "E"/"W" by lon >= 0, the
// digits of trunc|lon| (zero-padded to three, cut to three), "N" when lat > -1 else "S", the digits
// of trunc|lat| (padded to two, cut to two), ".33" when |lat| < 50 else ".63", then the kind
// letter. "" for coordinates that are not finite.
std::string TruncatedTileName(double lon, double lat, Kind kind);
// The fixed-service profile reader's relative path: "E"/"W" by lon >= 0 and "N"/"S" by lat >= 0, the
// floored degrees (three and two digits), ".33" or ".63" by the cell's latitude (RowWidth), then "E"
// for kind 0, "M" for kind 1, nothing for another kind; the longitude part, "/", the name:
// E012/E012N45.33E for (12.3, 45.6), W001/W001S34.33M for (-0.5, -33.2). "" outside the globe.
std::string ProfileTileName(int kind, double lon, double lat);
// The name's place below its kind's folder: "e012/e012n45.33E".
std::string TileSubPath(const std::string& name);

// `folder` and `relative` joined with one "/".
std::string JoinPath(const std::string& folder, const std::string& relative);
// The existing path equal to `path` with letters compared without regard to case, part by part
// (the exact spelling wins where it exists); `path` itself when there is none.
std::string ResolvePathNoCase(const std::string& path);

// Where a point falls inside its tile: block, fractional row and column, and the row width.
struct SamplePos {
    int block = 0;
    double row = 0;
    double col = 0;
    int w = 101;
};
// The map's rule: dx = round((lon - lonI) * 3599), likewise dy, so a point never reaches the next
// cell; w from the cell's latitude. The four samples around it always lie in one block.
std::optional<SamplePos> MapPosition(double lon, double lat);
// The readout's rule: whole seconds from the cell's edges, 300 to a block; w given by the caller
// (the readers choose it from the name they opened).
std::optional<SamplePos> SecondsPosition(double lon, double lat, int w);
// The same for a point the caller knows to lie in `cell`.
std::optional<SamplePos> SecondsPositionIn(Cell cell, double lon, double lat, int w);

// a + (b - a) * f along the row, then between the rows.
double Bilinear(double s00, double s01, double s10, double s11, double fx, double fy);

} // namespace terrain
