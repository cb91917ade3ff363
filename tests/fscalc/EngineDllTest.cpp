// The binding and the real engine library beside the test program: loading, refusals, the record
// forms across the boundary, and what the library computes.
#include "fscalc/EngineDll.h"
#include "base/Program.h"
#include "engines/ombrelfs/Engine.h"
#include "engines/ombrelfs/P452.h"
#include "fsmodel/ErrorCodes.h"
#include "tests/common/TestUtil.h"
#include "tests/fscalc/BorderSquare.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

using namespace fscalc;
using namespace fsmodel;

namespace {

// Station structs are turned into EngineStation records and passed with an EngineResult to the one
// binding that GetEngineDll() shares across the process. The EngineResult carries both ways:
// distances, directions and profiles go in, and error, losses and interference come back in the
// same record. A call that returns false was refused by the binding, while true with a nonzero
// error is the engine's own verdict. The fixture frees the binding before and after each of its
// tests, so that the next GetEngineDll() loads anew from whatever program folder is then in force.
// The EngineRecords and EngineErrors tests need no binding.
class EngineDllTest : public ::testing::Test {
protected:
    void SetUp() override { GetEngineDll().Free(); }
    void TearDown() override { GetEngineDll().Free(); }
};

// Stays on the test executable's own folder even while a TempProgramFolder is in force, which is
// what lets a test copy the library from here into that folder.
QString RealLibrary() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ombrelfs.so");
}

// A station of the shape the calculation station gives: the binding takes its members by name.
struct FakeHcmError {
    int code = 0;
};
struct FakeStation {
    bool isTx = false, isPassive = false;
    // In GHz: 13.2 at the other end is 200 MHz away.
    double frequency = 13.0;
    QString name_of_station, country = QStringLiteral("HRV");
    double latitude = 45.0, longitude = 15.0;
    int h_asl = 200;
    QString eqp_manuf_name, eqp_type, capacity, eqclass;
    double channel_spacing = 28, power = -10, atpc = 0, azimuth = 90, elevation = 0;
    QString polarization = QStringLiteral("H");
    double noise = -130, losses = 1;
    int h_ant = 30;
    QString ant_manuf_name, ant_type;
    double gain = 38;
    QString cp_pattern = QStringLiteral("CP"), xp_pattern = QStringLiteral("XP");
    FakeHcmError tError;
    // Offset from the carrier in MHz against attenuation in dB. Both ends use this mask, so their
    // spectra stop meeting once the carriers are more than 98 + 98 = 196 MHz apart.
    QList<QPointF> mask{{0, 0}, {14, 45}, {70, 45}, {98, 50}};
    // Off-axis angle in degrees against discrimination in dB. TextsAndListsCrossTheLibrary repeats
    // the segments up to 48 degrees as a formula, so the two must change together.
    std::vector<std::pair<double, double>> cpData{{0, 0}, {2, 10}, {10, 30}, {48, 55}, {180, 55}};
    std::vector<std::pair<double, double>> xpData{{0, 30}, {10, 30}, {48, 55}, {180, 55}};
};

// Looks east (azimuth 90) along latitude 45, straight at the default Rx half a degree away.
FakeStation Tx(double lon = 15.0) {
    FakeStation s;
    s.isTx = true;
    s.longitude = lon;
    s.name_of_station = QStringLiteral("TX");
    return s;
}

FakeStation Rx(double lon = 15.5) {
    FakeStation s;
    s.longitude = lon;
    s.azimuth = 270;
    s.name_of_station = QStringLiteral("RX");
    return s;
}

