// The model against the published ITU-R P.452 validation data: every row of every results file,
// each loss within 0.01 dB, the geometry to the digits printed.
#include "engines/ombrelfs/P452.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace ombrelfs;

namespace {

// Feeds each row of the results files to P452BasicLoss, together with the terrain profile of the
// same file name, and compares what comes back with the printed figures. ReadCsv splits the files,
// ReadProfile turns one into distances, heights and zones, and a header map finds result columns
// by name. Losses get a fixed tolerance; geometry gets one built from the printed digits and from
// two more runs with DN shifted. At the end the profile names must equal the results names.
QString ValidationDir() {
    // An empty variable counts as unset and leads to the test data folder.
    const QByteArray env = qgetenv("P452_VALIDATION_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return TestDataPath(QStringLiteral("p452"));
}

// Splits on plain commas, with no quoting. Blank lines are dropped, but empty fields stay, so
// column positions hold. A file that cannot be opened gives no rows, which the size checks of the
// callers turn into a failure.
QList<QStringList> ReadCsv(const QString& path) {
    QList<QStringList> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty())
            rows.append(line.split(QLatin1Char(',')));
    }
    return rows;
}

// Three parallel arrays, one entry per profile point. P452Input points into them, so a Profile
// must outlive the calls made with it.
struct Profile {
    std::vector<double> d, h;
    std::vector<Zone> zone;
};

// Appends to p, so it must come in empty. Row 0 is the header; a row of fewer than five fields, or
// fewer than three points in all, gives false.
bool ReadProfile(const QString& path, Profile& p) {
    const QList<QStringList> rows = ReadCsv(path);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList& r = rows[i];
        if (r.size() < 5)
            return false;
        p.d.push_back(r[0].toDouble());
        p.h.push_back(r[1].toDouble());
        const int z = r[4].toInt();
        // Code 1 is coastal land and 3 is sea; any other value falls to inland.
        p.zone.push_back(z == 1 ? Zone::CoastalLand : z == 3 ? Zone::Sea : Zone::Inland);
    }
    return p.d.size() >= 3;
}

// Half a unit of the last printed digit.
double PrintedTolerance(const QString& text) {
    // "45.23" has its point at index 2 of 5 characters, so 2 decimals and a tolerance of 0.005;
    // text without a point gets 0.5. The factor just above 1 lets a difference of exactly half a
    // unit pass despite binary rounding.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const qsizetype decimals = dot < 0 ? 0 : text.size() - dot - 1;
    return 0.5 * std::pow(10.0, -double(decimals)) * 1.0000001;
}

