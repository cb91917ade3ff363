// The detailed reports of real calculations, byte for byte: stations read from entry lines, paths
// calculated by the engine library beside the test program, texts compared with the golden files
// in tests/data/fscalc/reports. HCM_WRITE_GOLDEN=1 rewrites the files instead (then read them).
#include "fscalc/CalcResultRow.h"
#include "fscalc/CalcStation.h"
#include "fscalc/EngineDll.h"
#include "fscalc/ReportText.h"
#include "fscalc/StdAnt.h"
#include "tests/common/TestUtil.h"
#include "tests/fscalc/CalcTestLines.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace fscalc;
using namespace fsmodel;

namespace {

QString GoldenPath(const QString& name) {
    return QStringLiteral(HCM_SOURCE_DIR "/tests/data/fscalc/reports/") + name;
}

// Compares with the golden file; names the first line that differs.
void ExpectGolden(const QString& name, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (qEnvironmentVariableIsSet("HCM_WRITE_GOLDEN")) {
        QFile f(GoldenPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(name);
        f.write(bytes);
        return;
    }
    QFile f(GoldenPath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing golden " << qPrintable(name);
    const QByteArray golden = f.readAll();
    if (golden == bytes)
        return;
    const QList<QByteArray> a = golden.split('\n'), b = bytes.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray x = a.value(i), y = b.value(i);
        if (x != y) {
            ADD_FAILURE() << qPrintable(name) << " line " << i + 1 << "\n golden: [" << x.constData()
                          << "]\n made:   [" << y.constData() << "]";
            return;
        }
    }
    ADD_FAILURE() << qPrintable(name) << ": sizes differ";
}

// What a reader checks in a report: the station tables by their type lines, then the value lines
// of "Output values" (47 active, 85 passive, none after an error).
void ExpectShape(const QString& report, const QStringList& types, int valueLines) {
    const qsizetype out = report.indexOf(QStringLiteral("  \nOutput values:\n"));
    ASSERT_GE(out, 0);
    QStringList found;
    for (const QString& l : report.left(out).split(u'\n'))
        if (l.contains(QStringLiteral(" Type of entry ")))
            found << l.section(u'=', 1).trimmed();
    EXPECT_EQ(found, types);
    int values = -1; // the error line
    for (const QString& l : report.mid(out).split(u'\n'))
        values += l.contains(QStringLiteral("\t= ")) ? 1 : 0;
    EXPECT_EQ(values, valueLines);
}

CalcStation Station(const QString& kind, const QString& changes) {
    static const TStdAnt stdAnt;
    CalcStation s(stdAnt, EntryLine(kind).Set(changes).Entry());
    return s;
}

// Rolling land with a hill, the last few points by the sea; fractional heights are cut in the text.
std::vector<ProfilePoint> Profile(double km, int points) {
    std::vector<ProfilePoint> p;
    for (int i = 0; i < points; ++i) {
        const double d = km * i / (points - 1);
        const double hill = std::max(0.0, 400.0 - std::fabs(d - km / 2) * 40);
        const int morpho = i >= points - 2 ? 1 : i == points - 3 ? 4 : 0;
        p.push_back({d, morpho == 1 ? 0.0 : 150.7 + hill, morpho, 0});
    }
    return p;
}

CalcParams Params() {
    CalcParams p;
    p.time_percentage = 1;
    return p;
}

class ReportGolden : public ::testing::Test {
protected:
    void SetUp() override {
        GetEngineDll().Free();
        ASSERT_TRUE(GetEngineDll().IsBound());
    }
    void TearDown() override { GetEngineDll().Free(); }

    // Tx on Sljeme, Rx 20 km east, pointing at each other.
    CalcStation tx = Station("TX", "4A=Sljeme TX|9A=90");
    CalcStation rx = Station("RX", "4A=Medvednica RX|4C=015E453045N3015|9A=270|1A=7.52");

    void Active(EngineResult& r, int points, const CalcStation& t, const CalcStation& x) {
        r.distTxRx = 19.9;
        r.hDirTxRx = 90;
        r.hDirRxTx = 270;
        EngineResult::SetProfile(r.profileTxRx, Profile(19.9, points));
        EngineStation a(t), b(x);
        ASSERT_TRUE(GetEngineDll().CallActive(r, a, b, Params()));
    }
};

TEST_F(ReportGolden, ActiveResult) {
    EngineResult r;
    Active(r, 25, tx, rx);
    ASSERT_EQ(r.error, 0) << qPrintable(r.ErrorText());
    SingleCalcResultRow row;
    row.FromActive(r, tx, rx);
    ExpectGolden("active.txt", row.report);
    ExpectShape(row.report, {"TX", "RX"}, 47);
}

TEST_F(ReportGolden, PassiveResultWithoutRepeaterFrequencies) {
    CalcStation prx = Station("PRX", "4A=Repeater PRX|4C=015E400045N3500|9A=200");
    CalcStation ptx = Station("PTX", "4A=Repeater PTX|4C=015E400045N3500|9A=120");
    CalcStation far = Station("RX", "4A=Far RX|4C=015E500045N2500|9A=300|1A=7.52");
    ASSERT_EQ(prx.tError.code, 0);
    ASSERT_EQ(ptx.tError.code, 0);
    EngineResult r;
    r.distTxPRx = 13.2;
    r.hDirTxPRx = 62;
    r.hDirPRxTx = 242;
    EngineResult::SetProfile(r.profileTxPRx, Profile(13.2, 14));
    r.distPTxRx = 17.1;
    r.hDirPTxRx = 120;
    r.hDirRxPTx = 300;
    EngineResult::SetProfile(r.profilePTxRx, Profile(17.1, 20));
    EngineStation a(tx), b(prx), c(ptx), d(far);
    ASSERT_TRUE(GetEngineDll().CallPassive(r, a, b, c, d, Params()));
    ASSERT_EQ(r.error, 0) << qPrintable(r.ErrorText());
    SingleCalcResultRow row;
    row.FromPassive(r, tx, prx, ptx, far);
    ExpectGolden("passive.txt", row.report);
    ExpectShape(row.report, {"TX", "PRX", "PTX", "RX"}, 85);
    EXPECT_FALSE(row.report.contains(QStringLiteral("(PRx) Frequency")));
    EXPECT_FALSE(row.report.contains(QStringLiteral("(PTx) Frequency")));
}

TEST_F(ReportGolden, ResultsWithAnError) {
    // The repeater's transmitter stands on the receiver: the engine refuses the chain.
    CalcStation prx = Station("PRX", "4A=Repeater PRX|4C=015E400045N3500|9A=200");
    CalcStation ptx = Station("PTX", "4A=Repeater PTX|4C=015E453045N3015|9A=90");
    EngineResult r;
    r.distTxPRx = 13.2;
    EngineResult::SetProfile(r.profileTxPRx, Profile(13.2, 14));
    EngineStation a(tx), b(prx), c(ptx), d(rx);
    ASSERT_TRUE(GetEngineDll().CallPassive(r, a, b, c, d, Params()));
    ASSERT_NE(r.error, 0);
    CalcResultRow row;
    row.FromPassive(77, 2, r, tx, prx, ptx, rx);
    ExpectGolden("error.txt", row.report);
    ExpectShape(row.report, {"TX", "PRX", "PTX", "RX"}, 0);

    // The Rx's antenna height fails its reading: its table still shows every value, and the
    // engine refuses the pair with the station's code.
    CalcStation bad = Station("RX", "4A=Broken RX|4C=015E453045N3015|9A=270|9Y=-1");
    ASSERT_NE(bad.tError.code, 0);
    EngineResult r2;
    Active(r2, 25, tx, bad);
    ASSERT_EQ(r2.error, bad.tError.code);
    CalcResultRow row2;
    row2.FromActive(77, 0, r2, tx, bad);
    ExpectGolden("error_station.txt", row2.report);
    ExpectShape(row2.report, {"TX", "RX"}, 0);
    EXPECT_TRUE(row2.report.contains(QStringLiteral("\n") + bad.tError.ToString() + QStringLiteral("\n")));
}

TEST_F(ReportGolden, ProfilesOfTenAndElevenPoints) {
    for (int points : {10, 11}) {
        EngineResult r;
        Active(r, points, tx, rx);
        ASSERT_EQ(r.error, 0) << qPrintable(r.ErrorText());
        ExpectGolden(QStringLiteral("profile%1.txt").arg(points), OutputValuesReport(r));
    }
}

TEST_F(ReportGolden, EmptyLists) {
    // A station never read: every list empty, the position unset; a result whose profile is empty.
    CalcStation blank;
    blank.isTx = true;
    blank.tError = GetHcmError(0);
    EngineResult r;
    Active(r, 25, tx, rx);
    ASSERT_EQ(r.error, 0);
    EngineResult::SetProfile(r.profileTxRx, {});
    ExpectGolden("empty.txt", CalcStationText(blank) + u'\n' + OutputValuesReport(r));
}

TEST_F(ReportGolden, DecimalCommaLocaleChangesNothing) {
    if (!EnsureCommaLocale())
        GTEST_SKIP() << "no decimal-comma locale";
    EngineResult r;
    Active(r, 25, tx, rx);
    SingleCalcResultRow row;
    const char* old = setlocale(LC_ALL, nullptr);
    const std::string keep = old ? old : "C";
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    row.FromActive(r, tx, rx);
    setlocale(LC_ALL, keep.c_str());
    ExpectGolden("active.txt", row.report);
}

} // namespace