// Flat land at 150 m with a 400 m hill in the middle.
std::vector<ProfilePoint> HillProfile(double km, int points) {
    // Needs at least two points, as the spacing is km / (points - 1). The callers choose the count
    // for steps of 0.1 km: 39.3 km with 394 points, 23.6 with 237, 15.7 with 158.
    std::vector<ProfilePoint> p;
    for (int i = 0; i < points; ++i) {
        const double d = km * i / (points - 1);
        // The slope is 40 m per km, so the hill reaches 10 km to each side of the middle. A path
        // shorter than 20 km therefore begins and ends on it: at 15.7 km the ends lie at 150 + 400
        // - 7.85 * 40 = 236 m, while at 23.6 km they are still at 150 m.
        const double hill = std::max(0.0, 400.0 - std::fabs(d - km / 2) * 40);
        p.push_back({d, 150 + hill, 0, 0});
    }
    return p;
}

// Fills what the caller owes the engine before an active call. The directions equal the azimuths
// of Tx() and Rx(), so with the default stations the horizontal off-axis angle is zero at both
// ends.
void PresetActive(EngineResult& r, double km = 39.3, int points = 394) {
    r.distTxRx = km;
    r.hDirTxRx = 90;
    r.hDirRxTx = 270;
    EngineResult::SetProfile(r.profileTxRx, HillProfile(km, points));
}

// ActivePathFollowsTheModel enters the same 1 percent into the model by hand as in.p; a change
// here has to be made there too.
CalcParams Params() {
    CalcParams p;
    p.time_percentage = 1;
    return p;
}

TEST_F(EngineDllTest, BindsTheLibraryBesideTheProgramAndReleasesIt) {
    ASSERT_TRUE(QFile::exists(RealLibrary()));
    EngineDll& dll = GetEngineDll();
    // checked says that loading was tried, IsBound() that it succeeded. Loading happens in
    // GetEngineDll(), so reading the two through the reference after Free() shows the released
    // state and does not load again.
    EXPECT_TRUE(dll.checked);
    ASSERT_TRUE(dll.IsBound());
    EXPECT_TRUE(dll.ombrelfs && dll.ombrelfsA && dll.ombrelfsP && dll.ombrelfsAnnex11);
    dll.Free();
    EXPECT_FALSE(dll.checked);
    EXPECT_FALSE(dll.IsBound());
    EXPECT_EQ(dll.ombrelfsA, nullptr);
}

TEST_F(EngineDllTest, MissingLibraryIsNotBoundAndTheNextRunTriesAgain) {
    // Has to stand before the first GetEngineDll(), which looks for the library in the program
    // folder of that moment.
    TempProgramFolder folder;
    EngineDll& dll = GetEngineDll();
    EXPECT_TRUE(dll.checked);
    EXPECT_FALSE(dll.IsBound());
    // Within the run nothing is tried again; the checked calls refuse instead of crashing.
    ASSERT_TRUE(QFile::copy(RealLibrary(), folder.file(QStringLiteral("ombrelfs.so"))));
    EXPECT_FALSE(GetEngineDll().IsBound());
    EngineResult r;
    EngineStation tx(Tx()), rx(Rx());
    EXPECT_FALSE(dll.CallActive(r, tx, rx, Params()));
    EXPECT_EQ(r.error, -1);
    QString text;
    int error = 0;
    EXPECT_FALSE(dll.CallAnnex11(15, 45, 13, 100, QStringLiteral("/nowhere"), text, error));
    dll.Free();
    // Free() cleared checked, so this call looks again and finds the copy made above.
    EXPECT_TRUE(GetEngineDll().IsBound());
    EXPECT_STREQ(kEngineLoadError, "Error load \"ombrelfs.dll\"");
}

TEST_F(EngineDllTest, LibraryWithoutOneEntryIsNotBound) {
    TempProgramFolder folder;
    // The other library is copied under the real one's name, so it is found and opened; the
    // refusal comes from the entry it lacks. Binding is all or nothing, and ombrelfsA must be null
    // afterwards.
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_OMBRELFS_PATH), folder.file(QStringLiteral("ombrelfs.so"))));
    EngineDll& dll = GetEngineDll();
    EXPECT_TRUE(dll.checked);
    EXPECT_FALSE(dll.IsBound());
    EXPECT_EQ(dll.ombrelfsA, nullptr);
}

