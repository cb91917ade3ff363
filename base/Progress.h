#pragma once
// Progress and cancel of a long task, as a plain interface: loaders, runs and engines report
// through it without knowing whether a window, a log or nothing shows it.
#include <QString>

namespace base {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetTitle(const QString& title) = 0; // window title
    virtual void SetText(const QString& text) = 0;   // the line above the bar
    virtual void SetTotal(int total) = 0;
    virtual void SetPos(int pos) = 0;
    virtual int Pos() const = 0;
    virtual int Total() const = 0;
    // Advances by one step and keeps the display alive; true when the user asked to stop.
    virtual bool Step() = 0;
    virtual bool Canceled() const = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
    // Keeps the display alive between steps far apart (a long batch of work), without a step.
    virtual void Refresh() {}
    // A task that cannot stop half-way offers no way to ask it to.
    virtual void SetCancellable(bool) {}
};

// Puts a progress at `pos` done and asks whether to stop: Step() from the step before, so that the
// display is kept alive as Step() keeps it.
inline bool StepTo(Progress* progress, int pos) {
    progress->SetPos(pos - 1);
    return progress->Step();
}

} // namespace base
