// The three engine entries called through the real binding (dlopen of ombrelms.so beside the
// program), with records filled from station files over tiles and outline files made here.
#include "base/Program.h"
#include "msengine/EngineBinding.h"
#include "msengine/EngineInput.h"
#include "msengine/P2pRun.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"
#include "tests/msengine/EngineTestRecords.h"
#include "tests/msengine/RunFixture.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace velantra;

namespace {

constexpr double kPi = 3.14159265358979323846;

double HaversineKm(double lon1, double lat1, double lon2, double lat2) {
    const double r = kPi / 180;
    double a = std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
               std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lon2 - lon1) * r / 2), 2);
    return 12742.58 * std::asin(std::sqrt(a));
}

// Outline file: pairs of little-endian doubles in radians, every 11th pair a filler.
QByteArray Outline(const std::vector<std::pair<double, double>>& points) {
    QByteArray bytes;
    int k = 0;
    auto put = [&](double v) {
        char b[8];
        qToLittleEndian(v, b);
        bytes.append(b, 8);
    };
    for (const auto& [lon, lat] : points) {
        if (++k % 11 == 0) {
            put(0);
            put(0);
            ++k;
        }
        put(lon * kPi / 180);
        put(lat * kPi / 180);
    }
    return bytes;
}

// Land curve, 10 % time, 100 MHz, h1 150 m, from the published table, log-interpolated in distance.
double PublishedCurve(double dKm) {
    QFile f(TestDataPath("p1546/field_strength_tables.csv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<std::pair<double, double>> pts;
    for (const QByteArray& line : f.readAll().split('\n')) {
        QList<QByteArray> c = line.split(',');
        if (c.size() > 9 && c[1] == "10" && c[2] == "land" && c[3] == "100")
            pts.emplace_back(c[4].toDouble(), c[9].toDouble()); // E_h1_150m
    }
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        if (pts[i].first <= dKm && dKm <= pts[i + 1].first)
            return pts[i].second + (pts[i + 1].second - pts[i].second) * std::log10(dKm / pts[i].first) /
                                       std::log10(pts[i + 1].first / pts[i].first);
    return NAN;
}

// The number of a "key = value" line of a debug file; NaN when the key is missing.
double DebugValue(const QString& debug, const QString& key) {
    for (const QString& line : debug.split('\n'))
        if (line.startsWith(key + " = "))
            return line.mid(key.size() + 3).toDouble();
    return NAN;
}

class EngineCall : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        topo = FlatTerrainTile(100);
        morpho = FlatTerrainTile(2);
    }

    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral(OMBRELMS_MODULE), pf.file("ombrelms.so")));
        ASSERT_TRUE(BindEngine()) << EngineBindError().toStdString();
        pf.write("topo/e012/e012n45.33E", topo);
        pf.write("morpho/E012/E012N45.33M", morpho); // names are found whatever their case
        QDir().mkpath(pf.file("border"));
        testFile =
            pf.write("Stations/TestList/t.txt",
                     StationFileBytes({GoodStation("Tx", "012E120045N3000"), GoodStation("NoPos", "")}));
        refFile =
            pf.write("Stations/RefList/r.txt", StationFileBytes({EngineRecord({{"1A", "      100.0M"},
                                                                               {"1Y", "      100.0M"},
                                                                               {"4A", "Rx"},
                                                                               {"4B", "SVN"},
                                                                               {"4C", "012E360045N3000"},
                                                                               {"9Y", "10"}}),
                                                                 GoodStation("Far", "016E300045N3000")}));
        std::memset(&in, 0, sizeof in);
        ResetEngineInput(in);
        std::memset(&out, 0, sizeof out);
        in.constant01 = 0.1;
        in.permissibleFs = 40;
        in.depolLossDb = 0;
        in.annex1 = 0;
        in.maxDistanceKm = 999;
        CopyEngineText(in.topoFolder, sizeof in.topoFolder, pf.file("topo").toUtf8());
        CopyEngineText(in.morphoFolder, sizeof in.morphoFolder, pf.file("morpho").toUtf8());
        CopyEngineText(in.borderFolder, sizeof in.borderFolder, (pf.file("border") + "/").toUtf8());
        debugPath = pf.write("debug/call.txt", "");
        CopyEngineText(in.debugPath, sizeof in.debugPath, debugPath.toUtf8());
    }

    void FillPair(int tx, int rx) {
        ASSERT_TRUE(FillTxInput(testFile, in, txName, tx));
        ASSERT_TRUE(FillRxInput(refFile, in, rxName, rx));
    }

    QString Debug() const { return QString::fromUtf8(pf.read("debug/call.txt")); }

    static inline QByteArray topo, morpho;
    TempProgramFolder pf;
    QString testFile, refFile, debugPath, txName, rxName;
    MsEngineInput in;
    MsEngineOutput out;
};

} // namespace