TEST(EngineRecords, FreshResultIsAllZero) {
    EngineResult r;
    // The cast to the base record comes first, so that the bytes looked at are exactly those that
    // cross to the library. Any padding between members is included, so setting the members to
    // zero one by one would not be enough.
    const auto* bytes = reinterpret_cast<const unsigned char*>(static_cast<const EngineResultRec*>(&r));
    for (std::size_t i = 0; i < sizeof(EngineResultRec); ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(r.ErrorText().isEmpty());
    EXPECT_TRUE(EngineResult::Profile(r.profileTxRx).empty());
}

TEST(EngineRecords, StationFromCalculationStation) {
    FakeStation s = Tx();
    // Does not fit the record's 16-bit height and wraps: 40000 - 65536 = -25536.
    s.h_asl = 40000;
    s.name_of_station = QString(22, QLatin1Char('a'));
    s.country = QString(23, QLatin1Char('b'));
    // The engine's texts are read up to the first NUL, so what follows it in the QString is lost
    // on the way back.
    s.eqp_type = QStringLiteral("cut") + QChar(0) + QStringLiteral("here");
    s.tError.code = 1039;
    const EngineStation e(s);
    EXPECT_EQ(e.h_asl, -25536);
    EXPECT_EQ(e.isTx, 1);
    EXPECT_EQ(e.isPassive, 0);
    // 22 characters in the short form, 23 in the long form.
    EXPECT_EQ(e.name_of_station.u.s.size2, 44);
    // Compares 23 bytes, the 22 characters and their closing NUL. The short form keeps twice the
    // length in size2, hence 44 above.
    EXPECT_EQ(std::memcmp(e.name_of_station.u.s.data, s.name_of_station.toUtf8().constData(), 23), 0);
    // The lowest bit of the first field marks the long form. The short form's doubled length is
    // even, so the two cannot be confused.
    EXPECT_EQ(e.country.u.l.cap1 & 1u, 1u);
    EXPECT_EQ(e.country.u.l.size, 23u);
    EXPECT_EQ(e.country.u.l.data[23], '\0');
    EXPECT_EQ(EngineText(e.name_of_station), s.name_of_station);
    EXPECT_EQ(EngineText(e.country), s.country);
    EXPECT_EQ(EngineText(e.eqp_type), QStringLiteral("cut"));
    EXPECT_EQ(e.tError, 1039);
    EXPECT_EQ(EnginePoints(e.mask), s.mask);
    ASSERT_EQ(EnginePoints(e.cpData).size(), 5);
    EXPECT_EQ(EnginePoints(e.cpData)[2], QPointF(10, 30));
    EXPECT_TRUE(e.IsValid());
}

// The library reads both text forms the program writes, writes both forms back, and reads the
// lists the program hands over.
TEST_F(EngineDllTest, TextsAndListsCrossTheLibrary) {
    EngineDll& dll = GetEngineDll();
    ASSERT_TRUE(dll.IsBound());
    // 22 characters is the longest text of the short form and 23 the shortest of the long form, so
    // the two passes lie on either side of the switch.
    for (int width : {22, 23}) {
        SCOPED_TRACE(width);
        FakeStation t = Tx(), x = Rx();
        t.polarization = QStringLiteral("V").leftJustified(width, QLatin1Char(' '));
        // Blanks in front and a small letter here, blanks behind and a capital at the transmitter:
        // error 0 below requires the engine to trim both ends and to ignore case.
        x.polarization = QStringLiteral(" ").repeated(width - 1) + QStringLiteral("v");
        EngineStation tx(t), rx(x);
        EngineResult r;
        PresetActive(r);
        // A long text of the program's is freed by the library when it writes its own.
        SetEngineText(r.errorText, QString(40, QLatin1Char('x')));
        ASSERT_TRUE(dll.CallActive(r, tx, rx, Params()));
        EXPECT_EQ(r.error, 0) << qPrintable(r.ErrorText());
        EXPECT_EQ(r.ErrorText(), GetHcmError(0).text);

        // The same padding around a letter that is no polarization. The 1217 shows that the engine
        // really reads the text and does not accept whatever it is given.
        t.polarization = QStringLiteral("Q").leftJustified(width, QLatin1Char(' '));
        EngineStation bad(t);
        EngineResult r2;
        PresetActive(r2);
        ASSERT_TRUE(dll.CallActive(r2, bad, rx, Params()));
        EXPECT_EQ(r2.error, 1217);
        EXPECT_EQ(r2.ErrorText(), GetHcmError(1217).text);
    }

    // The profile's end heights come back as database heights; the patterns as discrimination.
    EngineStation tx(Tx()), rx(Rx());
    EngineResult r;
    PresetActive(r);
    std::vector<ProfilePoint> prof = EngineResult::Profile(r.profileTxRx);
    // Unlike the stations' h_asl of 200, so that the results can be traced to the profile. The
    // negative height at the other end checks that the sign survives.
    prof.front().height = 321;
    prof.back().height = -12;
    EngineResult::SetProfile(r.profileTxRx, prof);
    ASSERT_TRUE(dll.CallActive(r, tx, rx, Params()));
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(r.dbHeightTx, 321);
    EXPECT_EQ(r.dbHeightRx, -12);
    EXPECT_EQ(EngineResult::Profile(r.profileTxRx).size(), prof.size());
    // Both antennas look along the path; the horizon angles alone take them off axis.
    const double offTx = std::acos(std::cos(r.vDirTxRx * M_PI / 180)) * 180 / M_PI;
    const double offRx = std::acos(std::cos(r.vDirRxTx * M_PI / 180)) * 180 / M_PI;
    auto cp = [](double a) {
        // Linear interpolation in the first three segments of cpData, valid up to 48 degrees: 4
        // degrees gives 10 + 2.5 * 2 = 15 dB. Both stations are polarized H, so the co-polar
        // pattern applies at both ends.
        return a <= 2 ? 5 * a : a <= 10 ? 10 + 2.5 * (a - 2) : 30 + 25 * (a - 10) / 38;
    };
    EXPECT_NEAR(r.aAntTxRx, cp(offTx) + cp(offRx), 1e-9);
    EXPECT_NEAR(r.hDiffTxRx, 0, 1e-12);
    EXPECT_NEAR(r.vDiffTxRx, std::fabs(r.vDirTxRx), 1e-12);
}

TEST_F(EngineDllTest, ActivePathFollowsTheModel) {
    EngineDll& dll = GetEngineDll();
    ASSERT_TRUE(dll.IsBound());
    FakeStation t = Tx(), x = Rx();
    t.azimuth = 80; // 10 degrees off the path at the transmitter
    EngineStation tx(t), rx(x);
    EngineResult r;
    PresetActive(r);
    const CalcParams params = Params();
    ASSERT_TRUE(dll.CallActive(r, tx, rx, params));
    ASSERT_EQ(r.error, 0) << qPrintable(r.ErrorText());

    // The same path through the model directly, with the stations' site heights at its ends.
    std::vector<ProfilePoint> prof = EngineResult::Profile(r.profileTxRx);
    std::vector<double> d, h;
    std::vector<ombrelfs::Zone> z;
    for (const ProfilePoint& p : prof) {
        d.push_back(p.distance);
        h.push_back(p.height);
        z.push_back(ombrelfs::Zone::Inland);
    }
    // HillProfile ends at 150 m, but the engine calculates with h_asl of the stations. Without
    // these two lines the model would get other end heights and the losses would differ.
    h.front() = 200;
    h.back() = 200;
    ombrelfs::P452Input in;
    in.f = 13;
    in.p = 1;
    in.htg = in.hrg = 30;
    in.latt = in.latr = 45;
    in.lont = 15;
    in.lonr = 15.5;
    // Taken from the engine's own result, since the gains already contain each antenna's loss off
    // axis. The comparison below therefore tests the path loss; the gains are checked on their own
    // against aAntTxRx.
    in.Gt = r.pathTxRx.Gt;
    in.Gr = r.pathTxRx.Gr;
    // The whole path length for both ends, in keeping with a path whose points are all Inland.
    in.dct = in.dcr = 39.3;
    // The input holds bare pointers into the three vectors, which must neither grow nor go away
    // before the model has run.
    in.d = d.data();
    in.h = h.data();
    in.zone = z.data();
    in.n = d.size();
    ombrelfs::P452Result m;
    ombrelfs::P452Scratch scratch;
    ASSERT_TRUE(ombrelfs::P452BasicLoss(in, m, scratch));
    EXPECT_DOUBLE_EQ(r.pathTxRx.Lb, m.Lb);
    EXPECT_DOUBLE_EQ(r.pathTxRx.Lbfsg, m.Lbfsg);
    EXPECT_DOUBLE_EQ(r.pathTxRx.theta_t, m.theta_t);
    EXPECT_EQ(r.pathTxRx.pathType, m.lineOfSight ? 1 : 2);
    EXPECT_EQ(r.pathTxRx.DN, 45.0);
    EXPECT_EQ(r.pathTxRx.N0, 325.0);
    EXPECT_NEAR(r.hDiffTxRx, 10, 1e-9);
    // The gains towards the path are the boresight gains less each end's pattern.
    EXPECT_LT(r.pathTxRx.Gt, 38);
    // 76 is the two boresight gains of 38. What is missing from their sum is the discrimination of
    // both antennas.
    EXPECT_NEAR(76 - r.pathTxRx.Gt - r.pathTxRx.Gr, r.aAntTxRx, 1e-9);

    // Co-channel: the net filter discrimination is the mask's own, the mask discrimination zero.
    EXPECT_NEAR(r.freqDiff, 0, 1e-9);
    EXPECT_NEAR(r.MD, 0, 1e-9);
    EXPECT_GT(r.NFD, 0);
    // The budget in dB: path loss, plus both antenna discriminations, less the gains of 2 * 38,
    // plus the losses of 2 * 1, plus the filter discrimination.
    EXPECT_NEAR(r.a_tot, r.pathTxRx.Lb + r.aAntTxRx - 76 + 2 + r.NFD, 1e-9);
    EXPECT_NEAR(r.I, -10 - r.a_tot, 1e-9);
    EXPECT_NEAR(r.TD, 10 * std::log10(1 + std::pow(10.0, (r.I + 130) / 10)), 1e-9);
}

TEST_F(EngineDllTest, MasksThatDoNotOverlapGiveNoInterference) {
    EngineDll& dll = GetEngineDll();
    FakeStation t = Tx(), x = Rx();
    x.frequency = 13.2; // 200 MHz away; the masks reach 98 MHz each side
    EngineStation tx(t), rx(x);
    EngineResult r;
    PresetActive(r);
    ASSERT_TRUE(dll.CallActive(r, tx, rx, Params()));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.I, -2222.0);
    EXPECT_EQ(r.TD, 0.0);
    // Transmitter minus receiver, in MHz: (13.0 - 13.2) * 1000.
    EXPECT_NEAR(r.freqDiff, -200, 1e-9);
    EXPECT_EQ(r.O_Area, 0.0);
    EXPECT_GT(r.pathTxRx.Lb, 0);
}

