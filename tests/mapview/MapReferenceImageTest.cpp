#include "mapview/GisMap.h"
#include "mapview/MapPainter.h"

#include "tests/common/TestUtil.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace mapview;
using namespace base;

namespace {

// A small fixed scene without text (labels start at zoom 8): a border polygon, the graticule, two
// stations (one with its coverage circle, one with its azimuth line) and a result line.
struct Scene {
    const char* name;
    MapBuild build;
    int zoom;
};

const Scene kScenes[] = {
    {"velantra_z7", MapBuild::Velantra, 7},
    {"velantra_z5", MapBuild::Velantra, 5},
    {"korvessa_z7", MapBuild::Korvessa, 7},
};

MapModel SceneModel(const Scene& scene) {
    MapModel model;
    model.build = scene.build;
    BorderShape border{"KEN", "ALL", {}};
    for (int i = 0; i < 90; ++i) {
        const double a = 2 * M_PI * i / 90;
        border.points.append(
            {36.8 + 0.5 * std::cos(a) * (1 + 0.2 * std::sin(5 * a)), -1.3 + 0.35 * std::sin(a)});
    }
    model.folders.borders = {border};
    model.layers.degreeLines = true;
    model.layers.results = true;
    StationRec a;
    a.longitude = 36.6, a.latitude = -1.2, a.isRef = true, a.radius = 8;
    StationRec b;
    b.longitude = 37.05, b.latitude = -1.45, b.isRef = false, b.azimut = 60;
    model.stations = {a, b};
    MapResultLine line;
    line.points = {{36.5, -1.55}, {36.9, -1.35}, {37.2, -1.05}};
    line.colour = {0, 160, 0};
    model.resultLines = {line};
    return model;
}

// The scene painted by the painter alone, into an image of 200 x 150.
QImage PaintScene(const Scene& scene) {
    const MapModel model = SceneModel(scene);
    MapViewState view;
    view.SetCenter(36.8, -1.3, scene.zoom);
    view.BeginFrame(QSize(200, 150));
    QImage img(view.viewSize, QImage::Format_RGB32);
    QPainter p(&img);
    MapPainter().Paint(p, model, view, MapPaintContext());
    p.end();
    return img;
}

// The same scene through the widget, its data set by its named calls.
QImage GrabScene(const Scene& scene) {
    const MapModel model = SceneModel(scene);
    GisMap map(scene.build);
    map.resize(200, 150);
    map.SetCenter(36.8, -1.3, scene.zoom);
    map.SetFolders(model.folders);
    map.SetLayers(model.layers);
    map.SetStations(model.stations);
    map.SetResultLines(model.resultLines);
    return map.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels whose channels differ by more than the tolerance; antialiased edges may shift a little
// between machines, so a small share of them is allowed.
double DifferingShare(const QImage& a, const QImage& b, int tolerance) {
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++differing;
        }
    return double(differing) / double(a.width() * a.height());
}

} // namespace

TEST(MapReferenceImage, SmallScenesMatchTheirReferences) {
    TempProgramFolder program; // no tiles.ini: no downloads
    const QString folder = QStringLiteral(HCM_SOURCE_DIR "/tests/data/mapview/");
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const QImage img = PaintScene(scene);
        const QString path = folder + QString::fromLatin1(scene.name) + QStringLiteral(".png");
        if (qEnvironmentVariableIsSet("HCM_WRITE_REFERENCE_IMAGES")) {
            QDir().mkpath(folder);
            ASSERT_TRUE(img.save(path));
            continue;
        }
        const QImage ref = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(ref.isNull()) << path.toStdString();
        ASSERT_EQ(img.size(), ref.size());
        EXPECT_LE(DifferingShare(img, ref, 8), 0.005);
        const QImage grabbed = GrabScene(scene);
        ASSERT_EQ(grabbed.size(), ref.size());
        EXPECT_LE(DifferingShare(grabbed, ref, 8), 0.005);
    }
}
