#pragma once
// Message boxes. Every box of the programs goes through the current Prompter, so tests can
// replace it with a scripted double (TestSeams.h) that records what would have been shown.
// Texts are shown as plain text: file names and outside data never turn into markup.
#include <QString>
#include <QStringList>

namespace uikit {

enum class PromptKind {
    Exclamation, // warning icon
    Information, // the plain "OK" box
    Question,    // yes/no, yes/no/cancel, ok/cancel
    Error        // error icon
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows a box with the buttons in the given order and returns the index of the button pressed;
    // -1 when the box was closed otherwise (Escape, the window's close button).
    virtual int Ask(PromptKind kind, const QString& title, const QString& text,
                    const QStringList& buttons) = 0;
};

// The prompter in use: the real one (QMessageBox) unless a test installed another.
Prompter& CurrentPrompter();
// Installs a prompter (not owned); nullptr returns to the real one. Returns the previous one
// (nullptr when it was the real one).
Prompter* SetPrompter(Prompter* prompter);

// Title of the boxes that are given none: the application's name (ExeTitle() until set).
QString DefaultPromptTitle();
void SetDefaultPromptTitle(const QString& title);

// The boxes of the programs. An empty title means DefaultPromptTitle().
void PromptExclamation(const QString& text, const QString& title = {}, const QString& button = "OK");
void PromptOK(const QString& text, const QString& title = {}, const QString& button = "OK");
void PromptError(const QString& text, const QString& title = {}, const QString& button = "OK");
// True when the first button ("Yes") was pressed; closing the box counts as "No".
bool PromptYesNo(const QString& text, const QString& title = {}, const QString& yes = "Yes",
                 const QString& no = "No");
// 1 for Yes, 0 for No, -1 for Cancel or a closed box.
int PromptYesNoCancel(const QString& text, const QString& title = {}, const QString& yes = "Yes",
                      const QString& no = "No", const QString& cancel = "Cancel");
// True for OK; Cancel or a closed box give false.
bool PromptOKCancel(const QString& text, const QString& title = {}, const QString& ok = "OK",
                    const QString& cancel = "Cancel");

} // namespace uikit
