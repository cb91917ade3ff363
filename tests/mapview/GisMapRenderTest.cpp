/*
 * Paints map widgets into images and compares single pixels with expected colours, so that
 * borders, stations, terrain patches and mouse handling are checked by what a user would see. A
 * test puts its data straight into the widget's model through Access, calls Render and asks
 * GeoToScreen where a geographic point landed. Mouse steps go through Access as well, or as real
 * Qt events in one test, and the keyboard is replaced by a function the test controls. The
 * conversions between screen and geographic points are called after a paint or after the window is
 * shown; keep that order when adding checks.
 */
#include "mapview/GisMap.h"

#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"
#include "tests/support/GisMapTestAccess.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

using namespace mapview;
using namespace base;

namespace {

// The new image's pixels are uninitialised, so Paint has to cover the whole area itself; a spot it
// skipped would hold arbitrary colours and make the comparisons unstable.
QImage Render(GisMap& map) {
    QImage img(map.size(), QImage::Format_RGB32);
    QPainter p(&img);
    Access(map).Paint(p);
    return img;
}

// Coordinates are cut to whole pixels, not rounded. A point outside the image yields an invalid
// colour, which equals none of the expected ones, so a probe has to be on screen at the zoom under
// test.
QColor At(const QImage& img, QPointF p) {
    return img.pixelColor(int(p.x()), int(p.y()));
}

// Whether any pixel of the square of half-size r around p has the colour.
bool Near(const QImage& img, QPointF p, QColor colour, int r = 3) {
    // The colour must match exactly; the tolerance is in position only. With r = 1 a block of 3 x
    // 3 pixels is searched, enough for a thin line that lands a pixel off. Parts of the block
    // outside the image are skipped, so probes at the edge are allowed.
    for (int y = int(p.y()) - r; y <= int(p.y()) + r; ++y)
        for (int x = int(p.x()) - r; x <= int(p.x()) + r; ++x)
            if (img.rect().contains(x, y) && img.pixelColor(x, y) == colour)
                return true;
    return false;
}

// A square border shape from (lon0, lat0) to (lon1, lat1), densely sampled.
BorderShape Square(const QString& name, double lon0, double lat0, double lon1, double lat1) {
    BorderShape s{name, QStringLiteral("ALL"), {}};
    // Each side gives 40 points and leaves out its end corner, which the next side begins with, so
    // the 160 points hold no duplicate and the ring is not closed explicitly. Tests depend on this
    // numbering: in the square from (10, 0) to (21, 11), point 60 is (21, 5.5) and point 90 is
    // (18.25, 11).
    const int n = 40;
    for (int i = 0; i < n; ++i)
        s.points.append({lon0 + (lon1 - lon0) * i / n, lat0});
    for (int i = 0; i < n; ++i)
        s.points.append({lon1, lat0 + (lat1 - lat0) * i / n});
    for (int i = 0; i < n; ++i)
        s.points.append({lon1 - (lon1 - lon0) * i / n, lat1});
    for (int i = 0; i < n; ++i)
        s.points.append({lon0, lat1 - (lat1 - lat0) * i / n});
    return s;
}

const QColor kGrey(224, 224, 224);

} // namespace

