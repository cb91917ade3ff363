// One path, or two legs through a passive repeater: ITU-R P.452 for the basic transmission loss,
// the antenna patterns for the discrimination, the spectrum masks for the net filter discrimination,
// and from them the interference at the receiver and its threshold degradation.
#include "engines/ombrelfs/Engine.h"

#include "engines/ombrelfs/P452.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

namespace ombrelfs {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kNotApplicable = 11004.0;
// The refractivity the path takes unless the user entered their own (isInputDN): the parameters
// dialog leaves dN and n0 at 0 when they are not entered.
constexpr double kDefaultDN = 45.0;
constexpr double kDefaultN0 = 325.0;

struct ErrorEntry {
    int code;
    const char* text;
};

// The same messages as the program's error-code table.
constexpr ErrorEntry kErrors[] = {
    {ErrNone, "There are no errors"},
    {ErrBadCoordinates, "Invalid geographical coordinates"},
    {ErrTerrainRecord, "Error reading terrain record"},
    {ErrRecordNumber, "Error reading record"},
    {ErrDistanceZero, "Distance = 0"},
    {ErrNoBorderData, "No borderline data found"},
    {ErrBorderCoordinates, "Bad coordinates"},
    {ErrBorderFrequency, "Bad frequency"},
    {ErrBorderOpen, "Error opening file"},
    {ErrBorderRead, "Error reading file"},
    {ErrTxNotTx, "Tx record is not a Tx"},
    {ErrRxNotRx, "Rx record is not a Rx"},
    {ErrTxFrequencyRange, "Error in Tx frequency range (only 1 - 43.5 GHz are permissible)"},
    {ErrRxFrequencyRange, "Error in Rx frequency range (only 1 - 43.5 GHz are permissible)"},
    {ErrTxEqualsRx, "Tx position = Rx position; calculations not possible"},
    {ErrNoCopolar, "Antenna co-polar data for the respective polarisation is not available"},
    {ErrNoCrosspolar, "Antenna cross-polar data for the respective polarisation is not available"},
    {ErrPtxNotPtx, "PTx record is not a PTx"},
    {ErrPrxNotPrx, "PRx record is not a PRx"},
    {ErrTxEqualsPrx, "Tx position = PRx position)); calculations not possible"},
    {ErrPtxEqualsRx, "PTx position = Rx position)); calculations not possible"},
    {ErrPtxPolarization, "Invalid PTx polarization (9D)"},
    {ErrPrxPolarization, "Invalid PRx polarization (9D)"},
    {ErrTxPolarization, "Invalid Tx polarization (9D)"},
    {ErrRxPolarization, "Invalid Rx polarization (9D)"},
};

void SetText(OmbrelText& t, const char* s) {
    ombrel_text_set(&t, s, s ? std::strlen(s) : 0);
}

// Also runs with code 0, when the masks do not meet: the record then reports no error but carries
// no interference. Fields set before the failure keep their values.
void Fail(EngineResultRec* r, int code) {
    r->error = code;
    SetText(r->errorText, ErrorText(code));
    r->I = OMBREL_NOT_CALCULATED;
    r->TD = 0;
}

std::vector<OmbrelPoint> Points(const OmbrelList& l) {
    const std::size_t n = ombrel_list_count(&l, sizeof(OmbrelPoint));
    const auto* p = static_cast<const OmbrelPoint*>(l.first);
    return n ? std::vector<OmbrelPoint>(p, p + n) : std::vector<OmbrelPoint>();
}

bool RecordsValid(const EngineStationRec* s) {
    const OmbrelText* texts[] = {&s->name_of_station, &s->country,    &s->eqp_manuf_name, &s->eqp_type,
                                 &s->capacity,        &s->eqclass,    &s->polarization,   &s->ant_manuf_name,
                                 &s->ant_type,        &s->cp_pattern, &s->xp_pattern};
    for (const OmbrelText* t : texts)
        if (!ombrel_text_valid(t))
            return false;
    return ombrel_list_valid(&s->mask, sizeof(OmbrelPoint)) &&
           ombrel_list_valid(&s->cpData, sizeof(OmbrelPoint)) &&
           ombrel_list_valid(&s->xpData, sizeof(OmbrelPoint));
}

// 'H', 'V', or 0 for anything else.
char Polarization(const EngineStationRec* s) {
    // Blanks anywhere are dropped and case is ignored: " v " gives 'V', while "HV" or an empty
    // text gives 0.
    std::string t(ombrel_text_data(&s->polarization), ombrel_text_size(&s->polarization));
    t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
    if (t.size() != 1)
        return 0;
    const char c = char(std::toupper(static_cast<unsigned char>(t[0])));
    return c == 'H' || c == 'V' ? c : 0;
}

bool SamePosition(const EngineStationRec* a, const EngineStationRec* b) {
    return a->latitude == b->latitude && a->longitude == b->longitude;
}

bool PositionValid(const EngineStationRec* s) {
    return std::isfinite(s->latitude) && std::isfinite(s->longitude) && std::fabs(s->latitude) <= 90 &&
           std::fabs(s->longitude) <= 360;
}

bool PointsFinite(const OmbrelList& l) {
    for (const OmbrelPoint& p : Points(l))
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

// Every number of a station record is finite: one that is not would leave as a NaN or an infinity.
bool StationNumbersFinite(const EngineStationRec* s) {
    for (double v : {s->frequency, s->latitude, s->longitude, s->channel_spacing, s->power, s->atpc,
                     s->azimuth, s->elevation, s->noise, s->losses, s->gain})
        if (!std::isfinite(v))
            return false;
    return PointsFinite(s->mask) && PointsFinite(s->cpData) && PointsFinite(s->xpData);
}

bool ParamsFinite(const CalcParamsRec* p) {
    for (double v : {p->time_percentage, p->press, p->temp, p->dN, p->n0, p->minTD})
        if (!std::isfinite(v))
            return false;
    return true;
}

bool AllFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool FrequencyValid(double f) {
    // Both limits are allowed. A NaN fails the comparisons and is refused here, ahead of the
    // finiteness checks.
    return f >= 1.0 && f <= 43.5;
}

double Fold180(double a) {
    // Brings an angle of either sign into 0 to 180: 350 becomes 10 and -190 becomes 170.
    a = std::fmod(std::fabs(a), 360.0);
    return a > 180 ? 360 - a : a;
}

// The rectangular mask taken when a station brings none: flat over the channel, 40 dB beyond.
std::vector<OmbrelPoint> MaskOf(const EngineStationRec* s) {
    std::vector<OmbrelPoint> m = Points(s->mask);
    const double cs = s->channel_spacing;
    // A spacing of 28 gives 0 dB up to 14, 40 dB from 28 to 70 and 45 dB at 98. A spacing of 0 or
    // kNotApplicable leaves the mask empty, and FilterDiscrimination then applies no filter loss.
    if (m.empty() && cs > 0 && cs != kNotApplicable && std::isfinite(cs))
        m = {{0, 0}, {0.5 * cs, 0}, {cs, 40}, {2.5 * cs, 40}, {3.5 * cs, 45}};
    return m;
}

// Mask attenuation at an offset, piecewise linear, flat from the carrier to the first point.
double MaskAt(const std::vector<OmbrelPoint>& m, double x) {
    // The mask describes one side of the carrier and is mirrored here. It must not be empty, and
    // its offsets must ascend. In the default mask for a spacing of 28, an offset of 21 lies
    // halfway between 14 and 28 and gives 20 dB.
    x = std::fabs(x);
    if (x <= m.front().x)
        return m.front().y;
    for (std::size_t i = 1; i < m.size(); ++i)
        if (x <= m[i].x) {
            const double span = m[i].x - m[i - 1].x;
            return span > 0 ? m[i - 1].y + (m[i].y - m[i - 1].y) * (x - m[i - 1].x) / span : m[i].y;
        }
    return m.back().y;
}

// Integral over [u, v] of 10^(-A/10) with A linear from au to av.
double LinearDbIntegral(double u, double v, double au, double av) {
    const double w = v - u;
    if (w <= 0)
        return 0;
    const double k = std::log(10.0) / 10.0;
    const double da = av - au;
    // With a slope this close to zero the closed form would divide two vanishing numbers, so the
    // span counts as flat.
    if (std::fabs(da) < 1e-9)
        return w * std::pow(10.0, -au / 10);
    // Closed form, without sampling: over a width of 10 with A rising from 0 to 10 dB it gives 10
    // * (1 - 0.1) / 2.3026, about 3.91.
    return w * (std::pow(10.0, -au / 10) - std::pow(10.0, -av / 10)) / (k * da);
}

double OverlapIntegral(const std::vector<OmbrelPoint>& tx, const std::vector<OmbrelPoint>* rx, double delta,
                       bool& overlap) {
    // x is the offset from the transmitter's carrier, and x + delta is the same frequency seen
    // from the receiver's carrier, so the receiver's mask spans -xr - delta to xr - delta. With
    // both masks ending at 70, a delta of 100 leaves -70 to -30 in common and a delta of 150
    // leaves nothing.
    const double xt = tx.back().x;
    double lo = -xt, hi = xt;
    // Cutting at the corners of both masks, on both sides of each carrier, leaves spans on which
    // the summed attenuation is linear, as LinearDbIntegral requires.
    std::vector<double> cuts;
    for (const OmbrelPoint& p : tx) {
        cuts.push_back(p.x);
        cuts.push_back(-p.x);
    }
    if (rx) {
        const double xr = rx->back().x;
        lo = std::max(lo, -xr - delta);
        hi = std::min(hi, xr - delta);
        for (const OmbrelPoint& p : *rx) {
            cuts.push_back(p.x - delta);
            cuts.push_back(-p.x - delta);
        }
    }
    overlap = lo < hi;
    if (!overlap)
        return 0;
    cuts.push_back(lo);
    cuts.push_back(hi);
    std::sort(cuts.begin(), cuts.end());
    auto att = [&](double x) { return MaskAt(tx, x) + (rx ? MaskAt(*rx, x + delta) : 0.0); };
    double sum = 0;
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const double u = std::max(cuts[i - 1], lo), v = std::min(cuts[i], hi);
        if (v > u)
            sum += LinearDbIntegral(u, v, att(u), att(v));
    }
    return sum;
}

// One end's discrimination towards the path: the off-axis angle between the main beam and the
// path, and which side of the beam the path leaves on.
struct OffAxis {
    double angle = 0;
    bool left = false;
    double hDiff = 0;
    double vDiff = 0;
};

OffAxis Discrimination(const EngineStationRec* s, double hDir, double vDir) {
    OffAxis o;
    // The remainder lies within -180 to 180, so crossing north needs no special case: a beam at 10
    // and a path at 350 give -20, which is 20 degrees to the left.
    const double dAz = std::remainder(hDir - s->azimuth, 360.0);
    o.left = dAz < 0;
    o.hDiff = Fold180(dAz);
    o.vDiff = std::fabs(vDir - s->elevation);
    // Cosine of the angle between the two directions in space, which joins the azimuth and
    // elevation offsets into one angle. Rounding can push it just past 1 when beam and path
    // coincide; without the clamp below, acos would then return a NaN.
    const double c = std::sin(s->elevation * kDeg) * std::sin(vDir * kDeg) +
                     std::cos(s->elevation * kDeg) * std::cos(vDir * kDeg) * std::cos(dAz * kDeg);
    o.angle = std::acos(std::clamp(c, -1.0, 1.0)) / kDeg;
    return o;
}

// The pointers are borrowed, so the records and the profile must outlive the RunLeg call.
// CalcActive and CalcPassive fill the members by position: reordering the three neighbouring
// doubles would still compile and swap their values.
struct LegInput {
    const EngineStationRec* from;
    const EngineStationRec* to;
    double dist;
    double hDirFrom; // azimuth from -> to
    double hDirTo;   // azimuth to -> from
    const OmbrelList* profile;
    double fGHz;
};

// Filled by RunLeg and complete only when that returns 0; the callers copy it into the result
// after checking.
struct LegOutput {
    PathValues pv{};
    double vDirFrom = 0, vDirTo = 0;
    OffAxis offFrom, offTo;
    double aAnt = 0;           // discrimination of both ends, dB
    double gFrom = 0, gTo = 0; // gains towards the path, dBi
    int16_t dbHeightFrom = 0, dbHeightTo = 0;
};

// Discrimination of both ends: co-polar when the polarisations agree; otherwise the two cross
// terms (co-polar at one end, cross-polar at the other) add in power.
int AntennaDiscrimination(const EngineStationRec* a, char polA, const OffAxis& offA,
                          const EngineStationRec* b, char polB, const OffAxis& offB, int noCp, int noXp,
                          double& aAnt, double& attA, double& attB) {
    const std::vector<OmbrelPoint> cpA = Points(a->cpData), cpB = Points(b->cpData);
    // Either end without co-polar data stops the leg, even when the polarisations differ, since
    // both cross terms need it too.
    if (cpA.empty() || cpB.empty())
        return noCp;
    const double ca = PatternAttenuation(cpA, offA.angle, offA.left);
    const double cb = PatternAttenuation(cpB, offB.angle, offB.left);
    // The co-polar attenuations go out even when the polarisations differ; RunLeg takes the gains
    // towards the path from them.
    attA = ca;
    attB = cb;
    if (polA == polB) {
        aAnt = ca + cb;
        return 0;
    }
    const std::vector<OmbrelPoint> xpA = Points(a->xpData), xpB = Points(b->xpData);
    if (xpA.empty() || xpB.empty())
        return noXp;
    const double xa = PatternAttenuation(xpA, offA.angle, offA.left);
    const double xb = PatternAttenuation(xpB, offB.angle, offB.left);
    // With both antennas on beam (0 dB co-polar) and 30 dB cross-polar at each, two terms of 0.001
    // add up to 0.002, which gives about 27 dB.
    aAnt = -10 * std::log10(std::pow(10.0, -(ca + xb) / 10) + std::pow(10.0, -(xa + cb) / 10));
    return 0;
}

int16_t Height16(double h) {
    if (!std::isfinite(h))
        return 0;
    // Heights beyond the 16-bit range stick at its ends, 40000 becoming 32767, instead of
    // wrapping. The limits are long because std::clamp needs them in lround's type.
    return int16_t(std::clamp(std::lround(h), -32768L, 32767L));
}

// The P.452 path of one leg and the geometry at both of its ends.
int RunLeg(const LegInput& in, char polFrom, char polTo, int noCp, int noXp, const CalcParamsRec* params,
           LegOutput& out) {
    if (!ombrel_list_valid(in.profile, sizeof(ProfilePoint)))
        return ErrTerrainRecord;
    const std::size_t count = ombrel_list_count(in.profile, sizeof(ProfilePoint));
    const auto* pts = static_cast<const ProfilePoint*>(in.profile->first);
    if (count < 2 || !std::isfinite(in.dist) || in.dist <= 0)
        return count < 2 ? ErrTerrainRecord : ErrDistanceZero;
    // Distances must rise strictly from point to point. That keeps span above zero, so the scaling
    // below has a valid divisor.
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(pts[i].distance) || !std::isfinite(pts[i].height) ||
            (i > 0 && !(pts[i].distance > pts[i - 1].distance)))
            return ErrTerrainRecord;
    const double span = pts[count - 1].distance - pts[0].distance;

