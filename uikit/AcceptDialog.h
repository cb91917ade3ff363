#pragma once
// Dialogs whose OK runs the editors' checks and stays open on a refused value.
#include <QDialog>

class QAbstractButton;

namespace uikit {

class CheckedEditor;

// Runs the check of every enabled editor under `root` (hidden tab pages included), in creation
// order. On the first refusal it shows the message in an exclamation box (Prompter), brings the
// editor to view and focus, and returns false.
bool AcceptChecks(QWidget* root);
// The first refused editor under `root` and its message, without showing anything.
QWidget* FirstRefused(QWidget* root, QString* message = nullptr);

// A QDialog whose accept() (the OK button) ends the dialog only when AcceptChecks passes.
// Run it with RunModal (ModalRun.h).
class AcceptDialog : public QDialog {
    Q_OBJECT
public:
    explicit AcceptDialog(QWidget* parent = nullptr);
    void accept() override;
    // Makes `button` the dialog's OK (runs accept) or Cancel (runs reject).
    void SetOkButton(QAbstractButton* button);
    void SetCancelButton(QAbstractButton* button);
};

} // namespace uikit
