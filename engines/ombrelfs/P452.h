#pragma once
// ITU-R P.452 clear-air basic transmission loss over a terrain profile, with the gaseous
// attenuation of ITU-R P.676 (P676.h). Plain C++: the engine library builds on it
// and the validation tests call it directly.
#include <cstddef>
#include <vector>

namespace ombrelfs {

// Radio-climatic zones of the profile points.
enum class Zone { CoastalLand = 1, Inland = 2, Sea = 3 };

struct P452Input {
    double f = 0;   // GHz
    double p = 50;  // % of time, 0.001 to 50
    double htg = 0; // antenna heights above ground, m
    double hrg = 0;
    double latt = 0; // degrees, transmitter and receiver
    double lont = 0;
    double latr = 0;
    double lonr = 0;
    double Gt = 0; // gains towards the horizon along the path, dBi
    double Gr = 0;
    bool vertical = false;
    double dct = 500; // km from the coast over land (used when most of the path is sea)
    double dcr = 500;
    double press = 1013;       // hPa
    double temp = 15;          // degrees Celsius
    double DN = 45;            // refractivity lapse rate at the path centre
    double N0 = 325;           // sea-level surface refractivity at the path centre
    const double* d = nullptr; // km from the transmitter, ascending
    const double* h = nullptr; // terrain heights a.s.l., m
    const Zone* zone = nullptr;
    std::size_t n = 0;
};

struct P452Result {
    double ae = 0, ab = 0, dtot = 0, hts = 0, hrs = 0;
    double theta_t = 0, theta_r = 0, theta = 0;
    double hm = 0, hte = 0, hre = 0, hstd = 0, hsrd = 0;
    double dlt = 0, dlr = 0;
    bool lineOfSight = false;
    double dtm = 0, dlm = 0, beta0 = 0, omega = 0;
    double Lb = 0, Lbfsg = 0, Lb0p = 0, Lb0b = 0, Ldsph = 0, Ld50 = 0, Ldp = 0, Lbd50 = 0, Lbd = 0;
    double Lbs = 0, Lba = 0, Ag = 0;
    // What the gains act on: the aperture-to-medium coupling loss inside Lbs and the loss the
    // troposcatter term combines with.
    double Lc = 0, Lbam = 0;
};

// Scratch space one caller reuses between calls, so a run of many paths allocates once.
struct P452Scratch {
    std::vector<double> zero;
};

// False when the input cannot carry a calculation (fewer than three points, distances that do not
// ascend, a frequency or time percentage outside the method's range, antennas at ground level where
// the loss has no value); the result is then untouched.
bool P452BasicLoss(const P452Input& in, P452Result& out, P452Scratch& scratch);

// Only troposcatter depends on the antenna gains: new gains give new Lbs and Lb without the rest.
void P452SetGains(double Gt, double Gr, P452Result& r);

// The point at dist km from (lat1, lon1) along the great circle towards (lat2, lon2); degrees.
void GreatCirclePoint(double lat1, double lon1, double lat2, double lon2, double distKm, double& lat,
                      double& lon);

} // namespace ombrelfs
