#include "fscalc/CalcParams.h"

#include "fsmodel/IniKeys.h"

using namespace fsmodel;

namespace fscalc {

IniKeys<CalcParams> CalcParams::Keys() {
    static const IniKey<CalcParams> keys[] = {
        {"plz", &CalcParams::plz, 1},
        {"time_percentage", &CalcParams::time_percentage, 20.0},
        {"press", &CalcParams::press, 1013.0},
        {"temp", &CalcParams::temp, 15.0},
        {"dN", &CalcParams::dN, 45.0},
        {"n0", &CalcParams::n0, 325.0},
        {"isInputDN", &CalcParams::isInputDN, false},
        {"minTD", &CalcParams::minTD, 0.0},
        {"isShowUnCalc", &CalcParams::isShowUnCalc, false},
    };
    return keys;
}

void CalcParams::ReadIni(const IniCfg& from) {
    SetDefaults();
    IniReadKeys(Keys(), from, *this);
}

void CalcParams::WriteIni(IniCfg& to) const {
    IniWriteKeys(Keys(), *this, to);
}

bool CalcParams::SaveIni() {
    ini.Load();
    WriteIni(ini);
    return ini.Save();
}

} // namespace fscalc
