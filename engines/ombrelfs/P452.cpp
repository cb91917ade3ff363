// ITU-R P.452 clear-air prediction: path profile analysis (Attachment 2), line of sight with
// multipath and focusing (4.1), delta-Bullington diffraction (4.2), troposcatter (4.3),
// ducting / layer reflection (4.4) and their combination.
#include "engines/ombrelfs/P452.h"

#include "engines/ombrelfs/P676.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ombrelfs {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRe = 6371.0; // mean earth radius, km
constexpr double kLowest = std::numeric_limits<double>::lowest();

double Wavelength(double fGHz) {
    return 0.299792458 / fGHz;
} // m

// Inverse complementary cumulative normal distribution (Attachment 3).
double InvCumNorm(double x) {
    x = std::clamp(x, 1e-6, 0.999999);
    auto T = [](double a) { return std::sqrt(-2.0 * std::log(a)); };
    auto Xi = [&](double a) {
        const double t = T(a);
        return ((0.010328 * t + 0.802853) * t + 2.515516698) /
               (((0.001308 * t + 0.189269) * t + 1.432788) * t + 1);
    };
    return x <= 0.5 ? T(x) - Xi(x) : Xi(1 - x) - T(1 - x);
}

// Elevation angle from a point at height hFrom to one at hTo, dist km apart (mrad). The arctangent
// rises with its argument, so a search for the largest angle compares arguments and takes one
// arctangent at the end.
double ElevationArg(double hFrom, double hTo, double dist, double ae) {
    return (hTo - hFrom) / (1000.0 * dist) - dist / (2.0 * ae);
}
double Elevation(double hFrom, double hTo, double dist, double ae) {
    return 1000.0 * std::atan(ElevationArg(hFrom, hTo, dist, ae));
}

struct Profile {
    const double* d;
    const double* h;
    std::size_t n;
    double dn;
};

// §4.2.1: the Bullington loss over the profile g (the terrain, or zero for the smooth profile),
// with effective earth curvature Ce: the highest slope from the transmitter against the direct
// slope, the diffraction parameter at the highest obstacle or at the Bullington point, and the
// knife-edge loss with its distance-dependent correction.
double BullingtonLoss(double f, double htc, double hrc, double Ce, const Profile& pr, const double* g) {
    const double dn = pr.dn;
    const double lambda = Wavelength(f);
    double stim = kLowest;
    for (std::size_t i = 1; i + 1 < pr.n; ++i)
        stim = std::max(stim, (g[i] + 500.0 * Ce * pr.d[i] * (dn - pr.d[i]) - htc) / pr.d[i]);
    const double str = (hrc - htc) / dn;
    double v;
    if (stim < str) {
        v = kLowest;
        for (std::size_t i = 1; i + 1 < pr.n; ++i) {
            const double di = pr.d[i];
            v = std::max(v, (g[i] + 500.0 * Ce * di * (dn - di) - (htc * (dn - di) + hrc * di) / dn) *
                                std::sqrt(0.002 * dn / (lambda * di * (dn - di))));
        }
    } else {
        double srim = kLowest;
        for (std::size_t i = 1; i + 1 < pr.n; ++i)
            srim = std::max(srim, (g[i] + 500.0 * Ce * pr.d[i] * (dn - pr.d[i]) - hrc) / (dn - pr.d[i]));
        const double dbp = (hrc - htc + srim * dn) / (stim + srim);
        v = (htc + stim * dbp - (htc * (dn - dbp) + hrc * dbp) / dn) *
            std::sqrt(0.002 * dn / (lambda * dbp * (dn - dbp)));
    }
    const double luc =
        v > -0.78 ? 6.9 + 20.0 * std::log10(std::sqrt((v - 0.1) * (v - 0.1) + 1.0) + v - 0.1) : 0.0;
    return luc + (1.0 - std::exp(-luc / 6.0)) * (10.0 + 0.02 * dn);
}