TEST(GisMapRender, BordersStationsResultsAndDegreeLinesAtSeveralZooms) {
    TempProgramFolder program; // no tiles.ini: no downloads
    for (int zoom : {4, 5, 7, 9}) {
        SCOPED_TRACE(zoom);
        GisMap map;
        map.resize(800, 600);
        map.SetCenter(15.5, 5.5, zoom);
        Access(map).model().folders.borders = {Square("KEN", 10, 0, 21, 11), Square("KEN", 30, 0, 31, 1)};
        Access(map).model().folders.borders[1].ext = "000"; // not drawn
        Access(map).model().layers.degreeLines = true;
        Access(map).model().layers.results = true;
        StationRec ref;
        ref.name = "REF";
        ref.longitude = 15.3, ref.latitude = 5.3, ref.isRef = true;
        StationRec other = ref;
        other.isRef = false, other.longitude = 15.7, other.latitude = 5.7;
        Access(map).model().stations = {ref, other};
        MapResultLine line;
        line.points = {{15.1, 5.9}, {15.9, 5.9}};
        line.colour = {0, 200, 0};
        Access(map).model().resultLines = {line};
        const QImage img = Render(map);

        // The middle is the centre, inside the KEN square: filled with its colour, outside grey.
        EXPECT_EQ(map.GeoToScreen({15.5, 5.5}), QPointF(400, 300));
        EXPECT_EQ(At(img, map.GeoToScreen({16.2, 4.8})), QColor(255, 182, 193));
        // At zoom 7 a degree of longitude is 256 * 128 / 360 = 91 pixels, which would put 25.5 E
        // about 910 pixels right of the centre, outside the image. The outline probe also belongs
        // to low zooms: the straight edge from point 60 (21, 5.5) to point 90 (18.25, 11) has its
        // middle at (19.625, 8.25), where the full square has no border at all.
        if (zoom <= 5) {
            EXPECT_EQ(At(img, map.GeoToScreen({25.5, 5.5})), kGrey);
            EXPECT_EQ(At(img, map.GeoToScreen({30.5, 0.5})), kGrey) << "a shape that is not ALL is drawn";
            // The border's outline is black (a slanted edge left by thinning, off the graticule).
            EXPECT_TRUE(Near(img, map.GeoToScreen({19.625, 8.25}), Qt::black, 1));
        }
        // Meridian 15 and parallel 6 in the graticule's grey (away from other marks).
        EXPECT_TRUE(Near(img, map.GeoToScreen({15, 5.1}), QColor(200, 200, 200), 1));
        EXPECT_TRUE(Near(img, map.GeoToScreen({16.5, 6}), QColor(200, 200, 200), 1));
        // Stations: Velantra's reference marker blue-violet, the other red; from zoom 2 on.
        EXPECT_TRUE(Near(img, map.GeoToScreen({15.3, 5.3}), QColor(50, 0, 192), 5));
        EXPECT_TRUE(Near(img, map.GeoToScreen({15.7, 5.7}), QColor(192, 0, 50), 5));
        // The result line's middle.
        EXPECT_TRUE(Near(img, map.GeoToScreen({15.5, 5.9}), QColor(0, 200, 0), 1));
    }
}

TEST(GisMapRender, ThinnedBordersAtLowZoomAndKorvessaVariant) {
    TempProgramFolder program;
    // A shape whose only eastward bulge lies at point 15: thinned away at zoom 5, drawn at 6.
    BorderShape s{"XY", "ALL", {}};
    for (int i = 0; i < 100; ++i) {
        const double a = 2 * M_PI * i / 100;
        s.points.append({std::cos(a) * 3, std::sin(a) * 3});
    }
    // Points 1 and 2 pull the circle of radius 3 out to 6 degrees east, so (5.5, 0.3) lies inside
    // the full shape. If drawing steps from point 0 to point 30, both are skipped and that spot
    // keeps the background.
    s.points[1] = QPointF(6, -1); // a spike between points 0 and 30
    s.points[2] = QPointF(6, 1);
    const QColor fill = [] {
        const MapColour c = BorderColor("XY");
        return QColor(c.r, c.g, c.b);
    }();
    // The codes of X and Y are 88 and 89, and their product is the expected colour index. The
    // check ties the fill used below to the name, so a change in how names are turned into colours
    // shows up here first.
    EXPECT_EQ(BorderColor("XY"), ColorFromIndex(88 * 89));
    for (MapBuild build : {MapBuild::Velantra, MapBuild::Korvessa}) {
        GisMap map(build);
        map.resize(800, 600);
        map.SetCenter(3, 0, 5);
        Access(map).model().folders.borders = {s};
        Access(map).model().layers.degreeLines = true;
        const QImage img = Render(map);
        const QPointF spike = map.GeoToScreen({5.5, 0.3});
        // Velantra thins at zoom 5; Korvessa draws every point.
        EXPECT_EQ(At(img, spike) == fill, build == MapBuild::Korvessa);
        // Korvessa's graticule: every 5 degrees.
        EXPECT_EQ(Near(img, map.GeoToScreen({4, 6}), QColor(200, 200, 200), 1), build == MapBuild::Velantra);
        // Meridian 5 belongs to both a 1-degree and a 5-degree graticule, while (4, 6) lies only
        // on lines of the finer one. At zoom 5 a degree is about 23 pixels, so a probe of radius 1
        // can't catch a neighbouring line by mistake.
        EXPECT_TRUE(Near(img, map.GeoToScreen({5, 6}), QColor(200, 200, 200), 1));
    }
}

