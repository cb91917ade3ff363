/*
 * Runs the Maps tab through startup, tree building, layer options, status texts and the loading of
 * border and terrain files. Most tests fill a temporary program folder, start a MobileService in
 * it and reach the tab through Access; the two layer-option tests build the dialog on its own.
 * Stations and result lines held by the service pass through UpdateMapTree into both the tree and
 * the map, and selecting a tree item then moves the map. Border, terrain and list files have to be
 * in the folder before the service is constructed, because the tests expect their data right after
 * startup.
 */
#include "mapview/MapPanelParts.h"
#include "msapp/MapsTabDlg.h"
#include "msapp/MobileService.h"
#include "tests/support/GisMapTestAccess.h"
#include "tests/support/MobileServiceTestAccess.h"

#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"
#include "tests/msstation/ListTestRecords.h"
#include "tests/support/TestSeams.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

using namespace velantra;
using namespace mapview;
using namespace msstation;

namespace {
// Takes column 0 of the direct children only, in tree order, so a comparison checks order as well
// as content. The node must not be null.
QStringList Children(const QTreeWidgetItem* n) {
    QStringList t;
    for (int i = 0; i < n->childCount(); ++i)
        t << n->child(i)->text(0);
    return t;
}

// Azimuth 45 and radius 7 are fixed so that a test can find the same values again in the map's own
// station list.
StationItem Item(const QString& name, double lon, double lat, bool isRef) {
    StationItem it;
    it.name = name;
    it.lon = lon;
    it.lat = lat;
    it.isRef = isRef;
    it.azimuth = 45;
    it.radiusKm = 7;
    return it;
}
} // namespace

TEST(MapsTab, StartsCentredWithResultsShownAndAnEmptyOpenTree) {
    TempProgramFolder pf;
    ScriptedPrompter prompts;
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    MapsTabDlg& tab = Access(w).mapsTab();
    EXPECT_EQ(Access(w).mainTab().widget(int(MainTabSlot::Maps)), &tab);
    EXPECT_TRUE(tab.optionResults.isChecked());
    EXPECT_TRUE(tab.map.Layers().results);
    EXPECT_EQ(tab.map.Zoom(), 4);
    EXPECT_NEAR(tab.map.Centre().x(), -21.0, 1e-9);
    EXPECT_NEAR(tab.map.Centre().y(), 28.0, 1e-9);

    tab.RefreshStatus();
    EXPECT_EQ(tab.cursorField.text(), "000E0000 00N0000  0 0");
    // The longest position text shows whole.
    EXPECT_GE(tab.cursorField.contentsRect().width(),
              tab.cursorField.fontMetrics().horizontalAdvance(
                  mapview::CursorFieldText("000W0000 00S0000", QPointF(-179.99999, -89.999999))));
    EXPECT_EQ(tab.zoomField.text(), "Zoom = 4");
    EXPECT_EQ(tab.heightField.text(), "Height = 0");
    EXPECT_EQ(tab.morphoField.text(), "Morpho = 0");

    // Both lists are emptied so that the tree holds nothing but its headings, whatever startup put
    // in them.
    Access(w).stationItems().clear();
    Access(w).runResultLines().clear();
    Access(w).UpdateMapTree();
    const QTreeWidgetItem* root = tab.mapTree.topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Children(root), QStringList({"Stations", "Results"}));
    EXPECT_EQ(tab.NodeId(root->child(0)), 1);
    EXPECT_EQ(Children(root->child(0)), QStringList({"Reference list", "Test list"}));
    for (const QTreeWidgetItem* n : std::initializer_list<const QTreeWidgetItem*>{
             root, root->child(0), root->child(0)->child(0), root->child(1)})
        EXPECT_TRUE(n->isExpanded());
    // Headings are not entered in mapNodes, which is why it is empty although the tree has nodes.
    EXPECT_TRUE(Access(w).mapNodes().isEmpty());
    EXPECT_EQ(prompts.Count(), 0);
}