// §4.2.2.1: the first term of the spherical-earth diffraction for one kind of surface.
double FirstTermPart(double f, bool vpol, double dn, double adft, double epsr, double sigma, double hte,
                     double hre) {
    const double s18 = 18.0 * sigma / f;
    double K = 0.036 * std::pow(adft * f, -1.0 / 3.0) * std::pow((epsr - 1) * (epsr - 1) + s18 * s18, -0.25);
    if (vpol)
        K *= std::sqrt(epsr * epsr + s18 * s18);
    const double K2 = K * K, K4 = K2 * K2;
    const double beta = (1 + 1.6 * K2 + 0.67 * K4) / (1 + 4.5 * K2 + 1.53 * K4);
    const double X = 21.88 * beta * std::cbrt(f / (adft * adft)) * dn;
    const double Y = 0.9575 * beta * std::cbrt(f * f / adft);
    const double Fx = X >= 1.6 ? 11.0 + 10.0 * std::log10(X) - 17.6 * X
                               : -20.0 * std::log10(X) - 5.6488 * std::pow(X, 1.425);
    auto G = [&](double y) {
        const double B = beta * y;
        const double g = B > 2 ? 17.6 * std::sqrt(B - 1.1) - 5.0 * std::log10(B - 1.1) - 8.0
                               : 20.0 * std::log10(B + 0.1 * B * B * B);
        return std::max(g, 2.0 + 20.0 * std::log10(K));
    };
    return -Fx - G(Y * hte) - G(Y * hre);
}

// §4.2.2.1: the first term over land and over sea, weighted by the sea fraction ω.
double FirstTerm(double f, bool vpol, double dn, double adft, double omega, double hte, double hre) {
    const double land = omega < 1.0 ? FirstTermPart(f, vpol, dn, adft, 22.0, 0.003, hte, hre) : 0.0;
    const double sea = omega > 0.0 ? FirstTermPart(f, vpol, dn, adft, 80.0, 5.0, hte, hre) : 0.0;
    return omega * sea + (1.0 - omega) * land;
}

// §4.2.2: the spherical-earth diffraction loss: the first term beyond the line-of-sight
// distance, within it scaled by the clearance of the smooth earth.
double SphericalEarthLoss(double f, bool vpol, double dn, double ap, double omega, double hte, double hre) {
    const double dlos = std::sqrt(2 * ap) * (std::sqrt(0.001 * hte) + std::sqrt(0.001 * hre));
    if (dn >= dlos)
        return FirstTerm(f, vpol, dn, ap, omega, hte, hre);
    const double c = (hte - hre) / (hte + hre);
    const double m = 250.0 * dn * dn / (ap * (hte + hre));
    const double b =
        2.0 * std::sqrt((m + 1) / (3 * m)) *
        std::cos(kPi / 3 + std::acos(1.5 * c * std::sqrt(3 * m / ((m + 1) * (m + 1) * (m + 1)))) / 3);
    const double dse1 = dn * (1 + b) / 2, dse2 = dn - dse1;
    const double hse = ((hte - 500 * dse1 * dse1 / ap) * dse2 + (hre - 500 * dse2 * dse2 / ap) * dse1) / dn;
    const double hreq = 17.456 * std::sqrt(dse1 * dse2 * Wavelength(f) / dn);
    if (hse > hreq)
        return 0.0;
    const double x = dn / (std::sqrt(hte) + std::sqrt(hre));
    const double ldft = FirstTerm(f, vpol, dn, 500.0 * x * x, omega, hte, hre);
    return ldft < 0 ? 0.0 : (1 - hse / hreq) * ldft;
}

