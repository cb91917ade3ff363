// The report texts' rules on made-up records: which lines appear, how values are written, how the
// profile entries break into lines.
#include "fscalc/ReportText.h"
#include "fscalc/CalcStation.h"
#include "fscalc/EngineRecords.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace fscalc;
using namespace fsmodel;

namespace {

QStringList Lines(const QString& text) {
    QStringList l = text.split(u'\n');
    EXPECT_TRUE(l.last().isEmpty()) << "text does not end in a line feed";
    l.removeLast();
    return l;
}

// Lines carrying a labelled value ("\t= ") after the error line.
QStringList ValueLines(const QString& text) {
    QStringList out;
    for (const QString& l : Lines(text))
        if (l.contains(QStringLiteral("\t= ")) && !l.startsWith(QStringLiteral("  Error value")))
            out << l;
    return out;
}

QString LineStarting(const QString& text, const QString& head) {
    for (const QString& l : Lines(text))
        if (l.startsWith(head))
            return l;
    return QStringLiteral("<none>");
}

QString Label(const char* name) {
    return (QStringLiteral("  ") + QString::fromLatin1(name)).leftJustified(29) + QStringLiteral("\t= ");
}

TEST(OutputValues, AnErrorGivesThreeLinesOnly) {
    for (bool passive : {false, true}) {
        EngineResult r;
        r.error = 1118;
        SetEngineText(r.errorText, QStringLiteral("Passive Tx stands on the Rx"));
        EngineResult::SetProfile(r.profileTxRx, {{0, 100, 0, 0}, {1, 100, 0, 0}});
        const QString t = passive ? OutputValuesReportPassive(r) : OutputValuesReport(r);
        EXPECT_EQ(t, QStringLiteral("  \nOutput values:\n  Error value                \t=     1118: "
                                    "Passive Tx stands on the Rx\n"));
    }
}

TEST(OutputValues, ValueLinesInOrderWithTheirWidths) {
    EngineResult r;
    r.distTxRx = 12.3456;
    r.freqDiff = -28;
    r.dbHeightTx = -1;
    r.dbHeightRx = 32767;
    r.I = -2222.0;
    r.pathTxRx.pathType = 1;
    r.pathTxPRx.pathType = 2;
    r.pathPTxRx.pathType = 0;
    const QString a = OutputValuesReport(r), p = OutputValuesReportPassive(r);
    ASSERT_EQ(ValueLines(a).size(), 47);
    ASSERT_EQ(ValueLines(p).size(), 85);
    EXPECT_EQ(ValueLines(a).first(), Label("Distance") + "  12.346\t\tkm");
    EXPECT_EQ(ValueLines(a).last(), Label("TD") + "   0.000\t\tdB");
    EXPECT_EQ(ValueLines(p).first(), Label("Distance Tx - PRx") + "   0.000\t\tkm");
    EXPECT_EQ(ValueLines(p).last(), Label("TD") + "   0.000\t\tdB");
    // The frequency difference keeps its sign only in the active text.
    EXPECT_EQ(LineStarting(a, "  Frequncy"), Label("Frequncy diff. (Tx-Rx)") + " -28.000\t\tMHz");
    EXPECT_EQ(LineStarting(p, "  Frequncy"), Label("Frequncy diff. (Tx-Rx)") + "  28.000\t\tMHz");
    EXPECT_EQ(LineStarting(a, "  Database height of Tx"), Label("Database height of Tx") + "      -1\t\tm");
    EXPECT_EQ(LineStarting(a, "  Database height of Rx"), Label("Database height of Rx") + "   32767\t\tm");
    // A wider value takes the room it needs.
    EXPECT_EQ(LineStarting(a, "  I "), Label("I") + "-2222.000\t\tdBW");
    EXPECT_EQ(LineStarting(a, "  Path_type"), Label("Path_type") + "line-of-sight");
    EXPECT_EQ(LineStarting(p, "  Path_type Tx - PRx"), Label("Path_type Tx - PRx") + "transhorizon");
    EXPECT_EQ(LineStarting(p, "  Path_type PTx - Rx"), Label("Path_type PTx - Rx") + "transhorizon");
    EXPECT_EQ(LineStarting(a, "  Tx_Area"), Label("Tx_Area") + "   0.000");
    EXPECT_EQ(LineStarting(a, "  DN"), Label("DN") + "   0.000\t\t");
    EXPECT_TRUE(a.endsWith(QStringLiteral("\n\n  ") + QString(67, u'-') + QStringLiteral("\n\n")));
    EXPECT_TRUE(p.endsWith(QStringLiteral("\n\n") + QString(67, u'-') + QStringLiteral("\n\n")));
    EXPECT_FALSE(p.endsWith(QStringLiteral(" ") + QString(67, u'-') + QStringLiteral("\n\n")));
}

TEST(OutputValues, ProfileEntriesTenToALine) {
    struct Case {
        std::vector<double> heights;
        QString entries; // from after the count line to the morphology heading
    };
    const Case cases[] = {
        {{}, ""},
        {{12.9, -0.5, -9999, 99999, 0, 1, 2, 3, 4, 5},
         "    12     0 -9999 99999     0     1     2     3     4     5\n"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -3.7},
         "     1     2     3     4     5     6     7     8     9    10\n    -3"},
    };
    for (const Case& c : cases) {
        std::vector<ProfilePoint> pts;
        for (double h : c.heights)
            pts.push_back({0, h, 4, 0});
        EngineResult r;
        EngineResult::SetProfile(r.profileTxRx, pts);
        const QString t = OutputValuesReport(r);
        const QString count = QStringLiteral("  Number of points           = ") +
                              QString::number(pts.size()).rightJustified(8) + QStringLiteral("\n\n");
        const qsizetype from = t.indexOf(count);
        ASSERT_GE(from, 0) << qPrintable(t);
        const qsizetype to = t.indexOf(QStringLiteral("\n\n\n   Morphological profile"));
        EXPECT_EQ(t.mid(from + count.size(), to - from - count.size()), c.entries);
        QString morpho;
        for (std::size_t i = 0; i < pts.size(); ++i)
            morpho += QStringLiteral("     4") + ((i + 1) % 10 == 0 ? QStringLiteral("\n") : QString());
        EXPECT_TRUE(t.endsWith(QStringLiteral("0 = inland, 1 = sea, 4 = costal area\n\n") + morpho +
                               "\n\n  " + QString(67, u'-') + "\n\n"));
    }
}