TEST_F(EngineDllTest, GroundLevelAntennasOverFlatGroundStillCalculate) {
    EngineDll& dll = GetEngineDll();
    ASSERT_TRUE(dll.IsBound());
    FakeStation t = Tx(), x = Rx();
    t.h_ant = x.h_ant = 0;
    // The site height equals the flat ground, so with antenna height 0 both antennas lie exactly
    // on the surface. The directions stay at zero as well, which is why the test asks for finite
    // numbers and not for particular ones.
    t.h_asl = x.h_asl = 150;
    EngineStation tx(t), rx(x);
    EngineResult r;
    r.distTxRx = 39.3;
    std::vector<ProfilePoint> flat;
    for (int i = 0; i < 394; ++i)
        flat.push_back({0.1 * i, 150, 0, 0});
    EngineResult::SetProfile(r.profileTxRx, flat);
    ASSERT_TRUE(dll.CallActive(r, tx, rx, Params()));
    EXPECT_EQ(r.error, 0) << qPrintable(r.ErrorText());
    EXPECT_TRUE(std::isfinite(r.pathTxRx.Lb));
    EXPECT_TRUE(std::isfinite(r.I));
}

TEST_F(EngineDllTest, ErrorPaths) {
    EngineDll& dll = GetEngineDll();
    ASSERT_TRUE(dll.IsBound());
    struct Case {
        const char* what;
        std::function<void(FakeStation&, FakeStation&, EngineResult&)> change;
        int code;
    } cases[] = {
        {"equal positions",
         [](FakeStation&, FakeStation& x, EngineResult& r) {
             // The distance is zero here too, yet the code is 1062 and not 406: equal positions
             // are found before the distance is looked at.
             x.longitude = 15.0;
             r.distTxRx = 0;
         },
         1062},
        {"zero distance", [](FakeStation&, FakeStation&, EngineResult& r) { r.distTxRx = 0; }, 406},
        {"Tx frequency", [](FakeStation& t, FakeStation&, EngineResult&) { t.frequency = 0.5; }, 1039},
        {"Rx frequency", [](FakeStation&, FakeStation& x, EngineResult&) { x.frequency = 50; }, 1042},
        {"empty profile",
         [](FakeStation&, FakeStation&, EngineResult& r) { EngineResult::SetProfile(r.profileTxRx, {}); },
         220},
        {"profile out of order",
         [](FakeStation&, FakeStation&, EngineResult& r) {
             EngineResult::SetProfile(r.profileTxRx, {{0, 1, 0, 0}, {2, 1, 0, 0}, {1, 1, 0, 0}});
         },
         220},
        {"not a transmitter", [](FakeStation& t, FakeStation&, EngineResult&) { t.isTx = false; }, 1000},
        {"station error", [](FakeStation&, FakeStation& x, EngineResult&) { x.tError.code = 1055; }, 1055},
        {"no co-polar data", [](FakeStation& t, FakeStation&, EngineResult&) { t.cpData.clear(); }, 1067},
        {"no cross-polar data",
         [](FakeStation& t, FakeStation& x, EngineResult&) {
             // Different polarizations at the two ends make the engine need the cross-polar
             // pattern; with H at both ends the cleared list would not be missed.
             x.polarization = QStringLiteral("V");
             t.xpData.clear();
         },
         1068},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeStation t = Tx(), x = Rx();
        EngineResult r;
        PresetActive(r);
        // Must come before the records are built, since they take the stations' values at
        // construction.
        c.change(t, x, r);
        EngineStation tx(t), rx(x);
        ASSERT_TRUE(dll.CallActive(r, tx, rx, Params()));
        EXPECT_EQ(r.error, c.code);
        // 1055 is brought in by the station and passed on, not found by the engine, so its text is
        // not compared.
        if (c.code != 1055) {
            EXPECT_EQ(r.ErrorText(), GetHcmError(c.code).text);
        }
        EXPECT_EQ(r.I, -2222.0);
    }
}