TEST(MapsTab, TreeNodesCentreTheMapOnTheirOwnPlace) {
    TempProgramFolder pf;
    ScriptedPrompter prompts;
    MobileService w;
    MapsTabDlg& tab = Access(w).mapsTab();
    // Two stations share the name TWIN but lie in different lists and places. Finding the place by
    // name would centre both nodes on the same point, so this data shows that each node leads to
    // its own station.
    Access(w).stationItems() = {Item("TWIN", 10.5, 45.25, true), Item("TWIN", 11.5, 46.25, false),
                                Item("ALPHA", 12, 47, true)};
    MapResultLine line;
    line.name = "TWIN - ALPHA";
    // The first point is the one the result node must centre on. The midpoint would be 13.5625,
    // 48.75, so the two cannot be confused.
    line.points = {{13.125, 48.5}, {14, 49}};
    Access(w).runResultLines() = {line};
    Access(w).UpdateMapTree();

    const QTreeWidgetItem* root = tab.mapTree.topLevelItem(0);
    const QTreeWidgetItem* ref = root->child(0)->child(0);
    const QTreeWidgetItem* test = root->child(0)->child(1);
    EXPECT_EQ(Children(ref), QStringList({"TWIN", "ALPHA"}));
    EXPECT_EQ(Children(test), QStringList({"TWIN"}));
    EXPECT_EQ(Children(root->child(1)), QStringList({"TWIN - ALPHA"}));
    ASSERT_EQ(tab.map.Stations().size(), 3);
    // The map keeps the order of stationItems and does not group by list: index 1 is the Test
    // TWIN, between two reference stations.
    EXPECT_EQ(tab.map.Stations()[1].longitude, 11.5);
    EXPECT_EQ(tab.map.Stations()[1].azimut, 45);
    EXPECT_EQ(tab.map.Stations()[1].radius, 7);
    EXPECT_FALSE(tab.map.Stations()[1].isRef);
    ASSERT_EQ(tab.map.ResultLines().size(), 1);
    EXPECT_EQ(tab.map.ResultLines()[0].points, line.points);
    // Three stations and one result line give four entries.
    EXPECT_EQ(Access(w).mapNodes().size(), 4);

    struct Case {
        const QTreeWidgetItem* node;
        double lon, lat;
    };
    for (const Case& c : {Case{ref->child(0), 10.5, 45.25}, Case{test->child(0), 11.5, 46.25},
                          Case{root->child(1)->child(0), 13.125, 48.5}}) {
        // Selecting the item is enough to move the map; no click is sent. The cast is needed
        // because setCurrentItem takes a non-const pointer, and the items themselves are not
        // const.
        tab.mapTree.setCurrentItem(const_cast<QTreeWidgetItem*>(c.node));
        EXPECT_NEAR(tab.map.Centre().x(), c.lon, 1e-9) << c.node->text(0).toStdString();
        EXPECT_NEAR(tab.map.Centre().y(), c.lat, 1e-9);
        EXPECT_EQ(tab.map.Zoom(), 12);
    }
    // A heading node has no place: the map stays where it is.
    tab.mapTree.setCurrentItem(root->child(1));
    // 13.125 is left over from the last case of the loop, so this check depends on the result node
    // being visited last.
    EXPECT_NEAR(tab.map.Centre().x(), 13.125, 1e-9);

    // Unticking the option turns off the layer on the map, while the result's node stays in the
    // tree.
    tab.optionResults.setChecked(false);
    EXPECT_FALSE(tab.map.Layers().results);
    EXPECT_EQ(tab.mapTree.topLevelItem(0)->child(1)->childCount(), 1);
}

