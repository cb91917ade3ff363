/*
 * Builds the plain text of a calculation report: a table for each station, then the engine's
 * output values and the profiles. PathReport and PathReportPassive join the tables of two or four
 * stations with the matching output text. StationLines and ValueLines each append to their own out
 * string, so the order of the calls is the order of the lines in the report. When the engine
 * result carries an error, Head writes its code and text and the output part stops there, while
 * the station tables are still written in full.
 */
#include "fscalc/ReportText.h"

#include "base/Format.h"
#include "fscalc/CalcStation.h"
#include "fscalc/EngineRecords.h"

#include <charconv>
#include <cmath>

using namespace base;

namespace fscalc {

namespace {

// ---- station table ----

struct StationLines {
    QString out;
    QString head; // "  (Tx) "

    // Shorter labels are padded and longer ones cut, so "ATPC" gets 18 spaces and the equals signs
    // of one station's table stay in one column.
    void Value(const char* label, const QString& value) {
        // Labels are exactly 22 characters; a longer one would shift every value.
        out += head + QString::fromLatin1(label).leftJustified(22, u' ', true) + QStringLiteral("\t= ") +
               value + u'\n';
    }
    // fmt must hold a single conversion that takes a double, since v is the only argument passed
    // with it.
    void Fixed(const char* label, double v, const char* fmt = "%.3f") { Value(label, FormatC(fmt, v)); }
    // An empty list still writes its heading and the closing blank line, so the table keeps its
    // shape.
    void Points(const char* heading, const AntPoints& points) {
        out += head + QString::fromLatin1(heading) + u'\n';
        for (const auto& p : points)
            out += FormatC("\t\t\t\t=\t%f\t%f\n", p.first, p.second);
        out += u'\n';
    }
};

// ---- output values ----

enum Unit { Km, Degrees, DB, DBW, MHz, Mrad, M, NoUnit, Bare };

// Each text brings its own line end, so Num and Int add none; a new unit must end in a newline too
// or the next value joins its line.
const char* UnitText(Unit u) {
    switch (u) {
    case Km:
        return "\t\tkm\n";
    case Degrees:
        return "\t\tdegrees\n";
    case DB:
        return "\t\tdB\n";
    case DBW:
        return "\t\tdBW\n";
    case MHz:
        return "\t\tMHz\n";
    case Mrad:
        return "\t\tmrad\n";
    case M:
        return "\t\tm\n";
    case NoUnit:
        return "\t\t\n";
    case Bare:
        return "\n";
    }
    // Reached only by a value outside the enum; the line is still ended.
    return "\n";
}

struct ValueLines {
    QString out;

    // Pads to 29 characters, the two leading spaces included, so "a_tot" gets 22 more. Unlike the
    // station labels, a longer name is not cut: it pushes its value to the right.
    static QString Label(const char* name) {
        return (QStringLiteral("  ") + QString::fromLatin1(name)).leftJustified(29, u' ') +
               QStringLiteral("\t= ");
    }
    // Eight is a minimum width: 12.5 becomes "  12.500", while a number needing more room widens
    // the line instead of losing digits.
    void Num(const char* name, double v, Unit u) {
        out += Label(name) + FormatC("%8.3f", v) + QString::fromLatin1(UnitText(u));
    }
    void Int(const char* name, int v, Unit u) {
        out += Label(name) + FormatC("%8i", v) + QString::fromLatin1(UnitText(u));
    }
    void PathBlock(const char* typeName, const PathValues& p) {
        // Only type 1 is named line-of-sight; any other value reads as transhorizon.
        out += Label(typeName) +
               (p.pathType == 1 ? QStringLiteral("line-of-sight") : QStringLiteral("transhorizon")) + u'\n';
        Num("DN", p.DN, NoUnit);
        Num("N0", p.N0, NoUnit);
        Num("Lbd", p.Lbd, DB);
        Num("Ldp", p.Ldp, DB);
        Num("Lbd50", p.Lbd50, DB);
        Num("Lb", p.Lb, DB);
        Num("Lba", p.Lba, DB);
        Num("Lbfsg", p.Lbfsg, DB);
        Num("Lb0p", p.Lb0p, DB);
        Num("Lb0beta", p.Lb0beta, DB);
        Num("Lbs", p.Lbs, DB);
        Num("theta", p.theta, Mrad);
        Num("theta_t", p.theta_t, Mrad);
        Num("theta_r", p.theta_r, Mrad);
        Num("d_lt", p.d_lt, Km);
        Num("d_lr", p.d_lr, Km);
        Num("d_tm", p.d_tm, Km);
        Num("d_lm", p.d_lm, Km);
        Num("d_ct", p.d_ct, Km);
        Num("d_cr", p.d_cr, Km);
        Num("h_te", p.h_te, Km);
        Num("h_re", p.h_re, Km);
        Num("h_m", p.h_m, Km);
        Num("omega", p.omega, Bare);
        Num("Ag", p.Ag, DB);
    }