TEST(EngineErrors, EveryCodeTheEngineWritesIsInTheTable) {
    // The program and the engine hold separate tables. A code newly written by the engine needs
    // the same text in both, or this fails.
    for (int code : ombrelfs::ErrorCodesWritten()) {
        const HcmError e = GetHcmError(code);
        EXPECT_EQ(e.code, code);
        EXPECT_EQ(e.text, QString::fromUtf8(ombrelfs::ErrorText(code))) << code;
    }
}

// What the program hands over is checked first: a text or list out of form never reaches the library.
TEST_F(EngineDllTest, RecordsOutOfFormAreRefused) {
    EngineDll& dll = GetEngineDll();
    ASSERT_TRUE(dll.IsBound());
    {
        EngineStation tx(Tx()), rx(Rx());
        tx.name_of_station.u.s.data[2] = 'x'; // "TX" loses its NUL
        EngineResult r;
        PresetActive(r);
        EXPECT_FALSE(dll.CallActive(r, tx, rx, Params()));
        EXPECT_EQ(r.error, -1);
        tx.name_of_station.u.s.data[2] = '\0';
        tx.name_of_station.u.s.size2 = 2 * 23; // a short form cannot hold 23 characters
        EXPECT_FALSE(dll.CallActive(r, tx, rx, Params()));
        // Back to 2 * 2 for "TX". The same records now pass, which shows that the refusals came
        // from the altered fields and left the rest usable.
        tx.name_of_station.u.s.size2 = 4;
        EXPECT_TRUE(dll.CallActive(r, tx, rx, Params()));
    }
    {
        EngineStation tx(Tx()), rx(Rx());
        EngineResult r;
        PresetActive(r);
        std::swap(r.profileTxRx.first, r.profileTxRx.last); // end before start
        EXPECT_FALSE(dll.CallActive(r, tx, rx, Params()));
        std::swap(r.profileTxRx.first, r.profileTxRx.last);
        OmbrelPoint* saved = static_cast<OmbrelPoint*>(rx.mask.last);
        // Four bytes less leaves a length that is no multiple of the point size. The old end is
        // kept and put back before the records go out of scope.
        rx.mask.last = reinterpret_cast<char*>(rx.mask.last) - 4; // not a whole element
        EXPECT_FALSE(dll.CallActive(r, tx, rx, Params()));
        rx.mask.last = saved;
    }
}

