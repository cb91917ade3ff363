// The list-to-list run and the trigger run as the windows call them, with a recording error box and
// recording progress windows: the library missing, files without valid lists, the demo pair through
// the real library over flat tiles written here, the row reports and the trigger file checks. The
// shipped demo files are also checked on the demo terrain when it has been laid out beside the tests.
#include "fscalc/ListCalculation.h"
#include "fscalc/CalcLists.h"
#include "fscalc/EngineDll.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/HcmData.h"
#include "fsmodel/HcmPack.h"
#include "terrain/TileCache.h"
#include "terrain/TileFormat.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace fscalc;
using namespace fsmodel;
using HCMFS::HcmEntity;

namespace {

const QString kData = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/");
const QString kLinks = kData + "demo_links.txt";
const QString kRef = kData + "demo_reference.txt";

// The pack of the entries of `from` whose kinds are listed.
HcmPack Only(const HcmPack& from, std::initializer_list<HcmEntity> kinds) {
    HcmPack pack;
    for (const HCMFS::HcmEntry& e : from.entries)
        if (std::find(kinds.begin(), kinds.end(), e.type) != kinds.end())
            pack.AddEntryCopy(e);
    return pack;
}

// The answer letter each entry of the Testing pack gets from the rows: "G" for a receiver and "Z"
// for a transmitter that a row at or above minTD names by its hash, "C" otherwise.
// The entry's patterns as the entry dialog leaves them when every point is deleted: named, with no
// point ("CP;0;XP;0;" in the text form).
void EmptyPatterns(HCMFS::HcmEntry& e) {
    e.SetValues("9Xptcp", {"CP"});
    e.SetValues("9Xcpsize", {"0"});
    e.SetValues("9XCPan", {});
    e.SetValues("9XCPat", {});
    e.SetValues("9Xptxp", {"XP"});
    e.SetValues("9Xxpsize", {"0"});
    e.SetValues("9XXPan", {});
    e.SetValues("9XXPat", {});
}

std::vector<QString> Marks(const HcmPack& pack, const std::vector<CalcResultRow>& rows, double minTD) {
    std::map<int, double> maxTd;
    for (const CalcResultRow& r : rows)
        if (r.td >= minTD)
            maxTd[r.uid] = std::max(maxTd.count(r.uid) ? maxTd[r.uid] : r.td, r.td);
    std::vector<QString> marks;
    for (const HCMFS::HcmEntry& e : pack.entries) {
        const bool hit = maxTd.count(int(e.GetHashValue())) > 0;
        const bool rx = e.type == HcmEntity::RX || e.type == HcmEntity::PRX;
        const bool tx = e.type == HcmEntity::TX || e.type == HcmEntity::PTX;
        marks.push_back(hit && rx ? "G" : hit && tx ? "Z" : "C");
    }
    return marks;
}

class ListCalculationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Held from here on: asking GetEngineDll again would bind the library.
        dll = &GetEngineDll();
        tiles = new TempFolder;
        // Flat ground over every cell the demo stations stand in (37 to 40 E, 2 to 6 S).
        ASSERT_TRUE(WriteFlatProfileTiles(tiles->path(), 37, 39, -6, -3, 120));
    }
    static void TearDownTestSuite() {
        delete tiles;
        tiles = nullptr;
    }

    void SetUp() override {
        GetEngineDll().Free();
        cfg.paths.topo_path = tiles->file("TOPO");
        cfg.paths.morpho_path = tiles->file("MORPHO");
        params.time_percentage = 1.0;
        params.minTD = cfg.calc.coMinTD; // as the parameters dialog sets it
        ASSERT_TRUE(links.LoadTxt(kLinks));
        ASSERT_TRUE(reference.LoadTxt(kRef));
    }
    void TearDown() override { GetEngineDll().Free(); }

    ListRunEnd Run(const HcmPack& test, const HcmPack& ref, const QString& testPath = kLinks,
                   const QString& refPath = kRef) {
        return RunListCalculation(rows, basis, {&test, &ref, testPath, refPath}, params, cfg, Progress(),
                                  Boxes(), &notices);
    }
    ProgressMaker Progress() {
        return [](const QString& title) { return uikit::MakeProgress(title); };
    }
    ErrorBox Boxes() {
        return [this](const QString& text) { boxes << text; };
    }
    QStringList Titles() const {
        QStringList t;
        for (const auto& p : progress.made)
            t << p->titles.value(0);
        return t;
    }
    // The library is neither bound nor marked as tried: the next run binds it again.
    static void ExpectReleased() {
        EXPECT_FALSE(dll->IsBound());
        EXPECT_FALSE(dll->checked);
    }

    static EngineDll* dll;
    static TempFolder* tiles;
    TempFolder dir;
    AppCFG cfg{dir.file("k.ini")};
    CalcParams params{dir.file("k.ini")};
    HcmPack links, reference;
    ListRunBasis basis;
    std::vector<CalcResultRow> rows;
    QStringList boxes;
    QStringList notices;
    ProgressRecorder progress;
};

