/*
 * Exercises the prompter, file chooser, modal runner and progress recorder doubles through the
 * same free functions that a caller uses, and checks the real message box and progress window
 * where no double exists. A double is not passed to the calls: constructing it puts it in place
 * for its lifetime. Answers and steps are queued beforehand and used up in the order of the calls.
 * When a queue is empty the call still returns, as if the user had closed or cancelled, and a
 * counter records it, so a short script shows up as a failed check and not as a hang.
 */
#include "tests/support/TestSeams.h"
#include "uikit/FileChooser.h"
#include "uikit/ModalRun.h"
#include "uikit/ProgressDialog.h"
#include "uikit/Prompter.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace uikit;
using namespace base;

TEST(Prompter, DoubleRecordsEveryBoxAndAnswersFromTheScript) {
    ScriptedPrompter p;
    SetDefaultPromptTitle("Velantra");
    // Only boxes with a choice use up the script. The exclamation, error and OK boxes have one
    // button and are answered 0 by themselves, so these three answers go to "Delete all?",
    // "Again?" and "Save?".
    p.Answer(0).AnswerButton("No").Answer(2);
    PromptExclamation("NO FILE WITH COUNTRIES CODES. TRY TO RE-INSTALL PROGRAM");
    EXPECT_TRUE(PromptYesNo("Delete all?", "Confirm"));
    EXPECT_FALSE(PromptYesNo("Again?"));
    // The scripted answer is button 2, Cancel, which this function returns as -1. The record below
    // keeps the button index 2.
    EXPECT_EQ(PromptYesNoCancel("Save?"), -1);
    PromptError("Broken", "Error", "Close");
    PromptOK("Saved");
    EXPECT_FALSE(PromptOKCancel("Go on?")); // script ran out: the box is closed
    // The default title is shared by all prompts, so it is cleared before another test can pick it
    // up.
    SetDefaultPromptTitle({});

    ASSERT_EQ(p.Count(), 7);
    struct Expected {
        PromptKind kind;
        QString title;
        QStringList buttons;
        // The index of the button pressed, or -1 when the box was closed without one, as happens
        // to the last box here.
        int answer;
    } expected[] = {
        {PromptKind::Exclamation, "Velantra", {"OK"}, 0},
        {PromptKind::Question, "Confirm", {"Yes", "No"}, 0},
        {PromptKind::Question, "Velantra", {"Yes", "No"}, 1},
        {PromptKind::Question, "Velantra", {"Yes", "No", "Cancel"}, 2},
        {PromptKind::Error, "Error", {"Close"}, 0},
        {PromptKind::Information, "Velantra", {"OK"}, 0},
        {PromptKind::Question, "Velantra", {"OK", "Cancel"}, -1},
    };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(p.records[i].kind, expected[i].kind) << i;
        EXPECT_EQ(p.records[i].title, expected[i].title) << i;
        EXPECT_EQ(p.records[i].buttons, expected[i].buttons) << i;
        EXPECT_EQ(p.records[i].answer, expected[i].answer) << i;
    }
    EXPECT_EQ(p.records[0].text, "NO FILE WITH COUNTRIES CODES. TRY TO RE-INSTALL PROGRAM");
    EXPECT_EQ(p.unscripted, 1);
    // Answering by label depends on the box having that button; "No" was among the buttons of the
    // box it reached.
    EXPECT_EQ(p.mismatchedLabels, 0);
}

TEST(Prompter, RealBoxShowsPlainTextWithTheExactTitleAndButtons) {
    QString title, text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList labels;
    // Queued before the prompt because PromptYesNo blocks: the timer fires inside the event loop
    // of the box, when the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        // The labels are copied before the click, since the click ends the box and the pointer is
        // of no use after that.
        for (QAbstractButton* b : box->buttons())
            labels << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "No")
                b->click();
    });
    const bool yes = PromptYesNo("<b>file.txt</b> exists", "Question");
    EXPECT_FALSE(yes);
    EXPECT_EQ(title, "Question");
    EXPECT_EQ(text, "<b>file.txt</b> exists");
    // Plain text keeps a file name with angle brackets as it is; with automatic detection the <b>
    // would be taken as markup.
    EXPECT_EQ(format, Qt::PlainText);
    // Only the set of labels is checked, so the order in which the box lists its buttons does not
    // matter.
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"No", "Yes"}));
}

TEST(FileChooser, DoubleRecordsRequestsAndAnswersInOrder) {
    ScriptedFileChooser c;
    c.Answer("/tmp/a.txt").Cancel().Answer("/tmp/out.xlsx", "Excel (*.xlsx)").Answer("/data/TOPO");
    QString filter;
    EXPECT_EQ(ChooseOpenFile("Open", "/tmp", "Text (*.txt);;All (*)", &filter), "/tmp/a.txt");
    // The answer named no filter, so the double reports the first entry of the list, the part
    // before the two semicolons.
    EXPECT_EQ(filter, "Text (*.txt)");
    EXPECT_EQ(ChooseOpenFile("Open", "/tmp", "Text (*.txt)"), "");
    EXPECT_EQ(ChooseSaveFile("Save", "/tmp/x", "Text (*.txt);;Excel (*.xlsx)", &filter), "/tmp/out.xlsx");
    EXPECT_EQ(filter, "Excel (*.xlsx)");
    EXPECT_EQ(ChooseFolder("Select TOPO directory", "/data"), "/data/TOPO");
    EXPECT_EQ(ChooseFolder("Select MORPHO directory", "/data"), ""); // unscripted: cancel
    // The last request found no answer left, yet it is recorded like the others; only the
    // unscripted counter tells it apart.
    ASSERT_EQ(c.requests.size(), 5);
    EXPECT_EQ(c.requests[2].kind, ChooseKind::SaveFile);
    EXPECT_EQ(c.requests[3].kind, ChooseKind::Folder);
    EXPECT_EQ(c.requests[3].title, "Select TOPO directory");
    EXPECT_EQ(c.requests[3].start, "/data");
    EXPECT_EQ(c.unscripted, 1);
}

