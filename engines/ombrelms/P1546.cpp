#include "engines/ombrelms/P1546.h"

#include "engines/ombrelms/P1546Tables.h"

#include <algorithm>
#include <cmath>

namespace ombrelms {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180.0 / kPi;
constexpr double kEffectiveEarthRadiusKm = 4.0 / 3.0 * 6370.0;

double Log(double x) {
    return std::log10(x);
}

const P1546Curve* FindCurve(int path, int timePercent, int freqMHz) {
    // 50 % sea has one family; its path code is the cold-sea one.
    if (timePercent == 50 && path == CurveWarmSea)
        path = CurveColdSea;
    for (const P1546Curve& c : kCurves)
        if (c.path == path && c.timePercent == timePercent && c.freqMHz == freqMHz)
            return &c;
    return nullptr;
}

// §5: field strength of one tabulated h1 column at distance d (km), interpolated in log d.
double CurveAt(const P1546Curve& c, int hi, double d) {
    const double* ds = kCurveDistancesKm;
    int n = kCurveDistanceCount;
    d = std::max(d, ds[0]);
    int i = 0;
    if (d >= ds[n - 1])
        i = n - 2;
    else
        while (i < n - 2 && ds[i + 1] < d)
            ++i;
    double d0 = ds[i], d1 = ds[i + 1];
    double e0 = c.e[i][hi], e1 = c.e[i + 1][hi];
    if (d == d0)
        return e0;
    if (d == d1)
        return e1;
    return e0 + (e1 - e0) * Log(d / d0) / Log(d1 / d0);
}

double FreeSpace(double dKm) {
    return 106.9 - 20.0 * Log(dKm);
}

// §2: maximum field strength at distance d for the given fraction of the path over sea.
double Emax(double dKm, double timePercent, double seaFraction) {
    double ese = 2.38 * (1.0 - std::exp(-dKm / 8.94)) * Log(50.0 / timePercent);
    return FreeSpace(dKm) + seaFraction * ese;
}

// Path length (km) at which 0.6 of the first Fresnel zone just clears a smooth sea surface.
double D06(double fMHz, double h1, double h2) {
    double df = 0.0000389 * fMHz * h1 * h2;
    double dh = 4.1 * (std::sqrt(h1) + std::sqrt(h2));
    return df * dh / (df + dh);
}

double Kv(int freqMHz) {
    return freqMHz == 100 ? 1.35 : freqMHz == 600 ? 3.31 : 6.00;
}

struct CurveQuery {
    double h1;
    double d;
    bool hasTerrain;
    double thetaEff1Deg;
};

// §4.3: correction for a negative or small transmitting height from the clearance angle (12).
double Ch1(int freqMHz, double thetaDeg) {
    return 6.03 - P1546J(Kv(freqMHz) * thetaDeg);
}

// §4.1: h1 from 10 m up, interpolated in log h1 between the two nearest tabulated heights (8);
// above 1200 m extrapolated and held to the maximum field strength.
double FieldAboveTenMetres(const P1546Curve& c, double h1, double d) {
    const double* hs = kCurveHeightsM;
    int lo = 0;
    if (h1 > hs[7]) {
        lo = 6;
    } else {
        while (lo < 6 && hs[lo + 1] <= h1)
            ++lo;
        if (lo == 7)
            lo = 6;
    }
    double eInf = CurveAt(c, lo, d), eSup = CurveAt(c, lo + 1, d);
    if (h1 == hs[lo])
        return eInf;
    if (h1 == hs[lo + 1])
        return eSup;
    double e = eInf + (eSup - eInf) * Log(h1 / hs[lo]) / Log(hs[lo + 1] / hs[lo]); // (8)
    if (h1 > hs[7])
        e = std::min(e, Emax(d, c.timePercent, c.path != CurveLand ? 1.0 : 0.0));
    return e;
}

// The field for h1 = 0 of the land method, from the 10 and 20 m curves and the correction for
// h1 = -10 m (9a, 9b).
double ZeroHeightField(const P1546Curve& c, double d) {
    double e10 = CurveAt(c, 0, d), e20 = CurveAt(c, 1, d);
    double ch1neg10 = Ch1(c.freqMHz, std::atan(10.0 / 9000.0) * kDeg);
    return e10 + 0.5 * ((e10 - e20) + ch1neg10);
}

// §4.2 over land, 0 <= h1 < 10 m: between the zero-height field and the 10 m curve (9). §4.3,
// negative h1: the zero-height field corrected for the clearance angle arctan(-h1/9000) (12).
double LandBelowTenMetres(const P1546Curve& c, double h1, double d) {
    const double eZero = ZeroHeightField(c, d);
    if (h1 >= 0.0)
        return eZero + 0.1 * h1 * (CurveAt(c, 0, d) - eZero); // (9)
    double theta = std::atan(-h1 / 9000.0) * kDeg;
    return eZero + Ch1(c.freqMHz, theta); // (12)
}

// §4.2 over sea, h1 < 10 m (at least 1 m): the maximum field up to Dh1, where 0.6 of the first
// Fresnel zone is just clear of the sea (10a), then the line toward the h1 interpolation at D20
// (10b); beyond D20 a blend of that interpolation and the land form (9) over the sea curves, which
// both become the 10 m curve as h1 reaches 10 m.
double SeaBelowTenMetres(const P1546Curve& c, double h1, double d) {
    h1 = std::max(h1, 1.0);
    double f = c.freqMHz, t = c.timePercent;
    double dh1 = D06(f, h1, 10.0), d20 = D06(f, 20.0, 10.0); // (10a), (10b)
    auto e10to20 = [&](double x) {
        double e10 = CurveAt(c, 0, x), e20 = CurveAt(c, 1, x);
        return e10 + (e20 - e10) * Log(h1 / 10.0) / Log(2.0);
    };
    if (d <= dh1)
        return Emax(d, t, 1.0); // (11a)
    double eDh1 = Emax(dh1, t, 1.0), eD20 = e10to20(d20);
    if (d < d20)
        return eDh1 + (eD20 - eDh1) * Log(d / dh1) / Log(d20 / dh1); // (11b)
    double e10 = CurveAt(c, 0, d), e20 = CurveAt(c, 1, d);
    double eZero = e10 + 0.5 * ((e10 - e20) + Ch1(c.freqMHz, std::atan(10.0 / 9000.0) * kDeg));
    double eScaled = eZero + 0.1 * h1 * (e10 - eZero);
    double fs = (d - d20) / d;
    return e10to20(d) * (1.0 - fs) + eScaled * fs; // (11c)
}

// Field strength from one curve family for any h1 (§4.1 to §4.3).
double CurveField(const P1546Curve& c, const CurveQuery& q) {
    if (q.h1 >= 10.0)
        return FieldAboveTenMetres(c, q.h1, q.d);
    if (c.path == CurveLand)
        return LandBelowTenMetres(c, q.h1, q.d);
    return SeaBelowTenMetres(c, q.h1, q.d);
}

// §6: curves of one path kind and nominal time, interpolated or extrapolated in frequency.
double FrequencyField(int path, int timePercent, double fMHz, const CurveQuery& q) {
    auto at = [&](int fNom, const CurveQuery& qq) {
        return CurveField(*FindCurve(path, timePercent, fNom), qq);
    };
    auto interpolate = [&](const CurveQuery& qq) {
        int fInf = fMHz < 600 ? 100 : 600;
        int fSup = fMHz < 600 ? 600 : 2000;
        if (fMHz == fInf)
            return at(fInf, qq);
        if (fMHz == fSup)
            return at(fSup, qq);
        double eInf = at(fInf, qq), eSup = at(fSup, qq);
        double e = eInf + (eSup - eInf) * Log(fMHz / fInf) / Log(double(fSup) / fInf);
        if (fMHz > 2000)
            e = std::min(e, Emax(qq.d, timePercent, path == CurveLand ? 0.0 : 1.0));
        return e;
    };
    if (path != CurveLand && fMHz < 100 && q.h1 > 0) {
        // Sea below 100 MHz: follow the maximum up to the 0.6 Fresnel clearance distance, then
        // join the normal result at the 600 MHz clearance distance.
        double dF = D06(fMHz, q.h1, 10.0), d600 = D06(600.0, q.h1, 10.0);
        if (q.d <= dF)
            return Emax(q.d, timePercent, 1.0);
        if (q.d < d600 && dF < d600) {
            CurveQuery q600 = q;
            q600.d = d600;
            double eDf = Emax(dF, timePercent, 1.0), eD600 = interpolate(q600);
            return eDf + (eD600 - eDf) * Log(q.d / dF) / Log(d600 / dF);
        }
    }
    return interpolate(q);
}

// §7: one path kind at the required time percentage.
// Each nominal field is first held to the maximum at the required time percentage.
double TimeField(int path, double t, double fMHz, const CurveQuery& q) {
    const double cap = Emax(q.d, t, path == CurveLand ? 0.0 : 1.0);
    auto nominal = [&](int tNom) { return std::min(FrequencyField(path, tNom, fMHz, q), cap); };
    if (t == 50 || t == 10 || t == 1)
        return nominal(int(t));
    int tInf = t < 10 ? 1 : 10, tSup = t < 10 ? 10 : 50;
    double eInf = nominal(tInf), eSup = nominal(tSup);
    double qInf = P1546Qi(tInf / 100.0), qSup = P1546Qi(tSup / 100.0), qt = P1546Qi(t / 100.0);
    return eSup * (qInf - qt) / (qInf - qSup) + eInf * (qt - qSup) / (qInf - qSup);
}

double SlopeDistance(double dKm, double dhM) {
    return std::sqrt(dKm * dKm + 1e-6 * dhM * dhM);
}

} // namespace

