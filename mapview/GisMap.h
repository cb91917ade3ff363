#pragma once
// The map control of both programs: a Web-Mercator view with online tiles, borders, graticule,
// terrain tile outlines, stations, result lines, the height patch, the profile chart and the
// distance tool. The data and the view live in a MapModel and a MapViewState, the picture comes
// from a MapPainter; the widget forwards its events, fetches the online tiles and tells its host
// when the cursor readout changes.
#include "mapview/MapModel.h"
#include "mapview/MapPainter.h"
#include "mapview/MapViewState.h"

#include <QWidget>
#include <functional>

class QPainter;

namespace mapview {

class TileLoader;
struct GisMapTestAccess;

class GisMap : public QWidget {
    Q_OBJECT
public:
    explicit GisMap(MapBuild build = MapBuild::Velantra, QWidget* parent = nullptr);
    ~GisMap() override;

    MapBuild Build() const { return model_.build; }

    // The data; each setter repaints.
    void SetFolders(const MapFolders& folders);
    const MapFolders& Folders() const { return model_.folders; }
    // Velantra's height and morphology folders (readout, height patch, profile).
    void SetTerrainFolders(const QString& topo, const QString& morpho);
    void SetStations(const QList<base::StationRec>& stations);
    const QList<base::StationRec>& Stations() const { return model_.stations; }
    void SetResultLines(const QList<MapResultLine>& lines);
    const QList<MapResultLine>& ResultLines() const { return model_.resultLines; }

    // The layer options.
    void SetLayers(const MapLayers& layers);
    const MapLayers& Layers() const { return model_.layers; }

    // The view: centre on a point at a zoom (1 to 20), or change the zoom alone.
    void SetCenter(double lon, double lat, int zoom);
    void SetZoom(int zoom);
    int Zoom() const { return view_.zoom; }
    QPointF Centre() const { return view_.centre; }
    QPointF GeoToScreen(QPointF lonLat) const { return view_.GeoToScreen(lonLat); }
    QPointF ScreenToGeo(QPointF pixel) const { return view_.ScreenToGeo(pixel); }

    // The cursor readout: position, and height and morphology where they were last read.
    QPointF CursorGeo() const { return view_.cursorGeo; }
    int CursorHeight() const { return view_.cursorHeight; }
    int CursorMorpho() const { return view_.cursorMorpho; }
    // The status line's texts: position, zoom and readout; and the tile source.
    QString PositionText() const;
    QString TileStatusText() const;

    // The online tiles: server address (from "tiles.ini" beside the program at construction),
    // cache and downloads.
    TileLoader& Tiles() { return *tiles_; }

    const MapModel& Model() const { return model_; }
    const MapViewState& View() const { return view_; }

    // Number of paints so far (tests watch the tile repaints with it).
    int PaintCount() const { return paintCount_; }

signals:
    // The cursor's position, readout or the zoom changed; hosts refresh their status lines from
    // the readout calls or take the position text as it comes.
    void cursorChanged();
    void positionTextChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    friend struct GisMapTestAccess;

    // A frame of the widget's size on any painter.
    void Paint(QPainter& w);
    MapPaintContext PaintContext() const;
    // The pointer's steps in control pixels, as the widget's events call them.
    void MouseMove(QPoint p);
    void LeftDrag(QPoint p);
    void LeftUp(QPoint p);
    void LeftDouble(QPoint p);
    void MouseWheel(QPoint p, int zdelta);
    void CursorChanged();

    MapModel model_;
    MapViewState view_;
    MapPainter painter_;
    TileLoader* tiles_;
    // The keyboard state as the system has it now; tests script it.
    std::function<Qt::KeyboardModifiers()> keyboard_;
    bool leftArmed_ = false;
    QPoint pressPoint_;
    int paintCount_ = 0;
};

} // namespace mapview