EngineDll* ListCalculationTest::dll = nullptr;
TempFolder* ListCalculationTest::tiles = nullptr;

TEST_F(ListCalculationTest, MissingLibraryShowsItsMessageAndGivesNoRows) {
    TempProgramFolder noLibrary;
    rows.resize(3); // a previous run's rows
    EXPECT_EQ(Run(links, reference), ListRunEnd::LibraryMissing);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Error load \"ombrelfs.dll\"")});
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(progress.made.isEmpty());
    ExpectReleased();
}

TEST_F(ListCalculationTest, FilesWithoutValidListsAreNamedAndReleaseTheLibrary) {
    const HcmPack receivers = Only(links, {HcmEntity::RX});
    const HcmPack noChains = Only(links, {HcmEntity::TX, HcmEntity::RX});
    const HcmPack empty;
    const QString bad = QStringLiteral("C:/data/bad \"<b>\".txt");
    struct Case {
        const HcmPack* test;
        const HcmPack* ref;
        ListRunEnd end;
        QString named;
    } cases[] = {
        {&receivers, &reference, ListRunEnd::TestNotValid, bad},
        {&empty, &reference, ListRunEnd::TestNotValid, bad},
        {&noChains, &receivers, ListRunEnd::RefNotValid, kRef},
        {&links, &empty, ListRunEnd::RefNotValid, kRef},
        {&receivers, &empty, ListRunEnd::TestNotValid, bad}, // the test file first, one message
    };
    for (const Case& c : cases) {
        boxes.clear();
        const bool refBad = c.end == ListRunEnd::RefNotValid;
        EXPECT_EQ(Run(*c.test, *c.ref, refBad ? kLinks : bad), c.end);
        EXPECT_EQ(boxes, QStringList{"There is no way to perform calculation, file:\n\"" + c.named +
                                     "\"\n is not an hcm data file"});
        EXPECT_TRUE(rows.empty());
        ExpectReleased();
    }
    EXPECT_TRUE(progress.made.isEmpty());
}

TEST_F(ListCalculationTest, DemoPairGivesTheRowsOfTheThreeRunsUnderTheirWindows) {
    progress.cancelAfterSteps = 0; // the windows offer no stop; a stop asked anyway changes nothing
    ASSERT_EQ(Run(links, reference), ListRunEnd::Done);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    ExpectReleased();
    EXPECT_EQ(Titles(), (QStringList{"Passive calculation ...", "TX calculation ...", "RX calculation ..."}));
    const int outer[] = {int(basis.test.ptrList.size()), int(basis.test.txList.size()),
                         int(basis.test.rxList.size())};
    for (int i = 0; i < 3; ++i) {
        const ProgressRecord& p = *progress.made.at(i);
        EXPECT_TRUE(p.shown);
        EXPECT_TRUE(p.closed);
        EXPECT_FALSE(p.cancellable) << i;
        EXPECT_EQ(p.steps, outer[i]) << i;
    }

    // The same rows as the three runs called directly over lists built from the same files.
    CalcLists test, ref;
    ASSERT_TRUE(test.LoadPack(links));
    ASSERT_TRUE(ref.LoadPack(reference));
    std::vector<CalcResultRow> direct;
    GetEngineDll();
    CalcPassiveList(direct, test, ref, params, cfg);
    CalcTxList(direct, test, ref, params, cfg);
    CalcRxList(direct, test, ref, params, cfg);
    GetEngineDll().Free();
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows.size(), direct.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].uid, direct[i].uid);
        EXPECT_EQ(rows[i].td, direct[i].td);
        EXPECT_EQ(rows[i].error, direct[i].error);
    }

    // The answer has receivers interfered and transmitters interfering.
    const std::vector<QString> marks = Marks(links, rows, params.minTD);
    EXPECT_NE(std::find(marks.begin(), marks.end(), "G"), marks.end());
    EXPECT_NE(std::find(marks.begin(), marks.end(), "Z"), marks.end());

    // The report of the last row, made later with the held tiles, is the row's own.
    ListReportMaker maker;
    const CalcResultRow& last = rows.back();
    const QString first = maker.Report(last, basis);
    ExpectReleased();
    GetEngineDll();
    const QString own = ListRowReport(last, basis);
    GetEngineDll().Free();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(first, own);
    EXPECT_EQ(maker.Report(last, basis), own);
    ExpectReleased();

    // A second run starts from empty rows and lists.
    ASSERT_EQ(Run(links, reference), ListRunEnd::Done);
    EXPECT_EQ(rows.size(), direct.size());
    EXPECT_EQ(basis.test.txList.size(), test.txList.size());
}