double P1546J(double nu) {
    if (nu <= -0.7806)
        return 0.0;
    double x = nu - 0.1;
    return 6.9 + 20.0 * Log(std::sqrt(x * x + 1.0) + x);
}

double P1546Qi(double x) {
    auto t = [](double y) {
        double tt = std::sqrt(-2.0 * std::log(y));
        double xi = ((0.010328 * tt + 0.802853) * tt + 2.515516698) /
                    (((0.001308 * tt + 0.189269) * tt + 1.432788) * tt + 1.0);
        return tt - xi;
    };
    return x <= 0.5 ? t(x) : -t(1.0 - x);
}

namespace {

double ProfileHeightAt(const double* distKm, const double* heightM, int n, double x) {
    if (x <= distKm[0])
        return heightM[0];
    for (int i = 0; i + 1 < n; ++i)
        if (x <= distKm[i + 1]) {
            double span = distKm[i + 1] - distKm[i];
            return span > 0 ? heightM[i] + (heightM[i + 1] - heightM[i]) * (x - distKm[i]) / span
                            : heightM[i + 1];
        }
    return heightM[n - 1];
}

// Mean of the piecewise-linear profile between two distances, in one pass over the points.
double ProfileMean(const double* distKm, const double* heightM, int n, double from, double to) {
    if (to <= from)
        return ProfileHeightAt(distKm, heightM, n, from);
    auto between = [&](int i, double x) {
        double span = distKm[i] - distKm[i - 1];
        return span > 0 ? heightM[i - 1] + (heightM[i] - heightM[i - 1]) * (x - distKm[i - 1]) / span
                        : heightM[i];
    };
    int i = 0;
    while (i < n && distKm[i] <= from)
        ++i;
    if (i == 0 || i == n)
        return ProfileHeightAt(distKm, heightM, n, from);
    double area = 0, x0 = from, y0 = between(i, from);
    for (; i < n; ++i) {
        const bool last = distKm[i] >= to;
        const double x1 = last ? to : distKm[i];
        const double y1 = last ? between(i, to) : heightM[i];
        area += 0.5 * (y0 + y1) * (x1 - x0);
        x0 = x1;
        y0 = y1;
        if (last)
            break;
    }
    if (x0 < to)
        area += y0 * (to - x0); // the profile ends before `to`: its last height holds
    return area / (to - from);
}

} // namespace