    // The points stand equal arcs apart over the true distance whatever their labels say; the
    // stations' own site heights stand at both ends.
    std::vector<double> d, h;
    std::vector<Zone> zone;
    auto zoneOf = [](int m) { return m == 1 ? Zone::Sea : m == 4 ? Zone::CoastalLand : Zone::Inland; };
    for (std::size_t i = 0; i < count; ++i) {
        // The labels are shifted to start at 0 and scaled so that the last one falls on in.dist,
        // keeping their proportions: 0, 10, 40 over a true distance of 50 km become 0, 12.5, 50.
        d.push_back((pts[i].distance - pts[0].distance) * in.dist / span);
        h.push_back(pts[i].height);
        zone.push_back(zoneOf(pts[i].morpho));
    }
    // Gives a two-point profile an interior point. Its height is the mean of the profile's own
    // ends, so this must come before the station heights replace them.
    if (count == 2) {
        d.insert(d.begin() + 1, in.dist / 2);
        h.insert(h.begin() + 1, (h[0] + h[1]) / 2);
        zone.insert(zone.begin() + 1, zone[0]);
    }
    out.dbHeightFrom = Height16(pts[0].height);
    out.dbHeightTo = Height16(pts[count - 1].height);
    h.front() = in.from->h_asl;
    h.back() = in.to->h_asl;