// §4.2.3: delta-Bullington: Bullington over the real profile plus the spherical-earth excess over
// the Bullington loss of the smooth profile. Ldsph is handed back for the report.
double DeltaBullington(const P452Input& in, const Profile& pr, double hts, double hrs, double hstd,
                       double hsrd, double ap, double omega, const double* zero, double& ldsph) {
    const double Ce = 1.0 / ap;
    const double lbulla = BullingtonLoss(in.f, hts, hrs, Ce, pr, pr.h);
    const double htp = hts - hstd, hrp = hrs - hsrd;
    const double lbulls = BullingtonLoss(in.f, htp, hrp, Ce, pr, zero);
    ldsph = SphericalEarthLoss(in.f, in.vertical, pr.dn, ap, omega, htp, hrp);
    return lbulla + std::max(ldsph - lbulls, 0.0);
}

// Specific attenuation of the gases, dB/km (ITU-R P.676).
double GasRate(double f, double rho, double press, double tempK) {
    return DryAirAttenuation(f, press, tempK, rho) + WaterVapourAttenuation(f, press, tempK, rho);
}

} // namespace

void GreatCirclePoint(double lat1, double lon1, double lat2, double lon2, double distKm, double& lat,
                      double& lon) {
    const double r = kPi / 180.0;
    const double p1 = lat1 * r, p2 = lat2 * r, dl = (lon2 - lon1) * r;
    const double az = std::atan2(std::sin(dl) * std::cos(p2),
                                 std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
    const double delta = distKm / kRe;
    const double sp = std::sin(p1) * std::cos(delta) + std::cos(p1) * std::sin(delta) * std::cos(az);
    const double p = std::asin(std::clamp(sp, -1.0, 1.0));
    const double l =
        std::atan2(std::sin(az) * std::sin(delta) * std::cos(p1), std::cos(delta) - std::sin(p1) * sp);
    lat = p / r;
    lon = lon1 + l / r;
}

namespace {

// Attachment 2 §4: lengths of the land, inland and sea sections from the zone of each point, each
// point standing for half the distance to its neighbours; dtm, dlm and omega.
void RadioClimaticZones(const P452Input& in, const Profile& pr, P452Result& r) {
    const std::size_t n = pr.n;
    const double* dd = pr.d;
    auto section = [&](std::size_t i) {
        if (i == 0)
            return (dd[1] - dd[0]) / 2;
        if (i == n - 1)
            return (dd[n - 1] - dd[n - 2]) / 2;
        return (dd[i + 1] - dd[i - 1]) / 2;
    };
    double sea = 0, tm = 0, lm = 0;
    std::size_t seaPoints = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Zone z = in.zone ? in.zone[i] : Zone::Inland;
        const double len = section(i);
        if (z == Zone::Sea) {
            sea += len;
            ++seaPoints;
            r.dtm = std::max(r.dtm, tm);
            r.dlm = std::max(r.dlm, lm);
            tm = lm = 0;
        } else if (z == Zone::CoastalLand) {
            tm += len;
            r.dlm = std::max(r.dlm, lm);
            lm = 0;
        } else {
            tm += len;
            lm += len;
        }
    }
    r.dtm = std::max(r.dtm, tm);
    r.dlm = std::max(r.dlm, lm);
    r.omega = seaPoints == n ? 1.0 : sea / pr.dn;
}

// τ of eq. (3a), from the longest inland section.
double Tau(double dlm) {
    return 1 - std::exp(-0.000412 * std::pow(dlm, 2.41));
}

// §3.2.1: β0, the time percentage for which refractive-index lapse rates exceeding 100 N-units/km
// can be expected in the first 100 m of the atmosphere, at the latitude of the path centre.
double Beta0(const P452Input& in, const P452Result& r) {
    double clat, clon;
    GreatCirclePoint(in.latt, in.lont, in.latr, in.lonr, r.dtot / 2, clat, clon);
    const double tau = Tau(r.dlm);
    double mu1 =
        std::pow(std::pow(10.0, -r.dtm / (16 - 6.6 * tau)) + std::pow(10.0, -5 * (0.496 + 0.354 * tau)),
                 0.2); // (3)
    mu1 = std::min(mu1, 1.0);
    const double alat = std::fabs(clat);
    if (alat <= 70)
        return std::pow(10.0, -0.015 * alat + 1.67) * mu1 * std::pow(mu1, -0.935 + 0.0176 * alat); // (2)
    return 4.17 * mu1 * std::pow(mu1, 0.3);                                                        // (2)
}

// Attachment 2 §5.1.1-5.1.5: horizon elevation angles and distances, and the path angular
// distance. On a line-of-sight path the horizon is the point of the largest diffraction parameter
// ν (eq. (16) of §4.2.1). Returns the profile indices of the two horizons.
std::pair<std::size_t, std::size_t> HorizonAngles(const P452Input& in, const Profile& pr, P452Result& r) {
    const std::size_t n = pr.n;
    const double* dd = pr.d;
    const double* h = pr.h;
    const double dn = pr.dn, ae = r.ae, hts = r.hts, hrs = r.hrs;
    std::size_t ilt = 0, ilr = 0;
    double argmax = kLowest;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double t = ElevationArg(hts, h[i], dd[i], ae);
        if (t > argmax) {
            argmax = t;
            ilt = i;
        }
    }
    const double thmax = 1000.0 * std::atan(argmax);
    const double thtd = Elevation(hts, hrs, dn, ae);
    r.lineOfSight = !(thmax > thtd);
    r.theta_t = std::max(thmax, thtd);
    if (r.lineOfSight) {
        const double lambda = Wavelength(in.f);
        double vmax = kLowest;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const double di = dd[i];
            const double v = (h[i] + 500.0 / ae * di * (dn - di) - (hts * (dn - di) + hrs * di) / dn) *
                             std::sqrt(0.002 * dn / (lambda * di * (dn - di)));
            if (v > vmax) {
                vmax = v;
                ilt = i;
            }
        }
        r.dlt = dd[ilt];
        r.theta_r = Elevation(hrs, hts, dn, ae);
        r.dlr = dn - r.dlt;
        ilr = ilt;
    } else {
        r.dlt = dd[ilt];
        double argr = kLowest;
        for (std::size_t j = 1; j + 1 < n; ++j) {
            const double t = ElevationArg(hrs, h[j], dn - dd[j], ae);
            if (t > argr) {
                argr = t;
                ilr = j;
            }
        }
        r.theta_r = 1000.0 * std::atan(argr);
        r.dlr = dn - dd[ilr];
    }
    r.theta = 1000.0 * dn / ae + r.theta_t + r.theta_r;
    return {ilt, ilr};
}

