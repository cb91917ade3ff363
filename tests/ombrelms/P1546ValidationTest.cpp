/*
 * Recomputes the field strength of each result log and compares it, with the steps on the way,
 * with the values printed there. The test lists the logs, reads each into a label-to-text map,
 * finds the terrain profile through the log's file name and fills the engine's parameters from
 * both. Text that is no number becomes NaN on the way, and a step whose expected value is NaN is
 * not compared. Profiles must run from the transmitter to the receiver before their first and last
 * heights are used.
 */
#include "engines/ombrelms/P1546.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace ombrelms;

namespace {

// The validation folder: profiles/ and results/, from the environment or the project's copy.
QString ValidationDir() {
    // A variable that is set but empty counts as unset.
    QByteArray env = qgetenv("P1546_VALIDATION_DIR");
    return env.isEmpty() ? TestDataPath("p1546") : QString::fromLocal8Bit(env);
}

// An unreadable file gives no lines, so it looks like an empty one; callers notice through the
// missing points or values. Splitting at '\n' leaves a '\r' on the last cell, which the callers'
// trimming removes.
QStringList CsvLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split('\n');
}

// NaN, not 0, stands for an absent value, because 0 is a valid reading.
double Number(const QString& text) {
    bool ok = false;
    double v = text.trimmed().toDouble(&ok);
    return ok ? v : qQNaN();
}

// Label -> value column of a result log.
QMap<QString, QString> ReadLog(const QString& path) {
    QMap<QString, QString> values;
    for (const QString& line : CsvLines(path)) {
        // The value is the fourth cell, so shorter rows are dropped; if a label occurs twice, the
        // later row wins.
        QStringList cells = line.split(',');
        if (cells.size() >= 4 && !cells[0].trimmed().isEmpty())
            values.insert(cells[0].trimmed(), cells[3].trimmed());
    }
    return values;
}

struct Profile {
    // Parallel arrays: h[i] is the ground height at distance d[i].
    std::vector<double> d, h;
};

// The profile as seen from the transmitter: files that start at the receiver are turned round.
void FromTransmitter(Profile& p) {
    // Needs at least one point, and the total must be taken before the reversal. Distances 0, 3,
    // 10 become 10, 3, 0 and then 0, 7, 10.
    double total = p.d.back();
    std::reverse(p.d.begin(), p.d.end());
    std::reverse(p.h.begin(), p.h.end());
    for (double& x : p.d)
        x = total - x;
}

Profile ReadProfile(const QString& path) {
    Profile p;
    bool inside = false, fromReceiver = false;
    for (const QString& line : CsvLines(path)) {
        if (line.startsWith("First Point TX or RX:"))
            fromReceiver = line.section(',', 1).trimmed().startsWith('R');
        if (line.startsWith("{Begin of Profile}")) {
            inside = true;
            continue;
        }
        if (line.startsWith("{End of Profile}"))
            break;
        if (!inside || line.startsWith("Number of Points"))
            continue;
        QStringList cells = line.split(',');
        // Both cells must be numbers, which drops heading rows and keeps d and h equally long.
        if (cells.size() >= 2 && !qIsNaN(Number(cells[0])) && !qIsNaN(Number(cells[1]))) {
            p.d.push_back(Number(cells[0]));
            p.h.push_back(Number(cells[1]));
        }
    }
    // Turning round has to wait for the whole profile, as it needs the last distance.
    if (fromReceiver && !p.d.empty())
        FromTransmitter(p);
    return p;
}

RxEnvironment Environment(const QString& type) {
    if (type == "Sea")
        return RxEnvironment::Sea;
    if (type == "Suburban")
        return RxEnvironment::Suburban;
    if (type == "Urban")
        return RxEnvironment::Urban;
    if (type == "Dense Urban")
        return RxEnvironment::DenseUrban;
    // Any other text, an empty one included, counts as rural.
    return RxEnvironment::Rural;
}

} // namespace