    // Distances from each end to the coast over land.
    double dct = 0, dcr = 0;
    {
        // The first search finds the sea point nearest the sending end, the second the one nearest
        // the receiving end. With sea from 20 to 30 km on a 50 km path both distances are 20 km; a
        // path without sea gives its full length twice.
        std::size_t i = 0;
        while (i < zone.size() && zone[i] != Zone::Sea)
            ++i;
        dct = i < zone.size() ? d[i] : in.dist;
        std::size_t j = zone.size();
        while (j > 0 && zone[j - 1] != Zone::Sea)
            --j;
        dcr = j > 0 ? in.dist - d[j - 1] : in.dist;
    }

    // Off-axis angles need the horizon elevations and the gains towards the path need the off-axis
    // angles: the path goes first with isotropic gains, then takes the real ones.
    P452Input pin;
    pin.f = in.fGHz;
    // A percentage above 50 is calculated at 50 and one of 0 at 0.001; pv.p later reports the
    // value used.
    pin.p = std::clamp(std::isfinite(params->time_percentage) ? params->time_percentage : 50.0, 0.001, 50.0);
    // The method has no antenna at ground level (its effective heights would vanish): such an antenna
    // stands 1 m above ground.
    pin.htg = std::max<double>(in.from->h_ant, 1);
    pin.hrg = std::max<double>(in.to->h_ant, 1);
    pin.latt = in.from->latitude;
    pin.lont = in.from->longitude;
    pin.latr = in.to->latitude;
    pin.lonr = in.to->longitude;
    pin.vertical = params->plz == 2;
    pin.dct = dct;
    pin.dcr = dcr;
    pin.press = params->press;
    pin.temp = params->temp;
    pin.DN = params->isInputDN ? params->dN : kDefaultDN;
    pin.N0 = params->isInputDN ? params->n0 : kDefaultN0;
    // pin only borrows the storage of these vectors: resizing d, h or zone between here and the
    // P452 call could leave its pointers dangling.
    pin.d = d.data();
    pin.h = h.data();
    pin.zone = zone.data();
    pin.n = d.size();
    if (!(std::isfinite(pin.press) && pin.press > 0 && std::isfinite(pin.temp) && pin.temp > -273.15 &&
          std::isfinite(pin.DN) && std::isfinite(pin.N0)))
        return ErrTerrainRecord;

