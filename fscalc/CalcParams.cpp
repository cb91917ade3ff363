#include "fscalc/CalcParams.h"

#include "fsmodel/AppCFG.h"

using namespace fsmodel;

namespace fscalc {

void CalcParams::ReadIni(const IniCfg& from) {
    SetDefaults();
    IniReadInt(from, QStringLiteral("plz"), plz);
    IniReadDouble(from, QStringLiteral("time_percentage"), time_percentage);
    IniReadDouble(from, QStringLiteral("press"), press);
    IniReadDouble(from, QStringLiteral("temp"), temp);
    IniReadDouble(from, QStringLiteral("dN"), dN);
    IniReadDouble(from, QStringLiteral("n0"), n0);
    IniReadFlag(from, QStringLiteral("isInputDN"), isInputDN);
    IniReadDouble(from, QStringLiteral("minTD"), minTD);
    IniReadFlag(from, QStringLiteral("isShowUnCalc"), isShowUnCalc);
}

void CalcParams::WriteIni(IniCfg& to) const {
    to.Set(QStringLiteral("plz"), QString::number(plz));
    to.Set(QStringLiteral("time_percentage"), IniNumberText(time_percentage));
    to.Set(QStringLiteral("press"), IniNumberText(press));
    to.Set(QStringLiteral("temp"), IniNumberText(temp));
    to.Set(QStringLiteral("dN"), IniNumberText(dN));
    to.Set(QStringLiteral("n0"), IniNumberText(n0));
    to.Set(QStringLiteral("isInputDN"), IniFlagText(isInputDN));
    to.Set(QStringLiteral("minTD"), IniNumberText(minTD));
    to.Set(QStringLiteral("isShowUnCalc"), IniFlagText(isShowUnCalc));
}

bool CalcParams::SaveIni() {
    ini.Load();
    WriteIni(ini);
    return ini.Save();
}

} // namespace fscalc
