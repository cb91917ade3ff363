#pragma once
// Helpers of the tests of HCM files and their windows.
#include "fsmodel/AppCFG.h"
#include "fsmodel/HcmPack.h"

#include <QStringList>

#include <gtest/gtest.h>

// The editor's "in control" setting for the scope's lifetime.
struct InControl {
    explicit InControl(bool on) : old(fsmodel::GetAppCFG().edit.isInControl) {
        fsmodel::GetAppCFG().edit.isInControl = on;
    }
    ~InControl() { fsmodel::GetAppCFG().edit.isInControl = old; }
    bool old;
};

// The configuration as a new process has it, before its ini file is read.
inline void ResetAppConfig() {
    fsmodel::AppCFG& cfg = fsmodel::GetAppCFG();
    cfg.ini.fileName = fsmodel::IniCfg::DefaultFileName();
    cfg.paths.SetDefaults();
    cfg.calc = fsmodel::CalcCfg();
    cfg.edit = fsmodel::EditCfg();
    cfg.ini.values.clear();
}

// A pack as its text lines: the header, then each entry.
inline QStringList Lines(const fsmodel::HcmPack& pack) {
    QStringList lines{pack.header.ToTxt()};
    for (const HCMFS::HcmEntry& e : pack.entries)
        lines << e.ToTxt();
    return lines;
}

// The first entry of the shipped demo file of links.
inline HCMFS::HcmEntry DemoLinksEntry() {
    fsmodel::HcmPack pack;
    EXPECT_TRUE(bool(pack.LoadTxt(QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt"))));
    EXPECT_GT(pack.GetCount(), 0);
    return pack.GetCount() > 0 ? pack.GetEntry(0) : HCMFS::HcmEntry();
}