    // Entries of six characters, ten to a line; the last line is ended only when it is full.
    // Written directly rather than through FormatC: a list run builds thousands of such reports.
    template <class Value> void Entries(const std::vector<ProfilePoint>& points, Value value) {
        QByteArray line;
        // Six bytes for each point and one line end for every ten: 25 points reserve 153 bytes and
        // fill 152. Numbers longer than five characters make the buffer grow.
        line.reserve(qsizetype(points.size()) * 6 + qsizetype(points.size()) / 10 + 1);
        int n = 0;
        for (const ProfilePoint& p : points) {
            // Both callers pass an int, whose longest form, -2147483648, takes 11 characters, so
            // to_chars cannot run out of room and its error code is not read.
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, value(p)).ptr;
            const int width = int(end - digits);
            // The space is added before the padding so that numbers of five or more characters
            // stay apart; 123 gets two further spaces and fills six characters.
            line.append(' ');
            if (width < 5)
                line.append(5 - width, ' ');
            line.append(digits, width);
            if (++n % 10 == 0)
                line.append('\n');
        }
        out += QLatin1StringView(line);
    }
    void Profile(const OmbrelList& list, const char* terrainHeading, const char* morphoHeading) {
        // Converted once and used for both blocks, so heights and morphology have the same number
        // of points in the same order.
        const std::vector<ProfilePoint> points = EngineResult::Profile(list);
        // Twelve characters a point are six in each of the two blocks; the 512 leaves room for
        // headings and line ends. It is only an estimate, and a longer text still fits by
        // reallocating.
        out.reserve(out.size() + qsizetype(points.size()) * 12 + 512);
        out += QString::fromLatin1(terrainHeading);
        out += QStringLiteral("  Number of points           = ") + FormatC("%8i", int(points.size())) +
               QStringLiteral("\n\n");
        // Heights are cut toward zero, as the integer conversion does; a height outside the int
        // range would be undefined there, so it is held at the range's ends.
        Entries(points, [](const ProfilePoint& p) {
            // For example, 12.9 gives 12 and -3.7 gives -3.
            const double h = std::trunc(p.height);
            // Negated so that NaN, for which every comparison is false, comes in here too and
            // gives 0. The lower limit is written as a subtraction because 2147483648 does not fit
            // an int literal.
            if (!(h > -2147483648.0))
                return std::isnan(h) ? 0 : int(-2147483647 - 1);
            return h < 2147483647.0 ? int(h) : 2147483647;
        });
        out += QString::fromLatin1(morphoHeading);
        Entries(points, [](const ProfilePoint& p) { return int(p.morpho); });
    }
};

// The text up to the error line; true when the values follow.
bool Head(ValueLines& v, const EngineResult& r) {
    // Assigns rather than appends, so Head must run before any other line is added to v.
    v.out = QStringLiteral("  \nOutput values:\n");
    v.out += ValueLines::Label("Error value") + FormatC("%8i", int(r.error)) + QStringLiteral(": ") +
             r.ErrorText() + u'\n';
    return r.error == 0;
}

} // namespace