TEST(GisMapRender, KorvessaStationsResultsAndDoubleClick) {
    TempProgramFolder program;
    GisMap map(MapBuild::Korvessa);
    map.resize(800, 600);
    map.SetCenter(20, 40, 9);
    StationRec ref;
    ref.longitude = 20, ref.latitude = 40, ref.isRef = true, ref.azimut = 90;
    Access(map).model().stations = {ref};
    MapResultLine line;
    line.points = {{19.9, 40.02}, {20.1, 40.02}};
    line.colour = {0, 200, 0};
    Access(map).model().resultLines = {line};
    Access(map).model().layers.results = true;
    Access(map).LeftDouble({400, 300});
    EXPECT_FALSE(Access(map).view().heightPatch);
    const QImage img = Render(map);
    // The station is flagged as a reference, yet this build is expected to paint it in the red
    // that the other build uses for ordinary stations. The line probe that follows is 2 km out: a
    // pixel here is about 156543 / 512 * cos(40) = 234 m, so it sits some 8 pixels from the
    // centre, before the end of the 3 km line.
    EXPECT_TRUE(Near(img, {400, 300}, QColor(192, 0, 50), 5));
    // The 3-km azimuth line runs east in black.
    EXPECT_TRUE(Near(img, map.GeoToScreen(DestinationPoint({20, 40}, 90, 2.0)), Qt::black, 1));
    // The results layer is switched on and a line is supplied, so its absence comes from the build
    // and not from a missing flag.
    EXPECT_FALSE(Near(img, map.GeoToScreen({20.05, 40.02}), QColor(0, 200, 0), 2));
}

