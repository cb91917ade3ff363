/*
 * Works out field strengths for a transmitter, either at one receiver or at the strongest point of
 * an outline read from a file, and compares them with a permissible value. Both kinds of entry
 * trace the input record, validate it into a Transmitter and hand each path to EvaluatePath, which
 * samples terrain and morphology and feeds the P.1546 method. The outline entries add a coarse
 * search with local refinement on top. Results, error codes and the trace status go back through
 * the output record, and Finish has to come last because it settles the error before the trace is
 * written.
 */
#include "engines/ombrelms/MsEngine.h"

#include "engines/ombrelms/P1546.h"
#include "engines/ombrelms/SaveBeside.h"
#include "terrain/TileFormat.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace ombrelms {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;
constexpr double kNull = -999.0;
// Morphology category of open water in the tiles.
constexpr int kMorphoSea = 1;

// Fixed-size record fields may be filled to the last byte without a terminator, so the length is
// bounded by the field size.
std::string Text(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

// A NaN fails both comparisons and falls through to "nan". Finite values get the shortest text
// that reads back as the same double, at most 24 characters, which is why the conversion result is
// not checked.
std::string Number(double v) {
    if (!std::isfinite(v))
        return v > 0 ? "inf" : v < 0 ? "-inf" : "nan";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// "key = value" lines, written whole into the empty debug file the caller made (or where its link
// points).
class DebugLog {
public:
    // The path is copied when the log is made. An empty one turns Add into a no-op and lets Write
    // report success.
    explicit DebugLog(const MsEngineInput& in) : path_(Text(in.debugPath, sizeof in.debugPath)) {}
    void Add(const std::string& key, const std::string& value) {
        if (!path_.empty())
            text_ += key + " = " + value + "\n";
    }
    void Add(const std::string& key, double value) { Add(key, Number(value)); }
    void Add(const std::string& key, int value) { Add(key, std::to_string(value)); }
    // The system's error number when the file could not be written; 0 when it was or none was
    // asked for. A failed trace never fails the calculation: the caller is only told.
    int Write() const {
        if (path_.empty() || WriteTrace(path_, text_))
            return 0;
        // The caller reads 0 as success, so a failure that leaves errno at 0 is still given a
        // nonzero number.
        return errno != 0 ? errno : EIO;
    }

private:
    std::string path_;
    std::string text_;
};

bool ValidLon(double v) {
    return std::isfinite(v) && v >= -180.0 && v <= 180.0;
}
bool ValidLat(double v) {
    return std::isfinite(v) && v >= -90.0 && v <= 90.0;
}
// NaN, the infinities and exactly -999 count as absent. Any other finite number passes, so callers
// still need their own range checks.
bool Given(double v) {
    return std::isfinite(v) && v != kNull;
}

// Solves the direct problem on a sphere: start point, azimuth and distance to end point. The last
// step folds the longitude into -180 to 180, so a path across the date line still gives
// coordinates that the validity checks accept.
void Destination(double lon, double lat, double azDeg, double dKm, double& outLon, double& outLat) {
    double d = dKm / terrain::kEarthRadiusKm, az = azDeg * kRad, p1 = lat * kRad;
    double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(az));
    double l2 = lon * kRad + std::atan2(std::sin(az) * std::sin(d) * std::cos(p1),
                                        std::cos(d) - std::sin(p1) * std::sin(p2));
    outLat = p2 / kRad;
    outLon = std::remainder(l2 / kRad, 360.0);
}

// Filled from two sources: ModeParameters sets timePercent and ReadTransmitter sets the rest, so
// both must succeed before a path is evaluated.
struct Transmitter {
    double lon = 0, lat = 0;
    double ha = 0;
    double fMHz = 0;
    double erpDbw = 0;
    double siteHeight = kNull; // from the record, or kNull to take the terrain's
    double timePercent = 10;
    // When set, gaps in the terrain are no error and the antenna height above ground is used as
    // h1.
    bool annex1 = false;
};

// With an error set, only the fields reached before the failure hold values: a zero distance
// leaves the azimuths at 0, while a missing height still comes with both azimuths. steps and
// fieldStrength mean something only when error is kNoError.
struct PathResult {
    int error = kNoError;
    double dKm = 0, azimuth = 0, backAzimuth = 0;
    double txGround = 0, rxGround = 0, h1 = 0, seaKm = 0, thetaEff1 = 0, tca = 0, h2 = 0;
    bool rxAtSea = false;
    P1546Steps steps;
    double fieldStrength = 0; // for the transmitter's e.r.p.
};

// Samples the profile along the great circle, settles the ground heights at both ends, derives sea
// length, effective height and clearance angles, and passes them to P1546FieldStrength. An
// rxSiteHeight of kNull means the terrain height is taken.
PathResult EvaluatePath(const terrain::Sampler& sampler, const Transmitter& tx, double rxLon, double rxLat,
                        double h2, double rxSiteHeight) {
    PathResult r;
    r.h2 = h2;
    r.dKm = terrain::DistanceKm(tx.lon, tx.lat, rxLon, rxLat);
    // Written as a negation so that a NaN distance is refused too. Below 1 m the later divisions
    // by the distance would be meaningless.
    if (!(r.dKm >= 0.001)) {
        r.error = kZeroDistance;
        return r;
    }
    r.azimuth = terrain::Azimuth(tx.lon, tx.lat, rxLon, rxLat);
    r.backAzimuth = terrain::Azimuth(rxLon, rxLat, tx.lon, tx.lat);
    const double d = r.dKm;

    // Heights where the method looks at the terrain: 15 km from the transmitter (h1 and its
    // clearance angle) and 16 km before the receiver (the clearance angle there), 100 m apart
    // within 3 km of either end, where the angles are most sensitive, 250 m beyond. Morphology only
    // for the land and sea lengths, at most 100 steps.
    std::vector<double> xs;
    // The end point is left out so that adjoining ranges do not sample it twice. The 1e-9 margin
    // keeps the rounding built up by repeated addition from adding a point practically on the end.
    auto addRange = [&](double from, double to, double step) {
        for (double x = from; x < to - 1e-9; x += step)
            xs.push_back(x);
    };
    auto addEnd = [&](double from, double to, bool fromTx) {
        double nearEnd = std::min(3.0, to - from);
        if (fromTx) {
            addRange(from, from + nearEnd, 0.1);
            addRange(from + nearEnd, to, 0.25);
        } else {
            addRange(from, to - nearEnd, 0.25);
            addRange(to - nearEnd, to, 0.1);
        }
    };
    // Up to 6 km the two fine 3 km ends cover the whole path. Up to 31 km, which is 15 + 16, the
    // two end windows would overlap, so each half is treated as one end.
    if (d <= 6.0) {
        addRange(0.0, d, 0.1);
    } else if (d <= 31.0) {
        addEnd(0.0, d / 2, true);
        addEnd(d / 2, d, false);
    } else {
        addEnd(0.0, 15.0, true);
        // The middle takes at most about 100 steps of no less than 1 km: a 231 km path gets 2 km
        // steps. A 40 km path has 30 + 48 samples in the first window, 9 in the middle, 52 + 30 in
        // the last window and the receiver, 170 in all.
        addRange(15.0, d - 16.0, std::max(1.0, (d - 31.0) / 100.0));
        addEnd(d - 16.0, d, false);
    }
    // No range includes its own end, so the receiver is added here. Later code relies on the first
    // sample being the transmitter and the last being the receiver.
    xs.push_back(d);
    const std::size_t n = xs.size();
    // Great-circle points every 2 km, straight lines in degrees between them (off the circle by
    // well under a metre): the samples need no trigonometry of their own.
    const int anchorSteps = std::max(1, int(std::ceil(d / 2.0)));
    std::vector<double> anchorLon(std::size_t(anchorSteps) + 1), anchorLat(anchorLon.size());
    for (int i = 0; i <= anchorSteps; ++i) {
        std::size_t k = std::size_t(i);
        // Both ends take the given coordinates as they are, so the first and last samples fall
        // exactly on the stations without rounding from Destination.
        if (i == 0) {
            anchorLon[k] = tx.lon;
            anchorLat[k] = tx.lat;
        } else if (i == anchorSteps) {
            anchorLon[k] = rxLon;
            anchorLat[k] = rxLat;
        } else {
            Destination(tx.lon, tx.lat, r.azimuth, d * i / anchorSteps, anchorLon[k], anchorLat[k]);
        }
    }
    // For d = 5 km there are 3 segments, so x = 2.5 gives u = 1.5, segment 1 and fraction 0.5.
    // Capping k at the last segment makes x = d use fraction 1 there instead of reading past the
    // anchors.
    auto pointAt = [&](double x, double& lon, double& lat) {
        double u = std::clamp(x / d * anchorSteps, 0.0, double(anchorSteps));
        std::size_t k = std::min(std::size_t(u), std::size_t(anchorSteps) - 1);
        double f = u - double(k);
        double dLon = anchorLon[k + 1] - anchorLon[k];
        // Takes the short way round the date line: from 179.9 to -179.9 the raw difference of
        // -359.8 becomes 0.2. The interpolated longitude is then folded back into range.
        if (dLon > 180)
            dLon -= 360;
        else if (dLon < -180)
            dLon += 360;
        lon = anchorLon[k] + f * dLon;
        if (lon > 180)
            lon -= 360;
        else if (lon < -180)
            lon += 360;
        lat = anchorLat[k] + f * (anchorLat[k + 1] - anchorLat[k]);
    };
    std::vector<double> hs(n);
    bool missing = false;
    for (std::size_t i = 0; i < n; ++i) {
        double lon, lat;
        pointAt(xs[i], lon, lat);
        hs[i] = sampler.Height(lon, lat);
        // A single gap marks the whole path, but it is judged only after the end heights, so that
        // a missing station height gets its own error code.
        missing = missing || hs[i] == terrain::kNoData;
    }
    // A 10 km path is cut into 40 steps of 250 m, a 200 km path into 100 steps of 2 km.
    const int morphoSteps = std::max(1, int(std::ceil(d / std::max(0.25, d / 100.0))));
    std::vector<int> ms(std::size_t(morphoSteps) + 1);
    for (int i = 0; i <= morphoSteps; ++i) {
        double lon, lat;
        pointAt(d * i / morphoSteps, lon, lat);
        ms[std::size_t(i)] = sampler.Morpho(lon, lat);
    }

    // A height given in the record wins over the terrain. If neither exists, Annex 1 leaves the
    // ground at 0 and any other calculation fails.
    if (Given(tx.siteHeight))
        r.txGround = tx.siteHeight;
    else if (hs[0] != terrain::kNoData)
        r.txGround = hs[0];
    else if (!tx.annex1)
        r.error = kTxHeightMissing;
    if (Given(rxSiteHeight))
        r.rxGround = rxSiteHeight;
    else if (hs[n - 1] != terrain::kNoData)
        r.rxGround = hs[n - 1];
    else if (!tx.annex1 && r.error == kNoError)
        r.error = kRxHeightMissing;
    // The gap test includes the end samples, so a site height in the record does not make up for
    // missing terrain under the station.
    if (r.error == kNoError && missing && !tx.annex1)
        r.error = kTerrainMissing;
    if (r.error != kNoError)
        return r;

    // Each step counts in full when both its ends are sea and by half when only one is. With 250 m
    // steps, a step crossing the coast adds 0.125 km.
    double sea = 0;
    for (int i = 0; i < morphoSteps; ++i)
        sea += d / morphoSteps * 0.5 *
               ((ms[std::size_t(i)] == kMorphoSea) + (ms[std::size_t(i) + 1] == kMorphoSea));
    r.seaKm = sea;
    r.rxAtSea = ms.back() == kMorphoSea;

    const double txAsl = r.txGround + tx.ha;
    const double rxAsl = r.rxGround + h2;
    P1546Params p;
    p.fMHz = tx.fMHz;
    p.timePercent = tx.timePercent;
    p.dKm = d;
    p.dSeaKm = sea;
    p.ha = tx.ha;
    p.h2 = h2;
    // The environment follows the last morphology sample alone, and any category other than sea is
    // treated as rural.
    p.rxEnv = r.rxAtSea ? RxEnvironment::Sea : RxEnvironment::Rural;
    p.rxOnLand = !r.rxAtSea;
    p.txAntennaAslM = txAsl;
    p.rxAntennaAslM = rxAsl;
    if (tx.annex1) {
        // Without terrain the antenna's own height stands for h1 and no clearance angle applies.
        r.h1 = tx.ha;
    } else {
        // The end samples are replaced by the heights chosen above, so that site heights from the
        // record also shape the effective height.
        std::vector<double> ground = hs;
        ground[0] = r.txGround;
        ground[n - 1] = r.rxGround;
        // When the whole path is sea, h1 is the antenna's height above sea level and the profile
        // is not used. The 1e-9 km absorbs rounding in the summed sea length.
        r.h1 = sea >= d - 1e-9 ? txAsl : P1546EffectiveHeight(xs.data(), ground.data(), int(n), txAsl);
        double theta = -90.0, tca = -90.0;
        // Both ends are left out because their distance to the station is 0 and would be divided
        // by. Ground 50 m above the antenna at 2 km gives atan(50 / 2000), about 1.43 degrees. The
        // result is negative when all the samples lie below the antenna.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            if (xs[i] <= 15.0)
                theta = std::max(theta, std::atan((ground[i] - txAsl) / (1000.0 * xs[i])) / kRad);
            if (xs[i] >= d - 16.0)
                tca = std::max(tca, std::atan((ground[i] - rxAsl) / (1000.0 * (d - xs[i]))) / kRad);
        }
        // -90 means that no sample fell between the ends, as on a path of 100 m or less; the angle
        // is then taken as 0.
        r.thetaEff1 = theta > -90.0 ? theta : 0.0;
        r.tca = tca > -90.0 ? tca : 0.0;
        p.hasTerrain = true;
        p.thetaEff1Deg = r.thetaEff1;
        p.tcaDeg = r.tca;
    }
    // Only the value handed to the method is limited to 3000 m; the reported h1 stays as derived.
    p.h1 = std::min(r.h1, 3000.0);
    r.steps = P1546FieldStrength(p);
    // The method's result is for 1 kW, which is 30 dBW. A transmitter of 20 dBW therefore comes
    // out 10 dB lower.
    r.fieldStrength = r.steps.e1kW + (tx.erpDbw - 30.0);
    return r;
}