// A station whose reading fails stops every path of both files (each row carries its error); the run
// names that station's file and entry once, the Testing file's before the Reference file's.
TEST_F(ListCalculationTest, AStationThatStopsTheRunIsNamedOnce) {
    const QString stopped = "\nNo path of the run was calculated: every row carries this error.";
    struct Case {
        int testEntry, refEntry; // places from 0 of the entries emptied, -1 none
        int code;
        QString notice;
    } cases[] = {
        {-1, -1, 0, ""},
        {2, -1, 1205,
         "Entry 3 \"Tanga Port\" of the file \"" + kLinks +
             "\" cannot be calculated:\n1205: Invalid or missing Tx copolar antenna data (part of 9X)" +
             stopped},
        {-1, 1, 1211,
         "Entry 2 \"" + reference.GetEntry(1).GetFld("4A").GetText() + "\" of the file \"" + kRef +
             "\" cannot be calculated:\n1211: Invalid or missing Rx copolar antenna data (part of 9X)" +
             stopped},
        {3, 1, 1211,
         "Entry 4 \"Muheza Ridge\" of the file \"" + kLinks +
             "\" cannot be calculated:\n1211: Invalid or missing Rx copolar antenna data (part of 9X)" +
             stopped},
    };
    for (const Case& c : cases) {
        HcmPack test = links, ref = reference;
        if (c.testEntry >= 0)
            EmptyPatterns(test.GetEntry(c.testEntry));
        if (c.refEntry >= 0)
            EmptyPatterns(ref.GetEntry(c.refEntry));
        boxes.clear();
        notices << "left from an earlier run";
        ASSERT_EQ(Run(test, ref), ListRunEnd::Done);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        ASSERT_FALSE(rows.empty());
        for (const CalcResultRow& r : rows) {
            if (c.code == 0)
                EXPECT_NE(r.error / 100, 12) << r.error;
            else
                EXPECT_EQ(r.error, c.code);
        }
        EXPECT_EQ(notices, c.notice.isEmpty() ? QStringList() : QStringList{c.notice})
            << notices.join('|').toStdString();
    }
}