TEST(MapsTab, TheTreeFollowsTheListsWhenTheTabIsShown) {
    TempProgramFolder pf;
    ScriptedPrompter prompts;
    pf.write("Files/ListOfCountries.txt", "KEN\n");
    pf.write("Stations/RefList/stations.txt", ListFileBytes({ListRecord("A"), ListRecord("B")}));
    pf.write("Stations/TestList/t.txt", ListFileBytes({ListRecord("T")}));
    MobileService w;
    MapsTabDlg& tab = Access(w).mapsTab();
    // Walks down from the root on each call, because a rebuild may replace the items and a kept
    // pointer could dangle.
    auto refNames = [&] { return Children(tab.mapTree.topLevelItem(0)->child(0)->child(0)); };
    Access(w).mainTab().setCurrentIndex(int(MainTabSlot::Maps));
    EXPECT_EQ(refNames(), QStringList({"A", "B"}));

    // Changed while another tab is shown: the tree is built again when the Maps tab comes back.
    Access(w).mainTab().setCurrentIndex(1);
    Access(w).refTab().BtnNew.click();
    // The new station is already in the list, but the tree still shows the old names while another
    // tab is in front.
    EXPECT_EQ(refNames(), QStringList({"A", "B"}));
    Access(w).mainTab().setCurrentIndex(int(MainTabSlot::Maps));
    EXPECT_EQ(refNames(), QStringList({"A", "B", "New Station"}));
    // A, B and New Station from the reference list plus T from the Test list.
    EXPECT_EQ(tab.map.Stations().size(), 4);
    EXPECT_EQ(Access(w).mapNodes().size(), 4);

    // Changed while it is shown: at once.
    Access(w).ListAddNew(true);
    EXPECT_EQ(refNames(), QStringList({"A", "B", "New Station", "New Station"}));
    EXPECT_EQ(Children(tab.mapTree.topLevelItem(0)->child(0)->child(1)), QStringList({"T"}));
    // Child 3 is the second of two nodes with the same name; zoom 12 shows that it too leads to a
    // place.
    tab.mapTree.setCurrentItem(tab.mapTree.topLevelItem(0)->child(0)->child(0)->child(3));
    EXPECT_EQ(tab.map.Zoom(), 12);
    EXPECT_EQ(prompts.Count(), 0);
}

TEST(MapsTab, LayerOptionsSetTheMapFlags) {
    MapsTabDlg tab;
    EXPECT_EQ(tab.optionGoogle.text(), "Map");
    EXPECT_EQ(tab.optionGoogleHybrid.text(), "Hybrid map");
    tab.optionGoogle.setChecked(true);
    tab.optionGoogleHybrid.setChecked(true);
    EXPECT_TRUE(tab.map.Layers().map);
    EXPECT_TRUE(tab.map.Layers().hybrid);
    EXPECT_FALSE(tab.map.Layers().topoTiles);
    tab.optionTopo.setChecked(true);
    tab.optionMorpho.setChecked(true);
    tab.optionDegLines.setChecked(true);
    EXPECT_TRUE(tab.map.Layers().topoTiles && tab.map.Layers().morphoTiles && tab.map.Layers().degreeLines);
    // Map and hybrid are independent flags: both could be on together, and clearing one leaves the
    // other set.
    tab.optionGoogle.setChecked(false);
    EXPECT_FALSE(tab.map.Layers().map);
    EXPECT_TRUE(tab.map.Layers().hybrid);

    Access(tab.map).view().cursorGeo = {-21.1234567, 28.0};
    Access(tab.map).view().cursorHeight = 1234;
    tab.RefreshStatus();
    // The decimal part is rounded, -21.1234567 to -21.123457, and a whole number such as 28 gets
    // no trailing zeros.
    EXPECT_TRUE(tab.cursorField.text().endsWith("  -21.123457 28")) << tab.cursorField.text().toStdString();
    // The longitude takes eight characters, as in 000E0000, so index 8 is the space before the
    // latitude.
    EXPECT_EQ(tab.cursorField.text().mid(8, 1), " ");
    EXPECT_EQ(tab.heightField.text(), "Height = 1234");
}

TEST(MapsTab, TickedOnlineLayersSayWhereTheirTilesComeFrom) {
    MapsTabDlg tab;
    tab.map.Tiles().server.clear();
    struct Case {
        bool map, hybrid;
        const char* server;
        const char* shown;
    } cases[] = {
        {false, false, "", ""},
        {true, false, "", "No tile server is set"},
        {false, true, "", "No tile server is set"},
        {true, true, "http://tiles.example", "Tiles from http://tiles.example"},
        {false, false, "http://tiles.example", ""},
    };
    // The rows share one tab, so their order counts: the last row shows that the text from the row
    // before disappears once both layers are off, even with a server set.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.map) + std::to_string(c.hybrid) + c.server);
        tab.map.Tiles().server = QString::fromLatin1(c.server);
        // setChecked signals only a real change of state. Setting the opposite value first makes
        // sure the option toggles after the server was changed; in the first row it would
        // otherwise stay off and signal nothing.
        tab.optionGoogle.setChecked(!c.map);
        tab.optionGoogle.setChecked(c.map);
        tab.optionGoogleHybrid.setChecked(c.hybrid);
        EXPECT_EQ(tab.tileField.text(), QString::fromLatin1(c.shown));
    }
    tab.map.Tiles().server.clear();
}