void LogPath(DebugLog& log, const std::string& prefix, const PathResult& r) {
    log.Add(prefix + "distance_km", r.dKm);
    log.Add(prefix + "azimuth_deg", r.azimuth);
    log.Add(prefix + "back_azimuth_deg", r.backAzimuth);
    log.Add(prefix + "path_error", r.error);
    // The remaining values are complete only for a path without error, so a failed one is logged
    // without them.
    if (r.error != kNoError)
        return;
    log.Add(prefix + "tx_ground_m", r.txGround);
    log.Add(prefix + "rx_ground_m", r.rxGround);
    log.Add(prefix + "h1_m", r.h1);
    log.Add(prefix + "h2_m", r.h2);
    log.Add(prefix + "sea_km", r.seaKm);
    log.Add(prefix + "rx_at_sea", r.rxAtSea ? 1 : 0);
    log.Add(prefix + "theta_eff1_deg", r.thetaEff1);
    log.Add(prefix + "tca_deg", r.tca);
    const P1546Steps& s = r.steps;
    log.Add(prefix + "emax", s.emax);
    log.Add(prefix + "e_curves", s.eCurves);
    log.Add(prefix + "tca_correction", s.tcaCorrection);
    log.Add(prefix + "theta_s_deg", s.thetaSDeg);
    log.Add(prefix + "e_tropo", s.eTropo);
    log.Add(prefix + "rx_height_correction", s.rxCorrection);
    log.Add(prefix + "slope_correction", s.slopeCorrection);
    log.Add(prefix + "e_1kw", s.e1kW);
    log.Add(prefix + "basic_loss_db", s.lb);
    log.Add(prefix + "field_strength", r.fieldStrength);
}