// A run whose rows lack terrain says once, after them, which folder it could not read, or, with
// both folders there, the first tile.
TEST_F(ListCalculationTest, MissingTerrainIsNamedOnceAtRunLevel) {
    const QString rowsSay = "\nThe rows with error 36 are the paths that need it.";
    // Flat tiles of their own, one of them (the cell of the first transmitter, 38 E 4 S) taken away.
    const QString own = dir.file("own");
    ASSERT_TRUE(WriteFlatProfileTiles(own, 37, 39, -6, -3, 120));
    const terrain::Cell cell = *terrain::CellAt(38.5, -3.4);
    // Named as it is looked for: no file of any case is there.
    const std::string gone = terrain::TileCache::TilePath(QFile::encodeName(own + "/TOPO").toStdString(),
                                                          cell, terrain::Kind::Height);
    ASSERT_TRUE(QFile::remove(QFile::decodeName(terrain::ResolvePathNoCase(gone).c_str())));
    const struct {
        const char* name;
        QString topo, morpho;
        QString notice;
    } cases[] = {
        {"TOPO moved away", dir.file("moved/TOPO"), tiles->file("MORPHO"),
         "The TOPO folder \"" + dir.file("moved/TOPO") + "\" cannot be read." + rowsSay},
        {"MORPHO moved away", tiles->file("TOPO"), dir.file("moved/MORPHO"),
         "The MORPHO folder \"" + dir.file("moved/MORPHO") + "\" cannot be read." + rowsSay},
        {"no folders set", "", "", "The TOPO folder \"\" cannot be read." + rowsSay},
        {"one tile missing", own + "/TOPO", own + "/MORPHO",
         "The terrain tile \"" + QFile::decodeName(gone.c_str()) + "\" cannot be read." + rowsSay},
        {"all there", tiles->file("TOPO"), tiles->file("MORPHO"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cfg.paths.topo_path = c.topo;
        cfg.paths.morpho_path = c.morpho;
        ASSERT_EQ(Run(links, reference), ListRunEnd::Done);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        ASSERT_FALSE(rows.empty());
        const bool lacking =
            std::any_of(rows.begin(), rows.end(), [](const CalcResultRow& r) { return r.error == 36; });
        EXPECT_EQ(lacking, !c.notice.isEmpty());
        EXPECT_EQ(notices, c.notice.isEmpty() ? QStringList() : QStringList{c.notice})
            << notices.join('|').toStdString();
    }
}

// A single run whose row carries a station's error names that entry the same way.
TEST_F(ListCalculationTest, ASingleRunNamesTheStationThatStoppedIt) {
    const QString file = kData + "demo_single_link.txt";
    HcmPack single;
    ASSERT_TRUE(single.LoadTxt(file));
    for (int faulty : {-1, 0, 1}) {
        HcmPack pack = single;
        if (faulty >= 0)
            EmptyPatterns(pack.GetEntry(faulty));
        SingleCalcResultRow row;
        QString named = "left from an earlier run";
        CalcSingle(row, pack, params, cfg, Boxes(), &named);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        if (faulty < 0) {
            EXPECT_EQ(row.error, 0);
            EXPECT_EQ(named, "left from an earlier run");
            continue;
        }
        const HCMFS::HcmEntry& e = pack.GetEntry(faulty);
        const bool tx = e.type == HcmEntity::TX;
        const QString error = tx ? "1205: Invalid or missing Tx copolar antenna data (part of 9X)"
                                 : "1211: Invalid or missing Rx copolar antenna data (part of 9X)";
        EXPECT_EQ(row.error, tx ? 1205 : 1211);
        EXPECT_EQ(named, QStringLiteral("Entry %1 \"%2\" of the file \"%3\" cannot be calculated:\n")
                                 .arg(faulty + 1)
                                 .arg(e.GetFld("4A").GetText(), file) +
                             error);
    }
}

// The run's rows keep what their reports need: after the folders and the parameters have changed,
// every row's report equals the one made right after the run, byte for byte, while the same rows
// made again with the values in force now would read otherwise. The changes add up case by case.
TEST_F(ListCalculationTest, RowReportsStayTheRunsOwnWhenFoldersAndParametersChange) {
    ASSERT_TRUE(WriteFlatProfileTiles(dir.file("hills"), 37, 39, -6, -3, 900));
    params.minTD = -1e300; // every calculated path, the reflector's too
    cfg.calc.maxDistPtxRX = 1000;
    ASSERT_EQ(Run(links, reference), ListRunEnd::Done);
    ASSERT_GE(rows.size(), 4u);
    ASSERT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [](const CalcResultRow& r) { return r.path.kind == ListRowPath::Passive; }));
    ListReportMaker maker;
    std::vector<QString> right;
    for (const CalcResultRow& row : rows)
        right.push_back(maker.Report(row, basis));
    for (const QString& text : right)
        ASSERT_TRUE(text.contains("Output values")) << text.toStdString();

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"terrain folder of other tiles", [&] { cfg.paths.topo_path = dir.file("hills/TOPO"); }},
        {"terrain folder missing", [&] { cfg.paths.topo_path = dir.file("none/TOPO"); }},
        {"morphology folder missing", [&] { cfg.paths.morpho_path = dir.file("none/MORPHO"); }},
        {"parameters",
         [&] {
             cfg.paths.topo_path = tiles->file("TOPO");
             cfg.paths.morpho_path = tiles->file("MORPHO");
             params.plz = 2;
             params.time_percentage = 40;
             params.press = 900;
             params.temp = 35;
             params.minTD = 1e300;
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        ListRunBasis now;
        now.Start(params, cfg, kLinks);
        now.test = basis.test;
        now.ref = basis.ref;
        ListReportMaker later;
        int differ = 0;
        GetEngineDll();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(ListRowReport(rows[i], basis), right[i]) << "row " << i;
            differ += ListRowReport(rows[i], now) != right[i];
        }
        GetEngineDll().Free();
        EXPECT_GT(differ, 0);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(maker.Report(rows[i], basis), right[i]) << "row " << i;
            EXPECT_EQ(later.Report(rows[i], basis), right[i]) << "row " << i;
        }
    }
    ExpectReleased();
}

TEST_F(ListCalculationTest, ReportWithoutLibraryNamesTheLoadError) {
    ASSERT_EQ(Run(links, reference), ListRunEnd::Done);
    ASSERT_FALSE(rows.empty());
    TempProgramFolder noLibrary;
    ListReportMaker maker;
    EXPECT_EQ(maker.Report(rows.front(), basis), QString(kEngineLoadError));
    ExpectReleased();
}

