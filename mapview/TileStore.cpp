/*
 * Settles where a tile lies on disk, how it is asked for and which answers are accepted.
 * TileLoader looks under the cache path first, then requests the address, and saves a body under
 * that same path only after CheckTileBody has passed it.
 */
#include "mapview/TileStore.h"

#include "base/Program.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtEndian>

using namespace base;

namespace mapview {

// Tile 2200, 1400 of zoom 12 goes to z12/x2/y1/2200.1400.png, so one folder holds at most 1024 x
// 1024 tiles. A mere lookup creates the folders too.
QString GetTileCachePath(int col, int row, int zoom, bool hybrid) {
    const QString folder =
        QStringLiteral("%1/Tiles%2/z%3/x%4/y%5")
            .arg(ProgramFolder(), hybrid ? QStringLiteral("Hybrid") : QStringLiteral("Sputnic"))
            .arg(zoom)
            .arg(col / 1024)
            .arg(row / 1024);
    QDir().mkpath(folder);
    return QStringLiteral("%1/%2.%3.png").arg(folder).arg(col).arg(row);
}

QString TileUrl(const QString& server, int col, int row, int zoom, TileLayer layer) {
    const char* lyrs = layer == TileLayer::Standard ? "p" : layer == TileLayer::Hybrid ? "h" : "y";
    QString base = server;
    while (base.endsWith(u'/'))
        base.chop(1);
    return QStringLiteral("%1/vt/lyrs=%2@169000000&hl=en&x=%3&y=%4&z=%5")
        .arg(base, QLatin1String(lyrs))
        .arg(col)
        .arg(row)
        .arg(zoom);
}

QString TileServerAddress() {
    const QString path = AppendFileName(ProgramFolder(), QLatin1String(kTileSettingsFile));
    if (!QFileInfo::exists(path))
        return {};
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(QStringLiteral("server")).toString().trimmed();
}

Result CheckTileBody(const QByteArray& body) {
    auto refuse = [](const char* reason) { return Result::Fail(QString::fromLatin1(reason)); };
    // TileLoader reads at most one byte past the cap, which is enough for an oversized body to be
    // refused here.
    if (body.size() > kMaxTileBytes)
        return refuse("tile too large");
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // Signature, then the IHDR chunk: length (4), type (4), width (4), height (4).
    if (body.size() < 24 || !body.startsWith(QByteArray::fromRawData(signature, 8)) ||
        body.mid(12, 4) != "IHDR")
        return refuse("not a PNG image");
    // 8 bytes of signature, 4 of length and 4 of type put the width at 16 and the height at 20;
    // the 24-byte check above covers both reads.
    const quint32 w = qFromBigEndian<quint32>(body.constData() + 16);
    const quint32 h = qFromBigEndian<quint32>(body.constData() + 20);
    if (w != 256 || h != 256)
        return refuse("not a 256 x 256 tile");
    return Result::Ok();
}

} // namespace mapview