// Every log of the validation folder, computed from its inputs and profile, agrees with the
// published field strength within 0.1 dB, and with its intermediate steps.
TEST(P1546Validation, EveryLogAgrees) {
    QDir results(ValidationDir() + "/results");
    QStringList logs = results.entryList({"*_log.csv"}, QDir::Files, QDir::Name);
    // Without this an empty folder would pass, the loop having nothing to check.
    ASSERT_FALSE(logs.isEmpty()) << results.path().toStdString();
    for (const QString& name : logs) {
        SCOPED_TRACE(name.toStdString());
        QMap<QString, QString> log = ReadLog(results.filePath(name));
        QString profileName = name;
        // Several logs can share a profile: "X_1_log.csv" and "X_12_log.csv" both lead to "X.csv".
        profileName.remove(QRegularExpression("_\\d+_log\\.csv$"));
        Profile prof = ReadProfile(ValidationDir() + "/profiles/" + profileName + ".csv");
        // Guards front() and back() below; a failure here ends the whole test, not just this log.
        ASSERT_GE(prof.d.size(), 2u);

        P1546Params p;
        p.powerKw = Number(log["Tx Power (kW)"]);
        p.fMHz = Number(log["Frequency f (MHz)"]);
        p.dKm = Number(log["Horizontal path length d (km)"]);
        p.dSeaKm = Number(log["See path (km)"]);
        p.timePercent = Number(log["Percentage time t (%)"]);
        p.h1 = Number(log["Tx antenna height h1 (m)"]);
        p.ha = Number(log["Tx antenna height a. g. ha (m)"]);
        p.h2 = Number(log["Rx antenna height a. g. h2 (m)"]);
        p.r1 = Number(log["Tx clutter height R1 (m)"]);
        p.r2 = Number(log["Rx clutter height R2 (m)"]);
        p.rxEnv = Environment(log["Rx clutter type"]);
        // A missing entry is NaN, which never equals 1, so it means no terrain.
        p.hasTerrain = Number(log["Terrain profile information available"]) == 1;
        p.thetaEff1Deg = Number(log["Tx effective TCA  theta_eff1 (deg)"]);
        p.tcaDeg = Number(log["Terrain clearance angle tca (deg)"]);
        // The logs correct for the clearance angle wherever they print one, a receiver at sea too.
        p.rxOnLand = true;
        // Ground height at the path's end plus antenna height above ground: 120 m and 30 m give
        // 150 m.
        p.txAntennaAslM = prof.h.front() + p.ha;
        p.rxAntennaAslM = prof.h.back() + p.h2;

        // Checked apart from the field strength, which uses the log's own h1, so a deviation here
        // does not spread into the steps below.
        EXPECT_NEAR(P1546EffectiveHeight(prof.d.data(), prof.h.data(), int(prof.d.size()), p.txAntennaAslM),
                    p.h1, 0.5);

        P1546Steps s = P1546FieldStrength(p);
        auto expectStep = [&](const char* label, double value, double tolerance) {
            // Labels must match the log letter for letter, double spaces included: an unknown one
            // reads as NaN and its step is skipped.
            double expected = Number(log[label]);
            if (!qIsNaN(expected)) {
                EXPECT_NEAR(value, expected, tolerance) << label;
            }
        };
        expectStep("Maximum field strength Emax (dBuV/m)", s.emax, 0.01);
        expectStep("Field strength (dBuV/m)", s.eCurves, 0.1);
        expectStep("TCA nu", s.tcaNu, 0.001);
        expectStep("TCA correction (dB)", s.tcaCorrection, 0.01);
        expectStep("Path scattering theta_s (deg)", s.thetaSDeg, 0.001);
        expectStep("Trop. Scatt. field strength Ets (dBuV/m)", s.eTropo, 0.01);
        expectStep("Rx repr. clutter height R2 (m)", s.rPrime, 0.01);
        expectStep("Rx antenna height correction (dB)", s.rxCorrection, 0.01);
        expectStep("Tx clutter correction (dB)", s.txClutterCorrection, 0.01);
        expectStep("Rx slope-path correction (dB)", s.slopeCorrection, 0.01);
        expectStep("Field strength for d < 1 km (dB)", s.eBelow1km, 0.1);
        expectStep("Resulting field strength for Ptx = 1kW (dBuV/m)", s.e1kW, 0.1);
        expectStep("Resulting field strength for given PTx (dBuV/m)", s.e, 0.1);
        expectStep("Resulting basic transmission loss (dB)", s.lb, 0.1);
    }
}
