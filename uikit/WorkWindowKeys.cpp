#include "uikit/WorkWindowKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHash>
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

// The fields the keys look after: text fields that can be typed into and lists.
bool IsField(const QWidget* w) {
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    return qobject_cast<const QComboBox*>(w) != nullptr;
}

// What Escape puts back into a field: a text field's text, a list's entry (and an editable list's text).
struct FieldValue {
    QString text;
    int index = -1;
};

FieldValue ValueOf(const QWidget* field) {
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return {line->text()};
    if (auto* list = qobject_cast<const QComboBox*>(field))
        return {list->currentText(), list->currentIndex()};
    return {};
}

bool Holds(const QWidget* field, const FieldValue& value) {
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text() == value.text;
    if (auto* list = qobject_cast<const QComboBox*>(field))
        return list->currentIndex() == value.index &&
               (!list->isEditable() || list->currentText() == value.text);
    return true;
}

void PutBack(QWidget* field, const FieldValue& value) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        if (line->text() != value.text)
            line->setText(value.text);
    } else if (auto* list = qobject_cast<QComboBox*>(field)) {
        list->setCurrentIndex(value.index);
        if (list->isEditable())
            list->setEditText(value.text);
    }
}

// A working window: the cell's value Escape returns to is the one it held when the focus came to
// it, or when Enter was last pressed in it.
class WorkWindowKeys : public QObject {
public:
    explicit WorkWindowKeys(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
        NoDefaultButtons();
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        // A QDialog makes its first auto-default button the default right after this event.
        if (event->type() == QEvent::Show)
            NoDefaultButtons();
        if (event->type() != QEvent::KeyPress)
            return false;
        // Only keys the focused control left alone get here.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cancel)) {
            if (CellFocused())
                PutBack(cell_, start_);
            return true;
        }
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
        if (auto* button = qobject_cast<QPushButton*>(now))
            NoDefault(*button);
        cell_ = nullptr;
        if (IsField(now)) {
            cell_ = now;
            Commit();
        }
    }

    bool CellFocused() const { return cell_ && window_.focusWidget() == cell_; }

    // The cell's value becomes the one Escape returns to.
    void Commit() {
        if (CellFocused())
            start_ = ValueOf(cell_);
    }

    QWidget& window_;
    QPointer<QWidget> cell_;
    FieldValue start_;
};

// An OK/Cancel dialog: a field's value Escape returns to is the one it held when it first took the
// focus, kept wherever the focus goes meanwhile (another field and back, a button clicked, a refused
// OK's message box, another window). Typing is what changes a field while it is the dialog's focus
// widget; a value the dialog's own code puts into a field that does not hold the focus (a folder
// chosen through a button) is a fill and becomes the value Escape returns to. Editors a fill makes
// anew (the mask points when a mask is chosen) start afresh, and so does every field when the dialog
// is shown again.
class DialogKeys : public QObject {
public:
    explicit DialogKeys(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        dialog.installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Remember(now); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &dialog_)
            return false;
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            for (auto it = starts_.begin(); it != starts_.end(); ++it)
                it.value() = ValueOf(it.key());
        }
        if (event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return false;
        // Only an Escape the focused control left alone gets here; Enter stays the dialog's OK.
        QWidget* field = dialog_.focusWidget();
        if (!IsField(field))
            return false;
        Remember(field);
        const FieldValue& start = starts_[field];
        if (Holds(field, start))
            return false;
        PutBack(field, start);
        return true;
    }

private:
    void Remember(QWidget* field) {
        if (!field || field->window() != &dialog_ || !IsField(field) || starts_.contains(field))
            return;
        starts_.insert(field, ValueOf(field));
        connect(field, &QObject::destroyed, this, [this, field] { starts_.remove(field); });
        auto filled = [this, field] {
            if (dialog_.focusWidget() != field)
                starts_[field] = ValueOf(field);
        };
        if (auto* line = qobject_cast<QLineEdit*>(field)) {
            connect(line, &QLineEdit::textChanged, this, filled);
        } else if (auto* list = qobject_cast<QComboBox*>(field)) {
            connect(list, &QComboBox::currentIndexChanged, this, filled);
            connect(list, &QComboBox::editTextChanged, this, filled);
        }
    }

    QDialog& dialog_;
    QHash<QWidget*, FieldValue> starts_;
};

} // namespace

void SetWorkWindowKeys(QWidget& window) {
    new WorkWindowKeys(window);
}

void SetDialogKeys(QDialog& dialog) {
    new DialogKeys(dialog);
}

} // namespace uikit