QString CalcStationText(const CalcStation& s) {
    // Two flags choose among four names: a passive station with isTx false becomes "(PRx)" here
    // and "PRX" below.
    const char* title = s.isPassive ? (s.isTx ? "(PTx)" : "(PRx)") : (s.isTx ? "(Tx)" : "(Rx)");
    const char* type = s.isPassive ? (s.isTx ? "PTX" : "PRX") : (s.isTx ? "TX" : "RX");
    StationLines t;
    t.head = QStringLiteral("  ") + QString::fromLatin1(title) + u' ';
    t.Value("Type of entry", QString::fromLatin1(type));
    if (!s.isPassive) {
        t.Fixed("Frequency", s.frequency);
        // The unit is fixed text and nothing is converted, so s.frequency must already be held in
        // it.
        t.Value("Frequency unit", QStringLiteral("G"));
    }
    t.Fixed("Longitude", s.longitude, "%.4f");
    t.Fixed("Latitude", s.latitude, "%.4f");
    t.Fixed("Height above sea", double(s.h_asl));
    t.Value("Equip. manufacture", s.eqp_manuf_name);
    t.Value("Equipment type", s.eqp_type);
    t.Value("Maximum capacity", s.capacity);
    t.Points("Spectrum mask:", s.mask);
    t.Fixed("Channel spacing", s.channel_spacing);
    t.Fixed("Maximum power", s.power);
    t.Fixed("ATPC", s.atpc);
    t.Fixed("Azimuth", s.azimuth);
    t.Fixed("Elevation", s.elevation);
    t.Value("Polarization", s.polarization);
    t.Fixed("Branches + line losses", s.losses);
    t.Fixed("Antenna height", double(s.h_ant));
    t.Value("Antenna manufacture", s.ant_manuf_name);
    t.Value("Antenna type", s.ant_type);
    t.Fixed("Antenna gain", s.gain);
    t.Value("Antenna cop. pattern", s.cp_pattern);
    t.Points("Antenna cop. data:", s.cpData);
    t.Value("Antenna cro. pattern", s.xp_pattern);
    t.Points("Antenna cro. data:", s.xpData);
    // Written without a condition or label: the station's own verdict closes the table whether or
    // not there was an error.
    t.out += s.tError.ToString() + u'\n';
    return t.out;
}

namespace {
// The areas, discriminations and database heights, alike in both kinds of path.
void AreaLines(ValueLines& v, const EngineResult& r) {
    v.Num("Tx_Area", r.Tx_Area, Bare);
    v.Num("O_Area", r.O_Area, Bare);
    v.Num("O_Area at co-channel", r.O_AreaCoChannel, Bare);
    v.Num("Mask Discrimination MD", r.MD, DB);
    v.Num("NetFilterDiscrimin.NFD", r.NFD, DB);
    v.Int("Database height of Tx", r.dbHeightTx, M);
    v.Int("Database height of Rx", r.dbHeightRx, M);
}

// Kept apart from AreaLines because the path blocks stand between the two groups in both reports.
void TotalLines(ValueLines& v, const EngineResult& r) {
    v.Num("a_tot", r.a_tot, DB);
    v.Num("I", r.I, DBW);
    v.Num("TD", r.TD, DB);
}
} // namespace

QString OutputValuesReport(const EngineResult& r) {
    ValueLines v;
    if (!Head(v, r))
        return v.out;
    v.Num("Distance", r.distTxRx, Km);
    v.Num("H.direction Tx->Rx", r.hDirTxRx, Degrees);
    v.Num("H.direction Rx->Tx", r.hDirRxTx, Degrees);
    v.Num("V.direction Tx->Rx", r.vDirTxRx, Degrees);
    v.Num("V.direction Rx->Tx", r.vDirRxTx, Degrees);
    v.Num("H. diff.ang. Tx->Rx", r.hDiffTxRx, Degrees);
    v.Num("V. diff.ang. Tx->Rx", r.vDiffTxRx, Degrees);
    v.Num("H. diff.ang. Rx->Tx", r.hDiffRxTx, Degrees);
    v.Num("V. diff.ang. Rx->Tx", r.vDiffRxTx, Degrees);
    v.Num("a_ant", r.aAntTxRx, DB);
    v.Num("Frequncy diff. (Tx-Rx)", r.freqDiff, MHz);
    AreaLines(v, r);
    v.PathBlock("Path_type", r.pathTxRx);
    TotalLines(v, r);
    v.Profile(r.profileTxRx,
              "\n\n\n   Terrain profile (1st value = Tx site, last value = Rx site)\n"
              "   Distance between two points ~ 100m.\n\n",
              "\n\n\n   Morphological profile (1st value = Tx site, last value = Rx site)\n"
              "   0 = inland, 1 = sea, 4 = costal area\n\n");
    // The first newline ends a partly filled profile line: after 25 points one blank line remains
    // before the rule, after 30 points there are two.
    v.out += QStringLiteral("\n\n  -------------------------------------------------------------------\n\n");
    return v.out;
}

