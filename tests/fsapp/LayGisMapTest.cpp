/*
 * Checks the map panel, the window that holds it and the reading of heights and morphology from
 * tile files. A panel is given stations, and FillMapTree builds the tree, the map's markers and
 * the node targets from them together. Loading goes by the folders in the shared configuration,
 * which the fixture points at a temporary folder and restores afterwards; a load is skipped while
 * those folders match the ones already loaded. Tile tests write files whose samples are known, so
 * the expected readings can be worked out by hand.
 */
#include "fsapp/LayGisMap.h"
#include "fsmodel/AppCFG.h"
#include "mapview/MapFolders.h"
#include "mapview/MapPanelParts.h"
#include "tests/common/TerrainTiles.h"
#include "tests/support/GisMapTestAccess.h"
#include "tests/support/TestSeams.h"
#include "uikit/WindowState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace mapview;
using base::StationRec;

namespace {

// isRef decides whether the station is listed under the reference or the test list. The position
// is given longitude first, as in the points of the map.
StationRec Station(const QString& name, double lon, double lat, bool isRef) {
    StationRec s;
    s.name = name;
    s.longitude = lon;
    s.latitude = lat;
    s.isRef = isRef;
    return s;
}

QStringList Children(const QTreeWidgetItem* item) {
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// The map folders of the configuration, pointed at a folder of the test and put back afterwards.
class MapDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied before SetFolders overwrites it, because TearDown writes this copy back for the
        // tests that follow.
        saved_ = fsmodel::GetAppCFG().paths;
        for (const char* sub : {"TOPO", "MORPHO", "BORDER"})
            QDir(dir.path()).mkpath(sub);
        SetFolders(dir.filePath("TOPO"), dir.filePath("MORPHO"), dir.filePath("BORDER"));
    }
    void TearDown() override { fsmodel::GetAppCFG().paths = saved_; }
    static void SetFolders(const QString& topo, const QString& morpho, const QString& border) {
        fsmodel::PathCfg& p = fsmodel::GetAppCFG().paths;
        p.topo_path = topo;
        p.morpho_path = morpho;
        p.border_path = border;
    }
    QTemporaryDir dir;

private:
    fsmodel::PathCfg saved_;
};

} // namespace