double P1546EffectiveHeight(const double* distKm, const double* heightM, int n, double txAntennaAslM) {
    if (n < 1)
        return txAntennaAslM;
    if (n < 2)
        return txAntennaAslM - heightM[0];
    double d = distKm[n - 1];
    double from = d < 15.0 ? 0.2 * d : 3.0;
    double to = d < 15.0 ? d : 15.0;
    return txAntennaAslM - ProfileMean(distKm, heightM, n, from, to);
}

namespace {

// §8: mixed land and sea paths, the sea field weighted by A = A0^V (17).
double MixedPathField(double eLand, double eSea, double seaFraction) {
    double a0 = 1.0 - std::pow(1.0 - seaFraction, 2.0 / 3.0);
    double v = std::max(1.0, 1.0 + (eSea - eLand) / 40.0);
    double a = std::pow(a0, v);
    return (1.0 - a) * eLand + a * eSea;
}

// §11: the correction for the receiver's terrain clearance angle, held to 0.55 ... 40° (31), from
// ν (32c) and the knife-edge loss (32a).
void TerrainClearanceCorrection(const P1546Params& p, P1546Steps& s) {
    double theta = std::clamp(p.tcaDeg, 0.55, 40.0);
    s.tcaNu = 0.065 * theta * std::sqrt(p.fMHz);
    s.tcaCorrection = P1546J(0.036 * std::sqrt(p.fMHz)) - P1546J(s.tcaNu);
}

// §13: troposcatter over the scattering angle θs (35), the field strength Ets with N0 = 325 (36).
void Troposcatter(const P1546Params& p, double d, double t, P1546Steps& s) {
    const double f = p.fMHz;
    double thetaS = 180.0 * d / (kPi * kEffectiveEarthRadiusKm);
    if (p.hasTerrain)
        thetaS += p.thetaEff1Deg + p.tcaDeg;
    s.thetaSDeg = std::max(thetaS, 0.0); // (35)
    double lf = 5.0 * Log(f) - 2.5 * std::pow(Log(f) - 3.3, 2.0);
    double gt = 10.1 * std::pow(-Log(0.02 * t), 0.7);
    s.eTropo = 24.4 - 20.0 * Log(d) - 10.0 * s.thetaSDeg - lf + 0.15 * 325.0 + gt; // (36)
}

// The loss of clutter hDif metres above an antenna, by the knife-edge approximation (28a-c, 30).
double ClutterLoss(double f, double hDif) {
    const double kNu = 0.0108 * std::sqrt(f);
    double thetaClut = std::atan(hDif / 27.0) * kDeg;
    double nu = kNu * std::sqrt(hDif * thetaClut);
    return 6.03 - P1546J(hDif < 0 ? -nu : nu);
}

// §9: the correction for the receiving antenna height, from the representative clutter height R'
// (27) and the height h2 (28, 29). Below 1 m it holds at its 1 m value.
void ReceiverHeightCorrection(const P1546Params& p, double d, P1546Steps& s) {
    const double f = p.fMHz;
    const double kh2 = 3.2 + 6.2 * Log(f);
    const double h2 = std::max(p.h2, 1.0);
    if (p.rxEnv == RxEnvironment::Sea) {
        // Over sea the reference is 10 m; below it the correction grows from nothing at the 0.6
        // Fresnel clearance distance for h2 to its full value at that for 10 m.
        s.rPrime = 10.0;
        double c10 = kh2 * Log(h2 / 10.0);
        if (h2 >= 10.0) {
            s.rxCorrection = c10;
        } else {
            double d10 = D06(f, p.h1, 10.0), dh2 = D06(f, p.h1, h2);
            if (d <= dh2)
                s.rxCorrection = 0.0;
            else if (d < d10)
                s.rxCorrection = c10 * Log(d / dh2) / Log(d10 / dh2);
            else
                s.rxCorrection = c10;
        }
    } else if (p.rxEnv == RxEnvironment::Rural) {
        s.rPrime = 10.0;
        s.rxCorrection = kh2 * Log(h2 / s.rPrime); // (29)
    } else {
        double r = p.r2;
        s.rPrime = std::max(1.0, (1000.0 * d * r - 15.0 * p.h1) / (1000.0 * d - 15.0)); // (27)
        s.rxCorrection =
            h2 < s.rPrime ? ClutterLoss(f, s.rPrime - h2) : kh2 * Log(h2 / s.rPrime); // (28), (29)
        // The curves hold for a receiving height of at least 10 m; lower clutter lowers the field.
        if (s.rPrime < 10.0)
            s.rxCorrection -= kh2 * Log(10.0 / s.rPrime);
    }
}

// §14: the correction for the slope path between the antennas (37).
double SlopePathCorrection(double d, double dh) {
    return 20.0 * Log(d / SlopeDistance(d, dh));
}

// §15: below 1 km the field at 1 km is interpolated toward free space at 40 m, in slope
// distances (38).
double BelowOneKm(double e, double dRequired, double dh) {
    const double dInf = 0.04;
    double sInf = SlopeDistance(dInf, dh), sSup = SlopeDistance(1.0, dh);
    double sReq = SlopeDistance(std::max(dRequired, 1e-6), dh);
    double eInf = FreeSpace(sInf);
    return eInf + (e - eInf) * Log(sReq / sInf) / Log(sSup / sInf);
}

} // namespace