    P452Result r;
    P452Scratch scratch;
    if (!P452BasicLoss(pin, r, scratch))
        return ErrTerrainRecord;
    // The horizon angles come in milliradians: 10 gives about 0.573 degrees.
    out.vDirFrom = r.theta_t / 1000.0 / kDeg;
    out.vDirTo = r.theta_r / 1000.0 / kDeg;
    out.offFrom = Discrimination(in.from, in.hDirFrom, out.vDirFrom);
    out.offTo = Discrimination(in.to, in.hDirTo, out.vDirTo);
    double attFrom = 0, attTo = 0;
    if (int e = AntennaDiscrimination(in.from, polFrom, out.offFrom, in.to, polTo, out.offTo, noCp, noXp,
                                      out.aAnt, attFrom, attTo))
        return e;
    out.gFrom = in.from->gain - attFrom;
    out.gTo = in.to->gain - attTo;
    // The gains depend on the attenuations from AntennaDiscrimination, and they must be applied to
    // r before the losses are copied out of it below.
    pin.Gt = out.gFrom;
    pin.Gr = out.gTo;
    P452SetGains(pin.Gt, pin.Gr, r);

    PathValues& pv = out.pv;
    pv.Lbd = r.Lbd;
    pv.Ldp = r.Ldp;
    pv.Lbd50 = r.Lbd50;
    pv.Lb = r.Lb;
    pv.Lba = r.Lba;
    pv.Lbfsg = r.Lbfsg;
    pv.Lb0p = r.Lb0p;
    pv.Lb0beta = r.Lb0b;
    pv.Lbs = r.Lbs;
    pv.theta = r.theta;
    pv.theta_t = r.theta_t;
    pv.theta_r = r.theta_r;
    pv.pathType = r.lineOfSight ? 1 : 2;
    pv.d_lt = r.dlt;
    pv.d_lr = r.dlr;
    pv.d_tm = r.dtm;
    pv.d_lm = r.dlm;
    pv.d_ct = dct;
    pv.d_cr = dcr;
    pv.h_te = r.hte;
    pv.h_re = r.hre;
    pv.h_m = r.hm;
    pv.hst_d = r.hstd;
    pv.hsr_d = r.hsrd;
    pv.omega = r.omega;
    pv.Ag = r.Ag;
    pv.DN = pin.DN;
    pv.N0 = pin.N0;
    pv.ae = r.ae;
    pv.dtot = r.dtot;
    pv.hts = r.hts;
    pv.hrs = r.hrs;
    pv.beta0 = r.beta0;
    pv.Ldsph = r.Ldsph;
    pv.Ld50 = r.Ld50;
    pv.p = pin.p;
    pv.f = pin.f;
    pv.Gt = pin.Gt;
    pv.Gr = pin.Gr;
    return 0;
}