// The transmitter part common to all entries; an error code when a value is unusable.
int ReadTransmitter(const MsEngineInput& in, Transmitter& tx) {
    // The first failing check decides the code returned, and tx is not touched until all of them
    // have passed.
    if (!ValidLon(in.txLon))
        return kTxLongitude;
    if (!ValidLat(in.txLat))
        return kTxLatitude;
    if (!Given(in.txAntennaHeight) || in.txAntennaHeight < 0 || in.txAntennaHeight > 3000)
        return kTxAntennaHeight;
    if (!Given(in.txFreqMHz) || in.txFreqMHz <= 0)
        return kTxFrequency;
    // A missing or non-positive frequency has its own code above. This one is for real frequencies
    // outside the range accepted here, such as 20 MHz.
    if (in.txFreqMHz < 30 || in.txFreqMHz > 4000)
        return kFigureFrequency;
    if (!Given(in.txPowerDbw))
        return kPower;
    // Not a transmitter property, but every entry needs it for the margin.
    if (!Given(in.permissibleFs))
        return kPermissibleFs;
    tx.lon = in.txLon;
    tx.lat = in.txLat;
    tx.ha = in.txAntennaHeight;
    tx.fMHz = in.txFreqMHz;
    // A power referred to the isotropic antenna is turned into e.r.p.
    tx.erpDbw = in.txPowerDbw - (in.txIsotropic ? 2.15 : 0.0);
    tx.siteHeight = in.txSiteHeight == -999 ? kNull : double(in.txSiteHeight);
    tx.annex1 = in.annex1 != 0;
    return kNoError;
}