TEST(ModalRun, NestedDialogsTakeTheNextStepsAndAnUnfinishedScriptCancels) {
    ScriptedModalRunner runner;
    QDialog outer;
    outer.setWindowTitle("Outer");
    int innerResult = -1;
    runner
        .Then([&](QDialog& d) {
            QDialog inner(&d);
            inner.setWindowTitle("Inner");
            // Enters the runner again while the step of the outer dialog is still running. The
            // inner dialog takes the first PressOk and returns, and the outer one, still open,
            // then takes the second.
            innerResult = RunModal(inner); // takes the next step
        })
        .PressOk()  // the inner dialog
        .PressOk(); // the outer dialog
    EXPECT_EQ(RunModal(outer), QDialog::Accepted);
    EXPECT_EQ(innerResult, QDialog::Accepted);
    // Titles are noted as the dialogs open, so Outer comes first although Inner ends first.
    EXPECT_EQ(runner.titles, (QStringList{"Outer", "Inner"}));
    EXPECT_EQ(runner.results, (QList<int>{QDialog::Accepted, QDialog::Accepted}));

    QDialog lonely;
    // No step is left, so the runner rejects the dialog and counts it as left open instead of
    // waiting for a user.
    EXPECT_EQ(RunModal(lonely), QDialog::Rejected);
    EXPECT_EQ(runner.leftOpen, 1);
    EXPECT_FALSE(lonely.isVisible());
}

TEST(Progress, RecorderKeepsWhatEveryProgressWasTold) {
    ProgressRecorder rec;
    // The third call of Step reports a cancel, as if the user had pressed the button at that
    // moment.
    rec.cancelAfterSteps = 3;
    {
        auto p = MakeProgress("Loading");
        p->SetText("Loading country borders...");
        p->SetTotal(5);
        p->Show();
        bool cancelled = false;
        int steps = 0;
        // The second condition ends the loop at five steps if the cancel is never reported, so a
        // failure cannot turn into an endless loop.
        while (!cancelled && steps < 5) {
            cancelled = p->Step();
            ++steps;
        }
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(steps, 3);
        p->Close();
    }
    ASSERT_EQ(rec.made.size(), 1);
    // The progress object is gone with its block; the recorder keeps the record, so it can still
    // be read here.
    const ProgressRecord& r = *rec.made[0];
    EXPECT_EQ(r.titles, QStringList{"Loading"});
    EXPECT_EQ(r.texts, QStringList{"Loading country borders..."});
    EXPECT_EQ(r.totals, QList<int>{5});
    EXPECT_EQ(r.steps, 3);
    EXPECT_TRUE(r.shown);
    EXPECT_TRUE(r.closed);
}

// The real window of a task that cannot stop: no cancel button, and neither Esc nor the close box
// asks the task to stop.
TEST(Progress, RealWindowWithoutCancel) {
    for (const bool cancellable : {true, false}) {
        SCOPED_TRACE(cancellable ? "cancellable" : "not cancellable");
        auto p = MakeProgress("Run");
        p->SetCancellable(cancellable);
        p->SetTotal(3);
        p->Show();
        QProgressDialog* dlg = nullptr;
        // MakeProgress returns the interface and not the widget, so the window is looked up among
        // the visible top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
                dlg = d;
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->findChild<QPushButton*>() != nullptr, cancellable);
        // Escape cancels and may already hide the cancellable window, so the close that follows is
        // sent only to one that is still visible.
        QTest::keyClick(dlg, Qt::Key_Escape);
        if (dlg->isVisible())
            dlg->close();
        // Step is how the task learns of a request to stop: true after Escape in the cancellable
        // window, false in the other however it was closed.
        EXPECT_EQ(p->Step(), cancellable);
        p->Close();
    }
}

// A real window made before its task begins (the task may first ask a question) stays hidden however
// long the event loop runs, past Qt's own delay after which a progress dialog shows itself; it shows
// once its task shows or moves it.
TEST(Progress, RealWindowShowsOnlyWhenItsTaskDoes) {
    const struct {
        const char* start;
        std::function<void(Progress&)> begin;
    } cases[] = {
        {"Show", [](Progress& p) { p.Show(); }},
        {"Step", [](Progress& p) { p.Step(); }},
        {"SetPos", [](Progress& p) { p.SetPos(1); }},
    };
    auto visibleDialogs = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<QProgressDialog*>(w) && w->isVisible();
        return n;
    };
    // All three windows stay alive together, so one that appears at the wrong time changes the
    // count for the others.
    std::vector<std::unique_ptr<Progress>> made;
    for (const auto& c : cases) {
        made.push_back(MakeProgress(c.start));
        made.back()->SetText("Waiting");
        made.back()->SetTotal(3);
    }
    // Longer than the 4000 milliseconds after which a QProgressDialog shows itself by default; a
    // shorter wait would prove nothing.
    QTest::qWait(4500);
    EXPECT_EQ(visibleDialogs(), 0);
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(cases[i].start);
        cases[i].begin(*made[i]);
        QTest::qWait(50);
        // Each start adds exactly one window to those already showing: 1, then 2, then 3. A higher
        // count would mean that one task had shown the window of another.
        EXPECT_EQ(visibleDialogs(), int(i) + 1);
    }
}