// Attachment 2 §5.1.6: the least-squares smooth-earth surface, its form for diffraction (hstd,
// hsrd, lowered under the highest obstacle) and for ducting (hte, hre), and the terrain roughness hm
// between the horizons.
void SmoothEarthHeights(const P452Input& in, const Profile& pr, std::size_t ilt, std::size_t ilr,
                        P452Result& r) {
    const std::size_t n = pr.n;
    const double* dd = pr.d;
    const double* h = pr.h;
    const double dn = pr.dn, hts = r.hts, hrs = r.hrs;
    double v1 = 0, v2 = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double s = dd[i] - dd[i - 1];
        v1 += s * (h[i] + h[i - 1]);
        v2 += s * (h[i] * (2 * dd[i] + dd[i - 1]) + h[i - 1] * (dd[i] + 2 * dd[i - 1]));
    }
    const double hst = (2 * v1 * dn - v2) / (dn * dn);
    const double hsr = (v2 - v1 * dn) / (dn * dn);

    double hobs = kLowest, aobt = kLowest, aobr = kLowest;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double Hi = h[i] - (hts * (dn - dd[i]) + hrs * dd[i]) / dn;
        hobs = std::max(hobs, Hi);
        aobt = std::max(aobt, Hi / dd[i]);
        aobr = std::max(aobr, Hi / (dn - dd[i]));
    }
    double hstp = hst, hsrp = hsr;
    if (hobs > 0) {
        hstp = hst - hobs * aobt / (aobt + aobr);
        hsrp = hsr - hobs * aobr / (aobt + aobr);
    }
    r.hstd = std::min(hstp, h[0]);
    r.hsrd = std::min(hsrp, h[n - 1]);

    const double hstD = std::min(hst, h[0]), hsrD = std::min(hsr, h[n - 1]);
    const double m = (hsrD - hstD) / dn;
    r.hte = in.htg + h[0] - hstD;
    r.hre = in.hrg + h[n - 1] - hsrD;
    r.hm = kLowest;
    for (std::size_t i = std::min(ilt, ilr); i <= std::max(ilt, ilr); ++i)
        r.hm = std::max(r.hm, h[i] - (hstD + m * dd[i]));
}

