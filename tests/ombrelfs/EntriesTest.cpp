// The module's entries as the program calls them: no NaN or infinity ever leaves with error 0.
#include "engines/include/OmbrelfsRecords.h"

#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// Loads the module once and drives its OMBRELFS_A and OMBRELFS_P entries through plain C records,
// checking what they write back. Station and Result fill a record that computes with error 0 and
// own its texts and lists, and Params gives matching parameters. A test builds these, spoils or
// changes a number, calls the entry and reads the error before trusting any figure. StationNumbers
// and ParamNumbers hand out pointers into the records, so one loop can reach their numbers by
// index.
void* Module() {
    // The handle is opened on the first call and never closed, so entry pointers taken from it
    // stay valid for the whole run. A failed load gives null, which the tests assert on before
    // dlsym.
    static void* lib = dlopen(OMBRELFS_MODULE, RTLD_NOW | RTLD_LOCAL);
    return lib;
}

// Owns the polarization text and the three lists of its record and frees them on destruction. The
// record must therefore outlive the entry call it is passed to.
struct Station {
    EngineStationRec rec;
    Station(bool tx, bool passive, double lon) {
        // Cleared before anything else: fields not set below are then 0, and the text and list
        // headers hold no stray pointers when the set calls reach them.
        std::memset(&rec, 0, sizeof rec);
        rec.isTx = tx;
        rec.isPassive = passive;
        rec.frequency = 13;
        rec.latitude = 45;
        rec.longitude = lon;
        rec.h_asl = 200;
        rec.channel_spacing = 28;
        rec.power = -10;
        // The tests put the receiving end east of the transmitting end on the same latitude, so 90
        // and 270 turn the two antennas toward each other.
        rec.azimuth = tx ? 90 : 270;
        rec.noise = -130;
        rec.losses = 1;
        rec.h_ant = 30;
        rec.gain = 38;
        ombrel_text_set(&rec.polarization, "H", 1);
        const OmbrelPoint mask[] = {{0, 0}, {14, 45}, {70, 45}};
        const OmbrelPoint cp[] = {{0, 0}, {2, 12}, {10, 30}, {180, 55}};
        const OmbrelPoint xp[] = {{0, 30}, {10, 30}, {180, 55}};
        // The counts are written by hand and must match the arrays above: a larger one would read
        // past the array's end.
        ombrel_list_set(&rec.mask, mask, 3, sizeof(OmbrelPoint));
        ombrel_list_set(&rec.cpData, cp, 4, sizeof(OmbrelPoint));
        ombrel_list_set(&rec.xpData, xp, 3, sizeof(OmbrelPoint));
    }
    ~Station() {
        ombrel_text_free(&rec.polarization);
        ombrel_list_free(&rec.mask);
        ombrel_list_free(&rec.cpData);
        ombrel_list_free(&rec.xpData);
    }
    // A copy would hold the same pointers, and both destructors would free them.
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;
};

