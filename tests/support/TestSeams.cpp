/*
 * Stands in for the user and the window manager: boxes, file choosers, modal runs, progress
 * windows and frame sizes get what a test has queued or set. Each constructor installs its double
 * through a Set call that hands back what was there, and the destructor reinstalls that. Doubles
 * of one kind must therefore be destroyed in reverse order of making, or a seam would be left on a
 * destroyed double. Scripts are used up from the front, while public lists and counters show what
 * was asked.
 */
#include "tests/support/TestSeams.h"

#include <QDialog>
#include <QWidget>
#include <QWindow>

using namespace uikit;
using namespace base;

// ---- ScriptedPrompter

ScriptedPrompter::ScriptedPrompter() : previous_(SetPrompter(this)) {}

ScriptedPrompter::~ScriptedPrompter() {
    SetPrompter(previous_);
}

ScriptedPrompter& ScriptedPrompter::Answer(int index) {
    script_.append(Scripted{index, QString()});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::AnswerButton(const QString& label) {
    // The buttons are unknown until the box opens, so -2 marks an entry that Ask looks up by
    // label. Answer must therefore not be given -2.
    script_.append(Scripted{-2, label});
    return *this;
}

QStringList ScriptedPrompter::Texts() const {
    QStringList out;
    for (const PromptRecord& r : records)
        out << r.text;
    return out;
}

int ScriptedPrompter::Ask(PromptKind kind, const QString& title, const QString& text,
                          const QStringList& buttons) {
    int answer = 0;
    // A box with one button answers 0 and leaves the script alone, so a notice in between doesn't
    // use up the answer meant for a question.
    if (buttons.size() > 1) {
        if (script_.isEmpty()) {
            answer = defaultAnswer;
            ++unscripted;
        } else {
            const Scripted s = script_.takeFirst();
            if (s.index == -2) {
                // With the buttons Yes and No, the label No gives 1. A label not found gives -1,
                // which the caller sees as a closed box.
                answer = int(buttons.indexOf(s.label));
                if (answer < 0)
                    ++mismatchedLabels;
            } else {
                answer = s.index;
            }
        }
    }
    records.append({kind, title, text, buttons, answer});
    if (onPrompt)
        onPrompt(records.last());
    return answer;
}

// ---- ScriptedFileChooser

ScriptedFileChooser::ScriptedFileChooser() : previous_(SetFileChooser(this)) {}

ScriptedFileChooser::~ScriptedFileChooser() {
    SetFileChooser(previous_);
}

ScriptedFileChooser& ScriptedFileChooser::Answer(const QString& path, const QString& filter) {
    script_.append(qMakePair(path, filter));
    return *this;
}

QString ScriptedFileChooser::Choose(const ChooseRequest& request, QString* chosenFilter) {
    requests.append(request);
    // Stays a pair of empty strings when the script has run out, which reads as a cancel.
    QPair<QString, QString> a;
    if (script_.isEmpty())
        ++unscripted;
    else
        a = script_.takeFirst();
    // Set on a cancel too. With no scripted or selected filter, "A (*.a);;B (*.b)" reports "A
    // (*.a)".
    if (chosenFilter) {
        if (!a.second.isEmpty())
            *chosenFilter = a.second;
        else if (!request.selectedFilter.isEmpty())
            *chosenFilter = request.selectedFilter;
        else
            *chosenFilter = request.filters.section(QStringLiteral(";;"), 0, 0);
    }
    return a.first;
}

// ---- ScriptedModalRunner

ScriptedModalRunner::ScriptedModalRunner() : previous_(SetModalRunner(this)) {}

ScriptedModalRunner::~ScriptedModalRunner() {
    SetModalRunner(previous_);
}

ScriptedModalRunner& ScriptedModalRunner::Then(DialogStep step) {
    script_.append(std::move(step));
    return *this;
}

ScriptedModalRunner& ScriptedModalRunner::PressOk() {
    return Then([](QDialog& d) { d.accept(); });
}

ScriptedModalRunner& ScriptedModalRunner::PressCancel() {
    return Then([](QDialog& d) { d.reject(); });
}

int ScriptedModalRunner::Run(QDialog& dialog) {
    titles.append(dialog.windowTitle());
    bool ended = false;
    int result = QDialog::Rejected;
    auto conn = QObject::connect(&dialog, &QDialog::finished, [&](int r) {
        ended = true;
        result = r;
    });
    dialog.setResult(0);
    dialog.show();
    while (!ended && !script_.isEmpty()) {
        // Taken off the queue before it runs: a step that opens another dialog reenters Run, which
        // must find the next step in front and not this one again.
        DialogStep step = script_.takeFirst();
        step(dialog);
    }
    if (!ended) {
        ++leftOpen;
        dialog.done(QDialog::Rejected);
        result = QDialog::Rejected;
    }
    // The lambda writes to locals of this call, so it must be gone before a later finish of the
    // same dialog could reach it.
    QObject::disconnect(conn);
    dialog.hide();
    // Added at the end, unlike the title: when dialog A opens B, titles hold A, B but results hold
    // B, A.
    results.append(result);
    return result;
}

// ---- ProgressRecorder

namespace {

class SilentProgress : public Progress {
public:
    // The record is shared with the recorder's list, so it can be read after the progress is gone.
    // The limit is copied, so changing cancelAfterSteps affects only progresses made later.
    SilentProgress(std::shared_ptr<ProgressRecord> rec, int cancelAfter)
        : rec_(std::move(rec)), cancelAfter_(cancelAfter) {}
    void SetTitle(const QString& title) override { rec_->titles << title; }
    void SetText(const QString& text) override { rec_->texts << text; }
    void SetTotal(int total) override {
        rec_->total = total;
        rec_->totals << total;
    }
    void SetPos(int pos) override { rec_->pos = pos; }
    int Pos() const override { return rec_->pos; }
    int Total() const override { return rec_->total; }
    bool Step() override {
        rec_->shown = true;
        ++rec_->steps;
        ++rec_->pos;
        return Canceled();
    }
    // Counts steps, not the position, so SetPos can't cancel. With a limit of 3 the third Step
    // returns true; with 0 it is cancelled from the start.
    bool Canceled() const override { return cancelAfter_ >= 0 && rec_->steps >= cancelAfter_; }
    void Show() override { rec_->shown = true; }
    void Close() override { rec_->closed = true; }
    void Refresh() override { ++rec_->refreshes; }
    void SetCancellable(bool cancellable) override { rec_->cancellable = cancellable; }

private:
    std::shared_ptr<ProgressRecord> rec_;
    int cancelAfter_;
};

} // namespace

ProgressRecorder::ProgressRecorder() {
    previous_ = SetProgressFactory([this](const QString& title) -> std::unique_ptr<Progress> {
        auto rec = std::make_shared<ProgressRecord>();
        rec->titles << title;
        made.append(rec);
        return std::make_unique<SilentProgress>(rec, cancelAfterSteps);
    });
}

ProgressRecorder::~ProgressRecorder() {
    SetProgressFactory(std::move(previous_));
}

// ---- ScriptedFrame

ScriptedFrame::ScriptedFrame(QMargins margins_, Known known_) : margins(margins_), known(known_) {
    previous_ = SetFrameMarginsReader([this](const QWidget& window) {
        const QWindow* handle = window.windowHandle();
        // The window handle is null until the native window exists, hence the check before asking
        // whether it is exposed. Both members are read at each call, so a test can change them
        // midway.
        const bool framed = known == BeforeShow || (known == WhenExposed && handle && handle->isExposed());
        return framed ? margins : QMargins();
    });
}

ScriptedFrame::~ScriptedFrame() {
    SetFrameMarginsReader(std::move(previous_));
}