TEST_F(EngineCall, PointToPointAgreesWithThePublishedCurve) {
    FillPair(0, 0);
    in.mode = 0; // 10 % of the time, the receiver's own antenna height
    ASSERT_NE(EnginePointToPoint(), nullptr);
    EnginePointToPoint()(&in, &out);
    ASSERT_EQ(out.error, 0) << EngineErrorText(out.error).toStdString();
    EXPECT_EQ(EngineErrorText(out.error), "No error");
    const double d = HaversineKm(12.2, 45.5, 12.6, 45.5);
    EXPECT_NEAR(out.distanceKm, d, 0.01);
    EXPECT_NEAR(out.azimuth, 90.0, 0.3);
    EXPECT_NEAR(out.rxAzimuth, 270.0, 0.3);
    // Flat land at 100 m: h1 is the 150 m mast, the receiver at the 10 m of the curves, so only the
    // clearance-angle correction (about 0.01 dB) separates the result from the table.
    EXPECT_NEAR(out.maxFieldStrength, PublishedCurve(d), 0.05);
    EXPECT_EQ(out.permissibleFs, 40);
    EXPECT_DOUBLE_EQ(out.margin, 40 - out.maxFieldStrength);
    EXPECT_DOUBLE_EQ(out.lineLon1, 12.2);
    EXPECT_DOUBLE_EQ(out.lineLat1, 45.5);
    EXPECT_DOUBLE_EQ(out.lineLon2, 12.6);
    EXPECT_DOUBLE_EQ(out.lineLat2, 45.5);
    EXPECT_EQ(in.annex1, 0);
    const QString debug = Debug();
    EXPECT_TRUE(debug.contains("\nerror = 0\n")) << debug.toStdString();
    EXPECT_NEAR(DebugValue(debug, "h1_m"), 150.0, 1e-6) << debug.toStdString();
    EXPECT_TRUE(debug.contains("\nfield_strength = ")) << debug.toStdString();

    // The same call again gives the same bytes.
    MsEngineOutput again;
    std::memcpy(&again, &out, sizeof out);
    EnginePointToPoint()(&in, &again);
    EXPECT_EQ(std::memcmp(&again, &out, sizeof out), 0);
}

TEST_F(EngineCall, ErrorsOfPointToPoint) {
    struct Case {
        int tx, rx, mode;
        const char* topo;
        int expected;
    } cases[] = {
        {1, 0, 0, nullptr, 1001},  // transmitter without co-ordinates: -999
        {0, 0, 7, nullptr, 1025},  // unknown mode
        {0, 0, -9, nullptr, 1025}, // a line mode
        {0, 1, 0, nullptr, 0},     // 330 km: within 999
        {0, 0, 0, "", 41},         // no terrain, no site height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        FillPair(c.tx, c.rx);
        in.mode = c.mode;
        in.maxDistanceKm = 999;
        if (c.topo)
            CopyEngineText(in.topoFolder, sizeof in.topoFolder, c.topo);
        if (c.rx == 1) {
            // The far station lies on a tile that does not exist: terrain missing.
            EnginePointToPoint()(&in, &out);
            EXPECT_EQ(out.error, 42);
            in.maxDistanceKm = 200;
            EnginePointToPoint()(&in, &out);
            EXPECT_EQ(out.error, 1028);
            EXPECT_EQ(EngineErrorText(out.error),
                      "The distance is more than acceptable. Calculations are impossible");
            continue;
        }
        EnginePointToPoint()(&in, &out);
        EXPECT_EQ(out.error, c.expected) << EngineErrorText(out.error).toStdString();
        EXPECT_TRUE(Debug().contains(QString("\nerror = %1\n").arg(c.expected)));
    }
    EXPECT_EQ(EngineErrorText(1001), "Error in geographical coordinates (Tx longitude, degrees)");
    EXPECT_EQ(EngineErrorText(1025), "C_mode is out of range");
}