// Carries what the entry reads (profiles, distances, directions) as well as what it writes. The
// three paths get the same inputs, so one Result serves both the active and the passive entry.
struct Result {
    EngineResultRec rec;
    Result() {
        std::memset(&rec, 0, sizeof rec);
        std::vector<ProfilePoint> profile;
        // 101 points, 0.2 apart, so the last lies at 20, the distance set below. The sine keeps
        // the heights between 110 and 190, under the stations' h_asl of 200.
        for (int i = 0; i <= 100; ++i)
            profile.push_back({0.2 * i, 150 + 40 * std::sin(0.3 * i), 0, 0});
        for (OmbrelList* l : {&rec.profileTxRx, &rec.profileTxPRx, &rec.profilePTxRx})
            ombrel_list_set(l, profile.data(), profile.size(), sizeof(ProfilePoint));
        // The stations of a path are 0.25 degrees of longitude apart at latitude 45, about 19.7
        // km, so 20 fits their coordinates closely.
        rec.distTxRx = rec.distTxPRx = rec.distPTxRx = 20;
        rec.hDirTxRx = rec.hDirTxPRx = rec.hDirPTxRx = 90;
        rec.hDirRxTx = rec.hDirPRxTx = rec.hDirRxPTx = 270;
    }
    // The texts are not set in the constructor; they start zeroed and are freed here with whatever
    // the entry put in them.
    ~Result() {
        ombrel_text_free(&rec.comment);
        ombrel_text_free(&rec.errorText);
        for (OmbrelList* l : {&rec.profileTxRx, &rec.profileTxPRx, &rec.profilePTxRx})
            ombrel_list_free(l);
    }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    // Every number the entry writes.
    bool Finite() const {
        std::vector<double> v = {
            rec.vDirTxRx,   rec.vDirRxTx,   rec.vDirTxPRx,       rec.vDirPRxTx,  rec.vDirPTxRx,
            rec.vDirRxPTx,  rec.hDiffTxRx,  rec.hDiffPTxRx,      rec.hDiffTxPRx, rec.vDiffTxRx,
            rec.vDiffPTxRx, rec.vDiffTxPRx, rec.hDiffRxTx,       rec.hDiffRxPTx, rec.hDiffPRxTx,
            rec.vDiffRxTx,  rec.vDiffRxPTx, rec.vDiffPRxTx,      rec.freqDiff,   rec.NFD,
            rec.MD,         rec.O_Area,     rec.O_AreaCoChannel, rec.Tx_Area,    rec.aAntTxRx,
            rec.aAntTxPRx,  rec.aAntPTxRx,  rec.a_tot,           rec.I,          rec.TD};
        for (const PathValues* p : {&rec.pathTxRx, &rec.pathTxPRx, &rec.pathPTxRx}) {
            // Walks the path values as an array of doubles, so a new double member is checked
            // without a change here. This holds only while the members fill 8-byte slots. The slot
            // of pathType is left out, found from its offset: an offset of 24, say, would be slot
            // 3.
            const auto* d = reinterpret_cast<const double*>(p);
            for (std::size_t i = 0; i < sizeof(PathValues) / sizeof(double); ++i)
                if (i != offsetof(PathValues, pathType) / sizeof(double))
                    v.push_back(d[i]);
        }
        for (double x : v)
            if (!std::isfinite(x))
                return false;
        return true;
    }
};

// A set the entries accept. isInputDN stays 0 from the clearing, so dN and n0 count as not entered
// unless a test sets it.
CalcParamsRec Params() {
    CalcParamsRec p;
    std::memset(&p, 0, sizeof p);
    p.plz = 1;
    p.time_percentage = 1;
    p.press = 1013;
    p.temp = 15;
    p.dN = 45;
    p.n0 = 325;
    p.minTD = 1;
    return p;
}

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The numbers of a station record, and the points of its lists.
std::vector<double*> StationNumbers(EngineStationRec& s) {
    // These 11 single numbers must stay first and keep their count: the passive test indexes 0 to
    // 10 and expects to hit only them. The list points follow, 3 + 4 + 3 points of two numbers
    // each, which makes 31 in all for a Station.
    std::vector<double*> v = {&s.frequency, &s.latitude,  &s.longitude, &s.channel_spacing, &s.power, &s.atpc,
                              &s.azimuth,   &s.elevation, &s.noise,     &s.losses,          &s.gain};
    for (OmbrelList* l : {&s.mask, &s.cpData, &s.xpData}) {
        // The pointers lead into the list's own storage, so they last only until that list is set
        // again or freed.
        auto* p = static_cast<OmbrelPoint*>(l->first);
        for (std::size_t i = 0; i < ombrel_list_count(l, sizeof(OmbrelPoint)); ++i) {
            v.push_back(&p[i].x);
            v.push_back(&p[i].y);
        }
    }
    return v;
}

std::vector<double*> ParamNumbers(CalcParamsRec& p) {
    return {&p.time_percentage, &p.press, &p.temp, &p.dN, &p.n0, &p.minTD};
}

} // namespace

