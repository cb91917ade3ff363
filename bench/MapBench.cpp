// The map's paint: every border of Africa's 57 countries with thousands of stations at each zoom,
// and the 400 x 400 height patch over cached terrain tiles.
#include "bench/BenchData.h"
#include "mapview/MapPainter.h"
#include "terrain/Sampler.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace mapview;
using namespace base;

namespace {

// Country-sized outlines tiling Africa's box, each a wobbly ring of `points` vertices, like the
// real border files' detail (about 170 000 points in all).
QList<BorderShape> AfricaBorders(int points = 3000) {
    // The length of this table sets how many shapes are made: 57 codes at the default 3000 points
    // give 171,000 vertices. The benchmark's label below is fixed text, so a code added here must
    // be counted there too.
    static const char* codes[] = {"ALG", "EGY", "LBY", "TUN", "MRC", "MTN", "MLI", "NIG", "TCD", "SDN",
                                  "ERI", "DJI", "ETH", "SOM", "KEN", "UGA", "RRW", "BDI", "TZA", "MOZ",
                                  "MWI", "ZMB", "ZWE", "BOT", "NMB", "AFS", "LSO", "SWZ", "AGL", "COD",
                                  "COG", "GAB", "GNE", "CME", "CAF", "SSD", "NGR", "BEN", "TGO", "GHA",
                                  "CTI", "LBR", "SRL", "GUI", "GNB", "SEN", "GMB", "BFA", "MDG", "MAU",
                                  "COM", "CPV", "STP", "SEY", "REU", "AO1", "TZ1"};
    QList<BorderShape> shapes;
    const int n = int(std::size(codes));
    for (int k = 0; k < n; ++k) {
        // Shapes lie on a grid of 8 columns, 8.5 degrees apart, with rows 9.5 degrees apart. For k
        // = 9 the column and row are both 1, so the corner is (-8.5, -24.5) and the ring's centre
        // (-4.25, -19.75).
        const double lon0 = -17 + (k % 8) * 8.5, lat0 = -34 + (k / 8) * 9.5;
        BorderShape s{QString::fromLatin1(codes[k]), QStringLiteral("ALL"), {}};
        for (int i = 0; i < points; ++i) {
            // The angle stops one step short of the full turn, so the first vertex is not repeated
            // at the end of the ring.
            const double a = 2 * M_PI * i / points;
            // The radius stays between 3.6 and 4.4 degrees. The faster wave has 211 cycles, about
            // 14 vertices each at 3000 points; far fewer points would no longer follow it.
            const double r = 4.0 + 0.3 * std::sin(37 * a) + 0.1 * std::sin(211 * a);
            s.points.append({lon0 + 4.25 + r * std::cos(a), lat0 + 4.75 + r * std::sin(a)});
        }
        shapes.append(s);
    }
    return shapes;
}

QList<StationRec> Stations(int count) {
    QList<StationRec> list;
    for (int i = 0; i < count; ++i) {
        StationRec s;
        s.name = QStringLiteral("ST%1").arg(i);
        // Positions come from the index, not from a random source, so every run paints the same
        // picture. Station 12 gets longitude -17 + 19.72 = 2.72 and latitude -34 + 45.24 = 11.24.
        // Longitudes come round again every 400 stations, but latitudes do not within 3000, so no
        // two stations share a point.
        s.longitude = -17 + std::fmod(i * 7.31, 68.0);
        s.latitude = -34 + std::fmod(i * 3.77, 70.0);
        s.azimut = i % 360;
        // Every third station has a radius, from 10 to 49; the others have 0.
        s.radius = i % 3 == 0 ? 10 + i % 40 : 0;
        s.isRef = i % 2;
        list.append(s);
    }
    return list;
}

void BM_MapRepaintAfrica(benchmark::State& state) {
    const int zoom = int(state.range(0));
    MapModel model;
    model.folders.borders = AfricaBorders();
    model.stations = Stations(3000);
    model.layers.degreeLines = true;
    MapViewState view;
    view.SetCenter(20, 3, zoom);
    view.BeginFrame(QSize(1280, 800));
    MapPainter painter;
    const MapPaintContext ctx;
    QImage img(view.viewSize, QImage::Format_RGB32);
    {
        // The block ends this painter before the loop opens its own, as an image takes only one
        // active QPainter at a time.
        QPainter p(&img);
        painter.Paint(p, model, view, ctx); // projects the borders once
    }
    for (auto _ : state) {
        QPainter p(&img);
        // Starting the frame and opening the QPainter are timed with the paint, while the model
        // and the MapPainter are kept from one iteration to the next.
        view.BeginFrame(img.size());
        painter.Paint(p, model, view, ctx);
    }
    state.SetLabel("57 countries, 171000 border points, 3000 stations, 1280 x 800");
}
BENCHMARK(BM_MapRepaintAfrica)
    ->DenseRange(2, 8)
    ->Arg(10)
    ->Arg(12)
    ->Arg(15)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);

void BM_HeightPatch(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string topo = dir.path().toStdString() + "/TOPO",
                      morpho = dir.path().toStdString() + "/MORPHO";
    // A block of 3 x 3 cells around the view's centre, each with a height and a morphology tile,
    // so either mode finds its files.
    for (int lon = 36; lon <= 38; ++lon)
        for (int lat = -4; lat <= -2; ++lat) {
            bench::WriteTile(topo, {lon, lat}, terrain::Kind::Height, 4);
            bench::WriteTile(morpho, {lon, lat}, terrain::Kind::Morpho, 4);
        }
    MapModel model;
    model.terrain.topoFolder = QString::fromStdString(topo);
    model.terrain.morphoFolder = QString::fromStdString(morpho);
    const bool morphology = state.range(0) != 0;
    MapViewState view;
    view.SetCenter(37.5, -3.0, 9); // the 400 px square spans four cells
    view.BeginFrame(QSize(800, 600));
    // The point is the middle of the 800 x 600 frame, which is the centre set two lines above.
    view.LeftDouble(model, {400, 300});
    QImage img(view.viewSize, QImage::Format_RGB32);
    // One painter serves all iterations here, so opening it is not part of the measured time.
    QPainter p(&img);
    MapPainter::PaintHeightPatch(p, model, view, morphology); // tiles read before timing
    for (auto _ : state)
        MapPainter::PaintHeightPatch(p, model, view, morphology);
    // 160,000 is the 400 x 400 pixels of one patch, which makes the reported rate pixels a second.
    state.SetItemsProcessed(state.iterations() * 160000);
    state.SetLabel(morphology ? "morphology" : "heights");
}
BENCHMARK(BM_HeightPatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
