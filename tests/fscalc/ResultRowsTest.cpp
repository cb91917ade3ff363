// The result rows: cleared values, what an engine result puts in them, and where each row type
// places the station names.
#include "fscalc/CalcResultRow.h"
#include "fscalc/CalcStation.h"
#include "fscalc/EngineRecords.h"
#include "fscalc/ReportText.h"

#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

using namespace fscalc;

namespace {

CalcStation Named(const char* name, const char* country, bool isTx, bool isPassive) {
    CalcStation s;
    s.name_of_station = QString::fromLatin1(name);
    s.country = QString::fromLatin1(country);
    s.isTx = isTx;
    s.isPassive = isPassive;
    s.longitude = 15.5;
    s.latitude = 45.5;
    s.azimuth = 123.5;
    s.h_asl = 310;
    s.coord_ref = QStringLiteral("HRV2024Z000001001001");
    return s;
}

const CalcStation kTx = Named("T", "HRV", true, false), kPrx = Named("PR", "SVN", false, true),
                  kPtx = Named("PT", "SVN", true, true), kRx = Named("R", "AUT", false, false);

// txTestName prxTestName ptxTestName rxTestName txRefName prxRefName ptxRefName rxRefName, "." empty.
QString Names(const CalcResultRow& r) {
    QStringList l;
    for (const QString* s : {&r.txTestName, &r.prxTestName, &r.ptxTestName, &r.rxTestName, &r.txRefName,
                             &r.prxRefName, &r.ptxRefName, &r.rxRefName})
        l << (s->isEmpty() ? QStringLiteral(".") : *s);
    return l.join(u' ');
}

QString Countries(const CalcResultRow& r) {
    return r.txCountry + u'/' + r.rxCountry + u'/' + r.prCountry;
}

void Fill(EngineResult& r) {
    r.TD = 1.5;
    r.I = -150.25;
    r.O_Area = 0.5;
    r.NFD = 12;
    r.MD = 3;
    r.a_tot = 170;
}

TEST(ResultRows, ClearedRowsHoldTheSentinels) {
    CalcResultRow row;
    SingleCalcResultRow single;
    single.Clear();
    for (double v : {row.td, row.i, row.o_area, row.nfd, row.md, row.a_tot, single.td, single.i,
                     single.o_area, single.nfd, single.md, single.a_tot})
        EXPECT_EQ(v, -2222.0);
    EXPECT_TRUE(row.date.isNull());
    EXPECT_TRUE(single.date.isNull());
    EXPECT_EQ(row.error, 0);
    // Clear forgets what a fill put in.
    EngineResult r;
    row.FromActive(9, 0, r, kTx, kRx);
    row.id = 4;
    row.Clear();
    EXPECT_EQ(row.uid, 0);
    EXPECT_EQ(row.id, 0);
    EXPECT_EQ(Names(row), ". . . . . . . .");
    EXPECT_EQ(row.td, -2222.0);
    EXPECT_TRUE(row.report.isEmpty());
}

TEST(ResultRows, ActiveRowTypes) {
    const struct {
        int type;
        const char* names;
        const char* countries;
    } cases[] = {
        {0, "T . . . . . . R", "HRV/AUT/"},
        {1, ". . . R T . . .", "HRV/AUT/"},
        {2, ". . . . . . . .", "//"},
        {-1, ". . . . . . . .", "//"},
    };
    for (const auto& c : cases) {
        EngineResult r;
        Fill(r);
        CalcResultRow row;
        row.FromActive(42, c.type, r, kTx, kRx);
        EXPECT_EQ(Names(row), c.names) << c.type;
        EXPECT_EQ(Countries(row), c.countries) << c.type;
        // Everything else is filled whatever the type.
        EXPECT_EQ(row.uid, 42);
        EXPECT_EQ(row.td, 1.5);
        EXPECT_EQ(row.i, -150.25);
        EXPECT_EQ(row.a_tot, 170);
        EXPECT_EQ(row.report,
                  CalcStationText(kTx) + "\n" + CalcStationText(kRx) + "\n" + OutputValuesReport(r));
    }
}

TEST(ResultRows, PassiveRowTypes) {
    const struct {
        int type;
        const char* names;
    } cases[] = {
        {0, ". PR PT . T . . R"}, {1, ". PR PT R T . . ."}, {2, "T PR PT . . . . R"},
        {3, "T . . . . PR PT R"}, {4, ". . . R T PR PT ."}, {5, "T . . R . PR PT ."},
        {6, ". . . . . . . ."},   {-1, ". . . . . . . ."},
    };
    for (const auto& c : cases) {
        EngineResult r;
        Fill(r);
        r.error = 1118;
        SetEngineText(r.errorText, QStringLiteral("message"));
        CalcResultRow row;
        row.FromPassive(7, c.type, r, kTx, kPrx, kPtx, kRx);
        EXPECT_EQ(Names(row), c.names) << c.type;
        EXPECT_EQ(Countries(row), c.type >= 0 && c.type <= 5 ? "HRV/AUT/SVN" : "//") << c.type;
        EXPECT_EQ(row.error, 1118);
        EXPECT_EQ(row.msgError, "message");
        EXPECT_EQ(row.md, 3);
        EXPECT_EQ(row.report, CalcStationText(kTx) + "\n" + CalcStationText(kPrx) + "\n" +
                                  CalcStationText(kPtx) + "\n" + CalcStationText(kRx) + "\n" +
                                  OutputValuesReportPassive(r));
    }
}

TEST(ResultRows, SingleRowsAndTheirFillTimes) {
    EngineResult untouched; // a result the library never wrote
    SingleCalcResultRow a, b;
    a.FromActive(untouched, kTx, kRx);
    QThread::msleep(20);
    b.FromPassive(untouched, kTx, kPrx, kPtx, kRx);
    EXPECT_FALSE(a.date.isNull());
    EXPECT_LT(a.date, b.date);
    EXPECT_EQ(a.td, 0.0);
    EXPECT_EQ(a.i, 0.0);
    EXPECT_EQ(QStringList({a.txName, a.prxName, a.ptxName, a.rxName, a.txCountry, a.rxCountry}).join(u','),
              "T,,,R,HRV,AUT");
    EXPECT_EQ(QStringList({b.txName, b.prxName, b.ptxName, b.rxName, b.txCountry, b.rxCountry}).join(u','),
              "T,PR,PT,R,HRV,AUT");
    EXPECT_TRUE(b.report.endsWith(OutputValuesReportPassive(untouched)));
}

TEST(ResultRows, BothRowKindsTakeTheSameOutput) {
    EngineResult r;
    Fill(r);
    r.error = 1118;
    SetEngineText(r.errorText, QStringLiteral("message"));
    auto text = [](const CalcOutput& o) {
        return QStringList({QString::number(o.td), QString::number(o.i), QString::number(o.o_area),
                            QString::number(o.nfd), QString::number(o.md), QString::number(o.a_tot),
                            QString::number(o.error), o.msgError, o.report})
            .join(u'|');
    };
    SingleCalcResultRow single;
    CalcResultRow row;
    single.FromActive(r, kTx, kRx);
    row.FromActive(1, 0, r, kTx, kRx);
    EXPECT_EQ(text(single), text(row));
    single.FromPassive(r, kTx, kPrx, kPtx, kRx);
    row.FromPassive(1, 0, r, kTx, kPrx, kPtx, kRx);
    EXPECT_EQ(text(single), text(row));
    EXPECT_FALSE(row.date.isNull());
}

TEST(ResultRows, TriggerRowFromTheStation) {
    const TriggerResultRow row(kPtx, QStringLiteral("AUT, SVN"), 5);
    EXPECT_EQ(row.id, 0);
    EXPECT_EQ(row.name, "PT");
    EXPECT_EQ(row.longitude, 15.5);
    EXPECT_EQ(row.latitude, 45.5);
    EXPECT_EQ(row.azimuth, 123.5);
    EXPECT_EQ(row.h_asl, 310);
    EXPECT_EQ(row.reference, "HRV2024Z000001001001");
    EXPECT_EQ(row.countries, "AUT, SVN");
    EXPECT_EQ(row.error, 5);
}

} // namespace