TEST(StationText, RolesTitlesAndFrequencyLines) {
    struct Case {
        bool isTx, isPassive;
        const char* title;
        const char* type;
    };
    for (const Case& c : {Case{true, false, "(Tx)", "TX"}, Case{false, false, "(Rx)", "RX"},
                          Case{true, true, "(PTx)", "PTX"}, Case{false, true, "(PRx)", "PRX"}}) {
        CalcStation s;
        s.isTx = c.isTx;
        s.isPassive = c.isPassive;
        s.frequency = 7.5;
        s.h_asl = 250;
        s.mask = {{0, 0}, {-14.5, 45.25}};
        s.name_of_station = QStringLiteral("NAME");
        s.tError = HcmError(1111, QStringLiteral("Invalid height"));
        const QStringList l = Lines(CalcStationText(s));
        const QString head = QStringLiteral("  ") + c.title + u' ';
        EXPECT_EQ(l[0], head + "Type of entry         \t= " + c.type);
        if (c.isPassive)
            EXPECT_TRUE(l[1].startsWith(head + "Longitude             \t= -900.0000"));
        else {
            EXPECT_EQ(l[1], head + "Frequency             \t= 7.500");
            EXPECT_EQ(l[2], head + "Frequency unit        \t= G");
        }
        EXPECT_EQ(l.size(), c.isPassive ? 29 : 31);
        EXPECT_TRUE(l.contains(head + "Height above sea      \t= 250.000"));
        const qsizetype mask = l.indexOf(head + "Spectrum mask:");
        ASSERT_GT(mask, 0);
        EXPECT_EQ(l[mask + 1], "\t\t\t\t=\t0.000000\t0.000000");
        EXPECT_EQ(l[mask + 2], "\t\t\t\t=\t-14.500000\t45.250000");
        EXPECT_EQ(l[mask + 3], "");
        EXPECT_TRUE(l[mask + 4].startsWith(head + "Channel spacing"));
        // Empty lists: the heading, one empty line, the next row.
        const qsizetype cp = l.indexOf(head + "Antenna cop. data:");
        EXPECT_EQ(l[cp + 1], "");
        EXPECT_EQ(l[cp + 2], head + "Antenna cro. pattern  \t= ");
        EXPECT_EQ(l.last(), "1111: Invalid height");
        for (const QString& line : l)
            EXPECT_FALSE(line.contains("NAME"));
    }
}

} // namespace