// Net filter and mask discrimination into the result; false when the masks do not overlap.
bool FilterDiscrimination(EngineResultRec* r, const EngineStationRec* tx, const EngineStationRec* rx,
                          double& nfd) {
    // GHz to MHz, the unit of the mask offsets. The sign is positive when the transmitter lies
    // higher: 6.2 against 6.17 gives 30.
    r->freqDiff = (tx->frequency - rx->frequency) * 1000.0;
    const std::vector<OmbrelPoint> mt = MaskOf(tx), mr = MaskOf(rx);
    nfd = 0;
    // When either end has no usable mask, no filter loss is applied: nfd stays 0 and the
    // calculation goes on.
    if (mt.empty() || mr.empty())
        return true;
    const MaskOverlap o = OverlapMasks(mt, mr, r->freqDiff);
    r->Tx_Area = o.txArea;
    r->O_Area = o.oArea;
    r->O_AreaCoChannel = o.oAreaCo;
    // Written as a negation so that a NaN area ends here too; the callers tell that case from a
    // true lack of overlap by testing the areas with AllFinite.
    if (!o.overlap || !(o.oArea > 0))
        return false;
    // MD is the part of the NFD that comes from the frequency offset. Areas of 28 for the
    // transmitter, 14 shared co-channel and 0.14 shared at the offset give an NFD of 23 dB and an
    // MD of 20 dB.
    r->NFD = nfd = 10 * std::log10(o.txArea / o.oArea);
    r->MD = o.oAreaCo > 0 ? 10 * std::log10(o.oAreaCo / o.oArea) : 0;
    return true;
}