TEST(P452Validation, EveryRowOfEveryFileMatches) {
    const QString dir = ValidationDir();
    const QStringList results =
        QDir(dir + QStringLiteral("/results")).entryList({QStringLiteral("*.csv")}, QDir::Files);
    // Without this a missing folder would skip the loop.
    ASSERT_FALSE(results.isEmpty()) << qPrintable(dir);
    QStringList profilesUsed;
    int rowsChecked = 0;
    for (const QString& name : results) {
        SCOPED_TRACE(name.toStdString());
        Profile profile;
        ASSERT_TRUE(ReadProfile(dir + QStringLiteral("/profiles/") + name, profile));
        profilesUsed << name;
        const QList<QStringList> rows = ReadCsv(dir + QStringLiteral("/results/") + name);
        ASSERT_GT(rows.size(), 1);
        // Keyed by the first word of each heading, so a unit after a space is ignored: "d (km)"
        // would be found as "d".
        QHash<QString, int> col;
        for (int c = 0; c < rows[0].size(); ++c)
            col.insert(rows[0][c].section(QLatin1Char(' '), 0, 0), c);
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const QStringList& row = rows[r];
            // Column numbers come from the header, so a shorter row would be indexed past its end.
            ASSERT_EQ(row.size(), rows[0].size());
            auto v = [&](const char* key) { return row[col.value(QLatin1String(key))].toDouble(); };
            SCOPED_TRACE("row " + std::to_string(r) + " f=" + std::to_string(v("f")) +
                         " p=" + std::to_string(v("p")));
            P452Input in;
            in.f = v("f");
            in.p = v("p");
            in.htg = v("htg");
            in.hrg = v("hrg");
            // The _e columns are longitudes and the _n columns latitudes, whatever phi suggests.
            in.lont = v("phit_e");
            in.latt = v("phit_n");
            in.lonr = v("phir_e");
            in.latr = v("phir_n");
            in.Gt = v("Gt");
            in.Gr = v("Gr");
            in.vertical = v("pol") == 2;
            in.dct = v("dct");
            in.dcr = v("dcr");
            in.press = v("press");
            in.temp = v("temp");
            in.DN = v("DN");
            in.N0 = v("N0");
            // Only pointers are passed; n must be the length of all three arrays.
            in.d = profile.d.data();
            in.h = profile.h.data();
            in.zone = profile.zone.data();
            in.n = profile.d.size();
            P452Result out;
            // One scratch serves all three runs of a row, while each run has its own result to
            // compare.
            P452Scratch scratch;
            ASSERT_TRUE(P452BasicLoss(in, out, scratch));

            // DN is printed rounded, and ae follows from it: every quantity computed from ae may
            // differ from the published one by what half a unit of DN's last digit moves it.
            const double dnRounding = PrintedTolerance(row[col.value(QStringLiteral("DN"))]);
            P452Result lower, upper;
            // Copies every input, the profile pointers included, so DN is the only difference. A
            // printed 45.2 is run again at about 45.15 and 45.25.
            P452Input moved = in;
            moved.DN = in.DN - dnRounding;
            ASSERT_TRUE(P452BasicLoss(moved, lower, scratch));
            moved.DN = in.DN + dnRounding;
            ASSERT_TRUE(P452BasicLoss(moved, upper, scratch));
            // The order is the same for each result, so index g means the same quantity in all
            // three lists. The names are the column headings, which is why beta0 appears as b0.
            auto geometry = [](const P452Result& o) {
                return std::vector<std::pair<const char*, double>>{
                    {"ae", o.ae},           {"dtot", o.dtot},       {"hts", o.hts},     {"hrs", o.hrs},
                    {"theta_t", o.theta_t}, {"theta_r", o.theta_r}, {"theta", o.theta}, {"hm", o.hm},
                    {"hte", o.hte},         {"hre", o.hre},         {"hstd", o.hstd},   {"hsrd", o.hsrd},
                    {"dlt", o.dlt},         {"dlr", o.dlr},         {"dtm", o.dtm},     {"dlm", o.dlm},
                    {"b0", o.beta0},        {"omega", o.omega}};
            };
            const auto ours = geometry(out), low = geometry(lower), high = geometry(upper);
            for (std::size_t g = 0; g < ours.size(); ++g) {
                const char* key = ours[g].first;
                const QString text = row[col.value(QLatin1String(key))];
                // The larger of the two shifts is added, as a quantity need not move equally both
                // ways. With shifts of 1.3 and 1.2 and a printed tolerance of 0.005, 1.305 is
                // allowed; a quantity that DN does not move gets only the 0.005.
                const double tol =
                    PrintedTolerance(text) + std::max(std::fabs(low[g].second - ours[g].second),
                                                      std::fabs(high[g].second - ours[g].second));
                EXPECT_NEAR(ours[g].second, text.toDouble(), tol) << key;
            }
            const QString path = row[col.value(QStringLiteral("path"))];
            // A path text containing "Trans" in any case means transhorizon; all other texts count
            // as line of sight.
            EXPECT_EQ(out.lineOfSight, !path.contains(QStringLiteral("Trans"), Qt::CaseInsensitive));

            const struct {
                const char* key;
                double ours;
            } losses[] = {{"Lb", out.Lb},     {"Lbfsg", out.Lbfsg}, {"Lb0p", out.Lb0p},
                          {"Lb0b", out.Lb0b}, {"Ldsph", out.Ldsph}, {"Ld50", out.Ld50},
                          {"Ldp", out.Ldp},   {"Lbs", out.Lbs},     {"Lba", out.Lba}};
            for (const auto& l : losses)
                EXPECT_NEAR(l.ours, v(l.key), 0.01) << l.key;
            // Reached only when none of the row's assertions ended the test.
            ++rowsChecked;
        }
    }
    // Every profile has its results and the other way round.
    const QStringList profiles =
        QDir(dir + QStringLiteral("/profiles")).entryList({QStringLiteral("*.csv")}, QDir::Files);
    // QDir lists both folders sorted by name, so equal sets of files compare equal in order too.
    EXPECT_EQ(profiles, profilesUsed);
    EXPECT_GT(rowsChecked, 0);
}

} // namespace