// Covers two legs, Tx to PRx and PTx to Rx: each has its own directions, path block and profile,
// while areas and totals are given once for the whole.
QString OutputValuesReportPassive(const EngineResult& r) {
    ValueLines v;
    if (!Head(v, r))
        return v.out;
    v.Num("Distance Tx - PRx", r.distTxPRx, Km);
    v.Num("Distance PTx - Rx", r.distPTxRx, Km);
    v.Num("H.direction Tx->PRx", r.hDirTxPRx, Degrees);
    v.Num("H.direction PRx->Tx", r.hDirPRxTx, Degrees);
    v.Num("V.direction Tx->PRx", r.vDirTxPRx, Degrees);
    v.Num("V.direction PRx->Tx", r.vDirPRxTx, Degrees);
    v.Num("H. diff.ang. Tx->PRx", r.hDiffTxPRx, Degrees);
    v.Num("V. diff.ang. Tx->PRx", r.vDiffTxPRx, Degrees);
    v.Num("H. diff.ang. PRx->Tx", r.hDiffPRxTx, Degrees);
    v.Num("V. diff.ang. PRx->Tx", r.vDiffPRxTx, Degrees);
    v.Num("a_ant Tx - PRx", r.aAntTxPRx, DB);
    v.Num("H.direction PTx->Rx", r.hDirPTxRx, Degrees);
    v.Num("H.direction Rx->PTx", r.hDirRxPTx, Degrees);
    v.Num("V.direction PTx->Rx", r.vDirPTxRx, Degrees);
    v.Num("V.direction Rx->PTx", r.vDirRxPTx, Degrees);
    v.Num("H. diff.ang. PTx->Rx", r.hDiffPTxRx, Degrees);
    v.Num("V. diff.ang. PTx->Rx", r.vDiffPTxRx, Degrees);
    v.Num("H. diff.ang. Rx->PTx", r.hDiffRxPTx, Degrees);
    v.Num("V. diff.ang. Rx->PTx", r.vDiffRxPTx, Degrees);
    v.Num("a_ant PTx - Rx", r.aAntPTxRx, DB);
    // The sign is dropped here but kept in OutputValuesReport: a difference of -14 prints as
    // 14.000 here and as -14.000 there.
    v.Num("Frequncy diff. (Tx-Rx)", std::fabs(r.freqDiff), MHz);
    AreaLines(v, r);
    // AreaLines gives only the Tx and Rx heights; each passive station's height goes just ahead of
    // the path block of its own leg.
    v.Int("Database height of PRx", r.dbHeightPRx, M);
    v.PathBlock("Path_type Tx - PRx", r.pathTxPRx);
    v.Int("Database height of PTx", r.dbHeightPTx, M);
    v.PathBlock("Path_type PTx - Rx", r.pathPTxRx);
    TotalLines(v, r);
    v.Profile(r.profileTxPRx,
              "\n\n\n   Terrain profile (1st value = Tx site, last value = PRx site)\n"
              "   Distance between two points ~ 100m \n\n",
              "\n\n\n   Morphological profile (1st value = Tx site, last value = PRx site)\n"
              "   0 = inland, 1 = sea, 4 = costal area\n\n");
    v.Profile(r.profilePTxRx,
              "\n\n\n   Terrain profile (1st value = PTx site, last value = Rx site)\n"
              "   Distance between two points ~ 100m \n\n",
              "\n\n\n   Morphological profile (1st value = PTx site, last value = Rx site)\n"
              "   0 = inland, 1 = sea, 4 = costal area\n\n");
    v.out += QStringLiteral("\n\n-------------------------------------------------------------------\n\n");
    return v.out;
}

namespace {
// Puts a newline between the parts but not after the last. A station table already ends its last
// line, so this newline shows as a blank line.
QString JoinReport(std::initializer_list<QString> parts) {
    qsizetype size = 0;
    for (const QString& p : parts)
        size += p.size() + 1;
    QString report;
    report.reserve(size);
    for (const QString& p : parts) {
        report += p;
        // The element's address tells whether it is the last, so p must stay a reference; a copy
        // would never match and a newline would trail the report.
        if (&p != parts.end() - 1)
            report += u'\n';
    }
    return report;
}
} // namespace

QString PathReport(const EngineResult& r, const CalcStation& tx, const CalcStation& rx) {
    return JoinReport({CalcStationText(tx), CalcStationText(rx), OutputValuesReport(r)});
}

// Stations go in the order of the signal's way. Their titles come from their own flags, not from
// the position, so swapped arguments would change the order but not the labels.
QString PathReportPassive(const EngineResult& r, const CalcStation& tx, const CalcStation& prx,
                          const CalcStation& ptx, const CalcStation& rx) {
    return JoinReport({CalcStationText(tx), CalcStationText(prx), CalcStationText(ptx), CalcStationText(rx),
                       OutputValuesReportPassive(r)});
}

} // namespace fscalc