namespace {
// A border file: a square of 4 degrees around the start centre (-21, 28), in radians.
QByteArray SquareBorder() {
    QByteArray border;
    auto add = [&border](double lon, double lat) {
        // Each point is two raw doubles in the machine's byte order, longitude first, so it takes
        // 16 bytes.
        for (double v : {lon * M_PI / 180.0, lat * M_PI / 180.0})
            border.append(reinterpret_cast<const char*>(&v), sizeof v);
    };
    // Each side has 40 steps of 0.1 degree and stops one step before the corner, here at -19.1,
    // because the next side starts with that corner. No point is repeated, and the ring ends at
    // (-23, 26.1) without returning to its first point.
    for (int i = 0; i < 40; ++i)
        add(-23 + i / 10.0, 26);
    for (int i = 0; i < 40; ++i)
        add(-19, 26 + i / 10.0);
    for (int i = 0; i < 40; ++i)
        add(-19 - i / 10.0, 30);
    for (int i = 0; i < 40; ++i)
        add(-23, 30 - i / 10.0);
    return border;
}
} // namespace

TEST(MapsTab, TheMapDrawsTheBordersAndReadsTheTerrainTheSettingsName) {
    TempProgramFolder pf;
    ScriptedPrompter prompts;
    const QByteArray border = SquareBorder();
    pf.write("Maps/Border/KEN.ALL", border);
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    MapsTabDlg& tab = Access(w).mapsTab();
    ASSERT_EQ(tab.map.Folders().borders.size(), 1);
    // The map must hold the same points the service loaded from the file.
    EXPECT_EQ(tab.map.Folders().borders[0].points, w.MapData().borders[0].points);
    EXPECT_EQ(tab.map.Model().terrain.topoFolder, Access(w).settings().topoPath);
    EXPECT_EQ(tab.map.Model().terrain.morphoFolder, Access(w).settings().morphoPath);
    // A fixed size makes the picture independent of any layout; grab renders the widget without a
    // window being shown.
    tab.map.resize(400, 300);
    const QImage img = tab.map.grab().toImage();
    // The centre lies two degrees from every side of the square, so the pixel shows the inside of
    // the border and not its outline.
    const QPoint centre = tab.map.GeoToScreen({-21, 28}).toPoint();
    EXPECT_EQ(img.pixelColor(centre), QColor(255, 182, 193));
}

// The shipped layout spells the folders in capitals; without a settings.ini the defaults find them.
TEST(MapsTab, WithoutSettingsTheShippedMapFoldersAreFoundAndLoaded) {
    TempProgramFolder pf;
    ScriptedPrompter prompts;
    pf.write("Maps/BORDER/KEN.ALL", SquareBorder());
    ASSERT_TRUE(WriteFlatProfileTiles(pf.file("Maps"), 37, 37, -3, -3, 120));
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    EXPECT_EQ(prompts.Count(), 0);
    EXPECT_EQ(Access(w).settings().topoPath, pf.file("Maps/TOPO/"));
    EXPECT_EQ(Access(w).settings().morphoPath, pf.file("Maps/MORPHO/"));
    EXPECT_EQ(Access(w).settings().borderPath, pf.file("Maps/BORDER/"));
    // Startup has written a settings.ini by now, with the terrain folder it found as the first
    // line, ended by CR LF.
    EXPECT_TRUE(pf.read("settings.ini").startsWith(pf.file("Maps/TOPO/").toUtf8() + "\r\n"));

    const MapFolders& map = Access(w).mapsTab().map.Folders();
    ASSERT_EQ(map.borders.size(), 1);
    EXPECT_EQ(map.borders[0].name, "KEN");
    EXPECT_EQ(map.tiles.size(), 2);
    // The point lies half a degree inside the tile whose corner is 37, -3, and the flat profile
    // gives 120 there.
    EXPECT_EQ(w.MapData().HeightAt({37.5, -2.5}), 120);
}
