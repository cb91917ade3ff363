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

} // namespace fscalc
