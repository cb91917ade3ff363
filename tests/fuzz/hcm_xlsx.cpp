/*
 * Puts workbook input through the shared load, save and reload check, saving from a copy of the
 * pack.
 */
#include "tests/fuzz/hcm_pack.h"

using namespace fsmodel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckHcmForm(
        data, size, QStringLiteral(".xlsx"),
        [](HcmPack& p, const QString& f) { return p.LoadXlsx(f).IsOk(); },
        [](const HcmPack& p, const QString& f) { return HcmPack(p).SaveXlsx(f).IsOk(); });
    return 0;
}
