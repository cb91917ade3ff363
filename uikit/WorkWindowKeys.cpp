#include "uikit/WorkWindowKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVariant>
#include <QWidget>

namespace uikit {

namespace {

void NoDefault(QPushButton& button) {
    button.setAutoDefault(false);
    button.setDefault(false);
}

// The cells a working window's keys look after: text fields that can be typed into and lists.
bool IsCell(const QWidget* w) {
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    return qobject_cast<const QComboBox*>(w) != nullptr;
}

// The controls an OK/Cancel dialog's Escape puts back: its cells, check boxes and option buttons,
// spin boxes and dates.
bool IsControl(const QWidget* w) {
    if (IsCell(w))
        return true;
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->isCheckable();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly() &&
               (qobject_cast<const QSpinBox*>(w) || qobject_cast<const QDoubleSpinBox*>(w) ||
                qobject_cast<const QDateTimeEdit*>(w));
    return false;
}

// An option button's group: the buttons of its exclusive button group, or the auto-exclusive
// buttons beside it; empty for a button that is checked on its own (a check box).
QList<QAbstractButton*> GroupOf(const QAbstractButton* button) {
    if (!button->isCheckable())
        return {};
    if (QButtonGroup* group = button->group())
        return group->exclusive() ? group->buttons() : QList<QAbstractButton*>{};
    if (!button->autoExclusive() || !button->parentWidget())
        return {};
    QList<QAbstractButton*> group;
    for (auto* other : button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (other->autoExclusive() && other->isCheckable())
            group.append(other);
    return group;
}

// The control whose value Escape puts back for `w`: an option button's group stands for all its
// buttons (its first one), since an arrow key checks the next button before it moves the focus there.
QWidget* ControlOf(QWidget* w) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        const QList<QAbstractButton*> group = GroupOf(button);
        if (!group.isEmpty())
            return group.first();
    }
    return w;
}

QAbstractButton* CheckedOf(const QList<QAbstractButton*>& group) {
    for (QAbstractButton* b : group)
        if (b->isChecked())
            return b;
    return nullptr;
}

// What Escape puts back into a control: a text field's text, a list's entry (and an editable
// list's text), a check box's state or the button of an option group that is checked, a spin box's
// or date's value.
struct FieldValue {
    QString text;
    int index = -1;
    int check = -1;
    QPointer<QAbstractButton> checkedOfGroup;
    QVariant value;
};

FieldValue ValueOf(const QWidget* field) {
    FieldValue v;
    if (auto* line = qobject_cast<const QLineEdit*>(field)) {
        v.text = line->text();
    } else if (auto* list = qobject_cast<const QComboBox*>(field)) {
        v.text = list->currentText();
        v.index = list->currentIndex();
    } else if (auto* box = qobject_cast<const QCheckBox*>(field); box && GroupOf(box).isEmpty()) {
        v.check = int(box->checkState());
    } else if (auto* button = qobject_cast<const QAbstractButton*>(field)) {
        const QList<QAbstractButton*> group = GroupOf(button);
        if (group.isEmpty())
            v.check = button->isChecked() ? Qt::Checked : Qt::Unchecked;
        else
            v.checkedOfGroup = CheckedOf(group);
    } else if (auto* spin = qobject_cast<const QSpinBox*>(field)) {
        v.value = spin->value();
    } else if (auto* real = qobject_cast<const QDoubleSpinBox*>(field)) {
        v.value = real->value();
    } else if (auto* date = qobject_cast<const QDateTimeEdit*>(field)) {
        v.value = date->dateTime();
    }
    return v;
}

bool Holds(const QWidget* field, const FieldValue& value) {
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text() == value.text;
    if (auto* list = qobject_cast<const QComboBox*>(field))
        return list->currentIndex() == value.index &&
               (!list->isEditable() || list->currentText() == value.text);
    const FieldValue now = ValueOf(field);
    return now.check == value.check && now.checkedOfGroup == value.checkedOfGroup && now.value == value.value;
}

// Unchecks an option button, which its group would keep checked.
void Uncheck(QAbstractButton* button) {
    if (QButtonGroup* group = button->group()) {
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(true);
    } else {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void PutBack(QWidget* field, const FieldValue& value) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        if (line->text() != value.text)
            line->setText(value.text);
    } else if (auto* list = qobject_cast<QComboBox*>(field)) {
        list->setCurrentIndex(value.index);
        if (list->isEditable())
            list->setEditText(value.text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(field)) {
        const QList<QAbstractButton*> group = GroupOf(button);
        auto* box = qobject_cast<QCheckBox*>(button);
        if (!group.isEmpty()) {
            if (value.checkedOfGroup)
                value.checkedOfGroup->setChecked(true);
            else if (QAbstractButton* checked = CheckedOf(group))
                Uncheck(checked);
        } else if (box) {
            box->setCheckState(Qt::CheckState(value.check));
        } else {
            button->setChecked(value.check == Qt::Checked);
        }
    } else if (auto* spin = qobject_cast<QSpinBox*>(field)) {
        spin->setValue(value.value.toInt());
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(field)) {
        real->setValue(value.value.toDouble());
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(field)) {
        date->setDateTime(value.value.toDateTime());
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
        if (IsCell(now)) {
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

// An OK/Cancel dialog: a control's value Escape returns to is the one it held when it first took the
// focus, kept wherever the focus goes meanwhile (another field and back, a button clicked, a refused
// OK's message box, another window). The user changes a control while it is the dialog's focus
// widget: a key, and a click or the wheel too, give it the focus before they change it. A value the
// dialog's own code puts into a control that does not hold the focus (a folder chosen through a
// button) is a fill and becomes the value Escape returns to. Editors a fill makes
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
        QWidget* focused = dialog_.focusWidget();
        if (!IsControl(focused))
            return false;
        Remember(focused);
        QWidget* control = ControlOf(focused);
        const FieldValue& start = starts_[control];
        if (Holds(control, start))
            return false;
        PutBack(control, start);
        return true;
    }

private:
    void Remember(QWidget* focused) {
        if (!focused || focused->window() != &dialog_ || !IsControl(focused))
            return;
        QWidget* control = ControlOf(focused);
        if (starts_.contains(control))
            return;
        starts_.insert(control, ValueOf(control));
        connect(control, &QObject::destroyed, this, [this, control] { starts_.remove(control); });
        auto filled = [this, control] {
            QWidget* now = dialog_.focusWidget();
            if (!now || !IsControl(now) || ControlOf(now) != control)
                starts_[control] = ValueOf(control);
        };
        if (auto* line = qobject_cast<QLineEdit*>(control)) {
            connect(line, &QLineEdit::textChanged, this, filled);
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            connect(list, &QComboBox::currentIndexChanged, this, filled);
            connect(list, &QComboBox::editTextChanged, this, filled);
        } else if (auto* box = qobject_cast<QCheckBox*>(control); box && GroupOf(box).isEmpty()) {
            connect(box, &QCheckBox::stateChanged, this, filled);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            const QList<QAbstractButton*> group = GroupOf(button);
            for (QAbstractButton* member : group.isEmpty() ? QList<QAbstractButton*>{button} : group)
                connect(member, &QAbstractButton::toggled, this, filled);
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            connect(spin, &QSpinBox::valueChanged, this, filled);
        } else if (auto* real = qobject_cast<QDoubleSpinBox*>(control)) {
            connect(real, &QDoubleSpinBox::valueChanged, this, filled);
        } else if (auto* date = qobject_cast<QDateTimeEdit*>(control)) {
            connect(date, &QDateTimeEdit::dateTimeChanged, this, filled);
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