int MaxDistance(const MsEngineInput& in) {
    // Values outside the limits are moved to them without an error: 0 becomes 200 km and 5000
    // becomes 999 km.
    return std::clamp(in.maxDistanceKm, 200, 999);
}

// Must run before validation and before the entries write into the record, so that the trace shows
// the input as it arrived even when it is refused.
void LogInput(DebugLog& log, const char* entry, const MsEngineInput& in) {
    log.Add("entry", std::string(entry));
    log.Add("mode", in.mode);
    log.Add("tx_lon", in.txLon);
    log.Add("tx_lat", in.txLat);
    log.Add("tx_country", Text(in.txCountry, sizeof in.txCountry));
    log.Add("tx_freq_mhz", in.txFreqMHz);
    log.Add("tx_power_dbw", in.txPowerDbw);
    log.Add("tx_isotropic", in.txIsotropic);
    log.Add("tx_antenna_height_m", in.txAntennaHeight);
    log.Add("tx_site_height_m", in.txSiteHeight);
    log.Add("rx_lon", in.rxLon);
    log.Add("rx_lat", in.rxLat);
    log.Add("rx_country", Text(in.rxCountry, sizeof in.rxCountry));
    log.Add("rx_antenna_height_m", in.rxAntennaHeight);
    log.Add("rx_site_height_m", in.rxSiteHeight);
    log.Add("permissible_fs", in.permissibleFs);
    log.Add("depolarisation_loss_db", in.depolLossDb);
    log.Add("line_distance_km", in.lineDistanceKm);
    log.Add("max_distance_km", in.maxDistanceKm);
    log.Add("annex1_requested", in.annex1);
    log.Add("topo_folder", Text(in.topoFolder, sizeof in.topoFolder));
    log.Add("morpho_folder", Text(in.morphoFolder, sizeof in.morphoFolder));
    log.Add("border_folder", Text(in.borderFolder, sizeof in.borderFolder));
}