// §4.1: free space with gaseous attenuation over the slant distance, and the multipath and
// focusing corrections at p and at β0.
void LineOfSight(const P452Input& in, const Profile& pr, double gasRate, P452Result& r) {
    const double dn = pr.dn;
    const double dh = (r.hts - r.hrs) / 1000.0;
    const double dfs = std::sqrt(dn * dn + dh * dh);
    r.Ag = gasRate * dfs;                                                     // (9)
    r.Lbfsg = 92.4 + 20.0 * std::log10(in.f) + 20.0 * std::log10(dfs) + r.Ag; // (8)
    const double es = 2.6 * (1 - std::exp(-0.1 * (r.dlt + r.dlr)));           // (10a), (10b) over log(p/50)
    r.Lb0p = r.Lbfsg + es * std::log10(in.p / 50.0);                          // (11)
    r.Lb0b = r.Lbfsg + es * std::log10(r.beta0 / 50.0);                       // (12)
}

// The interpolation factor Fi between the losses at 50 % and at β0 (§4.2.4).
double Fi(double p, double beta0) {
    return p > beta0 ? InvCumNorm(p / 100) / InvCumNorm(beta0 / 100) : 1.0;
}

// §4.2.4: the delta-Bullington loss at 50 % (median ae) and at β0 (aβ = 3 × 6371 km), and from
// them the diffraction loss at p; Lbd50 and Lbd add line of sight.
void Diffraction(const P452Input& in, const Profile& pr, const double* zero, P452Result& r) {
    r.Ld50 = DeltaBullington(in, pr, r.hts, r.hrs, r.hstd, r.hsrd, r.ae, r.omega, zero, r.Ldsph);
    if (in.p == 50.0) {
        r.Ldp = r.Ld50;
    } else {
        double ldsphB;
        const double ldb = DeltaBullington(in, pr, r.hts, r.hrs, r.hstd, r.hsrd, r.ab, r.omega, zero, ldsphB);
        r.Ldp = r.Ld50 + (ldb - r.Ld50) * Fi(in.p, r.beta0);
    }
    r.Lbd50 = r.Lbfsg + r.Ld50;
    r.Lbd = r.Lb0p + r.Ldp;
}

// §4.3: troposcatter, with the aperture-to-medium coupling loss of the antenna gains and the
// gaseous attenuation at 3 g/m³ of water vapour.
void Troposcatter(const P452Input& in, const Profile& pr, double tempK, P452Result& r) {
    const double lf = 25.0 * std::log10(in.f) - 2.5 * std::pow(std::log10(in.f / 2.0), 2); // (45a)
    const double lc = r.Lc = 0.051 * std::exp(0.055 * (in.Gt + in.Gr));                    // (45b)
    const double ag = GasRate(in.f, 3.0, in.press, tempK) * pr.dn;
    r.Lbs = 190.0 + lf + 20.0 * std::log10(pr.dn) + 0.573 * r.theta - 0.15 * in.N0 + lc + ag -
            10.1 * std::pow(-std::log10(in.p / 50.0), 0.7); // (45)
}