void Finish(EngineResultRec* r, double power, double aTot, double noise) {
    r->a_tot = aTot;
    r->I = power - aTot;
    r->TD = 10 * std::log10(1 + std::pow(10.0, (r->I - noise) / 10));
    // Finite numbers far out of range can still overflow; no such result leaves as a success.
    if (!AllFinite({r->a_tot, r->I, r->TD, r->NFD, r->MD, r->Tx_Area, r->O_Area, r->O_AreaCoChannel}))
        return Fail(r, ErrRecordNumber);
    r->error = 0;
    SetText(r->errorText, ErrorText(0));
}

} // namespace

const char* ErrorText(int code) {
    for (const ErrorEntry& e : kErrors)
        if (e.code == code)
            return e.text;
    return nullptr;
}

std::vector<int> ErrorCodesWritten() {
    std::vector<int> codes;
    for (const ErrorEntry& e : kErrors)
        codes.push_back(e.code);
    return codes;
}

double PatternAttenuation(const std::vector<OmbrelPoint>& p, double offAxis, bool leftSide) {
    if (p.empty())
        return 0;
    double a = std::clamp(offAxis, 0.0, 180.0);
    // A last point beyond 180 marks a pattern that covers the full circle, on which 20 degrees to
    // the left is read at 340. A half pattern serves both sides alike.
    const bool full = p.back().x > 180.0;
    if (full && leftSide)
        a = 360.0 - a;
    if (a <= p.front().x)
        return p.front().y;
    for (std::size_t i = 1; i < p.size(); ++i)
        if (a <= p[i].x) {
            const double span = p[i].x - p[i - 1].x;
            return span > 0 ? p[i - 1].y + (p[i].y - p[i - 1].y) * (a - p[i - 1].x) / span : p[i].y;
        }
    // A full-circle pattern closes on its value at 0 degrees.
    if (full && p.back().x < 360.0)
        return p.back().y + (p.front().y - p.back().y) * (a - p.back().x) / (360.0 - p.back().x);
    // Reached when a half pattern stops short of the angle asked for: its last value holds from
    // there on.
    return p.back().y;
}

MaskOverlap OverlapMasks(const std::vector<OmbrelPoint>& txMask, const std::vector<OmbrelPoint>& rxMask,
                         double deltaMHz) {
    MaskOverlap o;
    if (txMask.empty() || rxMask.empty())
        return o;
    bool any = false, co = false;
    // The whole transmitter mask, with no receiver in the way. The overlap flags of this call and
    // of the co-channel call are dropped; the one at the real offset goes into the result.
    o.txArea = OverlapIntegral(txMask, nullptr, 0, any);
    o.oArea = OverlapIntegral(txMask, &rxMask, deltaMHz, o.overlap);
    o.oAreaCo = OverlapIntegral(txMask, &rxMask, 0, co);
    return o;
}

