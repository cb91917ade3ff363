#pragma once
// Scripted doubles of the seams, for the test suites of every folder. Each double installs
// itself on construction and puts the previous seam back on destruction, so a test simply
// declares one on the stack.
#include "uikit/FileChooser.h"
#include "uikit/ModalRun.h"
#include "uikit/ProgressDialog.h"
#include "uikit/Prompter.h"
#include "uikit/ScreenFit.h"

#include <QList>
#include <QMargins>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;

// ---- message boxes

struct PromptRecord {
    uikit::PromptKind kind;
    QString title;
    QString text;
    QStringList buttons;
    int answer; // index of the button the double pressed, -1 for a closed box
};

class ScriptedPrompter : public uikit::Prompter {
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Queues the answer of the next box that has more than one button (index into its buttons;
    // -1 closes it). Boxes with one button need no script: their button is pressed.
    ScriptedPrompter& Answer(int index);
    // Queues the answer by the button's label (must be one of the next box's buttons).
    ScriptedPrompter& AnswerButton(const QString& label);
    // Answer given to a multi-button box when the script has run out (default -1, closed).
    int defaultAnswer = -1;
    // Called for every box, after recording it (e.g. to look at the screen at that moment).
    std::function<void(const PromptRecord&)> onPrompt;

    QList<PromptRecord> records;
    int unscripted = 0;       // multi-button boxes answered by defaultAnswer
    int mismatchedLabels = 0; // AnswerButton labels the box did not have

    int Count() const { return int(records.size()); }
    QString LastText() const { return records.isEmpty() ? QString() : records.last().text; }
    QStringList Texts() const;
    void Clear() { records.clear(); }

    int Ask(uikit::PromptKind kind, const QString& title, const QString& text,
            const QStringList& buttons) override;

private:
    struct Scripted {
        int index;
        QString label;
    };
    QList<Scripted> script_;
    uikit::Prompter* previous_;
};

// ---- file and folder choosers

class ScriptedFileChooser : public uikit::FileChooser {
public:
    ScriptedFileChooser();
    ~ScriptedFileChooser() override;

    // Queues the answer of the next request; an empty path is a cancel. `filter` (optional) is
    // reported as the chosen filter; otherwise the request's selected filter or its first one.
    ScriptedFileChooser& Answer(const QString& path, const QString& filter = {});
    ScriptedFileChooser& Cancel() { return Answer(QString()); }

    QList<uikit::ChooseRequest> requests;
    int unscripted = 0; // requests answered with a cancel because the script had run out

    QString Choose(const uikit::ChooseRequest& request, QString* chosenFilter) override;

private:
    QList<QPair<QString, QString>> script_;
    uikit::FileChooser* previous_;
};

// ---- modal dialogs

using DialogStep = std::function<void(QDialog&)>;

// Runs dialogs without blocking: each RunModal shows the dialog and runs queued steps on it
// until it ends (accept/reject/done). A step that ends nothing (an OK refused by the checks)
// leaves the dialog open for the next step. A nested RunModal takes the next steps itself.
class ScriptedModalRunner : public uikit::ModalRunner {
public:
    ScriptedModalRunner();
    ~ScriptedModalRunner() override;

    ScriptedModalRunner& Then(DialogStep step);
    // A step on the dialog as its own class (the step is skipped, and counted in wrongClass,
    // when the dialog is of another class).
    template <class D> ScriptedModalRunner& ThenAs(std::function<void(D&)> step) {
        return Then([this, step](QDialog& d) {
            if (auto* dd = dynamic_cast<D*>(&d))
                step(*dd);
            else
                ++wrongClass;
        });
    }
    // Presses OK (accept(), which runs the dialog's checks) / Cancel (reject()).
    ScriptedModalRunner& PressOk();
    ScriptedModalRunner& PressCancel();

    QStringList titles; // window title of every dialog run, in order
    QList<int> results; // result of every run, in order of ending
    int leftOpen = 0;   // dialogs still open when the script ran out (ended as Cancel)
    int wrongClass = 0;

    int Run(QDialog& dialog) override;

private:
    QList<DialogStep> script_;
    uikit::ModalRunner* previous_;
};

// ---- progress windows

struct ProgressRecord {
    QStringList titles; // every title set, the first from MakeProgress
    QStringList texts;  // every text set
    QList<int> totals;  // every total set
    int steps = 0;
    int pos = 0;
    int total = 0;
    bool shown = false;
    bool closed = false;
    bool cancellable = true;
    int refreshes = 0; // display kept alive without a step
};

// Installs a progress factory that makes silent progress objects and keeps their records.
class ProgressRecorder {
public:
    ProgressRecorder();
    ~ProgressRecorder();
    // Every progress made while the recorder lives, in order of making.
    QList<std::shared_ptr<ProgressRecord>> made;
    // A progress reports "cancelled" once it has made this many steps (-1: never).
    int cancelAfterSteps = -1;

private:
    uikit::ProgressFactory previous_;
};

// ---- window frames

// Gives every window the frame a window manager would draw around it (offscreen windows have none).
// `known` says when the frame becomes known: an X11 window manager frames a window once it is mapped,
// so after the first show, when the window is exposed.
class ScriptedFrame {
public:
    enum Known { Never, BeforeShow, WhenExposed };
    explicit ScriptedFrame(QMargins margins, Known known = WhenExposed);
    ~ScriptedFrame();
    QMargins margins;
    Known known;

private:
    uikit::FrameMarginsReader previous_;
};
