#pragma once
// The modal run of a dialog. Code runs its dialogs with RunModal instead of QDialog::exec, so
// tests can script the user's part (set values, press OK or Cancel) instead of blocking.

class QDialog;
class QWidget;

namespace uikit {

class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Runs the dialog to its end and returns its result (QDialog::Accepted / Rejected).
    virtual int Run(QDialog& dialog) = 0;
};

ModalRunner& CurrentModalRunner();
// Installs a runner (not owned); nullptr returns to QDialog::exec. Returns the previous one.
ModalRunner* SetModalRunner(ModalRunner* runner);

int RunModal(QDialog& dialog);

// Makes `window` a top-level window of `owner`'s: a modal window blocks every window but its own,
// so the windows a modal window opens (reports, maps, results) must be its own to take input.
void OwnWindow(QWidget& window, QWidget& owner);
// True when the dialog ended with OK.
inline bool RunModalOK(QDialog& dialog) {
    return RunModal(dialog) == 1;
}

} // namespace uikit