TEST_F(ListCalculationTest, TriggerRunEnds) {
    const QString notHcm = dir.write("notes.txt", "just some notes\n");
    for (const QString& path : {notHcm, dir.file("missing.txt")}) {
        boxes.clear();
        std::vector<TriggerResultRow> trig(2);
        EXPECT_EQ(RunTriggerCalculation(trig, path, cfg, Progress(), Boxes()), TriggerRunEnd::NotLoaded);
        EXPECT_EQ(boxes, QStringList{"Error opening file: \"" + path +
                                     "\"\nThe selected file is not an hcm data file"});
        EXPECT_TRUE(trig.empty());
    }
    EXPECT_TRUE(progress.made.isEmpty());

    boxes.clear();
    std::vector<TriggerResultRow> trig;
    {
        TempProgramFolder noLibrary;
        EXPECT_EQ(RunTriggerCalculation(trig, kLinks, cfg, Progress(), Boxes()),
                  TriggerRunEnd::LibraryMissing);
        EXPECT_EQ(boxes, QStringList{QString(kEngineLoadError)});
        EXPECT_TRUE(trig.empty());
        EXPECT_TRUE(progress.made.isEmpty());
        ExpectReleased();
    }

    boxes.clear();
    EXPECT_EQ(RunTriggerCalculation(trig, kLinks, cfg, Progress(), Boxes()), TriggerRunEnd::Done);
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_EQ(progress.made.size(), 1);
    EXPECT_TRUE(progress.made[0]->shown);
    EXPECT_TRUE(progress.made[0]->closed);
    EXPECT_GT(progress.made[0]->steps, 0);
    ExpectReleased();
}

// The one-link and one-chain files are cuts of the demo file that the single run takes.
TEST_F(ListCalculationTest, SingleDemoFilesAreCutsOfTheDemoLinks) {
    struct Case {
        const char* file;
        bool chain;
    } cases[] = {{"demo_single_link.txt", false}, {"demo_single_chain.txt", true}};
    for (const Case& c : cases) {
        HcmPack pack;
        ASSERT_TRUE(pack.LoadTxt(kData + c.file)) << c.file;
        EXPECT_TRUE(c.chain ? pack.IsPassiveChains() : pack.IsSingleTxRx()) << c.file;
        EXPECT_EQ(pack.GetCount(), c.chain ? 4 : 2) << c.file;
        // Every entry as it stands in the demo file.
        for (const HCMFS::HcmEntry& e : pack.entries) {
            bool found = false;
            for (const HCMFS::HcmEntry& l : links.entries)
                found = found || l.GetHashValue() == e.GetHashValue();
            EXPECT_TRUE(found) << c.file;
        }
        SingleCalcResultRow row;
        CalcSingle(row, pack, params, cfg, Boxes());
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        EXPECT_EQ(row.error, 0) << c.file << " " << row.msgError.toStdString();
    }
}

// The demo files on the demo terrain, which ./dev run and ./dev test lay out beside the tests.
TEST_F(ListCalculationTest, DemoFilesOnTheDemoTerrain) {
    const QString maps = QDir::current().absoluteFilePath("Maps");
    if (!QDir(maps + "/TOPO").exists() || !QDir(maps + "/MORPHO").exists())
        GTEST_SKIP() << "no demo terrain in " << maps.toStdString();
    cfg.paths.topo_path = maps + "/TOPO";
    cfg.paths.morpho_path = maps + "/MORPHO";
    for (const char* file : {"demo_single_link.txt", "demo_single_chain.txt"}) {
        HcmPack pack;
        ASSERT_TRUE(pack.LoadTxt(kData + file));
        SingleCalcResultRow row;
        CalcSingle(row, pack, params, cfg, Boxes());
        EXPECT_EQ(row.error, 0) << file << " " << row.msgError.toStdString();
    }
    ASSERT_EQ(Run(links, reference), ListRunEnd::Done);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    QStringList marks;
    for (const QString& m : Marks(links, rows, params.minTD))
        marks << m;
    // Every link's transmitter interferes and its receiver is interfered with; the reflector is not.
    EXPECT_EQ(marks.join(','), QStringLiteral("Z,G,Z,G,Z,C,C,G"));
    // The same at the configuration's default minimum TD: the marks the README's run shows.
    QStringList atDefault;
    for (const QString& m : Marks(links, rows, AppCFG(dir.file("d.ini")).calc.coMinTD))
        atDefault << m;
    EXPECT_EQ(atDefault.join(','), marks.join(','));
}

} // namespace
