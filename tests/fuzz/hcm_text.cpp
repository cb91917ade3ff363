/*
 * Puts the text form through the shared load and save check, then loads the same bytes with one,
 * two and three workers and compares success and pack state.
 */
#include "tests/fuzz/hcm_pack.h"

using namespace fsmodel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckHcmForm(
        data, size, QStringLiteral(".txt"), [](HcmPack& p, const QString& f) { return p.LoadTxt(f).IsOk(); },
        [](const HcmPack& p, const QString& f) { return p.SaveTxt(f).IsOk(); }, true);

    // Cut into pieces read on several threads and joined, the file reads as on one.
    const QString path = FuzzFile(data, size, QStringLiteral("pieces.txt"));
    // Slot workers - 1 holds each run, so slot 0 is the single-worker reference.
    QByteArray states[3];
    bool ok[3];
    for (int workers : {1, 2, 3}) {
        HcmPack pack;
        ok[workers - 1] = pack.LoadTxt(path, nullptr, {workers}).IsOk();
        states[workers - 1] = HcmState(pack);
    }
    for (int k : {1, 2}) {
        FuzzCheck(ok[k] == ok[0], "pieces load as one");
        FuzzCheck(states[k] == states[0], "pieces read as one");
    }
    return 0;
}
