// The module's C entries, loaded as the program loads them: the sea curve below 10 m, the lowest
// receiving height, non-finite numbers and the debug file.
#include "engines/include/MsEngineRecords.h"
#include "tests/common/TerrainTiles.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

MsEngineEntry Entry(const char* name) {
    static void* lib = dlopen(OMBRELMS_MODULE, RTLD_NOW | RTLD_LOCAL);
    return lib ? reinterpret_cast<MsEngineEntry>(dlsym(lib, name)) : nullptr;
}

constexpr double kEarthRadiusKm = 12742.58 / 2; // the engine's haversine radius
constexpr double kPi = 3.14159265358979323846;

// Flat sea from the equator to 6 N along 10 E: height 0, morphology 1.
class SeaEntries : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tiles = new TempFolder;
        for (int lat = 0; lat < 6; ++lat) {
            const QString cell = QString("e010n%1.33").arg(lat, 2, 10, QChar('0'));
            tiles->write("t/e010/" + cell + "E", FlatTerrainTile(0));
            tiles->write("m/e010/" + cell + "M", FlatTerrainTile(1));
        }
        // Flat land beside it, for a receiver on land.
        tiles->write("t/e011/e011n00.33E", FlatTerrainTile(0));
        tiles->write("m/e011/e011n00.33M", FlatTerrainTile(2));
    }
    static void TearDownTestSuite() {
        delete tiles;
        tiles = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(Entry("PointToPoint"), nullptr) << OMBRELMS_MODULE;
        std::memset(&in, 0, sizeof in);
        std::memset(&out, 0, sizeof out);
        in.txLon = in.rxLon = 10.5;
        in.txLat = 0.05;
        in.txPowerDbw = 30; // 1 kW
        in.txAntennaHeight = 10;
        in.rxAntennaHeight = 10;
        in.txFreqMHz = in.rxFreqMHz = 600;
        in.permissibleFs = 20;
        in.maxDistanceKm = 999;
        in.txSiteHeight = in.rxSiteHeight = -999;
        in.mode = 11;
        in.w = 'W';
        std::strncpy(in.topoFolder, tiles->file("t").toUtf8().constData(), sizeof in.topoFolder - 1);
        std::strncpy(in.morphoFolder, tiles->file("m").toUtf8().constData(), sizeof in.morphoFolder - 1);
    }
    // The receiver dKm north of the transmitter.
    void North(double dKm) { in.rxLat = in.txLat + dKm / kEarthRadiusKm * 180 / kPi; }
    void Run() { Entry("PointToPoint")(&in, &out); }

    static TempFolder* tiles;
    MsEngineInput in;
    MsEngineOutput out;
};
TempFolder* SeaEntries::tiles = nullptr;

// Below 10 m over sea the field follows the maximum up to the 0.6 Fresnel clearance distance, then
// the line toward the h1 interpolation at D20 (4.06 km at 600 MHz); beyond D20 it leans from the
// h1 interpolation toward the 10 m curve scaled to the zero-height field. Expected values worked
// from the published 600 MHz sea tables (50 % sea, 10 % and 1 % cold sea), where the curves stand
// above troposcatter.
TEST_F(SeaEntries, LowSeaAntennaFollowsTheTables) {
    const struct {
        double h1, dKm;
        int mode; // 11: 50 %, 10: 10 %, 12: 1 %
        double e;
    } cases[] = {
        {1, 2, 11, 87.517},      {5, 2, 11, 96.803},     {9.99, 2, 11, 100.879}, {1, 50, 11, 34.213},
        {5, 50, 11, 35.891},     {9.99, 50, 11, 37.429}, {10, 50, 11, 37.432},   {5, 600, 12, 19.884},
        {1, 600, 12, 19.490},    {1, 50, 10, 39.250},    {5, 50, 10, 41.004},    {9.99, 50, 10, 42.605},
        {5, 100, 10, 29.660},    {5, 300, 10, 1.147},    {5, 50, 12, 55.467},    {5, 300, 12, 41.095},
        {9.99, 300, 12, 41.701}, {10, 300, 12, 41.702},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "h1 " << c.h1 << " m, " << c.dKm << " km, mode " << c.mode);
        in.txAntennaHeight = c.h1;
        in.mode = c.mode;
        North(c.dKm);
        Run();
        ASSERT_EQ(out.error, 0);
        EXPECT_NEAR(out.distanceKm, c.dKm, 1e-6);
        EXPECT_NEAR(out.seaKm, c.dKm, 1e-6);
        EXPECT_NEAR(out.maxFieldStrength, c.e, 0.005);
    }
}

