#include "tests/fuzz/hcm_pack.h"

using namespace fsmodel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckHcmForm(
        data, size, QStringLiteral(".json"), [](HcmPack& p, const QString& f) { return p.LoadJson(f); },
        [](const HcmPack& p, const QString& f) { return p.SaveJson(f); });
    return 0;
}
