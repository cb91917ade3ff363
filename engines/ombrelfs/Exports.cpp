// The library's four entries, with C linkage. Each checks the records it is handed before it
// touches them and lets no exception out.
#include "engines/ombrelfs/Annex11.h"
#include "engines/ombrelfs/Engine.h"

#include <cstring>
#include <new>

// C linkage keeps the entry names unmangled, so a binding can look them up by plain name; default
// visibility exports them even from a build that hides symbols.
#define OMBRELFS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void Refuse(EngineResultRec* r, int code) {
    r->error = code;
    const char* t = ombrelfs::ErrorText(code);
    // A code without a message gives null, which must not reach strlen.
    ombrel_text_set(&r->errorText, t, t ? std::strlen(t) : 0);
    r->I = OMBREL_NOT_CALCULATED;
    r->TD = 0;
}

} // namespace

// Present for the binding; it computes nothing.
OMBRELFS_EXPORT int OMBRELFS(void) {
    return 0;
}

OMBRELFS_EXPORT int OMBRELFS_A(EngineResultRec* result, const EngineStationRec* tx,
                               const EngineStationRec* rx, const CalcParamsRec* params) {
    // The result comes first because Refuse writes through it: if it fails here, -1 is the
    // caller's only sign.
    if (!result || !ombrelfs::ResultRecordValid(result))
        return -1;
    if (!tx || !rx || !params || !ombrelfs::StationRecordValid(tx) || !ombrelfs::StationRecordValid(rx)) {
        Refuse(result, ombrelfs::ErrTerrainRecord);
        return -1;
    }
    try {
        ombrelfs::CalcActive(result, tx, rx, params);
    } catch (...) {
        // Whatever was thrown, the record gets code 220 while the call returns -1; a finished
        // calculation returns the record's own code.
        Refuse(result, ombrelfs::ErrTerrainRecord);
        return -1;
    }
    return result->error;
}

OMBRELFS_EXPORT int OMBRELFS_P(EngineResultRec* result, const EngineStationRec* tx,
                               const EngineStationRec* prx, const EngineStationRec* ptx,
                               const EngineStationRec* rx, const CalcParamsRec* params) {
    if (!result || !ombrelfs::ResultRecordValid(result))
        return -1;
    // Stops at the first null or malformed station, before any calculation starts.
    for (const EngineStationRec* s : {tx, prx, ptx, rx})
        if (!s || !ombrelfs::StationRecordValid(s)) {
            Refuse(result, ombrelfs::ErrTerrainRecord);
            return -1;
        }
    if (!params) {
        Refuse(result, ombrelfs::ErrTerrainRecord);
        return -1;
    }
    try {
        ombrelfs::CalcPassive(result, tx, prx, ptx, rx, params);
    } catch (...) {
        Refuse(result, ombrelfs::ErrTerrainRecord);
        return -1;
    }
    return result->error;
}

OMBRELFS_EXPORT int OMBRELFS_ANNEX11(double lon, double lat, double freqGHz, int32_t h_asl,
                                     const char* borderFolder, char* text200, int32_t* textFlag,
                                     int32_t* error) {
    if (!textFlag || !error)
        return -1;
    *textFlag = 0;
    *error = 0;
    if (!borderFolder || !text200) {
        *error = ombrelfs::ErrNoBorderData;
        return *error;
    }
    try {
        // With the limit of 199, a text of that length and its terminating null fill 200 bytes. If
        // the call throws, text200 stays unwritten.
        std::string text;
        *error = ombrelfs::AffectedCountries(lon, lat, freqGHz, h_asl, borderFolder, 199, text);
        std::memcpy(text200, text.c_str(), text.size() + 1);
        *textFlag = text.empty() ? 0 : 1;
    } catch (...) {
        *error = ombrelfs::ErrBorderRead;
        *textFlag = 0;
    }
    return *error;
}