// Asked for Annex 1 without terrain, the engine calculates without it and says so.
TEST_F(EngineCall, Annex1WithoutTerrain) {
    FillPair(0, 0);
    in.mode = 11;
    in.annex1 = 1;
    in.topoFolder[0] = '\0';
    EnginePointToPoint()(&in, &out);
    EXPECT_EQ(out.error, 0);
    EXPECT_EQ(in.annex1, 1);
    EXPECT_TRUE(std::isfinite(out.maxFieldStrength));
}

TEST_F(EngineCall, LineCalcReadsTheLineFile) {
    ASSERT_TRUE(FillTxInput(testFile, in, txName, 0));
    CopyEngineText(in.rxCountry, sizeof in.rxCountry, "SVN");
    in.mode = -10;
    in.lineDistanceKm = 50;
    EngineLineCalc()(&in, &out);
    EXPECT_EQ(out.error, 1048);
    EXPECT_EQ(EngineErrorText(out.error), "Selected line data not available");

    std::vector<std::pair<double, double>> line;
    for (int i = 0; i < 25; ++i)
        line.emplace_back(12.5, 45.2 + i * 0.025);
    pf.write("border/HRVSVN.050", Outline(line));
    EngineLineCalc()(&in, &out);
    ASSERT_EQ(out.error, 0) << EngineErrorText(out.error).toStdString();
    // The strongest field is where the line is nearest: level with the transmitter.
    EXPECT_NEAR(out.distanceKm, HaversineKm(12.2, 45.5, 12.5, 45.5), 0.3);
    EXPECT_DOUBLE_EQ(out.lineLon2, 12.5);
    EXPECT_NEAR(out.lineLat2, 45.5, 0.03);
    EXPECT_EQ(in.rxAntennaHeight, 10); // mode -10: h2 = 10 m
    EXPECT_EQ(in.rxFreqMHz, 100);
    EXPECT_DOUBLE_EQ(out.margin, in.permissibleFs - out.maxFieldStrength);

    in.mode = 10;
    EngineLineCalc()(&in, &out);
    EXPECT_EQ(out.error, 1025);
}

TEST_F(EngineCall, CbrCalcGoesBeyondTheBorder) {
    ASSERT_TRUE(FillTxInput(testFile, in, txName, 0));
    CopyEngineText(in.rxCountry, sizeof in.rxCountry, "SVN");
    in.mode = -1;
    in.lineDistanceKm = 6;
    in.annex1 = 0;
    EngineCbrCalc()(&in, &out);
    EXPECT_EQ(out.error, 1037);
    EXPECT_EQ(EngineErrorText(out.error), "The 'xxx.ALL' borderline file for Rx is missing");

    std::vector<std::pair<double, double>> border;
    for (int i = 0; i < 12; ++i)
        border.emplace_back(12.4, 45.35 + i * 0.025);
    pf.write("border/svn.all", Outline(border));
    EngineCbrCalc()(&in, &out);
    ASSERT_EQ(out.error, 0) << EngineErrorText(out.error).toStdString();
    EXPECT_NEAR(out.distanceKm, HaversineKm(12.2, 45.5, 12.4, 45.5) + 6, 0.3);
    EXPECT_GT(out.lineLon2, 12.4);
    EXPECT_TRUE(Debug().startsWith("entry = CbrCalc\n"));
}