// §4.4: ducting and layer reflection.
void DuctingLayerReflection(const P452Input& in, const Profile& pr, double gasRate, P452Result& r) {
    const double f = in.f, dn = pr.dn, ae = r.ae;
    // Site-shielding and over-sea surface-duct coupling losses.
    const double tpt = r.theta_t - 0.1 * r.dlt, tpr = r.theta_r - 0.1 * r.dlr; // (48a)
    const double ast =                                                         // (48)
        tpt > 0 ? 20 * std::log10(1 + 0.361 * tpt * std::sqrt(f * r.dlt)) + 0.264 * tpt * std::cbrt(f) : 0.0;
    const double asr =
        tpr > 0 ? 20 * std::log10(1 + 0.361 * tpr * std::sqrt(f * r.dlr)) + 0.264 * tpr * std::cbrt(f) : 0.0;
    double act = 0, acr = 0; // (49)
    if (r.omega >= 0.75) {
        if (in.dct <= r.dlt && in.dct <= 5)
            act = -3 * std::exp(-0.25 * in.dct * in.dct) * (1 + std::tanh(0.07 * (50 - r.hts)));
        if (in.dcr <= r.dlr && in.dcr <= 5)
            acr = -3 * std::exp(-0.25 * in.dcr * in.dcr) * (1 + std::tanh(0.07 * (50 - r.hrs)));
    }
    const double alf = f < 0.5 ? 45.375 - 137.0 * f + 92.5 * f * f : 0.0; // (47a)
    const double af =
        102.45 + 20 * std::log10(f) + 20 * std::log10(r.dlt + r.dlr) + alf + ast + asr + act + acr; // (47)

    // Time-percentage and angular-distance dependent losses.
    const double gd = 5e-5 * ae * std::cbrt(f);                                                // (51)
    const double tt = std::min(r.theta_t, 0.1 * r.dlt), tr = std::min(r.theta_r, 0.1 * r.dlr); // (52a)
    const double thp = 1000.0 * dn / ae + tt + tr;                                             // (52)
    const double alpha = std::max(-0.6 - 3.5e-9 * std::pow(dn, 3.1) * Tau(r.dlm), -3.4);       // (56a)
    const double sq = std::sqrt(r.hte) + std::sqrt(r.hre);
    const double mu2 = std::min(std::pow(500.0 / ae * dn * dn / (sq * sq), alpha), 1.0); // (56)
    double mu3 = 1.0;                                                                    // (57)
    if (r.hm > 10) {
        const double di = std::min(dn - r.dlt - r.dlr, 40.0); // (57a)
        mu3 = std::exp(-4.6e-5 * (r.hm - 10) * (43 + 6 * di));
    }
    const double beta = r.beta0 * mu2 * mu3; // (55)
    const double lb = std::log10(beta);
    const double gamma = 1.076 / std::pow(2.0058 - lb, 1.012) *
                         std::exp(-(9.51 - 4.8 * lb + 0.198 * lb * lb) * 1e-6 * std::pow(dn, 1.13)); // (54)
    const double ap =
        -12 + (1.2 + 3.7e-3 * dn) * std::log10(in.p / beta) + 12 * std::pow(in.p / beta, gamma); // (53)
    const double ag = gasRate * dn;
    r.Lba = af + gd * thp + ap + ag; // (46), with Ad(p) = γd θ' + A(p) of (50)
}