TEST(GisMapRender, HeightPatchColoursAndProfile) {
    TempProgramFolder program;
    TempFolder tmp;
    const std::string root = tmp.path().toStdString();
    // West half of the cell 50 m, east half 1000 m; morphology: west 4, east 1.
    ASSERT_TRUE(WriteTestFile(root + "/TOPO/e012/e012n45.33E", TerrainTileBytesAt(101, [](int xs, int) {
                                  // xs runs from 0 at the west edge to 3600 at the east edge, so
                                  // the step at 1800 lies on 12.5 E. The map is centred there,
                                  // which puts the change at x = 400, between the probes at 380
                                  // and 420.
                                  return std::int16_t(xs < 1800 ? 50 : 1000);
                              })));
    ASSERT_TRUE(WriteTestFile(root + "/MORPHO/e012/e012n45.33M", TerrainTileBytesAt(101, [](int xs, int) {
                                  return std::int16_t(xs < 1800 ? 4 : 1);
                              })));
    GisMap map;
    map.resize(800, 600);
    Access(map).model().terrain.topoFolder = tmp.file("TOPO");
    Access(map).model().terrain.morphoFolder = tmp.file("MORPHO");
    map.SetCenter(12.5, 45.5, 9);
    Render(map);
    Access(map).LeftDouble({400, 300});
    ASSERT_TRUE(Access(map).view().heightPatch);
    bool ctrl = false;
    // The function captures ctrl by reference, so setting the variable acts like pressing or
    // releasing the key for the next paint or mouse step, whatever is held on the real keyboard.
    Access(map).keyboard() = [&ctrl] { return ctrl ? Qt::ControlModifier : Qt::NoModifier; };
    QImage img = Render(map);
    EXPECT_EQ(At(img, {380, 300}), QColor(0, 255, 0));
    EXPECT_EQ(At(img, {420, 300}), QColor(197, 117, 9));
    // Past the cell's east edge (13 degrees) there is no tile: blue; outside the patch: grey.
    EXPECT_EQ(At(img, map.GeoToScreen({13.02, 45.5})), QColor(0, 0, 255));
    // At zoom 9 a degree is 364 pixels, so 13.02 E is about 189 pixels right of the click and must
    // still be in the patch, while this probe, 300 pixels to the left, must be outside it.
    EXPECT_EQ(At(img, {100, 300}), kGrey);
    // With Ctrl the same patch shows morphology instead of heights. The value 1 in the east half
    // gets the same blue that marked the missing tile before, so blue alone does not mean that
    // data is absent.
    ctrl = true;
    img = Render(map);
    EXPECT_EQ(At(img, {380, 300}), QColor(128, 255, 0));
    EXPECT_EQ(At(img, {420, 300}), QColor(0, 0, 255));
    // No patch at zoom 6 or below; a wheel event clears it.
    Access(map).MouseWheel({400, 300}, 120);
    EXPECT_FALSE(Access(map).view().heightPatch);

    // Profile over the step and over flat ground (all heights equal) in the bottom-left box.
    ctrl = false;
    map.SetCenter(12.25, 45.5, 12);
    Render(map);
    // The first path crosses the step at 12.5 E, the second ends before it at a constant 50 m.
    // Flat ground gives a height range of zero, and the chart must still put it on its lowest
    // line. At zoom 12, 12.7 E is far off the right edge, so the cursor is set directly in the
    // view.
    for (double lon2 : {12.7, 12.3}) {
        SCOPED_TRACE(lon2);
        Access(map).view().distanceTool = true;
        Access(map).view().distanceStart = map.GeoToScreen({12.2, 45.5}).toPoint();
        Access(map).view().cursor = map.GeoToScreen({lon2, 45.5}).toPoint();
        img = Render(map);
        const int bottom = 600 - 10;
        // The lowest sample 10 pixels above the bottom edge, black; the box white.
        EXPECT_EQ(At(img, {20, double(bottom - 10)}), QColor(Qt::black));
        EXPECT_EQ(At(img, {20, double(bottom - 100)}), QColor(Qt::white));
        // The step comes (12.5 - 12.2) / 0.5 = 60 % of the way along the path. The probe at x = 20
        // is near the start, at the lowest height, while x = 300 has to be past the step, on the
        // 1000 m level at the top of the chart.
        if (lon2 > 12.5) {
            EXPECT_EQ(At(img, {300, double(bottom - 177)}), QColor(Qt::black));
        }
    }
    // Too small a control: no chart.
    map.resize(799, 600);
    img = Render(map);
    // One pixel less in width than the 800 that showed the chart is enough to drop it: the spot at
    // y = 490, white before, is now something else.
    EXPECT_NE(At(img, {20, 590 - 100}), QColor(Qt::white));
}

TEST(GisMapRender, KorvessaReadoutAtTheCursorItself) {
    TempProgramFolder program;
    TempFolder tmp;
    const std::string root = tmp.path().toStdString();
    ASSERT_TRUE(WriteTestFile(root + "/TOPO/E012/E012N45.33E",
                              TerrainTileBytesAt(101, [](int, int) { return std::int16_t(321); })));
    // This southern neighbour is a decoy: a cursor height of 7 instead of 321 would mean that the
    // readout took its position from somewhere other than the cursor.
    ASSERT_TRUE(WriteTestFile(root + "/TOPO/E012/E012N44.33E",
                              TerrainTileBytesAt(101, [](int, int) { return std::int16_t(7); })));
    for (MapBuild build : {MapBuild::Korvessa, MapBuild::Velantra}) {
        GisMap map(build);
        map.resize(800, 600);
        // The model holds the height folder in two places, folders and terrain. The patch and
        // profile test works with terrain's alone; here both are set.
        Access(map).model().folders.topoFolder = tmp.file("TOPO");
        Access(map).model().terrain.topoFolder = tmp.file("TOPO");
        map.SetCenter(12.5, 45.5, 12);
        Render(map);
        Qt::KeyboardModifiers keys = Qt::NoModifier;
        Access(map).keyboard() = [&keys] { return keys; };
        Access(map).MouseMove({400, 300});
        // Velantra reads without Ctrl past zoom 8; Korvessa only with Ctrl.
        EXPECT_EQ(map.CursorHeight(), build == MapBuild::Velantra ? 321 : 0);
        keys = Qt::ControlModifier;
        Access(map).MouseMove({401, 300});
        EXPECT_EQ(map.CursorHeight(), 321);
        EXPECT_NEAR(map.CursorGeo().y(), 45.5, 0.001);
    }
}

