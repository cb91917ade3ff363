#pragma once
// Progress windows, as a plain interface so logic code can report progress without widgets.
// MakeProgress gives the real window (a QProgressDialog) unless a test installed a factory.
#include <QString>
#include <functional>
#include <memory>

class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetTitle(const QString& title) = 0; // window title
    virtual void SetText(const QString& text) = 0;   // the line above the bar
    virtual void SetTotal(int total) = 0;
    virtual void SetPos(int pos) = 0;
    virtual int Pos() const = 0;
    virtual int Total() const = 0;
    // Advances by one step and keeps the window alive; true when the user asked to stop.
    virtual bool Step() = 0;
    virtual bool Canceled() const = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
};

using ProgressFactory = std::function<std::unique_ptr<Progress>(const QString& title)>;

// A new progress window with the given title (not shown until Show or the first Step).
std::unique_ptr<Progress> MakeProgress(const QString& title = {});
// Installs a factory (tests); an empty one returns to the real window. Returns the previous one.
ProgressFactory SetProgressFactory(ProgressFactory factory);