TEST_F(EngineDllTest, PassiveChainJoinsBothLegs) {
    EngineDll& dll = GetEngineDll();
    ASSERT_TRUE(dll.IsBound());
    FakeStation t = Tx(15.0), prx = Rx(15.3), ptx = Tx(15.3), x = Rx(15.5);
    prx.isTx = false;
    prx.isPassive = true;
    prx.azimuth = 270;
    ptx.isPassive = true;
    ptx.azimuth = 90;
    // An active receiver is refused at 50 already. Error 0 below shows that the repeater's
    // frequency and its empty masks are not used; those of the two active ends count.
    ptx.frequency = prx.frequency = 11004.0;
    ptx.mask.clear();
    prx.mask.clear();
    EngineStation a(t), b(prx), c(ptx), d(x);
    EngineResult r;
    r.distTxPRx = 23.6;
    r.hDirTxPRx = 90;
    r.hDirPRxTx = 270;
    EngineResult::SetProfile(r.profileTxPRx, HillProfile(23.6, 237));
    r.distPTxRx = 15.7;
    r.hDirPTxRx = 90;
    r.hDirRxPTx = 270;
    EngineResult::SetProfile(r.profilePTxRx, HillProfile(15.7, 158));
    ASSERT_TRUE(dll.CallPassive(r, a, b, c, d, Params()));
    ASSERT_EQ(r.error, 0) << qPrintable(r.ErrorText());
    EXPECT_GT(r.pathTxPRx.Lb, 0);
    EXPECT_GT(r.pathPTxRx.Lb, 0);
    EXPECT_EQ(r.pathTxRx.Lb, 0);
    // The end of the first leg's profile. The second leg starts at 236 m, so the value also tells
    // which of the two profiles it was read from.
    EXPECT_EQ(r.dbHeightPRx, 150);
    // Both legs in one budget: four antenna gains of 38, as the repeater has two antennas, and
    // four station losses of 1. The filter discrimination enters once.
    EXPECT_NEAR(r.a_tot, r.pathTxPRx.Lb + r.pathPTxRx.Lb + r.aAntTxPRx + r.aAntPTxRx - 4 * 38 + 4 + r.NFD,
                1e-9);
    EXPECT_NEAR(r.I, -10 - r.a_tot, 1e-9);

    // The repeater's transmitter on the receiver.
    c.longitude = d.longitude;
    // The second leg has neither distance nor profile here; the equal positions are still what is
    // reported.
    EngineResult r2;
    r2.distTxPRx = 23.6;
    EngineResult::SetProfile(r2.profileTxPRx, HillProfile(23.6, 237));
    ASSERT_TRUE(dll.CallPassive(r2, a, b, c, d, Params()));
    EXPECT_EQ(r2.error, 1118);
}

