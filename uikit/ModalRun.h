#pragma once
// The modal run of a dialog. Code runs its dialogs with RunModal instead of QDialog::exec, so
// tests can script the user's part (set values, press OK or Cancel) instead of blocking.

class QDialog;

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
// True when the dialog ended with OK.
inline bool RunModalOK(QDialog& dialog) {
    return RunModal(dialog) == 1;
}

} // namespace uikit