// Finite numbers far out of range (a power of 1e308 dBW) can still overflow: such a result is
// reported as a failure, never as a success.
bool OutputFinite(const MsEngineOutput& out) {
    for (double v : {out.distanceKm, out.azimuth, out.rxAzimuth, out.fieldStrength1kW, out.basicLossDb,
                     out.h1, out.seaKm, out.timePercent, out.h2, out.maxFieldStrength, out.permissibleFs,
                     out.margin, out.lineLon1, out.lineLat1, out.lineLon2, out.lineLat2})
        if (!std::isfinite(v))
            return false;
    return true;
}

void Finish(DebugLog& log, const MsEngineInput& in, MsEngineOutput& out) {
    // This check comes before the log lines so that the traced error is the final one. The trace
    // status is stored after writing and so cannot appear in the trace itself.
    if (out.error == kNoError && !OutputFinite(out))
        out.error = kEngineFailure;
    log.Add("out_distance_km", out.distanceKm);
    log.Add("out_azimuth_deg", out.azimuth);
    log.Add("out_rx_azimuth_deg", out.rxAzimuth);
    log.Add("out_max_fs", out.maxFieldStrength);
    log.Add("out_permissible_fs", out.permissibleFs);
    log.Add("out_margin_db", out.margin);
    // Shows what was really used, because the entries clear the flag on an error before calling
    // here.
    log.Add("annex1_used", in.annex1);
    log.Add("error", out.error);
    out.traceError = log.Write();
}

void StoreResult(const PathResult& r, const Transmitter& tx, double rxLon, double rxLat, double lossDb,
                 const MsEngineInput& in, MsEngineOutput& out) {
    out.distanceKm = r.dKm;
    out.azimuth = r.azimuth;
    out.rxAzimuth = r.backAzimuth;
    out.fieldStrength1kW = r.steps.e1kW;
    out.basicLossDb = r.steps.lb;
    out.h1 = r.h1;
    out.seaKm = r.seaKm;
    out.timePercent = tx.timePercent;
    out.h2 = r.h2;
    // The loss lowers only the maximum field strength; the 1 kW value and the basic loss stay
    // without it. With a field strength of 35, a loss of 3 and a permissible 40, the maximum is 32
    // and the margin 8. A negative margin means the limit is exceeded.
    out.maxFieldStrength = r.fieldStrength - lossDb;
    out.permissibleFs = in.permissibleFs;
    out.margin = in.permissibleFs - out.maxFieldStrength;
    out.lineLon1 = tx.lon;
    out.lineLat1 = tx.lat;
    out.lineLon2 = rxLon;
    out.lineLat2 = rxLat;
}

// Points of an outline file: pairs of little-endian doubles in radians, every 11th pair not part of
// the outline (line files and border files share this layout).
std::vector<std::pair<double, double>> ReadOutline(const std::string& path, std::size_t maxPairs,
                                                   bool& opened) {
    std::vector<std::pair<double, double>> points;
    std::ifstream f(path, std::ios::binary);
    // Lets the caller tell a file that is missing from one that opens but holds no usable points.
    opened = bool(f);
    double pair[2];
    // k counts the pairs read, including the skipped ones, so a limit of 15400 pairs yields at
    // most 14000 points. An incomplete pair at the end of the file ends the loop and is dropped.
    for (std::size_t k = 1; k <= maxPairs && f.read(reinterpret_cast<char*>(pair), sizeof pair); ++k) {
        if (k % 11 == 0)
            continue;
        double lon = pair[0] * 180.0 / kPi, lat = pair[1] * 180.0 / kPi;
        // A pair out of range is left out without an error, which joins its neighbours by a direct
        // segment.
        if (ValidLon(lon) && ValidLat(lat))
            points.emplace_back(lon, lat);
    }
    return points;
}

std::string FolderFile(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return terrain::ResolvePathNoCase(folder + name);
    return terrain::ResolvePathNoCase(terrain::JoinPath(folder, name));
}

// The points of an outline every 100 m or a little less: each segment divided evenly into as many
// parts as that takes, straight in degrees between its vertices (which lie a few km apart).
class OutlinePoints {
public:
    explicit OutlinePoints(const std::vector<std::pair<double, double>>& pts)
        : pts_(pts), first_(pts.size()) {
        // first_ holds running totals: segments of 0.25 km and 0.05 km take 3 parts and 1 part,
        // giving 0, 3, 4. Even a repeated vertex gets one part, so the indexes strictly increase
        // and At never divides by zero.
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const double km =
                terrain::DistanceKm(pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second);
            const std::size_t parts = std::max<std::size_t>(1, std::size_t(std::ceil(km / kSpacingKm)));
            first_[i + 1] = first_[i] + parts;
        }
    }
    static constexpr double kSpacingKm = 0.1;
    // Indexes 0 ... Last().
    std::size_t Last() const { return first_.back(); }
    void At(std::size_t j, double& lon, double& lat) const {
        // Finds the last vertex whose index is not above j. With indexes 0, 3, 4, j = 2 lies two
        // thirds along the first segment, and j = 3 returns the second vertex exactly.
        const std::size_t i =
            std::size_t(std::upper_bound(first_.begin(), first_.end(), j) - first_.begin()) - 1;
        const auto& a = pts_[i];
        if (i + 1 >= pts_.size() || j == first_[i]) {
            lon = a.first;
            lat = a.second;
            return;
        }
        const auto& b = pts_[i + 1];
        const double f = double(j - first_[i]) / double(first_[i + 1] - first_[i]);
        double dLon = b.first - a.first;
        if (dLon > 180)
            dLon -= 360;
        else if (dLon < -180)
            dLon += 360;
        lon = std::remainder(a.first + dLon * f, 360.0);
        lat = a.second + (b.second - a.second) * f;
    }

