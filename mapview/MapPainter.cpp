/*
 * Draws a map frame from back to front: grey ground, borders, online tiles, graticule and tile
 * outlines, then the layers that differ by build. Paint decides which layers run and in what
 * order, and the helpers place everything through the same view state, so the layers line up.
 * Borders take their own path: they are projected to Mercator metres once, kept in the painter,
 * then shifted and scaled for each frame. Station marks come from a cache of small images shared
 * by all painters. The helpers leave their pens behind in the painter, so a new layer has to set
 * its own.
 */
#include "mapview/MapPainter.h"

#include "base/Format.h"

#include <QHash>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

using namespace base;

namespace mapview {

namespace {

QColor Qc(MapColour c) {
    return QColor(c.r, c.g, c.b);
}

// Top-left placement of a text, as the map's labels are positioned.
void TextAt(QPainter& w, int x, int y, const QString& text) {
    // drawText takes the baseline, so adding the font's ascent turns y into the top of the text.
    w.drawText(x, y + w.fontMetrics().ascent(), text);
}

// Cuts toward zero to a whole pixel. It is 64 bits wide because line ends at high zooms can lie
// beyond the range of an int.
long long Trunc(double v) {
    return (long long)(v);
}

// Small station marks drawn once into transparent images: blitting one at whole pixels gives the
// same pixels as drawing it there, at a fraction of the cost of a 2-pixel stroke. The key is the
// mark's kind, its size or direction and its colour.
struct SpriteKey {
    int kind, a, b;
    QRgb colour;
    friend bool operator==(const SpriteKey&, const SpriteKey&) = default;
    friend size_t qHash(const SpriteKey& k, size_t seed = 0) {
        return qHashMulti(seed, k.kind, k.a, k.b, k.colour);
    }
};
// Free border around a mark, so that its 2-pixel stroke is not clipped at the image's edge. The
// image sizes and the origins both count on it.
constexpr int kSpritePad = 3;
constexpr int kSpriteMax = 48;    // larger circles are drawn directly
constexpr int kLineSpriteMax = 8; // so are longer lines (few distinct short ones exist)

// The sprite and the image point that corresponds to the mark's reference point.
const QImage& Sprite(const SpriteKey& key, QPoint& origin) {
    // Nothing is ever removed, but the callers' limits keep the cache small: circles of side 0 to
    // 48, line offsets of -8 to 8 in each direction, and two triangle sizes in two colours.
    static QHash<SpriteKey, QImage> sprites;
    auto it = sprites.find(key);
    if (it == sprites.end()) {
        QImage img;
        const int pad = kSpritePad;
        if (key.kind == 0) { // triangle of half-size a
            img =
                QImage(2 * key.a + 2 * pad + 1, 2 * key.a + 2 * pad + 1, QImage::Format_ARGB32_Premultiplied);
        } else if (key.kind == 1) { // circle of side a
            img = QImage(key.a + 2 * pad + 1, key.a + 2 * pad + 1, QImage::Format_ARGB32_Premultiplied);
        } else { // line by (a, b)
            // The offsets can be negative, so the size takes their absolute values: a line by (-4,
            // 2) gets an image of 11 x 9.
            img = QImage(std::abs(key.a) + 2 * pad + 1, std::abs(key.b) + 2 * pad + 1,
                         QImage::Format_ARGB32_Premultiplied);
        }
        // A new QImage holds undefined pixels, so it has to be cleared before the mark is drawn.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setPen(QPen(QColor::fromRgb(key.colour), 2));
        // The start of a line moves right or down when the line runs left or up: for (-4, 2) it is
        // (7, 3), and the end falls on (3, 5), still inside the padding.
        const QPoint o = origin = key.kind == 0 ? QPoint(pad + key.a, pad + key.a)
                                  : key.kind == 1
                                      ? QPoint(pad, pad)
                                      : QPoint(pad + std::max(0, -key.a), pad + std::max(0, -key.b));
        if (key.kind == 0) {
            const QPoint tri[3] = {
                {o.x() - key.a, o.y() + key.a}, {o.x(), o.y() - key.a}, {o.x() + key.a, o.y() + key.a}};
            p.drawPolygon(tri, 3);
        } else if (key.kind == 1) {
            p.drawEllipse(QRect(o.x(), o.y(), key.a, key.a));
        } else {
            p.drawLine(o, o + QPoint(key.a, key.b));
        }
        // Painting has to end before the image is copied into the hash, as a QImage should not be
        // shared while a painter is active on it.
        p.end();
        it = sprites.insert(key, img);
    }
    // A cached sprite skips the drawing above, so the origin is worked out again from the key
    // alone. Both formulas have to stay the same, or a mark would jump after its first use.
    origin = key.kind == 0   ? QPoint(kSpritePad + key.a, kSpritePad + key.a)
             : key.kind == 1 ? QPoint(kSpritePad, kSpritePad)
                             : QPoint(kSpritePad + std::max(0, -key.a), kSpritePad + std::max(0, -key.b));
    // The reference points into the hash and may become invalid with the next insertion;
    // DrawSprite is done with it before asking for another.
    return *it;
}

void DrawSprite(QPainter& w, const SpriteKey& key, QPoint at) {
    QPoint origin;
    const QImage& img = Sprite(key, origin);
    w.drawImage(at - origin, img);
}

void PaintTiles(QPainter& w, const MapModel& model, const MapViewState& v, const MapPaintContext& ctx) {
    const QSize size = v.viewSize;
    if (!ctx.tiles || size.width() == 0 || v.zoom <= 0 || !(model.layers.hybrid || model.layers.map))
        return;
    const QPointF g0 = v.ScreenToGeo(QPointF(0, 0));
    const QPointF g1 = v.ScreenToGeo(QPointF(size.width(), size.height()));
    const TileIndex a = GeoToTile(g0.x(), g0.y(), v.zoom);
    const TileIndex b = GeoToTile(g1.x(), g1.y(), v.zoom);
    // The tiles under two opposite corners give the range, widened by two on each side: columns 10
    // and 13 ask for 8 to 15. The indices are not limited to the world, so the callback also gets
    // ones beyond its edge.
    for (int col = std::min(a.col, b.col) - 2; col <= std::max(a.col, b.col) + 2; ++col) {
        for (int row = std::min(a.row, b.row) - 2; row <= std::max(a.row, b.row) + 2; ++row) {
            // With both online layers switched on the hybrid one wins, since only its flag is
            // passed on. A tile that is still missing leaves the ground and the borders visible.
            const QImage image = ctx.tiles(col, row, v.zoom, model.layers.hybrid);
            if (image.isNull())
                continue;
            const QPointF p = v.GeoToScreen(TileToGeo(col, row, v.zoom));
            w.drawImage(QPoint(int(p.x()), int(p.y())), image);
        }
    }
}

void PaintDegreeLines(QPainter& w, const MapModel& model, const MapViewState& v) {
    w.setPen(QPen(QColor(200, 200, 200), 1));
    const int step = model.build == MapBuild::Korvessa ? 5 : 1;
    // Lines are cut to the control before drawing: at high zooms their ends lie far outside.
    const double W = v.viewSize.width(), H = v.viewSize.height();
    for (int lon = -180; lon <= 180; lon += step) {
        const QPointF a = v.GeoToScreen(QPointF(lon, -v.maxLat));
        const QPointF b = v.GeoToScreen(QPointF(lon, v.maxLat));
        const double x = double(Trunc(a.x()));
        // One pixel of slack on either side keeps a line that just touches the edge.
        if (x < -1 || x > W + 1)
            continue;
        // a is the southern end and so the lower one on screen: its y is capped just below the
        // control, and that of b just above it.
        w.drawLine(QLineF(x, std::min(double(Trunc(a.y())), H + 1), x, std::max(double(Trunc(b.y())), -1.0)));
    }
    // The integer division cuts toward zero, so the first line is a multiple of the step that does
    // not lie below the southern limit: a limit of 83 with step 5 starts at -80.
    for (int lat = int(-v.maxLat) / step * step; lat <= v.maxLat; lat += step) {
        const QPointF a = v.GeoToScreen(QPointF(-v.maxLon, lat));
        const QPointF b = v.GeoToScreen(QPointF(v.maxLon, lat));
        const double y = double(Trunc(a.y()));
        if (y < -1 || y > H + 1)
            continue;
        w.drawLine(QLineF(std::max(double(Trunc(a.x())), -1.0), y, std::min(double(Trunc(b.x())), W + 1), y));
    }
}

void PaintTileOutlines(QPainter& w, const MapModel& model, const MapViewState& v, const MapPaintContext& ctx,
                       bool topo) {
    w.setPen(QPen(ctx.ink, 0));
    // Height and morphology tiles can cover the same square, so the morphology names sit 18 pixels
    // higher to keep both readable.
    const int offset = topo ? 0 : 18;
    for (const TerrainTileInfo& t : model.folders.tiles) {
        if (t.topo != topo)
            continue;
        auto px = [&](double lon, double lat) {
            const QPointF p = v.GeoToScreen(QPointF(lon, lat));
            // Neighbouring tiles round their common corners the same way, so their outlines meet
            // without gaps.
            return QPoint(int(p.x()), int(p.y()));
        };
        const QPoint p0 = px(t.lonDeg, t.latDeg), p1 = px(t.lonDeg + 1, t.latDeg);
        const QPoint p2 = px(t.lonDeg + 1, t.latDeg + 1), p3 = px(t.lonDeg, t.latDeg + 1);
        w.drawLine(p0, p1);
        w.drawLine(p1, p2);
        w.drawLine(p2, p3);
        w.drawLine(p3, p0);
        if (v.zoom > 8) {
            QString name = t.path;
            // Takes the part after the last separator of either kind. Without one both searches
            // give -1, and the whole path is the name.
            name = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
            // Centres the name in the square, counting 4 pixels for each character: ten characters
            // start 20 pixels left of the middle.
            TextAt(w, p0.x() + (p2.x() - p0.x()) / 2 - 2 * int(name.size()),
                   p0.y() - (p0.y() - p3.y()) / 2 - offset, name);
        }
    }
}

void PaintProfile(QPainter& w, const MapModel& model, const MapViewState& v, const MapPaintContext& ctx) {
    const QPointF g1 = v.ScreenToGeo(v.distanceStart), g2 = v.ScreenToGeo(v.cursor);
    const QList<double> h = model.terrain.ProfileHeights(g1.x(), g1.y(), g2.x(), g2.y());
    if (h.isEmpty())
        return;
    // The plot is 300 x 187 pixels in the lower left corner, 10 pixels from both edges, with the
    // text lines above it.
    const int bottom = v.viewSize.height() - 10, top = bottom - 187, left = 10, right = 310;
    const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
    const double minH = std::min(std::round(*lo), 9999.0);
    const double maxH = std::round(*hi);
    w.setPen(ctx.ink);
    w.setFont(ctx.font);
    const int cw = w.fontMetrics().averageCharWidth();
    TextAt(w, 10, top - 16, FormatDouble(g1.x(), 6) + u' ' + FormatDouble(g1.y(), 6));
    TextAt(w, 10, top - 32, FormatDouble(g2.x(), 6) + u' ' + FormatDouble(g2.y(), 6));
    // The two text lines give the azimuth in opposite directions, this one with the cursor as
    // first point and the other with the start.
    const QString minText = QStringLiteral("Min H=") + FormatDouble(minH) + QStringLiteral(" m Azimut=") +
                            FormatDouble(TerrainReader::Azimuth(g2.x(), g2.y(), g1.x(), g1.y()), 4) +
                            QChar(0xB0);
    const QString maxText = QStringLiteral("Max H=") + FormatDouble(maxH) + QStringLiteral(" m Azimut=") +
                            FormatDouble(TerrainReader::Azimuth(g1.x(), g1.y(), g2.x(), g2.y()), 4) +
                            QChar(0xB0);
    // Ends the text near the plot's right edge; the width is an estimate from the average
    // character width.
    TextAt(w, 310 - int(minText.size()) * cw - 10, top - 16, minText);
    TextAt(w, 310 - int(maxText.size()) * cw - 10, top - 32, maxText);
    w.fillRect(QRect(left, top, 300, 187), Qt::white);
    w.setPen(QPen(Qt::black, 1));
    w.drawLine(left, top, left, bottom);
    w.drawLine(left, top, right, top);
    w.drawLine(right, top, right, bottom);
    w.drawLine(left, bottom, right, bottom);
    const int n = int(h.size());
    const double step = 300.0 / n;
    // A flat profile has no height range: it is drawn along the lowest level.
    const double scale = maxH > minH ? (187 - 2 * 10) / (maxH - minH) : 0.0;
    // Levels have 10 pixels of room below and above: from 100 to 434 m the scale is 167 / 334 =
    // 0.5 pixels per metre, which puts 434 m at top + 10. Sample i starts at 10 + i * step, so a
    // single sample draws nothing.
    for (int i = 0; i + 1 < n; ++i) {
        w.drawLine(int(10 + i * step), int(bottom - (h[i] - minH) * scale - 10), int(10 + (i + 1) * step),
                   int(bottom - (h[i + 1] - minH) * scale - 10));
    }
}

void PaintStations(QPainter& w, const MapModel& model, const MapViewState& v, const MapPaintContext& ctx) {
    const int zoom = v.zoom;
    const int c = zoom >= 7 ? 5 : 3;
    const bool korvessa = model.build == MapBuild::Korvessa;
    const QColor ref = korvessa ? QColor(192, 0, 50) : QColor(50, 0, 192);
    const QColor other = korvessa ? QColor(50, 0, 192) : QColor(192, 0, 50);
    const QRect view(QPoint(0, 0), v.viewSize);
    // Extra reach for the label, which is drawn from zoom 8 on and can still be visible when the
    // mark is outside.
    const int labelRoom = zoom >= 8 ? 8 * w.fontMetrics().averageCharWidth() + 40 : 0;
    w.setBrush(Qt::NoBrush);
    for (const StationRec& st : model.stations) {
        // A station without a valid position (-900) has no place on the map, not the world's corner.
        if (!(std::fabs(st.longitude) <= 180.0 && std::fabs(st.latitude) <= 90.0))
            continue;
        const QPointF g(st.longitude, st.latitude);
        const QPointF sf = v.GeoToScreen(g);
        const QPoint s(int(sf.x()), int(sf.y()));
        // Stations whose marks cannot reach the control are skipped: an upper bound of the
        // circle's or the azimuth line's reach at the station's Mercator scale, and the label.
        const double cosLat =
            std::max(std::cos(std::clamp(st.latitude, -v.maxLat, v.maxLat) * M_PI / 180.0), 1e-3);
        // A station without a radius gets an azimuth line of 3 km, so that is its reach.
        const double reachKm = st.radius > 0 ? st.radius : 3.0;
        // Mercator stretches distances by 1 / cos(latitude): at 60 degrees and 100 m per pixel, 10
        // km take 200 pixels instead of 100, and 220 with the tenth added as margin. The lower
        // limit on the cosine keeps the division finite near the poles.
        const double reach = reachKm * 1000.0 / v.metresPerPixel / cosLat * 1.1 + c + 4 + labelRoom +
                             (zoom >= 8 ? int(st.name.size()) * 5 : 0);
        if (sf.x() < -reach || sf.y() < -reach || sf.x() > view.width() + reach ||
            sf.y() > view.height() + reach)
            continue;
        if (st.radius > 0) {
            // The circle's size comes from the projected points due north and south, its left edge
            // from the one due west. The north-south extent serves as the width too, so the mark
            // stays round.
            const int topY = int(v.GeoToScreen(DestinationPoint(g, 0, st.radius)).y());
            const int bottomY = int(v.GeoToScreen(DestinationPoint(g, 180, st.radius)).y());
            const int leftX = int(v.GeoToScreen(DestinationPoint(g, 270, st.radius)).x());
            const int side = std::abs(topY - bottomY);
            if (side <= kSpriteMax) {
                DrawSprite(w, {1, side, 0, qRgb(0, 128, 128)}, QPoint(leftX, topY));
            } else {
                w.setPen(QPen(QColor(0, 128, 128), 2));
                w.drawEllipse(QRect(leftX, topY, side, side));
            }
        } else {
            const QPointF ef = v.GeoToScreen(DestinationPoint(g, st.azimut, 3.0));
            const QPoint e(int(ef.x()), int(ef.y()));
            // Both offsets have to be short, because each distinct pair becomes a sprite of its
            // own.
            if (std::abs(e.x() - s.x()) <= kLineSpriteMax && std::abs(e.y() - s.y()) <= kLineSpriteMax) {
                DrawSprite(w, {2, e.x() - s.x(), e.y() - s.y(), qRgb(0, 0, 0)}, s);
            } else {
                w.setPen(QPen(Qt::black, 2));
                w.drawLine(s, e);
            }
        }
        // The triangle comes after the circle or line, so it stays on top of it.
        DrawSprite(w, {0, c, 0, (st.isRef ? ref : other).rgb()}, s);
        if (zoom >= 8) {
            w.setPen(ctx.ink);
            // Counts 5 pixels for each character to centre the name under the mark: eight
            // characters start 20 pixels left of its middle.
            TextAt(w, s.x() + c - int(st.name.size()) * 5 / 2, s.y() + c, st.name);
        }
    }
}

void PaintResults(QPainter& w, const MapModel& model, const MapViewState& v, const MapPaintContext& ctx) {
    for (const MapResultLine& line : model.resultLines) {
        if (line.points.size() < 2)
            continue;
        const QPen pen(Qc(line.colour), 2);
        for (qsizetype i = 0; i + 1 < line.points.size(); ++i) {
            const QPointF a = v.GeoToScreen(line.points[i]), b = v.GeoToScreen(line.points[i + 1]);
            // The marker below changes the pen, so the line's own pen is set again for every
            // segment.
            w.setPen(pen);
            w.drawLine(QPoint(int(a.x()), int(a.y())), QPoint(int(b.x()), int(b.y())));
            if (v.zoom > 12) {
                w.setPen(QPen(ctx.ink, 1));
                w.setBrush(QColor(128, 128, 128));
                w.drawEllipse(QRect(int(a.x()) - 2, int(a.y()) - 2, 2, 2));
                w.setBrush(Qt::NoBrush);
            }
        }
    }
}

void PaintDistance(QPainter& w, const MapModel& model, const MapViewState& v, const MapPaintContext& ctx) {
    w.setPen(QPen(QColor(50, 50, 50), 2));
    w.drawLine(v.distanceStart, v.cursor);
    const QPointF a = v.ScreenToGeo(v.distanceStart), b = v.ScreenToGeo(v.cursor);
    const double d = DistanceKm(a.x(), a.y(), b.x(), b.y());
    // Rounds to a tenth of a kilometre: 12.345 becomes 123.45, then 123, then 12.3.
    const QString label = FormatDouble(std::round(d * 10.0) / 10.0) + QStringLiteral(" km");
    // The font has to be set before its metrics are read, since the size of the white box depends
    // on them.
    w.setFont(ctx.font);
    const QFontMetrics fm = w.fontMetrics();
    if (model.build == MapBuild::Velantra)
        w.fillRect(QRect(v.distanceStart, QSize(int(label.size()) * fm.averageCharWidth(), fm.height())),
                   Qt::white);
    w.setPen(ctx.ink);
    TextAt(w, v.distanceStart.x(), v.distanceStart.y(), label);
}

} // namespace

void MapPainter::Paint(QPainter& w, const MapModel& model, const MapViewState& v,
                       const MapPaintContext& ctx) {
    const QSize size = v.viewSize;
    if (size.width() <= 0)
        return;
    w.fillRect(QRect(QPoint(0, 0), size), QColor(224, 224, 224));
    // Both builds lay the ground the same way; they differ in what is drawn over it and in order.
    const MapLayers& layers = model.layers;
    // The borders come first because the online tiles are laid over them, and they show through
    // wherever a tile is missing.
    if (!model.folders.borders.isEmpty())
        PaintBorders(w, model, v);
    // Tiles are left out during a drag, so the frame shows only what can be drawn from local data.
    if (!v.dragging)
        PaintTiles(w, model, v, ctx);
    if (layers.degreeLines)
        PaintDegreeLines(w, model, v);
    if (layers.topoTiles)
        PaintTileOutlines(w, model, v, ctx, true);
    if (layers.morphoTiles)
        PaintTileOutlines(w, model, v, ctx, false);
    const bool stations = size.width() != 0 && v.zoom >= 2;
    if (model.build == MapBuild::Korvessa) {
        // In this build the distance line runs beneath the station marks; in the other one it is
        // drawn last, over everything.
        if (v.distanceTool)
            PaintDistance(w, model, v, ctx);
        if (stations)
            PaintStations(w, model, v, ctx);
        // Leaving here keeps the height patch, the profile and the result lines out of this build,
        // whatever the model's layer flags say.
        return;
    }
    if (v.heightPatch && v.zoom > 6)
        PaintHeightPatch(w, model, v, ctx.morphoPatch);
    // The profile needs a large control, as it takes up the lower left corner; in a smaller one
    // the tool shows just the line and its length.
    if (v.distanceTool && size.width() >= 800 && size.height() >= 600)
        PaintProfile(w, model, v, ctx);
    if (stations)
        PaintStations(w, model, v, ctx);
    if (layers.results && stations && !model.resultLines.isEmpty())
        PaintResults(w, model, v, ctx);
    if (v.distanceTool)
        PaintDistance(w, model, v, ctx);
}

void MapPainter::ProjectBorders(const QList<BorderShape>& borders, const MapViewState& v) {
    // The projection is redone when the list may have changed: its storage, a shape's name,
    // extension, storage, length or end points.
    size_t sig = qHash(quintptr(borders.constData()));
    for (const BorderShape& s : borders) {
        sig = qHashMulti(sig, s.name, s.ext, quintptr(s.points.constData()), s.points.size());
        if (!s.points.isEmpty())
            sig = qHashMulti(sig, s.points.first().x(), s.points.first().y(), s.points.last().x(),
                             s.points.last().y());
    }
    // An equal signature is not enough: the stored shapes must also be empty or filled just as the
    // list is, so a first call cannot pass by a chance match with the initial 0.
    if (sig == bordersSignature_ && !projected_.empty() == !borders.isEmpty())
        return;
    bordersSignature_ = sig;
    projected_.clear();
    projected_.reserve(size_t(borders.size()));
    for (const BorderShape& s : borders) {
        ProjectedShape p;
        // Other shapes still get an entry, though an empty one, which PaintBorders skips. Without
        // it a list with no "ALL" shape would leave the result empty and be projected anew on each
        // paint.
        if (s.ext == QLatin1String("ALL")) {
            p.metres.reserve(size_t(s.points.size()));
            // Starts the bounds inside out, so the first point sets all four. For a shape without
            // points they stay that way, which does no harm because PaintBorders tests the point
            // count first.
            double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
            for (const QPointF& g : s.points) {
                // Points are held within the view's limits first, as the Mercator projection runs
                // to infinity at the poles.
                const QPointF m = GeoToMercator(
                    QPointF(std::clamp(g.x(), -v.maxLon, v.maxLon), std::clamp(g.y(), -v.maxLat, v.maxLat)),
                    v.maxLat);
                p.metres.push_back(m);
                x0 = std::min(x0, m.x()), x1 = std::max(x1, m.x());
                y0 = std::min(y0, m.y()), y1 = std::max(y1, m.y());
            }
            p.bounds = QRectF(QPointF(x0, y0), QPointF(x1, y1));
            p.fill = BorderColor(s.name);
        }
        projected_.push_back(std::move(p));
    }
}

void MapPainter::PaintBorders(QPainter& w, const MapModel& model, const MapViewState& v) {
    // The outlines are projected once; a paint only shifts and scales them and skips the shapes
    // that lie wholly outside the control.
    ProjectBorders(model.folders.borders, v);
    const QPointF c = GeoToMercator(v.centre, v.maxLat);
    const double mpp = v.metresPerPixel;
    const QPoint anchor = v.screenAnchor;
    // The control's area in Mercator metres, where y grows northward: the rectangle starts at the
    // bottom edge. With a height of 600, the anchor at y 300 and 100 m per pixel, it spans 30000 m
    // to each side of the centre.
    const QRectF view(QPointF(c.x() - anchor.x() * mpp, c.y() - (v.viewSize.height() - anchor.y()) * mpp),
                      QSizeF(v.viewSize.width() * mpp, v.viewSize.height() * mpp));
    const bool thin = model.build == MapBuild::Velantra && v.zoom <= 5;
    w.setPen(QPen(Qt::black, 1));
    QPolygonF poly;
    for (const ProjectedShape& s : projected_) {
        const size_t n = s.metres.size();
        // The extra pixel on each side makes room for the outline's pen. It also gives a single
        // point or a straight line some area, as QRectF finds no intersection for a rectangle
        // without width or height.
        if (n == 0 || !view.intersects(s.bounds.adjusted(-mpp, -mpp, mpp, mpp)))
            continue;
        poly.clear();
        auto add = [&](const QPointF& m) {
            // Screen y grows downward, hence the minus. A point 2550 m east of the centre, at 100
            // m per pixel and an anchor x of 400, lands on 425.5 and is cut to 425.
            poly.append(QPointF(double(Trunc(anchor.x() + (m.x() - c.x()) / mpp)),
                                double(Trunc(anchor.y() - (m.y() - c.y()) / mpp))));
        };
        if (thin) {
            for (size_t i = 0; i < n; i += 30)
                add(s.metres[i]);
            // Keeps the last point when the step of 30 misses it, so the outline ends where it
            // should: of 100 points, 0, 30, 60 and 90 are taken, then 99.
            if ((n - 1) % 30 != 0)
                add(s.metres[n - 1]);
        } else {
            for (const QPointF& m : s.metres)
                add(m);
        }
        w.setBrush(Qc(s.fill));
        w.drawPolygon(poly);
    }
    w.setBrush(Qt::NoBrush);
}

// Looks up the terrain once for each of the 160,000 pixels, with the patch point at column and row
// 200. The caller checks the zoom and whether the patch is wanted.
void MapPainter::PaintHeightPatch(QPainter& w, const MapModel& model, const MapViewState& v, bool morpho) {
    const QPoint at = v.patchPoint;
    // Within the square a longitude depends only on the column and a latitude only on the row.
    double lons[400], lats[400];
    // Working out the coordinates ahead takes 800 conversions instead of one for every pixel.
    for (int i = 0; i < 400; ++i) {
        lons[i] = v.ScreenToGeo(QPointF(at.x() - 200 + i, at.y())).x();
        lats[i] = v.ScreenToGeo(QPointF(at.x(), at.y() - 200 + i)).y();
    }
    QImage patch(400, 400, QImage::Format_RGB32);
    for (int j = 0; j < 400; ++j) {
        // Writing through QRgb relies on the image's format having 32 bits per pixel.
        QRgb* line = reinterpret_cast<QRgb*>(patch.scanLine(j));
        for (int i = 0; i < 400; ++i) {
            const MapColour c = morpho ? MorphoColor(model.terrain.Morpho(lons[i], lats[j]))
                                       : HeightColor(model.terrain.Height(lons[i], lats[j]));
            line[i] = qRgb(c.r, c.g, c.b);
        }
    }
    w.drawImage(QPoint(at.x() - 200, at.y() - 200), patch);
}

} // namespace mapview
