#pragma once
// Helpers of the tests of HCM files and their windows.
#include "fsmodel/AppCFG.h"
#include "fsmodel/HcmPack.h"

#include <QStringList>

// The editor's "in control" setting for the scope's lifetime.
struct InControl {
    explicit InControl(bool on) : old(fsmodel::GetAppCFG().edit.isInControl) {
        fsmodel::GetAppCFG().edit.isInControl = on;
    }
    ~InControl() { fsmodel::GetAppCFG().edit.isInControl = old; }
    bool old;
};

// A pack as its text lines: the header, then each entry.
inline QStringList Lines(const fsmodel::HcmPack& pack) {
    QStringList lines{pack.header.ToTxt()};
    for (const HCMFS::HcmEntry& e : pack.entries)
        lines << e.ToTxt();
    return lines;
}