void CalcActive(EngineResultRec* r, const EngineStationRec* tx, const EngineStationRec* rx,
                const CalcParamsRec* params) {
    // The distance, both directions and the profile must already stand in r, as nothing here
    // computes them. The order of the checks decides which error is reported when several apply.
    if (tx->tError || rx->tError)
        return Fail(r, tx->tError ? tx->tError : rx->tError);
    if (!tx->isTx || tx->isPassive)
        return Fail(r, ErrTxNotTx);
    if (rx->isTx || rx->isPassive)
        return Fail(r, ErrRxNotRx);
    if (!PositionValid(tx) || !PositionValid(rx))
        return Fail(r, ErrBadCoordinates);
    if (!FrequencyValid(tx->frequency))
        return Fail(r, ErrTxFrequencyRange);
    if (!FrequencyValid(rx->frequency))
        return Fail(r, ErrRxFrequencyRange);
    if (SamePosition(tx, rx))
        return Fail(r, ErrTxEqualsRx);
    const char pt = Polarization(tx), pr = Polarization(rx);
    if (!pt)
        return Fail(r, ErrTxPolarization);
    if (!pr)
        return Fail(r, ErrRxPolarization);
    if (!StationNumbersFinite(tx) || !StationNumbersFinite(rx) || !ParamsFinite(params) ||
        !AllFinite({r->hDirTxRx, r->hDirRxTx}))
        return Fail(r, ErrRecordNumber);

    LegOutput leg;
    const LegInput in{tx, rx, r->distTxRx, r->hDirTxRx, r->hDirRxTx, &r->profileTxRx, tx->frequency};
    if (int e = RunLeg(in, pt, pr, ErrNoCopolar, ErrNoCrosspolar, params, leg))
        return Fail(r, e);
    r->pathTxRx = leg.pv;
    r->vDirTxRx = leg.vDirFrom;
    r->vDirRxTx = leg.vDirTo;
    r->hDiffTxRx = leg.offFrom.hDiff;
    r->vDiffTxRx = leg.offFrom.vDiff;
    r->hDiffRxTx = leg.offTo.hDiff;
    r->vDiffRxTx = leg.offTo.vDiff;
    r->aAntTxRx = leg.aAnt;
    r->dbHeightTx = leg.dbHeightFrom;
    r->dbHeightRx = leg.dbHeightTo;

    double nfd = 0;
    // Nothing of the transmitter reaches the receiver's band: no interference, and no error.
    if (!FilterDiscrimination(r, tx, rx, nfd))
        return Fail(r, AllFinite({r->Tx_Area, r->O_Area, r->O_AreaCoChannel}) ? 0 : ErrRecordNumber);
    // The station gains are taken as they stand, because aAnt already holds the loss towards the
    // path; leg.gFrom and leg.gTo would count it twice. Lb 150, aAnt 30, gains of 40 each and nfd
    // 20, without line losses, give 120.
    const double aTot = leg.pv.Lb + leg.aAnt - tx->gain - rx->gain + tx->losses + rx->losses + nfd;
    Finish(r, tx->power, aTot, rx->noise);
}

