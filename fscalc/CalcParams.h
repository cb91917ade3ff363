#pragma once
// The calculation parameters. The engine library takes a pointer to the leading record, so its
// layout is fixed; the parameters also keep nine keys in the program's ini file.
#include "fsmodel/IniCfg.h"

#include <cstddef>
#include <cstdint>

namespace fscalc {

struct CalcParamsRecord {
    int32_t plz = 1;               // polarisation: 1 horizontal, 2 vertical
    double time_percentage = 20.0; // %
    double press = 1013.0;         // hPa
    double temp = 15.0;            // degrees Celsius
    double dN = 45.0;
    double n0 = 325.0;
    double minTD = 0.0;        // list runs keep rows whose TD is at least this
    bool isShowUnCalc = false; // list runs also keep rows that were not calculated
    bool isInputDN = false;    // kept in the ini file only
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
    CalcParams() = default;
    // The parameters on another ini file than the program's (tests).
    explicit CalcParams(const QString& iniFileName) : ini(iniFileName) {}

    // What the engine is handed.
    CalcParamsRecord* EngineRecord() { return this; }
    const CalcParamsRecord* EngineRecord() const { return this; }

    void SetDefaults() { static_cast<CalcParamsRecord&>(*this) = CalcParamsRecord(); }
    // Defaults first, then every key that reads as a number.
    void ReadIni(const fsmodel::IniCfg& from);
    void WriteIni(fsmodel::IniCfg& to) const;
    // Loads the file again, writes the nine keys and saves, so that keys another writer saved
    // meanwhile keep their values. False when the file could not be written (ini.LastError()).
    bool SaveIni();

    fsmodel::IniCfg ini;
};

} // namespace fscalc
