#include "uikit/ProgressDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressDialog>

using namespace base;

namespace uikit {

namespace {

// A progress window whose cancel can be taken away: then neither a button, Esc nor the close box
// asks the task to stop.
class ProgressWindow : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    bool cancellable = true;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!cancellable && e->key() == Qt::Key_Escape)
            return;
        QProgressDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        if (!cancellable) {
            e->ignore();
            return;
        }
        QProgressDialog::closeEvent(e);
    }
};

class RealProgress : public Progress {
public:
    explicit RealProgress(const QString& title) : dlg_(QApplication::activeWindow()) {
        dlg_.setWindowTitle(title);
        dlg_.setWindowModality(Qt::ApplicationModal);
        dlg_.setMinimumDuration(0);
        dlg_.setAutoClose(false);
        dlg_.setAutoReset(false);
        dlg_.setRange(0, 0);
        // Qt shows a progress dialog by itself a few seconds after it is made, even when its task
        // has not begun (it may be waiting on a question); ours shows when its task shows or moves it.
        dlg_.reset();
        dlg_.hide();
    }
    void SetTitle(const QString& title) override { dlg_.setWindowTitle(title); }
    void SetText(const QString& text) override {
        dlg_.setLabelText(text);
        QApplication::processEvents();
    }
    void SetTotal(int total) override { dlg_.setRange(0, std::max(total, 0)); }
    void SetPos(int pos) override { dlg_.setValue(pos); }
    int Pos() const override { return std::max(dlg_.value(), 0); }
    int Total() const override { return dlg_.maximum(); }
    bool Step() override {
        if (!dlg_.isVisible())
            dlg_.show();
        const int next = Pos() + 1;
        if (dlg_.maximum() > 0 && next > dlg_.maximum())
            dlg_.setMaximum(next);
        dlg_.setValue(next);
        QApplication::processEvents();
        return dlg_.wasCanceled();
    }
    bool Canceled() const override { return dlg_.wasCanceled(); }
    void Show() override {
        dlg_.show();
        QApplication::processEvents();
    }
    void Close() override { dlg_.hide(); }
    void Refresh() override { QApplication::processEvents(); }
    void SetCancellable(bool cancellable) override {
        dlg_.cancellable = cancellable;
        if (!cancellable)
            dlg_.setCancelButton(nullptr);
    }
    bool IsCancellable() const { return dlg_.cancellable; }

private:
    ProgressWindow dlg_;
};

ProgressFactory g_factory;

} // namespace

std::unique_ptr<Progress> MakeProgress(const QString& title) {
    if (g_factory)
        return g_factory(title);
    return std::make_unique<RealProgress>(title);
}

ProgressFactory SetProgressFactory(ProgressFactory factory) {
    ProgressFactory old = std::move(g_factory);
    g_factory = std::move(factory);
    return old;
}

} // namespace uikit
