#include "mapview/MapFolders.h"

#include "base/Program.h"
#include "base/Progress.h"
#include "base/Scan.h"
#include "base/Tr.h"
#include "mapview/PathNoCase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

// The constant the border files were made with (not 180/pi).
constexpr double kRadToDeg = 57.295779513;
constexpr int kRecordSize = 16;

double LittleEndianDouble(const char* p) {
    quint64 bits;
    std::memcpy(&bits, p, 8);
    bits = qFromLittleEndian(bits);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// Degrees from a tile title such as E012N45 or W005S12; the letters are read in upper case.
void ParseTileTitle(const QString& fileName, TerrainTileInfo& tile) {
    const QString title = fileName.section(u'.', 0, 0).toUpper();
    int e = int(title.indexOf(u'E'));
    const bool west = e < 0;
    if (west)
        e = int(title.indexOf(u'W'));
    int s = int(title.indexOf(u'S'));
    const bool south = s >= 0;
    if (!south)
        s = int(title.indexOf(u'N'));
    const QString lonText = (e >= 0 && s > e) ? title.mid(e + 1, s - e - 1) : QString();
    const QString latText = s >= 0 ? title.mid(s + 1) : QString();
    tile.lonDeg = ScanInt(lonText);
    tile.latDeg = ScanInt(latText);
    if (west && !IsNull(tile.lonDeg))
        tile.lonDeg = -tile.lonDeg;
    if (south && !IsNull(tile.latDeg))
        tile.latDeg = -tile.latDeg;
}

// Reads the samples around a point from the tile that covers it: s[0] the sample itself, s[1]
// its east neighbour, s[2] and s[3] the two above them (only s[0] when `four` is false).
// `fx`/`fy` receive the interpolation weights. False when the file or the samples cannot be read.
bool ReadTileSamples(const QString& folder, double lon, double lat, bool topo, bool four, qint16 s[4],
                     double& fx, double& fy) {
    if (folder.isEmpty() || !std::isfinite(lon) || !std::isfinite(lat))
        return false;
    const QString name = TerrainTileNameAt(lon, lat, topo);
    QFile f(ResolvePathNoCase(AppendFileName(AppendFileName(folder, name.left(4)), name)));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const double lonI = std::floor(lon), latI = std::floor(lat);
    // Position inside the cell in twelfths of a degree (the 5' blocks), from whole seconds.
    const double x = (std::floor(lon * 3600) - lonI * 3600) * 12 / 3600.0;
    const double y = (std::floor(lat * 3600) - latI * 3600) * 12 / 3600.0;
    const int n = std::fabs(latI) < 50 ? 100 : 50;
    const int block = int(y) * 12 + int(x);
    const double cx = n * (x - std::floor(x));
    const double ry = 100 * (y - std::floor(y));
    const qint64 offset = qint64(block) * (n + 1) * 202 + (qint64(int(ry)) * (n + 1) + int(cx)) * 2;
    fx = cx - std::floor(cx);
    fy = ry - std::floor(ry);
    char buf[4];
    if (!f.seek(offset) || f.read(buf, 4) != 4)
        return false;
    s[0] = qFromLittleEndian<qint16>(buf);
    s[1] = qFromLittleEndian<qint16>(buf + 2);
    if (!four)
        return true;
    if (!f.seek(offset + qint64(n + 1) * 2) || f.read(buf, 4) != 4)
        return false;
    s[2] = qFromLittleEndian<qint16>(buf);
    s[3] = qFromLittleEndian<qint16>(buf + 2);
    return true;
}

} // namespace

QList<QPointF> ReadBorderPoints(const QByteArray& data) {
    QList<QPointF> points;
    qint64 record = 0;
    for (qint64 at = 0; at + kRecordSize <= data.size(); at += kRecordSize) {
        if (++record % 11 == 0) // every eleventh record is not part of the outline
            continue;
        points.append(QPointF(LittleEndianDouble(data.constData() + at) * kRadToDeg,
                              LittleEndianDouble(data.constData() + at + 8) * kRadToDeg));
    }
    return points;
}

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
        if (progress)
            progress->Step();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        BorderShape shape;
        const QString fileName = QFileInfo(path).fileName();
        const int dot = int(fileName.lastIndexOf(u'.'));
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
    if (countriesFile.isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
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
    qint16 s[4];
    double fx = 0, fy = 0;
    if (!ReadTileSamples(topoFolder, p.x(), p.y(), true, true, s, fx, fy))
        return 0.0;
    for (qint16 v : s)
        if (v == -9999)
            return 0.0;
    const double a = s[0] + (s[1] - s[0]) * fx;
    const double b = s[2] + (s[3] - s[2]) * fx;
    return a + fy * (b - a);
}

int MapFolders::MorphoAt(QPointF p) const {
    qint16 s[4];
    double fx = 0, fy = 0;
    if (!ReadTileSamples(morphoFolder, p.x(), p.y(), false, false, s, fx, fy))
        return 0;
    return quint16(s[0]);
}

QString GetTerrainTileName(double lon, double lat, bool topo) {
    QString name;
    const double alon = std::fabs(lon);
    name += lon >= 0 ? u'E' : u'W';
    name += alon >= 100 ? QString() : alon >= 10 ? QStringLiteral("0") : QStringLiteral("00");
    name += QString::number(qint64(alon)).left(3);
    const double alat = std::fabs(lat);
    name += lat > -1 ? u'N' : u'S';
    if (alat < 10)
        name += u'0';
    name += QString::number(qint64(alat)).left(2);
    name += alat < 50 ? QStringLiteral(".33") : QStringLiteral(".63");
    name += topo ? u'E' : u'M';
    return name;
}

QString TerrainTileNameAt(double lon, double lat, bool topo) {
    const int lonI = int(std::floor(lon));
    const int latI = int(std::floor(lat));
    QString name;
    name += lonI >= 0 ? u'E' : u'W';
    name += QString::number(std::abs(lonI)).rightJustified(3, u'0');
    name += latI >= 0 ? u'N' : u'S';
    name += QString::number(std::abs(latI)).rightJustified(2, u'0');
    name += std::abs(latI) < 50 ? QStringLiteral(".33") : QStringLiteral(".63");
    name += topo ? u'E' : u'M';
    return name;
}