P1546Steps P1546FieldStrength(const P1546Params& p) {
    P1546Steps s;
    const double f = p.fMHz;
    const double t = std::clamp(p.timePercent, 1.0, 50.0);
    const double dRequired = p.dKm;
    // Below 1 km the method works at 1 km and interpolates toward free space afterwards.
    const double d = std::max(dRequired, 1.0);
    const double seaFraction = dRequired > 0 ? std::clamp(p.dSeaKm / dRequired, 0.0, 1.0) : 0.0;
    const double dh = p.txAntennaAslM - p.rxAntennaAslM;

    s.emax = Emax(SlopeDistance(dRequired, dh), t, seaFraction); // §2 (1)

    // §4 to §8: the curves for h1, distance, frequency and time, and the mixed path.
    CurveQuery q{p.h1, d, p.hasTerrain, p.thetaEff1Deg};
    const int seaPath = p.warmSea ? CurveWarmSea : CurveColdSea;
    if (seaFraction <= 0.0)
        s.eCurves = TimeField(CurveLand, t, f, q);
    else if (seaFraction >= 1.0)
        s.eCurves = TimeField(seaPath, t, f, q);
    else
        s.eCurves = MixedPathField(TimeField(CurveLand, t, f, q), TimeField(seaPath, t, f, q), seaFraction);
    double e = s.eCurves;

    // The clearance-angle correction is for a receiver on land.
    if (p.hasTerrain && p.rxOnLand) {
        TerrainClearanceCorrection(p, s);
        e += s.tcaCorrection;
    }

    Troposcatter(p, d, t, s);
    e = std::max(e, s.eTropo);

    ReceiverHeightCorrection(p, d, s);
    e += s.rxCorrection;

    if (p.r1 > 0) {
        s.txClutterCorrection = ClutterLoss(f, p.r1 - p.ha) - 6.03; // §10 (30)
        e += s.txClutterCorrection;
    }

    s.slopeCorrection = SlopePathCorrection(d, dh);
    e += s.slopeCorrection;

    if (dRequired < 1.0)
        e = BelowOneKm(e, dRequired, dh);
    s.eBelow1km = e;

    s.e1kW = std::min(e, s.emax);
    s.e = s.e1kW + 10.0 * Log(p.powerKw);
    s.lb = 139.3 - s.e1kW + 20.0 * Log(f); // §17 (40)
    return s;
}

} // namespace ombrelms