// Every number of every record, in turn not a number, infinite either way, or far out of range: a
// non-finite one is refused, and no result of error 0 holds a NaN or an infinity.
TEST(OmbrelfsEntries, NonFiniteNumbersAreRefused) {
    ASSERT_NE(Module(), nullptr) << dlerror();
    auto entryA = reinterpret_cast<OmbrelfsAFn>(dlsym(Module(), "OMBRELFS_A"));
    ASSERT_NE(entryA, nullptr);
    {
        // The untouched records must compute first; otherwise the refusals below could come from
        // something other than the changed number.
        Station tx(true, false, 15.0), rx(false, false, 15.25);
        Result r;
        const CalcParamsRec params = Params();
        entryA(&r.rec, &tx.rec, &rx.rec, &params);
        ASSERT_EQ(r.rec.error, 0);
        ASSERT_TRUE(r.Finite());
    }
    // Which number of which record: station 0 tx, 1 rx; 2 params; 3 the result's inputs.
    for (int record = 0; record < 4; ++record)
        for (std::size_t k = 0;; ++k) {
            // Fresh records for each number, so nothing an earlier number caused carries over. The
            // loop has no upper bound of its own because the count is known only once the records
            // exist.
            Station tx(true, false, 15.0), rx(false, false, 15.25);
            Result r;
            CalcParamsRec params = Params();
            std::vector<double*> numbers =
                record == 0   ? StationNumbers(tx.rec)
                : record == 1 ? StationNumbers(rx.rec)
                : record == 2 ? ParamNumbers(params)
                              : std::vector<double*>{&r.rec.distTxRx, &r.rec.hDirTxRx, &r.rec.hDirRxTx};
            // Ends the inner loop past the last number: 31 for each station, 6 for the parameters
            // and 3 for the result's inputs.
            if (k == numbers.size())
                break;
            for (double v : {kNan, kInf, -kInf, 1e308, -1e308}) {
                SCOPED_TRACE(testing::Message() << "record " << record << " number " << k << " = " << v);
                // Kept and put back after the call, since the same records serve all five values
                // and only one number may be off at a time.
                const double old = *numbers[k];
                *numbers[k] = v;
                entryA(&r.rec, &tx.rec, &rx.rec, &params);
                *numbers[k] = old;
                // A huge finite value such as 1e308 may be refused or computed; either passes, as
                // long as a computed result is finite.
                if (!std::isfinite(v)) {
                    EXPECT_NE(r.rec.error, 0);
                }
                if (r.rec.error == 0) {
                    EXPECT_TRUE(r.Finite());
                } else {
                    EXPECT_EQ(r.rec.I, OMBREL_NOT_CALCULATED);
                }
            }
        }
}

// The numbers the path itself never looks at are refused with their own code and text.
TEST(OmbrelfsEntries, NonFiniteStationNumbersGiveTheRecordCode) {
    ASSERT_NE(Module(), nullptr) << dlerror();
    auto entryA = reinterpret_cast<OmbrelfsAFn>(dlsym(Module(), "OMBRELFS_A"));
    // Pointers to members let each of the eight fields be spoiled at either station, 16 calls in
    // all.
    const struct {
        double EngineStationRec::*field;
        double value;
    } cases[] = {
        {&EngineStationRec::gain, kNan},      {&EngineStationRec::power, kNan},
        {&EngineStationRec::noise, kNan},     {&EngineStationRec::losses, kInf},
        {&EngineStationRec::atpc, -kInf},     {&EngineStationRec::azimuth, kNan},
        {&EngineStationRec::elevation, kInf}, {&EngineStationRec::channel_spacing, kNan},
    };
    for (const auto& c : cases)
        for (bool atTx : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.value << (atTx ? " at Tx" : " at Rx"));
            Station tx(true, false, 15.0), rx(false, false, 15.25);
            Result r;
            const CalcParamsRec params = Params();
            EngineStationRec& station = atTx ? tx.rec : rx.rec;
            station.*c.field = c.value;
            entryA(&r.rec, &tx.rec, &rx.rec, &params);
            // The exact code is wanted here, where the test above takes any error.
            EXPECT_EQ(r.rec.error, 402);
            EXPECT_EQ(std::string(ombrel_text_data(&r.rec.errorText)), "Error reading record");
        }
}