private:
    // Held by reference, so the outline must outlive this object.
    const std::vector<std::pair<double, double>>& pts_;
    std::vector<std::size_t> first_; // the index of each vertex
};

// The search along the outline: a first pass whose step grows with the distance (the field
// changes more slowly far away), then around the strongest local maxima steps halved down to the
// neighbouring point, and a climb from point to point while a neighbour is stronger.
constexpr double kNearStepKm = 1.0;
// The step is 3 % of the distance within the two limits: 1 km up to about 33 km away, 3 km at 100
// km and 10 km from about 333 km.
constexpr double kStepPerKm = 0.03;
constexpr double kFarStepKm = 10.0;
constexpr int kRefinedMaxima = 4;
// Bounds the climb at single-point steps, so after the halving a maximum can move at most 20
// points, about 2 km.
constexpr int kMostClimbSteps = 20;
// Below any field strength that occurs, so points without a value lose each comparison without
// special handling.
constexpr double kNone = std::numeric_limits<double>::lowest();

// The strongest point of an outline for the transmitter: the highest field strength within range.
void WorstPoint(const terrain::Sampler& sampler, const Transmitter& tx,
                const std::vector<std::pair<double, double>>& pts, double extraKm, double h2,
                const MsEngineInput& in, MsEngineOutput& out, DebugLog& log) {
    const int maxKm = MaxDistance(in);
    const OutlinePoints points(pts);
    const std::size_t last = points.Last();
    int firstError = kNoError, evaluated = 0;
    bool found = false, inRange = false;
    PathResult best;
    double bestLon = 0, bestLat = 0;
    // Found once beforehand, because the shortcut in evaluate skips EvaluatePath and would
    // otherwise blame the receiver when the transmitter has no terrain.
    const bool txNoGround = !Given(tx.siteHeight) && sampler.Height(tx.lon, tx.lat) == terrain::kNoData;
    // Point j (moved by extraKm away from the transmitter) and its distance.
    auto pointAt = [&](std::size_t j, double& lon, double& lat) {
        points.At(j, lon, lat);
        double distKm = terrain::DistanceKm(tx.lon, tx.lat, lon, lat);
        // Moves the point outward along its own azimuth and measures again, so the range limit
        // applies to the moved point.
        if (extraKm > 0) {
            Destination(tx.lon, tx.lat, terrain::Azimuth(tx.lon, tx.lat, lon, lat), distKm + extraKm, lon,
                        lat);
            distKm = terrain::DistanceKm(tx.lon, tx.lat, lon, lat);
        }
        return distKm;
    };
    // The field strength at point j, each point evaluated once; kNone where there is none.
    std::unordered_map<std::size_t, double> known;
    // Works through side effects: it records the best path, the first error and whether any point
    // was in range. The distance is set before every return because the coarse pass takes its step
    // from it.
    auto evaluate = [&](std::size_t j, double& distKm) {
        double lon, lat;
        distKm = pointAt(j, lon, lat);
        if (distKm > maxKm)
            return kNone;
        inRange = true;
        if (const auto it = known.find(j); it != known.end())
            return it->second;
        // Without terrain under the point (and not Annex 1) the path cannot be calculated: told
        // without sampling the whole path.
        if (!tx.annex1 && sampler.Height(lon, lat) == terrain::kNoData) {
            if (firstError == kNoError)
                firstError = txNoGround ? kTxHeightMissing : kRxHeightMissing;
            known.emplace(j, kNone);
            return kNone;
        }
        PathResult r = EvaluatePath(sampler, tx, lon, lat, h2, kNull);
        ++evaluated;
        double fs = kNone;
        if (r.error != kNoError) {
            if (firstError == kNoError)
                firstError = r.error;
        } else {
            fs = r.fieldStrength;
            // On a tie the point evaluated first stays the best one.
            if (!found || fs > best.fieldStrength) {
                best = r;
                bestLon = lon;
                bestLat = lat;
                found = true;
            }
        }
        known.emplace(j, fs);
        return fs;
    };

    struct Sample {
        std::size_t j, step;
        double fs;
    };
    std::vector<Sample> coarse;
    for (std::size_t j = 0;;) {
        double dist;
        const double fs = evaluate(j, dist);
        double km = std::clamp(dist * kStepPerKm, kNearStepKm, kFarStepKm);
        // Beyond range the outline cannot come back within it sooner than the distance over.
        if (dist > maxKm)
            km = std::max(km, dist - maxKm);
        // Points lie at most about 100 m apart, so the kilometres convert to a number of points: 3
        // km is about 30. At 1200 km with a limit of 999 km, the 201 km excess skips about 2010
        // points. At least one point is always advanced.
        const std::size_t step = std::max<std::size_t>(1, std::size_t(km / OutlinePoints::kSpacingKm));
        coarse.push_back({j, step, fs});
        if (j >= last)
            break;
        // Stopping at the last index makes sure the end of the outline is evaluated whatever the
        // step.
        j = std::min(last, j + step);
    }
    std::vector<std::size_t> maxima;
    for (std::size_t i = 0; i < coarse.size(); ++i) {
        const double fs = coarse[i].fs;
        // Equal neighbours are allowed, so a plateau is not lost. A neighbour out of range holds
        // kNone, so the strongest point may sit at the edge of the range or at an end of the
        // outline.
        if (fs != kNone && (i == 0 || coarse[i - 1].fs <= fs) &&
            (i + 1 == coarse.size() || coarse[i + 1].fs <= fs))
            maxima.push_back(i);
    }
    std::sort(maxima.begin(), maxima.end(),
              [&](std::size_t a, std::size_t b) { return coarse[a].fs > coarse[b].fs; });
    if (maxima.size() > std::size_t(kRefinedMaxima))
        maxima.resize(std::size_t(kRefinedMaxima));
    for (std::size_t i : maxima) {
        std::size_t j = coarse[i].j;
        double fs = coarse[i].fs, dist;
        // Halving the step, then climbing while a neighbour is stronger.
        int climbs = 0;
        // A coarse step of 30 points is refined with steps of 15, 7, 3 and 1. The position reached
        // is not stored here, since evaluate has already kept the best path.
        for (std::size_t step = std::max<std::size_t>(1, coarse[i].step / 2);;) {
            // The test on j also keeps the unsigned subtraction from wrapping. Beyond either end
            // of the outline there is no point, hence kNone.
            const double fsLo = j >= step ? evaluate(j - step, dist) : kNone;
            const double fsHi = j + step <= last ? evaluate(j + step, dist) : kNone;
            const bool moved = fsLo > fs || fsHi > fs;
            if (fsLo > fs && fsLo >= fsHi) {
                j -= step;
                fs = fsLo;
            } else if (fsHi > fs) {
                j += step;
                fs = fsHi;
            }
            if (step > 1)
                step /= 2;
            else if (!moved || ++climbs >= kMostClimbSteps)
                break;
        }
    }
    log.Add("outline_points", int(pts.size()));
    log.Add("points_evaluated", evaluated);
    if (!inRange) {
        out.error = kBorderTooFar;
        return;
    }
    // Some point was in range but none gave a value, so each attempt failed and firstError is set.
    if (!found) {
        out.error = firstError;
        return;
    }
    LogPath(log, "worst_", best);
    StoreResult(best, tx, bestLon, bestLat, 0.0, in, out);
    out.error = kNoError;
}