// The overall prediction (§4.5): the mechanisms blended by the path's slope and length (Fj, Fk),
// then with troposcatter.
void Combination(const P452Input& in, const Profile& pr, P452Result& r) {
    const std::size_t n = pr.n;
    const double* dd = pr.d;
    const double* h = pr.h;
    const double dn = pr.dn, ae = r.ae, hts = r.hts, hrs = r.hrs;
    double stim = kLowest;
    for (std::size_t i = 1; i + 1 < n; ++i)
        stim = std::max(stim, (h[i] + 500.0 / ae * dd[i] * (dn - dd[i]) - hts) / dd[i]);
    const double str = (hrs - hts) / dn;
    const double fj = 1.0 - 0.5 * (1.0 + std::tanh(3.0 * 0.8 * (stim - str) / 0.3)); // (58)
    const double fk = 1.0 - 0.5 * (1.0 + std::tanh(3.0 * 0.5 * (dn - 20.0) / 20.0)); // (59)
    double lminb0p;                                                                  // (60)
    if (in.p < r.beta0)
        lminb0p = r.Lb0p + (1 - r.omega) * r.Ldp;
    else
        lminb0p = r.Lbd50 + (r.Lb0b + (1 - r.omega) * r.Ldp - r.Lbd50) * Fi(in.p, r.beta0);
    const double eta = 2.5;
    // ln(e^a + e^b) without overflow for losses of a few hundred dB.
    const double a = r.Lba / eta, b = r.Lb0p / eta, mx = std::max(a, b);
    const double lminbap = eta * (mx + std::log(std::exp(a - mx) + std::exp(b - mx)));      // (61)
    const double lbda = lminbap > r.Lbd ? r.Lbd : lminbap + (r.Lbd - lminbap) * fk;         // (62)
    r.Lbam = lbda + (lminb0p - lbda) * fj;                                                  // (63)
    r.Lb = -5.0 * std::log10(std::pow(10.0, -0.2 * r.Lbs) + std::pow(10.0, -0.2 * r.Lbam)); // (64)
}

} // namespace

bool P452BasicLoss(const P452Input& in, P452Result& o, P452Scratch& scratch) {
    const std::size_t n = in.n;
    if (n < 3 || !in.d || !in.h || !(in.f > 0) || !(in.p > 0) || !(in.p <= 50) || !std::isfinite(in.f))
        return false;
    for (std::size_t i = 1; i < n; ++i)
        if (!(in.d[i] > in.d[i - 1]) || !std::isfinite(in.h[i]))
            return false;
    if (!std::isfinite(in.h[0]) || !(in.DN < 157.0))
        return false;

    // Distances from the first point: a profile may start anywhere.
    scratch.zero.assign(2 * n, 0.0);
    double* dd = scratch.zero.data() + n;
    for (std::size_t i = 0; i < n; ++i)
        dd[i] = in.d[i] - in.d[0];
    const double* zero = scratch.zero.data();
    const Profile pr{dd, in.h, n, in.d[n - 1] - in.d[0]};

    P452Result r;
    r.dtot = pr.dn;
    r.ae = kRe * 157.0 / (157.0 - in.DN); // (5), (6a)
    r.ab = 3.0 * kRe;                     // (6b)
    r.hts = in.h[0] + in.htg;
    r.hrs = in.h[n - 1] + in.hrg;
    RadioClimaticZones(in, pr, r);
    r.beta0 = Beta0(in, r);
    const auto [ilt, ilr] = HorizonAngles(in, pr, r);
    SmoothEarthHeights(in, pr, ilt, ilr, r);

    const double tempK = in.temp + 273.15;
    const double gasRate = GasRate(in.f, 7.5 + 2.5 * r.omega, in.press, tempK); // ρ of (9)
    LineOfSight(in, pr, gasRate, r);
    Diffraction(in, pr, zero, r);
    Troposcatter(in, pr, tempK, r);
    DuctingLayerReflection(in, pr, gasRate, r);
    Combination(in, pr, r);
    // Inputs outside the method's reach (an antenna at ground level on flat ground) leave no number.
    if (!std::isfinite(r.Lb))
        return false;
    o = r;
    return true;
}

void P452SetGains(double Gt, double Gr, P452Result& r) {
    const double lc = 0.051 * std::exp(0.055 * (Gt + Gr));
    r.Lbs += lc - r.Lc;
    r.Lc = lc;
    r.Lb = -5.0 * std::log10(std::pow(10.0, -0.2 * r.Lbs) + std::pow(10.0, -0.2 * r.Lbam));
}

} // namespace ombrelfs