TEST(GisMapRender, DistanceToolAndSetCenterBeforeFirstPaint) {
    TempProgramFolder program;
    GisMap map;
    map.SetCenter(-21, 28, 4); // before the control has a size
    map.resize(640, 480);
    Render(map);
    EXPECT_EQ(map.GeoToScreen({-21, 28}), QPointF(320, 240));
    // The tool needs no mouse button: the first move with Shift held fixes the start point, later
    // moves stretch the line, and the first move without Shift ends it. A change of the key alone
    // is not tested; each change is followed by a move.
    Qt::KeyboardModifiers keys = Qt::ShiftModifier;
    Access(map).keyboard() = [&keys] { return keys; };
    Access(map).MouseMove({100, 100});
    EXPECT_TRUE(Access(map).view().distanceTool);
    EXPECT_EQ(Access(map).view().distanceStart, QPoint(100, 100));
    Access(map).MouseMove({300, 100});
    const QImage img = Render(map);
    EXPECT_TRUE(Near(img, {200, 100}, QColor(50, 50, 50), 1));
    keys = Qt::NoModifier;
    Access(map).MouseMove({300, 120});
    EXPECT_FALSE(Access(map).view().distanceTool);
}

TEST(GisMapRender, DragKeepsThePointUnderTheMouse) {
    TempProgramFolder program;
    GisMap map;
    map.resize(800, 600);
    map.SetCenter(10, 50, 8);
    Render(map);
    const QPointF grabbed = map.ScreenToGeo(QPointF(300, 200));
    Access(map).LeftDrag({300, 200});
    Access(map).MouseMove({350, 260});
    Access(map).LeftUp({350, 260});
    EXPECT_FALSE(Access(map).view().dragging);
    const QPointF now = map.ScreenToGeo(QPointF(350, 260));
    // At zoom 8 and 50 N a pixel is about 156543 / 256 * cos(50) = 393 m, so 0.7 km allows an
    // error of less than two pixels from rounding to whole pixels.
    EXPECT_LT(DistanceKm(grabbed.x(), grabbed.y(), now.x(), now.y()), 0.7);
    // Wheel at the limit changes nothing.
    map.SetZoom(20);
    Access(map).MouseWheel({0, 0}, 120);
    EXPECT_EQ(map.Zoom(), 20);
    map.SetZoom(25);
    EXPECT_EQ(map.Zoom(), 20);
    // The scale must follow the limited zoom, about 0.149 m per pixel at 20. Computed from the
    // requested 25 it would be 32 times smaller.
    EXPECT_DOUBLE_EQ(Access(map).view().metresPerPixel, 156543.03392804097 / (1 << 20));
    map.SetZoom(0);
    EXPECT_EQ(map.Zoom(), 1);
}

