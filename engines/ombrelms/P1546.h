#pragma once

// Field strength by ITU-R P.1546 (Annex 5 step by step) over the tabulated curves compiled into the
// engine. Plain C++; every function is pure, so calls from several threads need no locking.

namespace ombrelms {

enum class RxEnvironment { Rural, Suburban, Urban, DenseUrban, Sea };

struct P1546Params {
    double fMHz = 100;       // 30..4000
    double timePercent = 50; // 1..50
    double dKm = 1;          // horizontal path length
    double dSeaKm = 0;       // part of the path over sea
    bool warmSea = false;    // warm-sea curves for the sea part below 50 % time
    double h1 = 10;          // effective transmitting antenna height, m (may be negative over land)
    double ha = 10;          // transmitting antenna height above ground, m
    double h2 = 10;          // receiving antenna height above ground, m
    double r1 = 0;           // clutter height around the transmitter, m (0: none)
    double r2 = 0;           // clutter height around the receiver, m (rural and sea use 10 m)
    RxEnvironment rxEnv = RxEnvironment::Rural;
    bool hasTerrain = false;  // thetaEff1 and tcaDeg come from a terrain profile
    double thetaEff1Deg = 0;  // transmitter's effective clearance angle toward the receiver
    double tcaDeg = 0;        // terrain clearance angle at the receiver
    bool rxOnLand = true;     // the clearance-angle correction is for a receiver on land only
    double txAntennaAslM = 0; // antenna heights above sea level, for the slope-path terms
    double rxAntennaAslM = 0;
    double powerKw = 1; // e.r.p.
};

// Every intermediate value, in the order the method computes them.
struct P1546Steps {
    double emax = 0;    // maximum field strength at the slope distance
    double eCurves = 0; // curves interpolated in h1, distance, frequency, time; mixed path
    double tcaNu = 0;
    double tcaCorrection = 0;
    double thetaSDeg = 0;
    double eTropo = 0; // troposcatter field strength
    double rPrime = 0; // receiver's representative clutter height
    double rxCorrection = 0;
    double txClutterCorrection = 0;
    double slopeCorrection = 0;
    double eBelow1km = 0; // only meaningful when d < 1 km
    double e1kW = 0;      // field strength for 1 kW e.r.p.
    double e = 0;         // for the given power
    double lb = 0;        // basic transmission loss
};

P1546Steps P1546FieldStrength(const P1546Params& p);

// Knife-edge loss approximation J(nu) of the method (0 for nu <= -0.7806).
double P1546J(double nu);
// Inverse complementary cumulative normal distribution, 0 < x < 1.
double P1546Qi(double x);

// Effective transmitting antenna height h1 from a profile running from the transmitter: for paths
// below 15 km the height above the terrain averaged from 0.2 d to d, else above the terrain averaged
// from 3 to 15 km. distKm/heightM hold n points; txAntennaAslM is ground + antenna height.
double P1546EffectiveHeight(const double* distKm, const double* heightM, int n, double txAntennaAslM);

} // namespace ombrelms
