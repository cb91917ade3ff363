/*
 * Turns each prompt helper's call into one Ask on the current prompter, and the button index that
 * comes back into the helper's own answer. A null g_current selects the QMessageBox prompter; an
 * installed one is held by bare pointer and must stay alive until it is replaced. Empty titles are
 * filled in before Ask, so a prompter receives the title to be shown.
 */
#include "uikit/Prompter.h"

#include "base/Program.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace base;

namespace uikit {

namespace {

class RealPrompter : public Prompter {
public:
    int Ask(PromptKind kind, const QString& title, const QString& text, const QStringList& buttons) override {
        QMessageBox box(QApplication::activeWindow());
        switch (kind) {
        case PromptKind::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case PromptKind::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case PromptKind::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case PromptKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        }
        box.setWindowTitle(title);
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        QList<QAbstractButton*> added;
        for (int i = 0; i < buttons.size(); ++i) {
            // The roles only order the buttons the platform's way and give Enter/Escape.
            QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
            // With {yes, no, cancel} the roles are Accept, Destructive and Reject; a single button
            // keeps Accept, because the test for the last button starts at index 1.
            if (i > 0)
                role = (i == buttons.size() - 1) ? QMessageBox::RejectRole : QMessageBox::DestructiveRole;
            added.append(box.addButton(buttons[i], role));
        }
        // Enter presses the first button. Escape and the close box count as the last one, so with
        // {yes, no} they give 1, which PromptYesNo reads as false just as it would -1.
        if (!added.isEmpty()) {
            box.setDefaultButton(qobject_cast<QPushButton*>(added.first()));
            box.setEscapeButton(added.last());
        }
        box.exec();
        // The list keeps the caller's order however the platform arranges the buttons, so the
        // index matches `buttons`; a clicked button not in the list gives -1.
        return added.indexOf(box.clickedButton());
    }
};

RealPrompter g_real;
Prompter* g_current = nullptr;
QString g_defaultTitle;

QString TitleOr(const QString& title) {
    return title.isEmpty() ? DefaultPromptTitle() : title;
}

} // namespace

Prompter& CurrentPrompter() {
    return g_current ? *g_current : g_real;
}

Prompter* SetPrompter(Prompter* prompter) {
    Prompter* old = g_current;
    g_current = prompter;
    return old;
}

// Looked up at each call, so setting an empty default title brings ExeTitle() back.
QString DefaultPromptTitle() {
    return g_defaultTitle.isEmpty() ? ExeTitle() : g_defaultTitle;
}

void SetDefaultPromptTitle(const QString& title) {
    g_defaultTitle = title;
}

void PromptExclamation(const QString& text, const QString& title, const QString& button) {
    CurrentPrompter().Ask(PromptKind::Exclamation, TitleOr(title), text, {button});
}

void PromptOK(const QString& text, const QString& title, const QString& button) {
    CurrentPrompter().Ask(PromptKind::Information, TitleOr(title), text, {button});
}

void PromptError(const QString& text, const QString& title, const QString& button) {
    CurrentPrompter().Ask(PromptKind::Error, TitleOr(title), text, {button});
}

bool PromptYesNo(const QString& text, const QString& title, const QString& yes, const QString& no) {
    return CurrentPrompter().Ask(PromptKind::Question, TitleOr(title), text, {yes, no}) == 0;
}

int PromptYesNoCancel(const QString& text, const QString& title, const QString& yes, const QString& no,
                      const QString& cancel) {
    const int r = CurrentPrompter().Ask(PromptKind::Question, TitleOr(title), text, {yes, no, cancel});
    // Index 0 (yes) becomes 1 and index 1 (no) becomes 0; both 2 (cancel) and -1 become -1.
    return r == 0 ? 1 : r == 1 ? 0 : -1;
}

bool PromptOKCancel(const QString& text, const QString& title, const QString& ok, const QString& cancel) {
    return CurrentPrompter().Ask(PromptKind::Question, TitleOr(title), text, {ok, cancel}) == 0;
}

} // namespace uikit
