#include "uikit/WorkWindowKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace uikit {

namespace {

void NoDefault(QPushButton& button) {
    button.setAutoDefault(false);
    button.setDefault(false);
}

class WorkWindowKeys : public QObject {
public:
    // A dialog keeps its default button, Enter, and Escape over a field that holds nothing typed.
    enum Kind { WorkWindow, Dialog };

    WorkWindowKeys(QWidget& window, Kind kind) : QObject(&window), window_(window), kind_(kind) {
        window.installEventFilter(this);
        if (kind_ == WorkWindow)
            NoDefaultButtons();
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        // A QDialog makes its first auto-default button the default right after this event.
        if (event->type() == QEvent::Show && kind_ == WorkWindow)
            NoDefaultButtons();
        if (event->type() != QEvent::KeyPress)
            return false;
        // Only keys the focused control left alone get here.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cancel)) {
            if (kind_ == Dialog && !Typed())
                return false;
            Revert();
            return true;
        }
        if (kind_ == Dialog)
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Commit();
            return true;
        }
        return false;
    }

private:
    // Buttons made later (a grid's button cells) are caught when they take the focus.
    void NoDefaultButtons() {
        for (QPushButton* button : window_.findChildren<QPushButton*>())
            if (button->window() == &window_)
                NoDefault(*button);
    }

    void FocusMoved(QWidget* now) {
        // Focus that leaves the window (a message box, another window) and comes back to the same
        // cell keeps the cell's starting value.
        if (!now || now->window() != &window_ || now == cell_)
            return;
        if (auto* button = qobject_cast<QPushButton*>(now); button && kind_ == WorkWindow)
            NoDefault(*button);
        cell_ = nullptr;
        if (IsCell(now)) {
            cell_ = now;
            Commit();
        }
    }

    static bool IsCell(QWidget* w) {
        if (auto* line = qobject_cast<QLineEdit*>(w))
            return !line->isReadOnly();
        return qobject_cast<QComboBox*>(w) != nullptr;
    }

    // The cell's value becomes the one Escape returns to.
    void Commit() {
        if (!cell_ || window_.focusWidget() != cell_)
            return;
        if (auto* line = qobject_cast<QLineEdit*>(cell_.data())) {
            text_ = line->text();
        } else if (auto* list = qobject_cast<QComboBox*>(cell_.data())) {
            index_ = list->currentIndex();
            text_ = list->currentText();
        }
    }

    // Whether the focused cell holds something other than the value Escape returns to.
    bool Typed() const {
        if (!cell_ || window_.focusWidget() != cell_)
            return false;
        if (auto* line = qobject_cast<QLineEdit*>(cell_.data()))
            return line->text() != text_;
        if (auto* list = qobject_cast<QComboBox*>(cell_.data()))
            return list->currentIndex() != index_ || (list->isEditable() && list->currentText() != text_);
        return false;
    }

    void Revert() {
        if (!cell_ || window_.focusWidget() != cell_)
            return;
        if (auto* line = qobject_cast<QLineEdit*>(cell_.data())) {
            if (line->text() != text_)
                line->setText(text_);
        } else if (auto* list = qobject_cast<QComboBox*>(cell_.data())) {
            list->setCurrentIndex(index_);
            if (list->isEditable())
                list->setEditText(text_);
        }
    }

    QWidget& window_;
    const Kind kind_;
    QPointer<QWidget> cell_;
    QString text_;
    int index_ = -1;
};

} // namespace

void SetWorkWindowKeys(QWidget& window) {
    new WorkWindowKeys(window, WorkWindowKeys::WorkWindow);
}

void SetDialogKeys(QDialog& dialog) {
    new WorkWindowKeys(dialog, WorkWindowKeys::Dialog);
}

} // namespace uikit
