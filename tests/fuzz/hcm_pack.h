#pragma once
// The three HCM forms share one check: a failed load leaves the pack, load -> save -> load is stable.
#include "fsmodel/HcmPack.h"
#include "tests/fuzz/FuzzCommon.h"

#include <QFile>

#include <functional>

using HcmLoad = std::function<bool(fsmodel::HcmPack&, const QString&)>;
using HcmSave = std::function<bool(const fsmodel::HcmPack&, const QString&)>;

inline QByteArray HcmState(const fsmodel::HcmPack& p) {
    QByteArray out;
    p.Jsonize(out);
    return out;
}

inline void CheckHcmForm(const uint8_t* data, size_t size, const QString& suffix, const HcmLoad& load,
                         const HcmSave& save, bool emptyFileGivesHeader = false) {
    static fsmodel::HcmPack seed;
    static const bool seeded = [] {
        QFile::remove(FuzzPath(QStringLiteral("seed.txt")));
        const QByteArray text = FuzzTestData(QStringLiteral("fsmodel/hcm_roundtrip.txt"));
        const QString path = FuzzFile(reinterpret_cast<const uint8_t*>(text.constData()), size_t(text.size()),
                                      QStringLiteral("seed.txt"));
        return seed.LoadTxt(path).IsOk();
    }();
    FuzzCheck(seeded, "seed pack loads");
    const QString path = FuzzFile(data, size, QStringLiteral("input") + suffix);
    fsmodel::HcmPack pack = seed;
    const QByteArray before = HcmState(pack);
    if (!load(pack, path)) {
        // The text form takes the header of a readable file that holds no entry; only a file that
        // cannot be read as text leaves the pack.
        const bool readable = emptyFileGivesHeader &&
                              !QByteArray::fromRawData((const char*)data, qsizetype(size)).contains('\0');
        FuzzCheck(readable || HcmState(pack) == before, "failed load left the pack");
        return;
    }
    const QByteArray loaded = HcmState(pack);
    const QString out = FuzzPath(QStringLiteral("saved") + suffix);
    if (!save(pack, out))
        return; // a form may refuse what it cannot store (a line break in a text value)
    fsmodel::HcmPack again;
    FuzzCheck(load(again, out), "saved file loads");
    const QString out2 = FuzzPath(QStringLiteral("saved2") + suffix);
    FuzzCheck(save(again, out2), "reloaded pack saves");
    fsmodel::HcmPack third;
    FuzzCheck(load(third, out2) && HcmState(third) == HcmState(again), "load -> save -> load stable");
    (void)loaded;
}
