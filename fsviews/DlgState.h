#pragma once
// Restoring a dialog from its owner's map before it is shown and storing it back afterwards. The
// dialog registers what it keeps with `Serialize(uikit::WindowState&)`.
#include "fsviews/DlgStateMap.h"
#include "uikit/WindowState.h"

namespace fsviews {

// A map without the key, or a text that does not read back, leaves the dialog as built.
template <class Dlg> void LoadDlgState(Dlg& dlg, const QString& key, const DlgStateMap& map) {
    const auto found = map.constFind(key);
    if (found == map.constEnd())
        return;
    QByteArray bytes;
    if (!StateBytes(found.value(), bytes))
        return;
    uikit::WindowState state;
    dlg.Serialize(state);
    // A state that does not read changes nothing, which is all a damaged text should do.
    static_cast<void>(state.Restore(bytes));
}

// Keeps the whole map in a window's state under `key`.
inline void AddDlgStates(uikit::WindowState& state, const QString& key, DlgStateMap& map) {
    state.AddCustom(
        key, [&map] { return StoreStateTexts(map); },
        [&map](const QByteArray& bytes) { return LoadStateTexts(bytes, map); });
}

// Replaces the key's text, or adds the key.
template <class Dlg> void StoreDlgState(Dlg& dlg, const QString& key, DlgStateMap& map) {
    uikit::WindowState state;
    dlg.Serialize(state);
    map.insert(key, StateText(state.Save()));
}

} // namespace fsviews