TEST(LayGisMapTest, TwoStationsGiveBothListsAndSelectingAStationCentresOnIt) {
    LayGisMap panel;
    panel.resize(860, 436);
    // A change of the stations has to be followed by FillMapTree, which brings the tree and the
    // markers in line with the list.
    panel.stations = {Station("Ref A", 15.5, 45.25, true), Station("Test B", 16.25, 44.5, false)};
    panel.FillMapTree();

    ASSERT_EQ(panel.mapTree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = panel.mapTree.topLevelItem(0);
    EXPECT_EQ(root->text(0), "Stations");
    EXPECT_EQ(Children(root), QStringList({"Reference list", "Test list"}));
    EXPECT_EQ(Children(root->child(0)), QStringList({"Ref A"}));
    EXPECT_EQ(Children(root->child(1)), QStringList({"Test B"}));
    EXPECT_TRUE(root->isExpanded() && root->child(0)->isExpanded() && root->child(1)->isExpanded());
    ASSERT_EQ(panel.map.Stations().size(), 2);
    EXPECT_EQ(panel.map.Stations()[1].name, "Test B");

    ASSERT_EQ(panel.nodeTargets.size(), 2u);
    EXPECT_EQ(panel.NodeItem(panel.nodeTargets[0].node), root->child(0)->child(0));
    EXPECT_EQ(panel.nodeTargets[1].position, QPointF(16.25, 44.5));
    EXPECT_EQ(panel.nodeTargets[1].zoom, 10);

    // The map is first moved elsewhere, so its arrival at 16.25, 44.5 with zoom 10 can only come
    // from the selection.
    panel.map.SetCenter(0, 0, 3);
    panel.mapTree.setCurrentItem(root->child(1)->child(0));
    EXPECT_EQ(panel.map.Centre(), QPointF(16.25, 44.5));
    EXPECT_EQ(panel.map.Zoom(), 10);

    // A list node has no target, so selecting it leaves the centre and zoom as they were.
    panel.map.SetCenter(1, 2, 4);
    panel.mapTree.setCurrentItem(root->child(1));
    EXPECT_EQ(panel.map.Centre(), QPointF(1, 2));
    EXPECT_EQ(panel.map.Zoom(), 4);
}

TEST(LayGisMapTest, AnEmptyListLeavesTheRootAloneAndRemovesTheMarkers) {
    LayGisMap panel;
    ASSERT_EQ(panel.mapTree.topLevelItemCount(), 1); // built with the empty list
    panel.stations = {Station("A", 1, 2, false)};
    panel.FillMapTree();
    // Clearing a list that had a station shows that a rebuild removes the old node, target and
    // marker instead of just adding new ones.
    panel.stations.clear();
    panel.FillMapTree();

    ASSERT_EQ(panel.mapTree.topLevelItemCount(), 1);
    EXPECT_EQ(panel.mapTree.topLevelItem(0)->text(0), "Stations");
    EXPECT_EQ(panel.mapTree.topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(panel.nodeTargets.empty());
    EXPECT_TRUE(panel.map.Stations().isEmpty());
}

TEST(LayGisMapTest, OptionsCarryTheCaptionsAndTheStatusBarItsFields) {
    LayGisMap panel;
    EXPECT_EQ(panel.optionTopo.text(), "TopoTile");
    EXPECT_EQ(panel.optionMorpho.text(), "MorphoTile");
    EXPECT_EQ(panel.optionDegLines.text(), "Degree Lines");
    EXPECT_EQ(panel.optionGoogle.text(), "Map");
    EXPECT_EQ(panel.optionGoogleHybrid.text(), "Hybrid map");
    EXPECT_EQ(panel.hintField.text(), "Push [ctrl] to show Height/Morpho, [shift] to Distance");
    // At least its layout width, and the longest position text whole in the font in use.
    EXPECT_GE(panel.positionField.width(), 250);
    EXPECT_GE(panel.positionField.contentsRect().width(),
              panel.positionField.fontMetrics().horizontalAdvance(
                  mapview::CursorFieldText("000W0000 00S0000", QPointF(-179.99999, -89.999999))));
    EXPECT_EQ(panel.zoomField.width(), 70);
    EXPECT_EQ(panel.heightField.width(), 90);
    EXPECT_EQ(panel.morphoField.width(), 70);
    // At least its layout width, and the whole hint in the font in use.
    EXPECT_GE(panel.hintField.width(), 300);
    EXPECT_GE(panel.hintField.contentsRect().width(),
              panel.hintField.fontMetrics().horizontalAdvance(panel.hintField.text()));
}

TEST(LayGisMapTest, TheTimerShowsTheCursorReadout) {
    LayGisMap panel;
    panel.map.SetZoom(7);
    // The readings are written straight into the map's view, without mouse or tiles, and
    // RefreshStatus is not called, so it is the panel's timer that brings them to the status bar.
    Access(panel.map).view().cursorGeo = QPointF(12.5, -45.25);
    Access(panel.map).view().cursorHeight = 812;
    Access(panel.map).view().cursorMorpho = 3;

    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.heightField.text() == QString("Height = 812"); }, 5000))
        << panel.heightField.text().toStdString();
    // 12.5 is 12 degrees 30 minutes east, written 012E3000; -45.25 is 45 degrees 15 minutes south,
    // written 45S1500. The decimal values follow.
    EXPECT_EQ(panel.positionField.text(), "012E3000 45S1500  12.5 -45.25");
    EXPECT_EQ(panel.zoomField.text(), "Zoom = 7");
    EXPECT_EQ(panel.morphoField.text(), "Morpho = 3");
}

TEST(LayGisMapTest, FoldersCompareAsNormalisedPathsWithoutCase) {
    struct Case {
        const char *a, *b;
        bool same;
    } const cases[] = {
        {"/maps/TOPO", "/maps/topo", true},
        {"/maps/TOPO/", "/maps/topo", true},
        {"/maps/x/../TOPO", "/maps/Topo", true},
        {"/maps/TOPO", "/maps/TOPO2", false},
        {"", "", true},
        {"", "/maps/TOPO", false},
    };
    // Normalised, /maps/x/../TOPO becomes /maps/TOPO, which equals /maps/Topo without case. TOPO2
    // shows that a common beginning is not enough, and an empty path equals another empty one but
    // not a set one.
    for (const Case& c : cases)
        EXPECT_EQ(SameMapFolder(c.a, c.b), c.same) << c.a << " | " << c.b;
}