TEST_F(EngineDllTest, CallsFromSeveralThreadsAgree) {
    EngineDll& dll = GetEngineDll();
    ASSERT_TRUE(dll.IsBound());
    EngineStation tx(Tx()), rx(Rx());
    EngineResult first;
    PresetActive(first);
    ASSERT_TRUE(dll.CallActive(first, tx, rx, Params()));
    const CalcParams params = Params();
    // The threads call the library's entry directly, past the checks of CallActive, and so need
    // the raw parameter record.
    const auto* rec = reinterpret_cast<const CalcParamsRec*>(params.EngineRecord());
    // Sized beforehand, with one element per thread, so the threads write side by side without a
    // lock.
    std::vector<double> got(8, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < 20; ++k) {
                EngineResult r;
                PresetActive(r);
                // Stations and parameters are shared by all threads and the result is private to
                // each call. The library must neither write to its inputs nor keep working data
                // between calls.
                dll.ombrelfsA(&r, &tx, &rx, rec);
                got[i] = r.I;
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (double v : got)
        EXPECT_EQ(v, first.I);
}

TEST_F(EngineDllTest, Annex11ListsNeighboursWithinReach) {
    EngineDll& dll = GetEngineDll();
    ASSERT_TRUE(dll.IsBound());
    TempFolder borders;
    WriteSquare(borders, QStringLiteral("HOM.ALL"), 15.0, 45.0);
    WriteSquare(borders, QStringLiteral("sub/NBR.ALL"), 16.5, 45.0); // 0.5 degrees east: ~40 km
    WriteSquare(borders, QStringLiteral("FAR.ALL"), 25.0, 45.0);     // ~700 km away
    WriteSquare(borders, QStringLiteral("NBR2.000"), 16.0, 45.0);    // not an outline
    QString text;
    // Neither 0 nor one of the codes expected below, so the 0 after the call proves that it was
    // written.
    int error = -5;
    // The point lies inside HOM, which is not listed itself. NBR is some 47 km away and found in
    // its subfolder; NBR2.000 would be nearer but does not count because of its extension.
    ASSERT_TRUE(dll.CallAnnex11(15.9, 45.5, 13.0, 0, borders.path(), text, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(text, QStringLiteral("NBR"));
    // At 35 GHz from the west edge of the home country nothing is within 20 km.
    ASSERT_TRUE(dll.CallAnnex11(15.1, 45.5, 35.0, 0, borders.path(), text, error));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(text.isEmpty());
    ASSERT_TRUE(dll.CallAnnex11(15.9, 45.5, 13.0, 0, borders.file(QStringLiteral("missing")), text, error));
    EXPECT_EQ(error, 601);
    EXPECT_TRUE(text.isEmpty());
    ASSERT_TRUE(dll.CallAnnex11(15.9, 95.0, 13.0, 0, borders.path(), text, error));
    EXPECT_EQ(error, 602);
    ASSERT_TRUE(dll.CallAnnex11(15.9, 45.5, 0.0, 0, borders.path(), text, error));
    EXPECT_EQ(error, 603);
}

} // namespace
