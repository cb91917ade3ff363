/*
 * Keeps a dialog open while one of its editors refuses its value. The OK button's click runs
 * accept, which ends the dialog only if AcceptChecks returns true; that in turn asks FirstRefused
 * for an editor and its message. A refused editor is first brought to view, then focused, and last
 * the message is shown.
 */
#include "uikit/AcceptDialog.h"

#include "uikit/Editors.h"
#include "uikit/Prompter.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace uikit {

namespace {

// Shows the page of every tab control and stack on the way to `w`.
void BringToView(QWidget* w, QWidget* root) {
    // Each stack needs the page that is its direct child, so the walk climbs parent by parent and
    // also handles nested tabs.
    for (QWidget* page = w; page && page != root; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (!stack)
            continue;
        // A tab control keeps its pages in a stack of its own; choosing the tab keeps its bar in step.
        if (auto* tab = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tab->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
    }
}

} // namespace

QWidget* FirstRefused(QWidget* root, QString* message) {
    if (!root)
        return nullptr;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        auto* ed = dynamic_cast<CheckedEditor*>(w);
        // isEnabled is also false inside a disabled parent, so a disabled group skips its editors'
        // checks.
        if (!ed || !w->isEnabled())
            continue;
        const QString refusal = ed->Refusal();
        if (!refusal.isEmpty()) {
            if (message)
                *message = refusal;
            return w;
        }
    }
    return nullptr;
}

bool AcceptChecks(QWidget* root) {
    QString message;
    QWidget* refused = FirstRefused(root, &message);
    if (!refused)
        return true;
    BringToView(refused, root);
    refused->setFocus(Qt::OtherFocusReason);
    PromptExclamation(message);
    return false;
}

AcceptDialog::AcceptDialog(QWidget* parent) : QDialog(parent) {}

void AcceptDialog::accept() {
    if (AcceptChecks(this))
        QDialog::accept();
}

void AcceptDialog::SetOkButton(QAbstractButton* button) {
    connect(button, &QAbstractButton::clicked, this, &AcceptDialog::accept);
    // Only a QPushButton can be the default button that Enter presses.
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setDefault(true);
}

void AcceptDialog::SetCancelButton(QAbstractButton* button) {
    connect(button, &QAbstractButton::clicked, this, &AcceptDialog::reject);
}

} // namespace uikit