TEST(EngineBinding, MissingLibraryLeavesThePointers) {
    MsEngineEntry before = EnginePointToPoint();
    TempProgramFolder empty;
    EXPECT_FALSE(BindEngine());
    EXPECT_FALSE(EngineBindError().isEmpty());
    EXPECT_EQ(EnginePointToPoint(), before);
    EXPECT_TRUE(EngineLibraryPath().startsWith(empty.path()));
    EXPECT_STREQ(kEngineMissingTitle, "Function not found in DLL");
    EXPECT_STREQ(kEngineMissingText, "PointToPoint function not available");
}

// A run whose debug files cannot be written (past the file-size limit, as on a full disk) makes the
// rows of one whose files can; each file it named stays empty and nothing is left beside them.
TEST_F(EngineCall, RunWhoseDebugFilesCannotBeWrittenStillCalculates) {
    const QList<msstation::StationItem> items = {RunItem(refFile, 0, true), RunItem(refFile, 1, true),
                                                 RunItem(testFile, 0, false)};
    RunSettings settings;
    settings.topoPath = pf.file("topo") + "/";
    settings.morphoPath = pf.file("morpho") + "/";
    settings.borderPath = pf.file("border") + "/";
    settings.maxCalcDistKm = 999;
    // The run's own fields, the debug files' sizes and everything in their folder, as one text.
    auto run = [&](const QString& folder) {
        settings.debugFolder = pf.file(folder) + "/";
        ResultTableModel table;
        QList<mapview::MapResultLine> lines;
        QStringList debugFiles;
        LostTraces lostTraces;
        bool hasResults = false;
        if (RunP2p(items, settings, P2pOptions(), EnginePointToPoint(),
                   {table, lines, debugFiles, hasResults, lostTraces}, nullptr)
                .end != RunEnd::Done)
            return QString("not done");
        QStringList said;
        for (int r = 0; r < table.rowCount(); ++r)
            said << table.Text(r, 18) + " " + table.Text(r, 20) + " " + table.Text(r, 21);
        for (const QString& f : debugFiles)
            said << QString::number(QFileInfo(f).size() > 0);
        said << FilesIn(settings.debugFolder).join(' ');
        // What the run tells of its files, the whole run and the first row.
        said << LostTracesText(lostTraces, int(debugFiles.size()), settings.debugFolder);
        said << LostTraceText(lostTraces, debugFiles, 0).replace('\n', '|');
        said << debugFiles.value(0);
        return said.join('\n');
    };
    const QString room = run("debug");
    QString full;
    const LimitedRun limited = RunWithFileSizeLimit(100, [&](QString& said) {
        said = run("debugFull");
        return true;
    });
    ASSERT_TRUE(limited.finished);
    full = limited.said;
    const QStringList roomLines = room.split('\n'), fullLines = full.split('\n');
    ASSERT_EQ(roomLines.size(), 8) << room.toStdString();
    ASSERT_EQ(fullLines.size(), 8) << full.toStdString();
    EXPECT_EQ(roomLines.mid(0, 2), fullLines.mid(0, 2)); // the same rows
    EXPECT_TRUE(roomLines[0].endsWith("0 No error")) << roomLines[0].toStdString();
    EXPECT_EQ(roomLines.mid(2, 2), QStringList({"1", "1"}));
    EXPECT_EQ(fullLines.mid(2, 2), QStringList({"0", "0"}));
    EXPECT_EQ(fullLines[4].split(' ').size(), 2); // the two files, nothing beside
    // Told: how many, where and why; and for the row.
    EXPECT_EQ(roomLines.mid(5, 2), QStringList({"", ""}));
    EXPECT_EQ(fullLines[5], "2 of the 2 debug files of this run could not be written in " +
                                pf.file("debugFull") + "/: File too large");
    EXPECT_EQ(fullLines[6],
              "The debug file of this row could not be written: File too large|" + fullLines[7]);
}