TEST(GisMapRender, StationMarksAsIfDrawnDirectly) {
    TempProgramFolder program;
    for (int zoom : {3, 6, 9, 12}) {
        SCOPED_TRACE(zoom);
        GisMap map;
        map.resize(400, 300);
        map.SetCenter(30, -10, zoom);
        QList<StationRec> list;
        for (int i = 0; i < 12; ++i) {
            StationRec s;
            // The factor 1 << (12 - zoom) cancels the change of scale, so columns stay about 58
            // pixels apart: 0.02 degrees at zoom 12 and 10.24 degrees at zoom 3.
            s.longitude = 30 + (i % 4 - 1.5) * 0.02 * (1 << (12 - zoom));
            s.latitude = -10 + (i / 4 - 1) * 0.02 * (1 << (12 - zoom));
            s.azimut = i * 37;
            // Stations with an even index get a circle, the others an azimuth line, so both kinds
            // of mark occur at each zoom. The azimuths pass a full turn: the last one is 11 * 37 =
            // 407.
            s.radius = i % 2 ? 0 : 2.0 * (1 + i) * (1 << (12 - zoom)) / 16.0;
            s.isRef = i % 3 == 0;
            list.append(s);
        }
        Access(map).model().stations = list;
        const QImage img = Render(map);
        // The same marks drawn one by one with a 2-pixel pen.
        QImage ref(map.size(), QImage::Format_RGB32);
        ref.fill(kGrey);
        QPainter p(&ref);
        const int c = zoom >= 7 ? 5 : 3;
        for (const StationRec& st : list) {
            const QPointF g(st.longitude, st.latitude);
            // Cutting to int is part of what is compared. The images must be equal in every pixel,
            // so rounding here while the map cuts, or the reverse, would shift marks by a pixel
            // and fail the test.
            const QPoint sp(int(map.GeoToScreen(g).x()), int(map.GeoToScreen(g).y()));
            if (st.radius > 0) {
                const int top = int(map.GeoToScreen(DestinationPoint(g, 0, st.radius)).y());
                const int bottom = int(map.GeoToScreen(DestinationPoint(g, 180, st.radius)).y());
                const int left = int(map.GeoToScreen(DestinationPoint(g, 270, st.radius)).x());
                p.setPen(QPen(QColor(0, 128, 128), 2));
                // The vertical extent serves as both width and height, so the mark stays a true
                // circle on screen; the western point decides only where its left edge is.
                p.drawEllipse(QRect(left, top, std::abs(top - bottom), std::abs(top - bottom)));
            } else {
                const QPointF e = map.GeoToScreen(DestinationPoint(g, st.azimut, 3.0));
                p.setPen(QPen(Qt::black, 2));
                p.drawLine(sp, QPoint(int(e.x()), int(e.y())));
            }
            // The triangle comes after its own circle or line and so lies on top, and later
            // stations cover earlier ones. Marks can overlap, so a different drawing order would
            // change pixels.
            p.setPen(QPen(st.isRef ? QColor(50, 0, 192) : QColor(192, 0, 50), 2));
            const QPoint tri[3] = {{sp.x() - c, sp.y() + c}, {sp.x(), sp.y() - c}, {sp.x() + c, sp.y() + c}};
            p.drawPolygon(tri, 3);
        }
        p.end();
        EXPECT_EQ(img, ref);
    }
}

