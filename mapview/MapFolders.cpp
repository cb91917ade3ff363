/*
 * Loads the map's folder data into lists and answers height and morphology questions at a point.
 * The three loaders each empty their own list first, so they can be run again after a folder
 * changes; LoadWithProgress runs them in turn. Terrain loading only records file paths and the
 * degrees read from their names. The samples themselves are read later by HeightAt and MorphoAt,
 * which share one tile cache that LoadTerrainTiles clears.
 */
#include "mapview/MapFolders.h"

#include "base/Program.h"
#include "base/Progress.h"
#include "base/SaveFile.h"
#include "base/Scan.h"
#include "base/Tr.h"
#include "terrain/TileCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>

using namespace base;

namespace mapview {

namespace {

// The constant the border files were made with (not 180/pi).
constexpr double kRadToDeg = 57.295779513;
// Two 8-byte doubles, the x and the y of a point in radians.
constexpr int kRecordSize = 16;

double LittleEndianDouble(const char* p) {
    quint64 bits;
    // Copying the bytes avoids a misaligned read from the file buffer, and the byte swap is done
    // on the integer before the bits are taken as a double.
    std::memcpy(&bits, p, 8);
    bits = qFromLittleEndian(bits);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// Degrees from a tile title such as E012N45 or W005S12; the letters are read in upper case.
void ParseTileTitle(const QString& fileName, TerrainTileInfo& tile) {
    // W005S12.33E is cut to W005S12. W is at 0 and S at 4, so the texts are 005 and 12, and the
    // signs make them -5 and -12.
    const QString title = fileName.section(u'.', 0, 0).toUpper();
    int e = int(title.indexOf(u'E'));
    const bool west = e < 0;
    if (west)
        e = int(title.indexOf(u'W'));
    int s = int(title.indexOf(u'S'));
    const bool south = s >= 0;
    if (!south)
        s = int(title.indexOf(u'N'));
    // The longitude is read only when its letter stands before the latitude's; otherwise its text
    // is empty.
    const QString lonText = (e >= 0 && s > e) ? title.mid(e + 1, s - e - 1) : QString();
    const QString latText = s >= 0 ? title.mid(s + 1) : QString();
    tile.lonDeg = ScanInt(lonText);
    tile.latDeg = ScanInt(latText);
    // A null degree stays null, since negating it would make it look like a real value.
    if (west && !IsNull(tile.lonDeg))
        tile.lonDeg = -tile.lonDeg;
    if (south && !IsNull(tile.latDeg))
        tile.latDeg = -tile.latDeg;
}

// The tile covering the point, read whole once and kept in `cache` until the folders are reloaded.
std::shared_ptr<const terrain::Tile> TileAt(terrain::TileCache& cache, const QString& folder, double lon,
                                            double lat, bool topo, terrain::SamplePos& pos) {
    const auto cell = terrain::CellAt(lon, lat);
    if (folder.isEmpty() || !cell)
        return nullptr;
    // The number of samples in a row depends on the cell's latitude, so the width is needed both
    // to place the point and to read the tile.
    const int w = terrain::RowWidth(cell->latI);
    const auto p = terrain::SecondsPosition(lon, lat, w);
    if (!p)
        return nullptr;
    // Set only once cell and position are valid, so callers must test the returned tile before
    // they use pos.
    pos = *p;
    return cache.Get(folder.toStdString(), *cell, topo ? terrain::Kind::Height : terrain::Kind::Morpho, w);
}

} // namespace

QList<QPointF> ReadBorderPoints(const QByteArray& data) {
    QList<QPointF> points;
    points.reserve(data.size() / kRecordSize);
    qint64 record = 0;
    // An incomplete record at the end is ignored: 40 bytes give two records and leave 8 bytes
    // unread.
    for (qint64 at = 0; at + kRecordSize <= data.size(); at += kRecordSize) {
        // Counting starts at 1, so records 11, 22 and so on are left out; 23 records give 21
        // points.
        if (++record % 11 == 0) // every eleventh record is not part of the outline
            continue;
        points.append(QPointF(LittleEndianDouble(data.constData() + at) * kRadToDeg,
                              LittleEndianDouble(data.constData() + at + 8) * kRadToDeg));
    }
    return points;
}

// The cache exists from the start because the loader and the readouts use it without a null test.
MapFolders::MapFolders() : tileCache(std::make_shared<terrain::TileCache>()) {}

void MapFolders::LoadBorders(Progress* progress) {
    borders.clear();
    QStringList files;
    if (!borderFolder.isEmpty())
        FindFilesRecursive(borderFolder, QStringLiteral("*.*"), files);
    if (progress) {
        progress->SetTotal(int(files.size()));
        progress->Show();
    }
    for (const QString& path : files) {
        // Stepped before the file is opened, so files that cannot be read still count towards the
        // total.
        if (progress)
            progress->Step();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        BorderShape shape;
        const QString fileName = QFileInfo(path).fileName();
        const int dot = int(fileName.lastIndexOf(u'.'));
        // The extension is what follows the last dot; KEN.dat gives the name KEN and the extension
        // dat, and a file without a dot keeps its whole name.
        shape.ext = dot >= 0 ? fileName.mid(dot + 1) : QString();
        shape.name = fileName;
        if (dot >= 0)
            shape.name.remove(u'.' + shape.ext);
        shape.points = ReadBorderPoints(f.readAll());
        borders.append(std::move(shape));
    }
}

void MapFolders::LoadCountries() {
    countryCodes.clear();
    QFile f(countriesFile);
    // The tests run from left to right, so the file is checked before it is opened. A refusal
    // leaves the list empty and reports nothing.
    if (countriesFile.isEmpty() || !OddFileReason(countriesFile, kListFileLimit).isEmpty() ||
        !OpenRegularFile(f))
        return;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        // The line feed has to go first, as the carriage return of a CR LF ending is last only
        // after that. Blank lines are then dropped.
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            countryCodes.append(QString::fromUtf8(line));
    }
}

void MapFolders::LoadTerrainTiles(Progress* progress) {
    tiles.clear();
    tileCache->Clear(); // the readout rereads tiles after a reload
    struct Search {
        const QString* folder;
        const char* mask;
        bool topo;
    } const searches[] = {
        {&topoFolder, "*.33E", true},
        {&topoFolder, "*.63E", true},
        {&morphoFolder, "*.33M", false},
        {&morphoFolder, "*.63M", false},
    };
    // All four searches finish before the progress is set up, because its total is the number of
    // files found.
    QList<QPair<QString, bool>> found;
    for (const Search& s : searches) {
        if (s.folder->isEmpty())
            continue;
        QStringList paths;
        FindFilesRecursive(*s.folder, QString::fromLatin1(s.mask), paths);
        for (const QString& p : paths)
            found.append({p, s.topo});
    }
    if (progress) {
        progress->SetTotal(int(found.size()));
        progress->Show();
    }
    for (const auto& [path, topo] : found) {
        if (progress)
            progress->Step();
        TerrainTileInfo tile;
        // The kind comes from the search that found the file, so a name written in small
        // letters (e012n45.33e) is still a height tile.
        tile.topo = topo;
        tile.path = path;
        ParseTileTitle(QFileInfo(path).fileName(), tile);
        tiles.append(tile);
    }
}

void MapFolders::LoadWithProgress(Progress& progress) {
    // The position goes back to 0 before each stage, as borders and terrain tiles each set a total
    // of their own.
    progress.SetPos(0);
    progress.SetTitle(tr_("Loading country borders..."));
    LoadBorders(&progress);
    progress.SetPos(0);
    progress.SetTitle(tr_("..."));
    LoadCountries();
    progress.SetPos(0);
    progress.SetTitle(tr_("Loading topo, morho..."));
    LoadTerrainTiles(&progress);
}

double MapFolders::HeightAt(QPointF p) const {
    terrain::SamplePos pos;
    const auto tile = TileAt(*tileCache, topoFolder, p.x(), p.y(), true, pos);
    std::int16_t s[4];
    // A point without a folder, tile or full set of four samples reads as height 0, the same as
    // real sea level.
    if (!tile || !tile->Four(pos, s))
        return 0.0;
    // One missing corner makes the whole result 0, so the no-data marker is never blended into a
    // height.
    for (std::int16_t v : s)
        if (v == terrain::kNoData)
            return 0.0;
    // The fractions weight the four samples: column 10.25 and row 7.5 give 0.25 and 0.5.
    return terrain::Bilinear(s[0], s[1], s[2], s[3], pos.col - std::floor(pos.col),
                             pos.row - std::floor(pos.row));
}

int MapFolders::MorphoAt(QPointF p) const {
    terrain::SamplePos pos;
    const auto tile = TileAt(*tileCache, morphoFolder, p.x(), p.y(), false, pos);
    if (!tile)
        return 0;
    // Categories are codes and cannot be averaged, so the position is cut to one whole row and
    // column instead of being interpolated. A sample without a value reads as 0.
    return quint16(tile->Sample(pos.block, int(pos.row), int(pos.col)).value_or(0));
}

QString GetTerrainTileName(double lon, double lat, bool topo) {
    return QString::fromStdString(
        terrain::TruncatedTileName(lon, lat, topo ? terrain::Kind::Height : terrain::Kind::Morpho));
}

QString TerrainTileNameAt(double lon, double lat, bool topo) {
    return QString::fromStdString(
        terrain::TileNameAt(lon, lat, topo ? terrain::Kind::Height : terrain::Kind::Morpho));
}

} // namespace mapview