// A country code that names a file of the border folder: three letters, digits or blanks. Any
// other code (a path separator, "..") is treated as a missing file, so no name leaves the folder.
bool SafeCountryCode(const char* field) {
    // Stops at the terminator or after three characters, just as Text does when the name is built,
    // so the characters checked are those used.
    for (int i = 0; i < 3 && field[i] != '\0'; ++i) {
        const char c = field[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' '))
            return false;
    }
    return true;
}

// Line and CBR calculations share everything but the outline they read.
void OutlineCalc(const terrain::Sampler& sampler, MsEngineInput* in, MsEngineOutput* out, bool cbr) {
    terrain::TileCache::MissMemory misses(sampler.Cache());
    DebugLog log(*in);
    LogInput(log, cbr ? "CbrCalc" : "LineCalc", *in);
    Transmitter tx;
    double h2 = 0;
    out->error = kNoError;
    // Outline entries take only the negative modes and PointToPoint only the others: -10 is valid
    // here, 10 is not.
    if (in->mode >= 0 || !ModeParameters(in->mode, tx.timePercent, h2))
        out->error = kModeOutOfRange;
    else
        out->error = ReadTransmitter(*in, tx);
    // The upper limit also keeps the number within the three digits of a line file's extension.
    if (out->error == kNoError && (in->lineDistanceKm < 0 || in->lineDistanceKm > 999))
        out->error = cbr ? kCrossBorderRange : kLineData;
    if (out->error == kNoError) {
        // The receiver is the line itself: the height of the mode and the transmitter's frequency.
        in->rxAntennaHeight = h2;
        in->rxRadiusKm = 0;
        in->rxFreqMHz = tx.fMHz;
        const std::string folder = Text(in->borderFolder, sizeof in->borderFolder);
        std::string name;
        double extraKm = 0;
        if (cbr) {
            std::string country = Text(in->rxCountry, 3);
            // Only border file names lose their trailing blanks: a code "F  " opens F.ALL, whereas
            // line file names keep the blanks of both codes.
            while (!country.empty() && country.back() == ' ')
                country.pop_back();
            name = country + ".ALL";
            extraKm = in->lineDistanceKm;
        } else {
            char ext[16];
            std::snprintf(ext, sizeof ext, ".%03d", in->lineDistanceKm);
            name = Text(in->txCountry, 3) + Text(in->rxCountry, 3) + ext;
        }
        // The transmitter's country is checked only for lines, as it is not part of a border
        // file's name. A refused code leaves opened false and ends as a missing file.
        const bool safe = SafeCountryCode(in->rxCountry) && (cbr || SafeCountryCode(in->txCountry));
        std::string path = safe ? FolderFile(folder, name) : std::string();
        log.Add("outline_file", path);
        bool opened = false;
        std::vector<std::pair<double, double>> pts;
        if (safe)
            pts = ReadOutline(path, cbr ? std::size_t(1) << 22 : 1400 * 11, opened);
        if (!opened)
            out->error = cbr ? kRxBorderFileMissing : kLineMissing;
        else if (pts.empty())
            out->error = kLineData;
        else
            WorstPoint(sampler, tx, pts, extraKm, h2, *in, *out, log);
    }
    // Has to come before Finish, which logs this flag as the Annex 1 state actually used.
    if (out->error != kNoError)
        in->annex1 = 0;
    log.Add("time_percent", tx.timePercent);
    log.Add("h2_m", h2);
    Finish(log, *in, *out);
}

} // namespace

