/*
 * Moves the calculation parameters between the record, the ini file and the dialog's values.
 * Setting defaults, reading and writing all go through the one table in Keys(), so a key added
 * there takes part in all three.
 */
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

// Without the defaults first, a key missing from the file would keep the value of an earlier read.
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

bool ResetZeroParams(CalcParams& p) {
    if (p.time_percentage != 0.0 && p.press != 0.0)
        return false;
    // SetDefaults covers all nine keys, so the three values that must survive are saved around it.
    const double minTD = p.minTD;
    const bool showUnCalc = p.isShowUnCalc;
    const bool inputDN = p.isInputDN;
    p.SetDefaults();
    p.minTD = minTD;
    p.isShowUnCalc = showUnCalc;
    p.isInputDN = inputDN;
    return true;
}

void LoadCalcParams(CalcParams& p, double coMinTD) {
    p.ini.Load();
    p.ReadIni(p.ini);
    ResetZeroParams(p);
    // Set last, because both ReadIni and a zero reset leave some other minTD in the record.
    p.minTD = coMinTD;
}

ShownCalcParams ShowCalcParams(const CalcParams& p) {
    return {p.plz, p.time_percentage, p.press, p.temp, p.minTD, p.isShowUnCalc};
}

void TakeCalcParams(CalcParams& p, const ShownCalcParams& shown) {
    p.plz = shown.plz;
    p.time_percentage = shown.time_percentage;
    p.press = shown.press;
    p.temp = shown.temp;
    p.minTD = shown.minTD;
    p.isShowUnCalc = shown.isShowUnCalc;
    p.dN = 0.0;
    p.n0 = 0.0;
}

QString PolarizationKey(int plz) {
    return plz == 1 ? QStringLiteral("Hor") : QStringLiteral("Vert");
}

int PolarizationFromKey(const QString& key) {
    return key == QLatin1String("Hor") ? 1 : 2;
}

} // namespace fscalc
