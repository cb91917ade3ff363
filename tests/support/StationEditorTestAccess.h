/*
 * Wraps a reference to one Station Editor and gives tests its widgets, its file record and some of
 * its inner steps. A test obtains it through Access, sets fields or runs a step, then reads the
 * same widgets back to see the effect. Members come back by reference, so a change made through
 * them is a change to the editor itself. The methods forward to the editor and pass its results on
 * unaltered.
 */
#pragma once
// The tests' way into the Station Editor: its fields, buttons and table, which the editor keeps to
// itself.
#include "msstation/StationEditor.h"

namespace msstation {

struct StationEditorTestAccess {
    // Borrowed, not owned: the editor has to live longer than this object.
    StationEditor& ed;

    auto& stationEditorFile() { return ed.stationEditorFile; }
    int CursorRow() const { return ed.CursorRow(); }
    QLabel* CaptionOf(const QWidget* field) const { return ed.CaptionOf(field); }

    // Steps no control starts directly.
    void FillEditorTable() { ed.FillEditorTable(); }
    // The number goes to the editor as given; nothing here checks it against the table.
    void ShowEditorStation(int n) { ed.ShowEditorStation(n); }
    void ResetEditorHeader() { ed.ResetEditorHeader(); }
    void ClearEditorRecord() { ed.ClearEditorRecord(); }
    // Passes the editor's own result on, so a test can check a write that fails as well as one
    // that works.
    bool WriteEditorFile(const QString& path) { return ed.WriteEditorFile(path); }

    auto& BtnAdd() { return ed.BtnAdd; }
    auto& BtnDelete() { return ed.BtnDelete; }
    auto& btnSaveStation() { return ed.btnSaveStation; }
    auto& ok() { return ed.ok; }
    auto& table() { return ed.table; }
    auto& headerBox() { return ed.headerBox; }
    auto& bottomPanel() { return ed.bottomPanel; }

    // These accessors carry the editor's own member names. The return type is deduced, so a field
    // that changes its class there needs no edit here, while a renamed one does.
    auto& h01() { return ed.h01; }
    auto& h02() { return ed.h02; }
    auto& h03() { return ed.h03; }
    auto& h04() { return ed.h04; }
    auto& h05() { return ed.h05; }
    auto& h06() { return ed.h06; }
    auto& h07() { return ed.h07; }
    auto& h08() { return ed.h08; }
    auto& h09() { return ed.h09; }
    auto& h10() { return ed.h10; }
    auto& h11() { return ed.h11; }
    auto& h12() { return ed.h12; }
    auto& h13() { return ed.h13; }
    auto& h14() { return ed.h14; }

    auto& tx1Afreq() { return ed.tx1Afreq; }
    auto& tx1Adfreqn() { return ed.tx1Adfreqn; }
    auto& tx1Yfreq2() { return ed.tx1Yfreq2; }
    auto& tx1Zfrcat() { return ed.tx1Zfrcat; }
    auto& tx6Aclas() { return ed.tx6Aclas; }
    auto& tx6Bnatu() { return ed.tx6Bnatu; }
    auto& tx6Zcat() { return ed.tx6Zcat; }
    auto& tx10Zch() { return ed.tx10Zch; }
    auto& tx8B2ref() { return ed.tx8B2ref; }
    auto& tx2Cdate() { return ed.tx2Cdate; }
    auto& tx2Zdate() { return ed.tx2Zdate; }
    auto& tx13Ystat() { return ed.tx13Ystat; }
    auto& tx13Zrema() { return ed.tx13Zrema; }
    auto& tx13Xcc() { return ed.tx13Xcc; }
    auto& tx13Xzz() { return ed.tx13Xzz; }
    auto& tx13Xpp() { return ed.tx13Xpp; }
    auto& tx4Aname() { return ed.tx4Aname; }
    auto& tx4Bcntr() { return ed.tx4Bcntr; }
    auto& tx4Clong() { return ed.tx4Clong; }
    auto& tx4Clati() { return ed.tx4Clati; }
    auto& tx4Dradi() { return ed.tx4Dradi; }
    auto& tx8B1max() { return ed.tx8B1max; }
    auto& tx9Aazim() { return ed.tx9Aazim; }
    auto& tx9Belev() { return ed.tx9Belev; }
    auto& tx9Dpol() { return ed.tx9Dpol; }
    auto& tx9Xhori() { return ed.tx9Xhori; }
    auto& tx9Xvert() { return ed.tx9Xvert; }
};

inline StationEditorTestAccess Access(StationEditor& ed) {
    return {ed};
}

} // namespace msstation