// The passive entry: a non-finite number of any of its four stations is refused.
TEST(OmbrelfsEntries, PassiveRefusesNonFiniteStationNumbers) {
    ASSERT_NE(Module(), nullptr) << dlerror();
    auto entryP = reinterpret_cast<OmbrelfsPFn>(dlsym(Module(), "OMBRELFS_P"));
    ASSERT_NE(entryP, nullptr);
    // Pass -1 spoils nothing and shows that the four stations compute; passes 0 to 3 pick the
    // station to spoil.
    for (int which = -1; which < 4; ++which)
        for (std::size_t k = 0; k < 11; ++k) {
            // Both passive stations stand at 15.25, halfway, so each leg spans 0.25 degrees like
            // the active path.
            Station tx(true, false, 15.0), prx(false, true, 15.25), ptx(true, true, 15.25),
                rx(false, false, 15.5);
            // Same order as the entry's arguments, so the station number in a failure message
            // names the argument.
            EngineStationRec* all[] = {&tx.rec, &prx.rec, &ptx.rec, &rx.rec};
            Result r;
            const CalcParamsRec params = Params();
            if (which >= 0)
                *StationNumbers(*all[which])[k] = kNan;
            entryP(&r.rec, &tx.rec, &prx.rec, &ptx.rec, &rx.rec, &params);
            SCOPED_TRACE(testing::Message() << "station " << which << " number " << k);
            if (which < 0) {
                ASSERT_EQ(r.rec.error, 0);
                EXPECT_TRUE(r.Finite());
                // The plain run does not depend on k, so once is enough.
                break;
            }
            EXPECT_NE(r.rec.error, 0);
            EXPECT_EQ(r.rec.I, OMBREL_NOT_CALCULATED);
        }
}

// The parameters dialog leaves dN and n0 at 0 unless the user enters them: the path takes 45 and 325
// then, and the record's own values only with isInputDN.
TEST(OmbrelfsEntries, RefractivityComesFromTheRecordOnlyWhenEntered) {
    ASSERT_NE(Module(), nullptr) << dlerror();
    auto entryA = reinterpret_cast<OmbrelfsAFn>(dlsym(Module(), "OMBRELFS_A"));
    auto entryP = reinterpret_cast<OmbrelfsPFn>(dlsym(Module(), "OMBRELFS_P"));
    ASSERT_NE(entryA, nullptr);
    ASSERT_NE(entryP, nullptr);
    struct Run {
        double dN, n0;
        bool entered;
        double wantDN, wantN0;
    };
    // The default run must come first: its attenuations are what the later runs are compared with.
    // The fourth run shows that an entered 0 is taken as 0 and not replaced by the default.
    const Run runs[] = {{45, 325, false, 45, 325},
                        {0, 0, false, 45, 325},
                        {70, 280, false, 45, 325},
                        {0, 0, true, 0, 0},
                        {70, 280, true, 70, 280}};
    double defaultActive = 0, defaultPassive = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(testing::Message() << "dN " << run.dN << " n0 " << run.n0 << " entered " << run.entered);
        CalcParamsRec params = Params();
        params.dN = run.dN;
        params.n0 = run.n0;
        params.isInputDN = run.entered;

        Station tx(true, false, 15.0), rx(false, false, 15.25);
        Result active;
        entryA(&active.rec, &tx.rec, &rx.rec, &params);
        ASSERT_EQ(active.rec.error, 0);
        // Compared exactly, because the value should reach the path unchanged and not through
        // arithmetic.
        EXPECT_EQ(active.rec.pathTxRx.DN, run.wantDN);
        EXPECT_EQ(active.rec.pathTxRx.N0, run.wantN0);

        // The passive pair sits between tx and prx2; prx2 is the link's far receiver and itself
        // not passive.
        Station ptx(true, true, 15.25), prx(false, true, 15.25), prx2(false, false, 15.5);
        Result passive;
        entryP(&passive.rec, &tx.rec, &prx.rec, &ptx.rec, &prx2.rec, &params);
        ASSERT_EQ(passive.rec.error, 0);
        for (const PathValues* leg : {&passive.rec.pathTxPRx, &passive.rec.pathPTxRx}) {
            EXPECT_EQ(leg->DN, run.wantDN);
            EXPECT_EQ(leg->N0, run.wantN0);
        }

        // Recognises the first run by its address, which works only because the loop takes run by
        // reference.
        if (&run == &runs[0]) {
            defaultActive = active.rec.a_tot;
            defaultPassive = passive.rec.a_tot;
        } else if (!run.entered) {
            // Exact equality: values not marked as entered must not touch the calculation at all.
            EXPECT_EQ(active.rec.a_tot, defaultActive);
            EXPECT_EQ(passive.rec.a_tot, defaultPassive);
        } else {
            // Guards against a record that reports the entered values while the loss is still
            // computed from the defaults.
            EXPECT_NE(active.rec.a_tot, defaultActive);
            EXPECT_NE(passive.rec.a_tot, defaultPassive);
        }
    }
}