// Beyond D20 the field joins the 10 m curve as h1 reaches 10 m, and a lower antenna never gets more.
TEST_F(SeaEntries, LowSeaAntennaJoinsTheTenMetreCurve) {
    for (int mode : {11, 10, 12})
        for (double d : {5.0, 50.0, 100.0, 300.0, 600.0}) {
            SCOPED_TRACE(testing::Message() << d << " km, mode " << mode);
            in.mode = mode;
            North(d);
            in.txAntennaHeight = 10;
            Run();
            ASSERT_EQ(out.error, 0);
            const double e10 = out.maxFieldStrength;
            in.txAntennaHeight = 9.99;
            Run();
            ASSERT_EQ(out.error, 0);
            EXPECT_NEAR(out.maxFieldStrength, e10, 0.01);
            for (double h1 : {1.0, 5.0, 9.0}) {
                in.txAntennaHeight = h1;
                Run();
                ASSERT_EQ(out.error, 0);
                EXPECT_LE(out.maxFieldStrength, e10 + 1e-9) << h1;
            }
        }
}

// A receiver at sea takes no terrain clearance angle correction: on a flat all-sea path with
// h1 = h2 = 10 m the field is the published curve (plus nothing), here at 50 km, 50 %.
TEST_F(SeaEntries, NoClearanceAngleCorrectionAtSea) {
    North(50);
    Run();
    ASSERT_EQ(out.error, 0);
    EXPECT_NEAR(out.maxFieldStrength, 37.432, 0.005);
}

// Below 1 m the receiving height correction holds at its 1 m value: 0 m gives what 1 m gives at
// sea; on land the clearance angle still sees the antenna's true height (a few hundredths of a dB
// here). A negative height is refused.
TEST_F(SeaEntries, ReceivingHeightBelowOneMetreHoldsItsCorrection) {
    for (double lon : {10.5, 11.5}) {
        SCOPED_TRACE(lon == 10.5 ? "sea" : "land");
        const double tolerance = lon == 10.5 ? 1e-6 : 0.05;
        in.txLon = in.rxLon = lon;
        North(50);
        in.rxAntennaHeight = 1;
        Run();
        ASSERT_EQ(out.error, 0);
        const double e1 = out.maxFieldStrength, lb1 = out.basicLossDb;
        for (double h2 : {0.0, 0.5}) {
            SCOPED_TRACE(h2);
            in.rxAntennaHeight = h2;
            Run();
            ASSERT_EQ(out.error, 0);
            EXPECT_NEAR(out.maxFieldStrength, e1, tolerance);
            EXPECT_NEAR(out.basicLossDb, lb1, tolerance);
            EXPECT_TRUE(std::isfinite(out.margin));
        }
        in.rxAntennaHeight = -1;
        Run();
        EXPECT_EQ(out.error, 1022);
    }
}

// No NaN or infinity leaves with error 0, whatever number of the record carries one.
TEST_F(SeaEntries, NonFiniteNumbersNeverLeaveAsSuccess) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    North(50);
    const MsEngineInput good = in;
    double MsEngineInput::*fields[] = {
        &MsEngineInput::txLon,           &MsEngineInput::rxLon,         &MsEngineInput::txLat,
        &MsEngineInput::rxLat,           &MsEngineInput::txPowerDbw,    &MsEngineInput::txAntennaHeight,
        &MsEngineInput::rxAntennaHeight, &MsEngineInput::txRadiusKm,    &MsEngineInput::rxRadiusKm,
        &MsEngineInput::txFreqMHz,       &MsEngineInput::rxFreqMHz,     &MsEngineInput::txAzimuth,
        &MsEngineInput::rxAzimuth,       &MsEngineInput::txElevation,   &MsEngineInput::rxElevation,
        &MsEngineInput::unused120,       &MsEngineInput::rxGainDb,      &MsEngineInput::depolLossDb,
        &MsEngineInput::constant01,      &MsEngineInput::permissibleFs, &MsEngineInput::reserved160,
        &MsEngineInput::reserved168,
    };
    auto outputsFinite = [&] {
        for (double v : {out.distanceKm, out.azimuth, out.rxAzimuth, out.fieldStrength1kW, out.basicLossDb,
                         out.h1, out.seaKm, out.timePercent, out.h2, out.maxFieldStrength, out.permissibleFs,
                         out.margin, out.lineLon1, out.lineLat1, out.lineLon2, out.lineLat2})
            if (!std::isfinite(v))
                return false;
        return true;
    };
    for (const char* entry : {"PointToPoint", "LineCalc", "CbrCalc"})
        for (std::size_t i = 0; i < std::size(fields); ++i)
            for (double v : {nan, inf, -inf, 1e308, -1e308}) {
                SCOPED_TRACE(testing::Message() << entry << " field " << i << " = " << v);
                in = good;
                in.mode = std::strcmp(entry, "PointToPoint") == 0 ? 11 : -11;
                in.*fields[i] = v;
                std::memset(&out, 0, sizeof out);
                Entry(entry)(&in, &out);
                if (out.error == 0) {
                    EXPECT_TRUE(outputsFinite());
                }
            }
    // Both extremes at once overflow the margin.
    in = good;
    in.txPowerDbw = 1e308;
    in.permissibleFs = -1e308;
    Run();
    EXPECT_NE(out.error, 0);
}