TEST_F(MapDataTest, OnlineTilesAloneRepaintAndTopoLoadsOnceUnderItsProgressWindow) {
    ProgressRecorder progress;
    LayGisMap panel;

    // Online tiles need no local data, so this option switches its layer on without a load or a
    // progress window.
    panel.optionGoogle.setChecked(true);
    EXPECT_TRUE(panel.map.Layers().map);
    EXPECT_TRUE(progress.made.isEmpty());
    panel.optionGoogle.setChecked(false);

    panel.optionTopo.setChecked(true);
    ASSERT_EQ(progress.made.size(), 1);
    const ProgressRecord& load = *progress.made[0];
    EXPECT_EQ(load.titles.mid(load.titles.size() - 3),
              QStringList({"Loading country borders...", "...", "Loading topo, morho..."}));
    EXPECT_TRUE(load.shown);
    EXPECT_TRUE(load.closed);
    EXPECT_EQ(panel.map.Folders().topoFolder, dir.filePath("TOPO"));
    EXPECT_TRUE(panel.map.Layers().topoTiles);

    // The folders are unchanged since the load, so switching the option off and on again opens no
    // second window.
    panel.optionTopo.setChecked(false);
    panel.optionTopo.setChecked(true);
    EXPECT_EQ(progress.made.size(), 1);

    // The same folders written in other letters load nothing either.
    SetFolders(dir.filePath("TOPO").toLower(), dir.filePath("MORPHO").toUpper(),
               dir.filePath("BORDER") + "/");
    panel.LoadMapData();
    EXPECT_EQ(progress.made.size(), 1);

    SetFolders(dir.filePath("MORPHO"), dir.filePath("MORPHO"), dir.filePath("BORDER"));
    // Turning on the degree lines also runs the folder check, and one changed folder, topo, is
    // enough for a second load.
    panel.optionDegLines.setChecked(true);
    EXPECT_EQ(progress.made.size(), 2);
}

TEST_F(MapDataTest, MovingWithCtrlOverTheLoadedTilesShowsTheirHeightAndMorphology) {
    // Every sample holds the same value, so interpolation cannot alter it and any point in the
    // tile reads 345. The name gives the tile's south-west corner: e012n45 covers the point 12.5,
    // 45.5 used below.
    ASSERT_TRUE(WriteTestFile(dir.filePath("TOPO/e012/e012n45.33E").toStdString(),
                              TerrainTileBytes(101, [](int, int, int) { return std::int16_t(345); })));
    ASSERT_TRUE(WriteTestFile(dir.filePath("MORPHO/e012/e012n45.33M").toStdString(),
                              TerrainTileBytes(101, [](int, int, int) { return std::int16_t(4); })));
    ProgressRecorder progress;
    LayGisMap panel;
    panel.resize(860, 436);
    panel.show();
    panel.LoadMapData();
    panel.map.SetCenter(12.5, 45.5, 10);
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    // The lambda reads keys by reference, so assigning to keys later acts as pressing or releasing
    // Ctrl without real key events.
    Access(panel.map).keyboard() = [&keys] { return keys; };
    const QPoint centre = panel.map.GeoToScreen(QPointF(12.5, 45.5)).toPoint();

    Access(panel.map).MouseMove(centre);
    panel.RefreshStatus();
    // Without Ctrl the move takes no reading from the tile under the cursor, and the height stays
    // at 0.
    EXPECT_EQ(panel.heightField.text(), "Height = 0");
    keys = Qt::ControlModifier;
    Access(panel.map).MouseMove(centre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.heightField.text() == QString("Height = 345"); }, 5000))
        << panel.heightField.text().toStdString();
    EXPECT_EQ(panel.morphoField.text(), "Morpho = 4");
    // Without Ctrl the readout keeps its last values.
    keys = Qt::NoModifier;
    Access(panel.map).MouseMove(centre + QPoint(40, 0));
    panel.RefreshStatus();
    EXPECT_EQ(panel.heightField.text(), "Height = 345");
}

TEST_F(MapDataTest, ShowingTheMapWindowTheOwnersWayLoadsTheDataAndItsCloseBoxClearsShown) {
    ProgressRecorder progress;
    FormMap window;
    EXPECT_FALSE(window.shown);
    EXPECT_TRUE(window.windowTitle().isEmpty());
    EXPECT_EQ(window.parentWidget(), nullptr);

    window.setWindowTitle("");
    window.panel.LoadMapData();
    window.show();
    window.shown = true;
    EXPECT_EQ(progress.made.size(), 1);
    EXPECT_TRUE(progress.made[0]->shown);

    window.close();
    EXPECT_FALSE(window.shown);
    EXPECT_FALSE(window.isVisible());
}

