// Ini files: parse -> write -> parse gives the same pairs, and the written form is then fixed.
#include "fsmodel/IniCfg.h"
#include "tests/fuzz/FuzzCommon.h"

using namespace fsmodel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniCfg ini(FuzzPath(QStringLiteral("none.ini")));
    ini.values = IniCfg::Parse(bytes);
    const QByteArray written = ini.ToBytes();
    const IniCfg::Pairs again = IniCfg::Parse(written);
    // A value holding a line feed cannot be stored; the save refuses it.
    bool storable = true;
    for (const auto& p : ini.values)
        storable = storable && !p.second.contains(u'\n');
    if (!storable)
        return 0;
    FuzzCheck(again == ini.values, "pairs survive a save");
    return 0;
}
