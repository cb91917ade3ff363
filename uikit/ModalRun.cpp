/*
 * Runs dialogs through one replaceable runner pointer, with QDialog::exec as the fallback while
 * that pointer is null.
 */
#include "uikit/ModalRun.h"

#include <QDialog>
#include <QWidget>

namespace uikit {

namespace {

class RealRunner : public ModalRunner {
public:
    int Run(QDialog& dialog) override { return dialog.exec(); }
};

RealRunner g_real;
ModalRunner* g_current = nullptr;

} // namespace

ModalRunner& CurrentModalRunner() {
    return g_current ? *g_current : g_real;
}

ModalRunner* SetModalRunner(ModalRunner* runner) {
    ModalRunner* old = g_current;
    g_current = runner;
    return old;
}

int RunModal(QDialog& dialog) {
    return CurrentModalRunner().Run(dialog);
}

void OwnWindow(QWidget& window, QWidget& owner) {
    // setParent replaces the window flags, so the present ones are passed along with Qt::Window.
    // It also hides the window, so show it afterwards.
    window.setParent(&owner, window.windowFlags() | Qt::Window);
}

} // namespace uikit