void CalcPassive(EngineResultRec* r, const EngineStationRec* tx, const EngineStationRec* prx,
                 const EngineStationRec* ptx, const EngineStationRec* rx, const CalcParamsRec* params) {
    for (const EngineStationRec* s : {tx, rx, prx, ptx})
        if (s->tError)
            return Fail(r, s->tError);
    if (!tx->isTx || tx->isPassive)
        return Fail(r, ErrTxNotTx);
    if (rx->isTx || rx->isPassive)
        return Fail(r, ErrRxNotRx);
    // The signal runs from tx to prx and on from ptx to rx: prx must be flagged as a passive
    // receiver and ptx as a passive transmitter.
    if (prx->isTx || !prx->isPassive)
        return Fail(r, ErrPrxNotPrx);
    if (!ptx->isTx || !ptx->isPassive)
        return Fail(r, ErrPtxNotPtx);
    for (const EngineStationRec* s : {tx, rx, prx, ptx})
        if (!PositionValid(s))
            return Fail(r, ErrBadCoordinates);
    // Range checks cover the two end stations only, since the repeater's own frequencies are used
    // in neither leg.
    if (!FrequencyValid(tx->frequency))
        return Fail(r, ErrTxFrequencyRange);
    if (!FrequencyValid(rx->frequency))
        return Fail(r, ErrRxFrequencyRange);
    // Each leg needs two distinct ends. prx and ptx are not compared, so the repeater's two
    // antennas may stand at the same place.
    if (SamePosition(tx, prx))
        return Fail(r, ErrTxEqualsPrx);
    if (SamePosition(ptx, rx))
        return Fail(r, ErrPtxEqualsRx);
    // Each leg compares the polarisations of its own two ends. A repeater that receives on H and
    // sends on V therefore costs no cross-polar loss if tx uses H and rx uses V.
    const char pt = Polarization(tx), pprx = Polarization(prx), pptx = Polarization(ptx),
               pr = Polarization(rx);
    if (!pt)
        return Fail(r, ErrTxPolarization);
    if (!pr)
        return Fail(r, ErrRxPolarization);
    if (!pprx)
        return Fail(r, ErrPrxPolarization);
    if (!pptx)
        return Fail(r, ErrPtxPolarization);
    for (const EngineStationRec* s : {tx, prx, ptx, rx})
        if (!StationNumbersFinite(s))
            return Fail(r, ErrRecordNumber);
    if (!ParamsFinite(params) || !AllFinite({r->hDirTxPRx, r->hDirPRxTx, r->hDirPTxRx, r->hDirRxPTx}))
        return Fail(r, ErrRecordNumber);

    // Both legs carry the transmitter's frequency: the repeater only redirects it.
    LegOutput a, b;
    const LegInput inA{tx, prx, r->distTxPRx, r->hDirTxPRx, r->hDirPRxTx, &r->profileTxPRx, tx->frequency};
    if (int e = RunLeg(inA, pt, pprx, ErrNoCopolar, ErrNoCrosspolar, params, a))
        return Fail(r, e);
    const LegInput inB{ptx, rx, r->distPTxRx, r->hDirPTxRx, r->hDirRxPTx, &r->profilePTxRx, tx->frequency};
    if (int e = RunLeg(inB, pptx, pr, ErrNoCopolar, ErrNoCrosspolar, params, b))
        return Fail(r, e);

    // Written after both legs have succeeded, so a failure in the second leaves none of the first
    // leg's values in the record.
    r->pathTxPRx = a.pv;
    r->vDirTxPRx = a.vDirFrom;
    r->vDirPRxTx = a.vDirTo;
    r->hDiffTxPRx = a.offFrom.hDiff;
    r->vDiffTxPRx = a.offFrom.vDiff;
    r->hDiffPRxTx = a.offTo.hDiff;
    r->vDiffPRxTx = a.offTo.vDiff;
    r->aAntTxPRx = a.aAnt;
    r->dbHeightTx = a.dbHeightFrom;
    r->dbHeightPRx = a.dbHeightTo;

    r->pathPTxRx = b.pv;
    r->vDirPTxRx = b.vDirFrom;
    r->vDirRxPTx = b.vDirTo;
    r->hDiffPTxRx = b.offFrom.hDiff;
    r->vDiffPTxRx = b.offFrom.vDiff;
    r->hDiffRxPTx = b.offTo.hDiff;
    r->vDiffRxPTx = b.offTo.vDiff;
    r->aAntPTxRx = b.aAnt;
    r->dbHeightPTx = b.dbHeightFrom;
    r->dbHeightRx = b.dbHeightTo;

    // The masks and frequencies compared are those of tx and rx; the repeater adds no filtering of
    // its own.
    double nfd = 0;
    // Nothing of the transmitter reaches the receiver's band: no interference, and no error.
    if (!FilterDiscrimination(r, tx, rx, nfd))
        return Fail(r, AllFinite({r->Tx_Area, r->O_Area, r->O_AreaCoChannel}) ? 0 : ErrRecordNumber);
    const double gains = tx->gain + prx->gain + ptx->gain + rx->gain;
    const double losses = tx->losses + prx->losses + ptx->losses + rx->losses;
    // The losses of the two legs add in dB because the second leg carries on with what the first
    // one leaves; the gains of all four antennas are set against them.
    const double aTot = a.pv.Lb + b.pv.Lb + a.aAnt + b.aAnt - gains + losses + nfd;
    Finish(r, tx->power, aTot, rx->noise);
}

bool StationRecordValid(const EngineStationRec* s) {
    // Covers the texts and lists but not the numbers, which CalcActive and CalcPassive test
    // themselves. Those two do not call this check.
    return RecordsValid(s);
}

bool ResultRecordValid(const EngineResultRec* r) {
    return ombrel_text_valid(&r->comment) && ombrel_text_valid(&r->errorText) &&
           ombrel_list_valid(&r->profileTxRx, sizeof(ProfilePoint)) &&
           ombrel_list_valid(&r->profileTxPRx, sizeof(ProfilePoint)) &&
           ombrel_list_valid(&r->profilePTxRx, sizeof(ProfilePoint));
}

} // namespace ombrelfs