TEST(FormMapTest, PlacementComesBack) {
    FormMap a;
    a.setGeometry(120, 80, 900, 500);
    uikit::WindowState save;
    a.Serialize(save, "map");
    const QByteArray bytes = save.Save();

    FormMap b;
    uikit::WindowState load;
    // Serialize ties the placement of b to the state object, so it must run before Restore and
    // under the name used when saving.
    b.Serialize(load, "map");
    ASSERT_TRUE(load.Restore(bytes));
    EXPECT_EQ(b.size(), QSize(900, 500));
}

// The readers of the map's status bar on tiles whose sample at block b, row r, column c holds
// 100 * r + c, so an interpolated height is 100 * row position + column position.
TEST(MapFoldersReadoutTest, HeightAndMorphoFollowTheBlockLayoutOfTheTile) {
    QTemporaryDir dir;
    const auto rowCol = [](int, int r, int c) { return std::int16_t(100 * r + c); };
    const std::string topo = dir.filePath("TOPO").toStdString();
    const std::string morpho = dir.filePath("MORPHO").toStdString();
    // The same spot within a tile is read at two row widths: 51 samples at latitude 55 and 101 at
    // latitude 45.
    ASSERT_TRUE(WriteTestFile(topo + "/e012/e012n55.63E", TerrainTileBytes(51, rowCol)));
    ASSERT_TRUE(WriteTestFile(topo + "/e012/e012n45.33E", TerrainTileBytes(101, rowCol)));
    ASSERT_TRUE(WriteTestFile(morpho + "/e012/e012n55.63M", TerrainTileBytes(51, rowCol)));
    // One no-data sample next to the point of the last case.
    ASSERT_TRUE(WriteTestFile(topo + "/e013/e013n45.33E", TerrainTileBytes(101, [](int b, int r, int c) {
                                  // Block 75 is 6 * 12 + 3, and rows 66 and 67 with columns 33 and
                                  // 34 enclose the point, so this is one of the four samples an
                                  // interpolated height needs.
                                  return std::int16_t(b == 75 && r == 67 && c == 34 ? -9999 : 100 * r + c);
                              })));
    MapFolders f;
    f.topoFolder = dir.filePath("TOPO");
    f.morphoFolder = dir.filePath("MORPHO");

    // 1000 and 2000 whole seconds into the tile (the half second keeps the product off an edge):
    // block 6 * 12 + 3, x = 3 1/3, y = 6 2/3, so the row position is 66 2/3 and the column
    // position 1/3 of the row's n.
    const double dx = 1000.5 / 3600, dy = 2000.5 / 3600;
    // With n = 50 the column position is 16.6667 and the height 6683.3333; with n = 100 they are
    // 33.3333 and 6700. A missing tile and a no-data sample both give 0, so a caller cannot tell
    // them from a real height of 0.
    struct Case {
        double lon, lat, height;
    } const cases[] = {
        {12 + dx, 55 + dy, 6666.6667 + 50 / 3.0},  // n = 50: 51 samples a row
        {12 + dx, 45 + dy, 6666.6667 + 100 / 3.0}, // n = 100: 101 samples a row
        {13 + dx, 45 + dy, 0},                     // a sample around the point is -9999
        {14 + dx, 45 + dy, 0},                     // no tile
    };
    for (const Case& c : cases)
        EXPECT_NEAR(f.HeightAt(QPointF(c.lon, c.lat)), c.height, 1e-3) << c.lon << " " << c.lat;

    // Morphology is not interpolated: row 66 2/3 and column 16 2/3 are cut down to 66 and 16,
    // which gives 6616.
    EXPECT_EQ(f.MorphoAt(QPointF(12 + dx, 55 + dy)), 100 * 66 + 16);
    EXPECT_EQ(f.MorphoAt(QPointF(12 + dx, 45 + dy)), 0); // no morphology tile there
}

TEST(MapFoldersReadoutTest, MorphologyIsReadAsAnUnsignedNumber) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteTestFile(dir.filePath("MORPHO/e012/e012n45.33M").toStdString(),
                              TerrainTileBytes(101, [](int, int, int) { return std::int16_t(-2); })));
    MapFolders f;
    f.morphoFolder = dir.filePath("MORPHO");
    // The stored 16-bit value -2 is read without its sign: 65536 - 2 = 65534.
    EXPECT_EQ(f.MorphoAt(QPointF(12.5, 45.5)), 65534);
}
