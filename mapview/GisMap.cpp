/*
 * Connects the Qt widget to the map's model, view state and painter. Setters store their data in
 * the model or view and ask for a repaint; mouse events are turned into pointer steps for the
 * view, which answers whether the picture has changed. Painting first lets the view begin a frame
 * of the current size, then gives model, view and a fresh context to the painter. Online tiles are
 * fetched through the context's callback, and the loader asks for another repaint by signal.
 */
#include "mapview/GisMap.h"

#include "base/Format.h"
#include "base/Tr.h"
#include "mapview/TileLoader.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

using namespace base;

namespace mapview {

GisMap::GisMap(MapBuild b, QWidget* parent) : QWidget(parent), tiles_(new TileLoader(this)) {
    model_.build = b;
    // Held as a function so that it can be replaced; both the pointer moves and the height patch
    // ask it at the moment they need the keys.
    keyboard_ = [] { return QGuiApplication::queryKeyboardModifiers(); };
    tiles_->server = TileServerAddress();
    if (b == MapBuild::Korvessa)
        tiles_->hybridLayer = TileLayer::HybridFixed;
    connect(tiles_, &TileLoader::repaintWanted, this, [this] { update(); });
    // Without tracking, Qt sends moves only while a button is down and the cursor readout would
    // stand still.
    setMouseTracking(true);
    // Qt does not clear the background before a paint, so the painter has to cover the area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// As a child object the loader would otherwise be deleted by the QWidget destructor, after the
// model and view members are gone.
GisMap::~GisMap() {
    // Downloads end (aborted) before anything else of the map goes.
    delete tiles_;
}

void GisMap::SetFolders(const MapFolders& folders) {
    model_.folders = folders;
    update();
}

void GisMap::SetTerrainFolders(const QString& topo, const QString& morpho) {
    model_.terrain.topoFolder = topo;
    model_.terrain.morphoFolder = morpho;
    update();
}

void GisMap::SetStations(const QList<StationRec>& stations) {
    model_.stations = stations;
    update();
}

void GisMap::SetResultLines(const QList<MapResultLine>& lines) {
    model_.resultLines = lines;
    update();
}

void GisMap::SetLayers(const MapLayers& layers) {
    model_.layers = layers;
    update();
}

void GisMap::SetCenter(double lon, double lat, int zoom) {
    view_.SetCenter(lon, lat, zoom);
    update();
}

void GisMap::SetZoom(int zoom) {
    view_.SetZoom(zoom);
    update();
}

void GisMap::paintEvent(QPaintEvent*) {
    QPainter w(this);
    Paint(w);
}

MapPaintContext GisMap::PaintContext() const {
    MapPaintContext ctx;
    ctx.ink = palette().color(QPalette::WindowText);
    ctx.font = font();
    // Only Velantra's height patch reads the keyboard.
    if (model_.build == MapBuild::Velantra && view_.heightPatch)
        ctx.morphoPatch = keyboard_().testFlag(Qt::ControlModifier);
    // The callback holds this widget's pointer, so a context must not outlive the widget.
    ctx.tiles = [this](int col, int row, int zoom, bool hybrid) {
        return tiles_->GetTileImage(col, row, zoom, hybrid);
    };
    return ctx;
}

void GisMap::Paint(QPainter& w) {
    // When the view cannot begin a frame, nothing is drawn and the paint is not counted.
    if (!view_.BeginFrame(size()))
        return;
    ++paintCount_;
    painter_.Paint(w, model_, view_, PaintContext());
}

void GisMap::MouseMove(QPoint p) {
    if (view_.MouseMove(model_, p, keyboard_()))
        update();
    // Sent on each move, even when the view needs no repaint, because the position text follows
    // the cursor.
    CursorChanged();
}

void GisMap::LeftDrag(QPoint p) {
    view_.LeftDrag(p);
}

void GisMap::LeftUp(QPoint p) {
    if (view_.LeftUp(p))
        update();
}

void GisMap::LeftDouble(QPoint p) {
    if (view_.LeftDouble(model_, p))
        update();
}

void GisMap::MouseWheel(QPoint p, int zdelta) {
    if (!view_.MouseWheel(p, zdelta))
        return;
    update();
    CursorChanged(); // the zoom readout
}

void GisMap::CursorChanged() {
    emit cursorChanged();
    emit positionTextChanged(PositionText());
}

void GisMap::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // A press becomes a drag only after the pointer has gone the system's drag distance. With a
    // distance of 10, a move from (100, 100) to (107, 104) counts 7 + 4 = 11 and starts one.
    if (leftArmed_ && !view_.dragging && (e->buttons() & Qt::LeftButton) &&
        (p - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        leftArmed_ = false;
        // The drag starts at the press point, and the MouseMove below then takes the current one,
        // so the distance spent on the threshold is not lost.
        LeftDrag(pressPoint_);
    }
    MouseMove(p);
}

void GisMap::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        leftArmed_ = true;
        pressPoint_ = e->position().toPoint();
    }
}

void GisMap::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        leftArmed_ = false;
        LeftUp(e->position().toPoint());
    }
}

void GisMap::mouseDoubleClickEvent(QMouseEvent* e) {
    // This override does not arm a drag, so moving during the second press of a double click
    // cannot start one.
    if (e->button() == Qt::LeftButton)
        LeftDouble(e->position().toPoint());
}

void GisMap::wheelEvent(QWheelEvent* e) {
    MouseWheel(e->position().toPoint(), e->angleDelta().y());
}

QString GisMap::PositionText() const {
    const QPointF g = view_.cursorGeo;
    const QString readout = QStringLiteral("  H=") + QString::number(view_.cursorHeight) +
                            QStringLiteral(" m  M=") + QString::number(view_.cursorMorpho) +
                            QStringLiteral("  Z=") + QString::number(view_.zoom);
    if (model_.build == MapBuild::Korvessa)
        return QString::fromLatin1(LonLatToHcmText(g.x(), g.y())) + readout;
    return FormatDouble(g.x(), 8) + u' ' + FormatDouble(g.y(), 8) + readout;
}

QString GisMap::TileStatusText() const {
    if (tiles_->server.isEmpty())
        return tr_("No tile server is set");
    return tr_("Tiles from ") + tiles_->server;
}

} // namespace mapview
