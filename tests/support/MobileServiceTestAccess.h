/*
 * Wraps a reference to one window and hands out its members by reference, so whatever a test
 * reads, changes or connects here is the window's own and no copy can go stale. A test calls
 * Access on its window, then uses the result to look at widgets and state or to run a step. The
 * page getters and steps forward straight to the window's methods with their arguments unchanged
 * and add no checks.
 */
#pragma once
// The tests' way into the main window: its widgets, its state and the steps its controls start,
// which the window keeps to itself.
#include "msapp/MobileService.h"

namespace velantra {

struct MobileServiceTestAccess {
    // Not owned, so the window must outlive this object. Being a reference, it also lets the const
    // page getters below call methods on a window that isn't const.
    MobileService& w;

    // Widgets.
    auto& mainTab() { return w.mainTab; }
    auto& refTab() { return w.refTab; }
    auto& testTab() { return w.testTab; }
    auto& mapsTab() { return w.mapsTab; }
    auto& settingsWindow() { return w.settingsWindow; }
    auto& stationEditor() { return w.stationEditor; }
    auto& lineLandTo() { return w.lineLandTo; }
    auto& refModel() { return w.refModel; }

    // State.
    auto& settings() { return w.settings; }
    auto& saveStationSel() { return w.saveStationSel; }
    auto& refFiles() { return w.refFiles; }
    auto& testFiles() { return w.testFiles; }
    auto& stationItems() { return w.stationItems; }
    auto& stationFile() { return w.stationFile; }
    auto& debugFiles() { return w.debugFiles; }
    auto& lostTraces() { return w.lostTraces; }
    auto& runResultLines() { return w.runResultLines; }
    auto& mapNodes() { return w.mapNodes; }
    auto& hasP2pResults() { return w.hasP2pResults; }
    auto& hasLineResults() { return w.hasLineResults; }
    auto& hasCbrResults() { return w.hasCbrResults; }

    // The result tabs, null when their slot holds another page.
    ResultsLayoutDlgP2p* P2pPage() const { return w.P2pPage(); }
    ResultsLayoutDlgLine* LinePage() const { return w.LinePage(); }
    ResultsLayoutDlgCbr* CbrPage() const { return w.CbrPage(); }
    ResultLayoutDlgCombine* CombinePage() const { return w.CombinePage(); }

    // Steps.
    void PrepareCountriesList() { w.PrepareCountriesList(); }
    void ListOpen(bool isRef) { w.ListOpen(isRef); }
    void ListSave(bool isRef) { w.ListSave(isRef); }
    void ListAddNew(bool isRef) { w.ListAddNew(isRef); }
    void EditListStation(int kind, int row) { w.EditListStation(kind, row); }
    void UpdateMapTree() { w.UpdateMapTree(); }
    void StationItemsChanged() { w.StationItemsChanged(); }
    void UpdateCombineState() { w.UpdateCombineState(); }
    void ClearAllResults() { w.ClearAllResults(); }
    void ClearLineResults() { w.ClearLineResults(); }
};

// The result holds just the reference, so a test can call this afresh in each expression.
inline MobileServiceTestAccess Access(MobileService& w) {
    return {w};
}

} // namespace velantra