TEST(GisMapRender, WidgetEventsDriveTheMap) {
    TempProgramFolder program;
    GisMap map;
    Access(map).keyboard() = [] { return Qt::KeyboardModifiers(); };
    map.resize(800, 600);
    map.SetCenter(10, 50, 8);
    map.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    const QPointF grabbed = map.ScreenToGeo(QPointF(300, 200));
    QTest::mousePress(&map, Qt::LeftButton, {}, {300, 200});
    // A move event has no button of its own; the held left button is given in the following
    // argument, the set of pressed buttons. The event is built by hand to carry that state.
    QMouseEvent move(QEvent::MouseMove, QPointF(360, 250), map.mapToGlobal(QPointF(360, 250)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&map, &move);
    EXPECT_TRUE(Access(map).view().dragging);
    QTest::mouseRelease(&map, Qt::LeftButton, {}, {360, 250});
    EXPECT_FALSE(Access(map).view().dragging);
    const QPointF now = map.ScreenToGeo(QPointF(360, 250));
    EXPECT_LT(DistanceKm(grabbed.x(), grabbed.y(), now.x(), now.y()), 0.7);

    QTest::mouseDClick(&map, Qt::LeftButton, {}, {200, 100});
    EXPECT_TRUE(Access(map).view().heightPatch);
    EXPECT_EQ(Access(map).view().patchPoint, QPoint(200, 100));
    // A vertical angle of 120 is one notch of a usual wheel, expected to raise the zoom from 8 to
    // 9 and to remove the patch the double click opened.
    QWheelEvent wheel(QPointF(100, 100), map.mapToGlobal(QPointF(100, 100)), {}, {0, 120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &wheel);
    EXPECT_EQ(map.Zoom(), 9);
    EXPECT_FALSE(Access(map).view().heightPatch);
}

TEST(GisMapRender, TileOutlinesAndTheDistanceLabelOfEachBuild) {
    TempProgramFolder program;
    for (MapBuild build : {MapBuild::Velantra, MapBuild::Korvessa}) {
        GisMap map(build);
        map.resize(800, 600);
        map.SetCenter(12.5, 45.5, 8);
        // The two cells are neighbours, 12 to 13 and 13 to 14 degrees east, and the probes below
        // take the middle of each south edge. The test creates no files at these paths: the
        // outline has to come from the listed corner.
        Access(map).model().folders.tiles = {{true, 12, 45, "/x/TOPO/E012/E012N45.33E"},
                                             {false, 13, 45, "/x/MORPHO/E013/E013N45.33M"}};
        Access(map).model().layers.topoTiles = true;
        Render(map);
        Access(map).view().distanceTool = true;
        Access(map).view().distanceStart = {100, 500};
        Access(map).view().cursor = {300, 500};
        const QImage img = Render(map);
        // The height tile's south edge; the morphology tile is not outlined without its flag.
        EXPECT_TRUE(Near(img, map.GeoToScreen({12.5, 45}), Qt::black, 1));
        EXPECT_FALSE(Near(img, map.GeoToScreen({13.5, 45}), Qt::black, 1));
        // Velantra writes the distance on a white box; Korvessa on the map itself.
        EXPECT_EQ(Near(img, {101, 503}, Qt::white, 2), build == MapBuild::Velantra);
        EXPECT_TRUE(Near(img, {200, 500}, QColor(50, 50, 50), 1));
    }
}

TEST(GisMapRender, ReplacedBordersAreDrawnAnew) {
    TempProgramFolder program;
    GisMap map;
    map.resize(400, 300);
    map.SetCenter(15.5, 5.5, 5);
    // The probe is the centre of the image, (15.5, 5.5), inside this square. The steps below first
    // change the name with the same points, then move the points with the same name and count, so
    // a drawing kept from an earlier paint can't be judged current by either alone.
    Access(map).model().folders.borders = {Square("KEN", 10, 0, 21, 11)};
    EXPECT_EQ(Render(map).pixelColor(200, 150), QColor(255, 182, 193));
    Access(map).model().folders.borders[0].name = "ALG"; // same storage and points, another country
    EXPECT_EQ(Render(map).pixelColor(200, 150), QColor(152, 251, 152));
    Access(map).model().folders.borders = {Square("ALG", 30, 0, 41, 11)}; // same size elsewhere
    EXPECT_EQ(Render(map).pixelColor(200, 150), kGrey);
}

TEST(GisMapRender, StationsWithoutAPositionAreNotDrawn) {
    TempProgramFolder program;
    GisMap map;
    map.resize(400, 300);
    // The view is put next to the map's south-west corner, because a position of -900 that was
    // limited to the valid range instead of skipped would show its mark there, at -180 and the
    // projection's latitude limit.
    map.SetCenter(-179, -84, 4);
    StationRec none; // -900, -900
    Access(map).model().stations = {none};
    const QImage img = Render(map);
    EXPECT_FALSE(Near(img, map.GeoToScreen({-180, -85.05}), QColor(192, 0, 50), 6));
}

TEST(GisMapRender, TheCursorSignalsCarryThePositionTextOfEachBuild) {
    TempProgramFolder program;
    for (MapBuild build : {MapBuild::Velantra, MapBuild::Korvessa}) {
        GisMap map(build);
        map.resize(400, 300);
        map.SetCenter(12.5, -45.5, 7);
        Render(map);
        Access(map).keyboard() = [] { return Qt::KeyboardModifiers(); };
        QSignalSpy moved(&map, &GisMap::cursorChanged);
        QSignalSpy texts(&map, &GisMap::positionTextChanged);
        Access(map).MouseMove({200, 150});
        Access(map).MouseWheel({200, 150}, -120); // the zoom readout changes too
        ASSERT_EQ(moved.size(), 2);
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[1][0].toString(), map.PositionText());
        // Both builds write the readout and the zoom alike; Korvessa the position in HCM form.
        EXPECT_TRUE(texts[0][0].toString().endsWith("  H=0 m  M=0  Z=7"));
        EXPECT_TRUE(texts[1][0].toString().endsWith("  H=0 m  M=0  Z=6"));
        // 12.5 E is 12 degrees 30 minutes 00 seconds, hence 012E3000. The decimal form starts with
        // 12.49 and not 12.50, as the pixel is converted back to a position that falls slightly
        // short.
        EXPECT_TRUE(texts[1][0].toString().startsWith(build == MapBuild::Velantra ? "12.49" : "012E3000"))
            << texts[1][0].toString().toStdString();
    }
}
