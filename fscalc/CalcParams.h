#pragma once
// The calculation parameters. The engine library takes a pointer to the leading record, so its
// layout is fixed; the parameters also keep nine keys in the program's ini file.
#include "fsmodel/IniCfg.h"
#include "fsmodel/IniKeys.h"

#include <cstddef>
#include <cstdint>

namespace fscalc {

// The defaults are those of CalcParams's key table.
struct CalcParamsRecord {
    int32_t plz;            // polarisation: 1 horizontal, 2 vertical
    double time_percentage; // %
    double press;           // hPa
    double temp;            // degrees Celsius
    double dN;
    double n0;
    double minTD;      // list runs keep rows whose TD is at least this
    bool isShowUnCalc; // list runs also keep rows that were not calculated
    bool isInputDN;    // kept in the ini file only
};

static_assert(offsetof(CalcParamsRecord, plz) == 0);
static_assert(offsetof(CalcParamsRecord, time_percentage) == 8);
static_assert(offsetof(CalcParamsRecord, press) == 16);
static_assert(offsetof(CalcParamsRecord, temp) == 24);
static_assert(offsetof(CalcParamsRecord, dN) == 32);
static_assert(offsetof(CalcParamsRecord, n0) == 40);
static_assert(offsetof(CalcParamsRecord, minTD) == 48);
static_assert(offsetof(CalcParamsRecord, isShowUnCalc) == 56);
static_assert(offsetof(CalcParamsRecord, isInputDN) == 57);
static_assert(sizeof(bool) == 1);
static_assert(sizeof(CalcParamsRecord) == 64);

struct CalcParams : CalcParamsRecord {
    CalcParams() { SetDefaults(); }
    // The parameters on another ini file than the program's (tests).
    explicit CalcParams(const QString& iniFileName) : ini(iniFileName) { SetDefaults(); }

    // The nine keys, in the order they are written.
    static fsmodel::IniKeys<CalcParams> Keys();

    // What the engine is handed.
    CalcParamsRecord* EngineRecord() { return this; }
    const CalcParamsRecord* EngineRecord() const { return this; }

    void SetDefaults() { fsmodel::IniSetDefaults(Keys(), *this); }
    // Defaults first, then every key that reads as a number.
    void ReadIni(const fsmodel::IniCfg& from);
    void WriteIni(fsmodel::IniCfg& to) const;
    // Loads the file again, writes the nine keys and saves, so that keys another writer saved
    // meanwhile keep their values. False when the file could not be written (ini.LastError()).
    bool SaveIni();

    fsmodel::IniCfg ini;
};

// The required time percentage the parameters dialog accepts, both ends included.
inline constexpr double kMinTimePercentage = 0.01;
inline constexpr double kMaxTimePercentage = 50.0;

// A stored time percentage or pressure of exactly 0 means the record was never set: plz and the
// five propagation values go back to their defaults (minTD and the two options stay). A surface
// temperature of 0 degrees is a real one and resets nothing. True when the reset was made.
bool ResetZeroParams(CalcParams& p);
// What the parameters dialog starts from: the ini file read again, the zero reset, and minTD
// from the configuration's coMinTD whatever the file held.
void LoadCalcParams(CalcParams& p, double coMinTD);

// The values the parameters dialog shows and edits.
struct ShownCalcParams {
    int plz = 1;
    double time_percentage = 20.0;
    double press = 1013.0;
    double temp = 15.0;
    double minTD = 0.0;
    bool isShowUnCalc = false;
};
ShownCalcParams ShowCalcParams(const CalcParams& p);
// Takes the dialog's values; dN and n0 become 0, isInputDN stays as it was.
void TakeCalcParams(CalcParams& p, const ShownCalcParams& shown);

// The polarisation list's keys: "Hor" for 1, "Vert" for anything else; back, "Hor" is 1 and any
// other key 2.
QString PolarizationKey(int plz);
int PolarizationFromKey(const QString& key);

} // namespace fscalc
