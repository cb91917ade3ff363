#include "tests/fuzz/hcm_pack.h"

using namespace fsmodel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckHcmForm(
        data, size, QStringLiteral(".txt"), [](HcmPack& p, const QString& f) { return p.LoadTxt(f); },
        [](const HcmPack& p, const QString& f) { return p.SaveTxt(f); }, true);
    return 0;
}