// The debug file: written whole or not at all, nothing left beside it, a link written through.
class DebugFile : public SeaEntries {
protected:
    void SetUp() override {
        SeaEntries::SetUp();
        North(50);
    }
    void DebugTo(const QString& path) {
        std::memset(in.debugPath, 0, sizeof in.debugPath);
        std::strncpy(in.debugPath, path.toUtf8().constData(), sizeof in.debugPath - 1);
    }
    TempFolder dir;
};

TEST_F(DebugFile, WrittenWhole) {
    DebugTo(dir.file("debug.txt"));
    out.traceError = -1;
    Run();
    ASSERT_EQ(out.error, 0);
    EXPECT_EQ(out.traceError, 0);
    EXPECT_TRUE(dir.read("debug.txt").endsWith("error = 0\n"));
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"debug.txt"});
    // No file asked for: nothing written, nothing to report.
    DebugTo("");
    out.traceError = -1;
    Run();
    EXPECT_EQ(out.traceError, 0);
}

ino_t Inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// What a run hands the engine: the empty file it made under a new name, or (a caller that made
// none) no file. The trace goes straight into that file, not into one renamed over it; a write that
// fails (past the file-size limit, as on a full disk) leaves it as it was, with nothing beside it,
// and the calculation still succeeds; the record carries the system's reason.
TEST_F(DebugFile, WrittenStraightIntoTheCallersFileOrNotAtAll) {
    struct Case {
        const char* name;
        bool callerMadeIt;
        qint64 sizeLimit; // 0: none
    };
    const Case cases[] = {
        {"made, room", true, 0},
        {"made, full", true, 100},
        {"none, room", false, 0},
        {"none, full", false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = c.name;
        ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        const QString path = dir.file(folder + "/debug.txt");
        if (c.callerMadeIt)
            dir.write(folder + "/debug.txt", "");
        const ino_t inode = Inode(path);
        DebugTo(path);
        std::memset(&out, 0, sizeof out);
        if (c.sizeLimit == 0) {
            Run();
            EXPECT_EQ(out.error, 0);
            EXPECT_EQ(out.traceError, 0);
            EXPECT_TRUE(dir.read(folder + "/debug.txt").endsWith("error = 0\n"));
            if (c.callerMadeIt) {
                EXPECT_EQ(Inode(path), inode);
            }
        } else {
            const LimitedRun run = RunWithFileSizeLimit(c.sizeLimit, [&](QString& said) {
                Run();
                said = QString::number(out.traceError);
                return out.error == 0;
            });
            ASSERT_TRUE(run.finished);
            EXPECT_TRUE(run.ok);
            EXPECT_EQ(run.said, QString::number(EFBIG));
            EXPECT_EQ(QFileInfo::exists(path), c.callerMadeIt);
            EXPECT_EQ(QFileInfo(path).size(), 0);
        }
        const bool fileThere = c.callerMadeIt || c.sizeLimit == 0;
        EXPECT_EQ(FilesIn(dir.file(folder)), fileThere ? QStringList{"debug.txt"} : QStringList{});
    }
}

TEST_F(DebugFile, SizeLimitLeavesTheOldFileAndNothingBeside) {
    dir.write("debug.txt", "old\n");
    DebugTo(dir.file("debug.txt"));
    const LimitedRun run = RunWithFileSizeLimit(100, [&](QString& said) {
        Run();
        said = QString::number(out.traceError);
        return out.error == 0;
    });
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.ok); // the calculation itself does not fail
    EXPECT_EQ(run.said, QString::number(EFBIG));
    EXPECT_EQ(dir.read("debug.txt"), QByteArray("old\n"));
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"debug.txt"});
}

TEST_F(DebugFile, FolderAtThePathIsLeftAlone) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("debug.txt"));
    DebugTo(dir.file("debug.txt"));
    Run();
    EXPECT_EQ(out.error, 0);
    EXPECT_EQ(out.traceError, EISDIR);
    EXPECT_TRUE(QFileInfo(dir.file("debug.txt")).isDir());
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
    EXPECT_TRUE(QDir(dir.file("debug.txt")).isEmpty());
}

TEST_F(DebugFile, SymlinkIsWrittenThrough) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    dir.write("real/target.txt", "old\n");
    ASSERT_TRUE(QFile::link("real/target.txt", dir.file("debug.txt")));
    DebugTo(dir.file("debug.txt"));
    Run();
    ASSERT_EQ(out.error, 0);
    EXPECT_TRUE(QFileInfo(dir.file("debug.txt")).isSymLink());
    EXPECT_TRUE(dir.read("real/target.txt").endsWith("error = 0\n"));
    EXPECT_EQ(FilesIn(dir.file("real")), QStringList{"target.txt"});
}

} // namespace