// Leaves both outputs untouched for an unknown mode. Where h2 is 0 it is only a placeholder,
// because PointToPoint replaces it with the record's antenna height; the negative modes fix the
// receiver height at 10 m or 3 m.
bool ModeParameters(int mode, double& timePercent, double& h2) {
    switch (mode) {
    case 0:
    case 10:
        timePercent = 10;
        h2 = 0;
        return true;
    case 11:
        timePercent = 50;
        h2 = 0;
        return true;
    case 12:
        timePercent = 1;
        h2 = 0;
        return true;
    case -1:
    case -10:
        timePercent = 10;
        h2 = 10;
        return true;
    case -9:
        timePercent = 10;
        h2 = 3;
        return true;
    case -11:
        timePercent = 50;
        h2 = 3;
        return true;
    default:
        return false;
    }
}

void PointToPointWith(const terrain::Sampler& sampler, MsEngineInput* in, MsEngineOutput* out) {
    DebugLog log(*in);
    LogInput(log, "PointToPoint", *in);
    Transmitter tx;
    double h2 = 0;
    out->error = kNoError;
    if (in->mode < 0 || !ModeParameters(in->mode, tx.timePercent, h2))
        out->error = kModeOutOfRange;
    else
        out->error = ReadTransmitter(*in, tx);
    if (out->error == kNoError) {
        if (!ValidLon(in->rxLon))
            out->error = kRxLongitude;
        else if (!ValidLat(in->rxLat))
            out->error = kRxLatitude;
        else if (!Given(in->rxAntennaHeight) || in->rxAntennaHeight < 0 || in->rxAntennaHeight > 3000)
            out->error = kRxAntennaHeight;
        else if (!Given(in->rxFreqMHz) || in->rxFreqMHz <= 0)
            out->error = kRxFrequency;
        else if (!Given(in->depolLossDb))
            out->error = kDepolarisation;
    }
    if (out->error == kNoError) {
        h2 = in->rxAntennaHeight;
        // Checked before any terrain is sampled. A path that is too long still reports its
        // distance.
        double d = terrain::DistanceKm(tx.lon, tx.lat, in->rxLon, in->rxLat);
        if (d > MaxDistance(*in)) {
            out->error = kTooFar;
            out->distanceKm = d;
        } else {
            double rxSite = in->rxSiteHeight == -999 ? kNull : double(in->rxSiteHeight);
            PathResult r = EvaluatePath(sampler, tx, in->rxLon, in->rxLat, h2, rxSite);
            LogPath(log, "", r);
            // Distance and azimuths are stored even for a failed path; the other results need one
            // without error.
            out->error = r.error;
            out->distanceKm = r.dKm;
            out->azimuth = r.azimuth;
            out->rxAzimuth = r.backAzimuth;
            // A negative depolarisation loss counts as 0, so it can never raise the field
            // strength.
            if (r.error == kNoError)
                StoreResult(r, tx, in->rxLon, in->rxLat, std::max(0.0, in->depolLossDb), *in, *out);
        }
    }
    if (out->error != kNoError)
        in->annex1 = 0;
    log.Add("time_percent", tx.timePercent);
    Finish(log, *in, *out);
}

// Here lineDistanceKm selects the line file, while for CbrCalcWith it is the distance by which
// each border point is moved away from the transmitter.
void LineCalcWith(const terrain::Sampler& sampler, MsEngineInput* in, MsEngineOutput* out) {
    OutlineCalc(sampler, in, out, false);
}

void CbrCalcWith(const terrain::Sampler& sampler, MsEngineInput* in, MsEngineOutput* out) {
    OutlineCalc(sampler, in, out, true);
}

} // namespace ombrelms
