#include "uikit/WorkWindowKeys.h"
#include "tests/support/TestSeams.h"
#include "tests/support/UserInput.h"
#include "uikit/AcceptDialog.h"
#include "uikit/Editors.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace uikit;

namespace {

// A window as the working windows are: a button first, so a plain dialog would make it the
// default, then a text cell and a list cell.
struct Window {
    explicit Window(bool workKeys) {
        auto* box = new QVBoxLayout(&dialog);
        box->addWidget(&button);
        box->addWidget(&line);
        box->addWidget(&list);
        for (const char* key : {"A", "B", "C"})
            list.Add(QString::fromLatin1(key));
        line.SetValue("old");
        list.SetKey("A");
        QObject::connect(&button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(&dialog, &QDialog::finished, [this] { ++finished; });
        if (workKeys)
            SetWorkWindowKeys(dialog);
        dialog.show();
        dialog.activateWindow();
        active = QTest::qWaitForWindowActive(&dialog);
    }
    QDialog dialog;
    QPushButton button{"New"};
    EditString line;
    DropList list;
    int clicks = 0;
    int finished = 0;
    bool active = false;
};

} // namespace

TEST(WorkWindowKeys, EnterKeepsWhatWasTypedAndEscapePutsBackTheCell) {
    enum Cell { Line, List };
    const struct Case {
        const char* name;
        Cell cell;
        QStringList typed; // the text typed, or the keys chosen in turn; each followed by the next key
        QList<int> keys;
        QString value; // the cell's value afterwards
    } cases[] = {
        {"Enter", Line, {""}, {Qt::Key_Return}, "old"},
        {"Escape", Line, {""}, {Qt::Key_Escape}, "old"},
        {"Enter after typing", Line, {"new"}, {Qt::Key_Return}, "oldnew"},
        {"keypad Enter after typing", Line, {"new"}, {Qt::Key_Enter}, "oldnew"},
        {"Escape after typing", Line, {"new"}, {Qt::Key_Escape}, "old"},
        {"Escape after Enter", Line, {"new", "er"}, {Qt::Key_Return, Qt::Key_Escape}, "oldnew"},
        {"Escape twice", Line, {"new", ""}, {Qt::Key_Escape, Qt::Key_Escape}, "old"},
        {"list Enter after choosing", List, {"C"}, {Qt::Key_Return}, "C"},
        {"list Escape after choosing", List, {"C"}, {Qt::Key_Escape}, "A"},
        {"list Escape after Enter", List, {"B", "C"}, {Qt::Key_Return, Qt::Key_Escape}, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(true);
        ASSERT_TRUE(w.active);
        QWidget* cell = c.cell == Line ? static_cast<QWidget*>(&w.line) : static_cast<QWidget*>(&w.list);
        cell->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), cell);
        for (qsizetype i = 0; i < c.typed.size(); ++i) {
            if (c.cell == Line)
                QTest::keyClicks(&w.line, c.typed[i]);
            else
                w.list.SetKey(c.typed[i]);
            if (i < c.keys.size())
                QTest::keyClick(cell, Qt::Key(c.keys[i]));
        }
        EXPECT_EQ((c.cell == Line ? w.line.Value() : w.list.KeyText()).toStdString(), c.value.toStdString());
        EXPECT_EQ(w.clicks, 0);
        EXPECT_EQ(w.finished, 0);
        EXPECT_TRUE(w.dialog.isVisible());
        EXPECT_FALSE(w.button.isDefault());
        EXPECT_FALSE(w.button.autoDefault());
    }
}

TEST(WorkWindowKeys, ButtonsMadeLaterAndFocusedPressNothing) {
    Window w(true);
    ASSERT_TRUE(w.active);
    auto* later = new QPushButton("Later", &w.dialog);
    w.dialog.layout()->addWidget(later);
    later->show();
    int pressed = 0;
    QObject::connect(later, &QPushButton::clicked, [&] { ++pressed; });
    later->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), later);
    QTest::keyClick(later, Qt::Key_Return);
    QTest::keyClick(later, Qt::Key_Escape);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(w.clicks, 0);
    EXPECT_FALSE(later->isDefault());
    EXPECT_TRUE(w.dialog.isVisible());
    // The space bar still presses a focused button.
    QTest::keyClick(later, Qt::Key_Space);
    EXPECT_EQ(pressed, 1);
}

// What a plain dialog does with the same keys: the keys of the test above do reach the window.
TEST(WorkWindowKeys, APlainDialogPressesItsDefaultAndClosesOnEscape) {
    Window w(false);
    ASSERT_TRUE(w.active);
    w.line.setFocus();
    QTest::keyClick(&w.line, Qt::Key_Return);
    EXPECT_EQ(w.clicks, 1);
    QTest::keyClick(&w.line, Qt::Key_Escape);
    EXPECT_EQ(w.finished, 1);
    EXPECT_FALSE(w.dialog.isVisible());
}

namespace {

// An OK/Cancel dialog with typed fields: OK as its default button, two text fields and a list.
struct OkCancel {
    OkCancel() {
        auto* box = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{&first, &second, &list, &ok, &cancel})
            box->addWidget(w);
        for (const char* key : {"A", "B", "C"})
            list.Add(QString::fromLatin1(key));
        first.SetValue("one");
        second.SetValue("two");
        list.SetKey("A");
        dialog.SetOkButton(&ok);
        dialog.SetCancelButton(&cancel);
        SetDialogKeys(dialog);
        dialog.show();
        dialog.activateWindow();
        active = QTest::qWaitForWindowActive(&dialog);
    }
    AcceptDialog dialog;
    EditString first;
    EditString second;
    DropList list;
    QPushButton ok{"OK"};
    QPushButton cancel{"Cancel"};
    bool active = false;
};

} // namespace

// A typing slip costs only the field being typed: Escape puts it back and the dialog stays open;
// Escape over a field that holds nothing typed cancels, and Enter is OK with what was typed.
TEST(DialogKeys, EscapePutsBackTheTypedFieldAndOtherwiseCancels) {
    enum Ends { Open, Accepted, Rejected };
    const struct Case {
        const char* name;
        bool typeFirst;  // "1" typed into the first field, then Tab
        QString typed;   // typed at the end of the second field (or the key chosen in the list)
        bool inList;     // the list instead of the second field
        QList<int> keys; // pressed in turn afterwards
        Ends ends;
        QString second; // the second field's (or the list's) value afterwards
    } cases[] = {
        {"Escape after typing", true, "X", false, {Qt::Key_Escape}, Open, "two"},
        {"Escape twice", true, "X", false, {Qt::Key_Escape, Qt::Key_Escape}, Rejected, "two"},
        {"Escape without typing", true, "", false, {Qt::Key_Escape}, Rejected, "two"},
        {"Escape after typing back what was there", false, "", false, {Qt::Key_Escape}, Rejected, "two"},
        {"Enter after typing", true, "X", false, {Qt::Key_Return}, Accepted, "twoX"},
        {"keypad Enter after typing", false, "X", false, {Qt::Key_Enter}, Accepted, "twoX"},
        {"list Escape after choosing", true, "C", true, {Qt::Key_Escape}, Open, "A"},
        {"list Escape twice", false, "C", true, {Qt::Key_Escape, Qt::Key_Escape}, Rejected, "A"},
        {"list Enter after choosing", false, "C", true, {Qt::Key_Return}, Accepted, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OkCancel d;
        ASSERT_TRUE(d.active);
        if (c.typeFirst) {
            d.first.setFocus();
            QTest::keyClick(&d.first, Qt::Key_End);
            QTest::keyClicks(&d.first, "1");
            QTest::keyClick(&d.first, Qt::Key_Tab);
        }
        QWidget* cell = c.inList ? static_cast<QWidget*>(&d.list) : static_cast<QWidget*>(&d.second);
        cell->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), cell);
        if (c.inList) {
            d.list.SetKey(c.typed);
        } else {
            QTest::keyClick(cell, Qt::Key_End);
            QTest::keyClicks(cell, c.typed);
            if (c.typed.isEmpty() && !c.typeFirst) {
                QTest::keyClicks(cell, "Z");
                QTest::keyClick(cell, Qt::Key_Backspace);
            }
        }
        for (int key : c.keys)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : cell, Qt::Key(key));
        EXPECT_EQ((c.inList ? d.list.KeyText() : d.second.Value()).toStdString(), c.second.toStdString());
        EXPECT_EQ(d.first.Value().toStdString(), c.typeFirst ? "one1" : "one");
        EXPECT_EQ(d.dialog.isVisible(), c.ends == Open);
        if (c.ends != Open) {
            EXPECT_EQ(d.dialog.result(), c.ends == Accepted ? QDialog::Accepted : QDialog::Rejected);
        }
        EXPECT_TRUE(d.ok.isDefault());
    }
}

namespace {

// Activates `window` and waits until it is the active one, as the window manager does on a click.
bool Activate(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

// What the second field held before it was typed into is what Escape puts back, wherever the focus
// went meanwhile; the first field's edit stays, and the next Escape cancels.
TEST(DialogKeys, EscapePutsBackTheFieldHoweverTheFocusTravelled) {
    enum Travel { OtherField, OtherWindow, RefusedOkClicked };
    const struct Case {
        const char* name;
        Travel travel;
    } cases[] = {
        {"to the other field and back with the keys", OtherField},
        {"to another window and back", OtherWindow},
        {"to OK under the mouse, refused, to its box and back", RefusedOkClicked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter prompter;
        OkCancel d;
        ASSERT_TRUE(d.active);
        d.second.SetNotNull();
        d.first.setFocus();
        QTest::keyClicks(&d.first, "1");
        QTest::keyClick(&d.first, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &d.second);
        QTest::keyClick(&d.second, Qt::Key_End);
        QTest::keyClick(&d.second, Qt::Key_Backspace);
        QTest::keyClick(&d.second, Qt::Key_Backspace);
        QTest::keyClick(&d.second, Qt::Key_Backspace);
        ASSERT_EQ(d.second.Value().toStdString(), "");
        QWidget other;
        auto* otherLine = new QLineEdit(&other);
        if (c.travel == OtherField) {
            QTest::keyClick(&d.second, Qt::Key_Backtab);
            ASSERT_EQ(QApplication::focusWidget(), &d.first);
            QTest::keyClick(&d.first, Qt::Key_Tab);
        } else if (c.travel == OtherWindow) {
            other.show();
            ASSERT_TRUE(Activate(other));
            otherLine->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), otherLine);
            ASSERT_TRUE(Activate(d.dialog));
        } else {
            bool boxHadFocus = false;
            prompter.onPrompt = [&](const PromptRecord&) {
                other.show();
                if (Activate(other))
                    otherLine->setFocus();
                boxHadFocus = QApplication::focusWidget() == otherLine;
                other.hide();
                EXPECT_TRUE(Activate(d.dialog));
            };
            QTest::mouseClick(&d.ok, Qt::LeftButton);
            EXPECT_EQ(prompter.Texts(), QStringList{EditorText::NullNotAllowed()});
            EXPECT_TRUE(boxHadFocus);
        }
        ASSERT_EQ(QApplication::focusWidget(), &d.second);
        ASSERT_TRUE(d.dialog.isVisible());
        QTest::keyClick(&d.second, Qt::Key_Escape);
        EXPECT_EQ(d.second.Value().toStdString(), "two");
        EXPECT_EQ(d.first.Value().toStdString(), "one1");
        EXPECT_TRUE(d.dialog.isVisible());
        QTest::keyClick(&d.second, Qt::Key_Escape);
        EXPECT_FALSE(d.dialog.isVisible());
        EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
        EXPECT_EQ(d.first.Value().toStdString(), "one1");
    }
}

// A value the dialog's code puts into a field that does not hold the focus (a folder chosen with a
// button, say), or into any field while the dialog is hidden (its values loaded for another
// showing), is no typing: Escape returns to it, and over it cancels.
TEST(DialogKeys, AFillIsTheValueEscapeReturnsTo) {
    enum Fill { BeforeTheFocus, AfterTyping, WhileHidden };
    const struct Case {
        const char* name;
        Fill fill;
    } cases[] = {
        {"filled before the field had the focus", BeforeTheFocus},
        {"filled after typing, the focus on a button", AfterTyping},
        {"filled after typing, the dialog hidden", WhileHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OkCancel d;
        ASSERT_TRUE(d.active);
        if (c.fill != BeforeTheFocus) {
            d.second.setFocus();
            QTest::keyClicks(&d.second, "X");
        }
        if (c.fill == WhileHidden) {
            d.dialog.hide();
            d.second.SetValue("filled");
            d.dialog.show();
            ASSERT_TRUE(Activate(d.dialog));
        } else {
            d.ok.setFocus();
            d.second.SetValue("filled");
        }
        d.second.setFocus();
        QTest::keyClick(&d.second, Qt::Key_End);
        QTest::keyClicks(&d.second, "Y");
        QTest::keyClick(&d.second, Qt::Key_Escape);
        EXPECT_EQ(d.second.Value().toStdString(), "filled");
        EXPECT_TRUE(d.dialog.isVisible());
        QTest::keyClick(&d.second, Qt::Key_Escape);
        EXPECT_FALSE(d.dialog.isVisible());
        EXPECT_EQ(d.second.Value().toStdString(), "filled");
    }
}

// A date picked from a date field's calendar is the user's change of that field, as typing is, also
// when another field had the focus: Escape in the date field puts the date back.
TEST(DialogKeys, ADatePickedFromTheCalendarIsPutBack) {
    AcceptDialog dialog;
    auto* box = new QVBoxLayout(&dialog);
    EditString line;
    DropDate date;
    box->addWidget(&line);
    box->addWidget(&date);
    date.SetValue(base::Date{2025, 3, 1});
    const QString before = date.text();
    SetDialogKeys(dialog);
    dialog.show();
    ASSERT_TRUE(Activate(dialog));
    line.setFocus();
    QTest::keyClicks(&line, "typed");
    auto* dropButton = date.findChild<QToolButton*>();
    ASSERT_TRUE(dropButton);
    QTest::mouseClick(dropButton, Qt::LeftButton);
    auto* calendar = date.findChild<QCalendarWidget*>();
    ASSERT_TRUE(calendar);
    emit calendar->clicked(QDate(2025, 6, 5));
    ASSERT_NE(date.text().toStdString(), before.toStdString());
    ASSERT_TRUE(Activate(dialog));
    date.setFocus();
    QTest::keyClick(&date, Qt::Key_Escape);
    EXPECT_EQ(date.text().toStdString(), before.toStdString());
    EXPECT_EQ(line.Value().toStdString(), "typed");
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&date, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

namespace {

// A click on a spin box's up arrow.
void ClickUpArrow(QAbstractSpinBox* spin) {
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.buttonSymbols = spin->buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = spin->hasFrame();
    const QRect up = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
    QTest::mouseClick(spin, Qt::LeftButton, {}, up.center());
}

// An OK/Cancel dialog with a typed field and a control of every other kind.
struct Controls {
    Controls() {
        auto* box = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{&typed, &option, &first, &second, &spin, &real,
                                                          &date, &list, &ok, &cancel})
            box->addWidget(w);
        typed.SetValue("typed");
        for (const char* key : {"A", "B", "C"})
            list.Add(QString::fromLatin1(key));
        list.SetKey("B");
        first.setChecked(true);
        spin.setValue(5);
        real.setValue(2.5);
        date.setDate(QDate(2025, 3, 1));
        dialog.SetOkButton(&ok);
        dialog.SetCancelButton(&cancel);
        SetDialogKeys(dialog);
        dialog.show();
        dialog.activateWindow();
        active = QTest::qWaitForWindowActive(&dialog);
    }
    AcceptDialog dialog;
    EditString typed;
    Option option{"Option"};
    QRadioButton first{"First"};
    QRadioButton second{"Second"};
    QSpinBox spin;
    QDoubleSpinBox real;
    QDateEdit date;
    DropList list;
    QPushButton ok{"OK"};
    QPushButton cancel{"Cancel"};
    bool active = false;
};

QString ControlValue(QWidget* w) {
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return box->isChecked() ? "checked" : "unchecked";
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        QStringList checked;
        for (auto* b : radio->parentWidget()->findChildren<QRadioButton*>())
            if (b->isChecked())
                checked << b->text();
        return checked.join(u',');
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->text();
    if (auto* list = qobject_cast<DropList*>(w))
        return list->KeyText();
    return {};
}

} // namespace

// A control of any kind changed by the user, by a click, a key or the wheel, is what Escape puts
// back, as a typed field is: the typed field keeps its edit, the dialog stays open, and the next
// Escape, over the control as it was, cancels.
TEST(DialogKeys, EscapePutsBackAControlOfAnyKindHoweverItWasChanged) {
    enum How { Click, Key, WheelTurn };
    enum Which { CheckBox, SecondOption, FirstOption, Spin, Real, Date, List };
    const struct Case {
        const char* name;
        Which which;
        How how;
        int key; // for Key
    } cases[] = {
        {"check box clicked", CheckBox, Click, 0},
        {"check box by the space bar", CheckBox, Key, Qt::Key_Space},
        {"option button clicked", SecondOption, Click, 0},
        {"option button by an arrow key", FirstOption, Key, Qt::Key_Down},
        {"spin box's arrow clicked", Spin, Click, 0},
        {"spin box by the Up key", Spin, Key, Qt::Key_Up},
        {"spin box by the wheel", Spin, WheelTurn, 0},
        {"real spin box by the wheel", Real, WheelTurn, 0},
        {"date's arrow clicked", Date, Click, 0},
        {"date by the wheel", Date, WheelTurn, 0},
        {"drop list by a key", List, Key, Qt::Key_Down},
        {"drop list by the wheel", List, WheelTurn, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Controls d;
        ASSERT_TRUE(d.active);
        d.typed.setFocus();
        QTest::keyClick(&d.typed, Qt::Key_End);
        QTest::keyClicks(&d.typed, "1");
        QWidget* const all[] = {&d.option, &d.second, &d.first, &d.spin, &d.real, &d.date, &d.list};
        QWidget* control = all[c.which];
        const QString before = ControlValue(control);
        switch (c.how) {
        case Click:
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
                ClickUpArrow(spin);
            else
                QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
            break;
        case Key:
            control->setFocus();
            QTest::keyClick(control, Qt::Key(c.key));
            break;
        case WheelTurn:
            TurnWheel(control, 1);
            break;
        }
        // The control has the focus (an arrow key takes it to the option button it checks).
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_TRUE(focused == control || control->isAncestorOf(focused) ||
                    (c.which == FirstOption && focused == &d.second))
            << focused->metaObject()->className();
        ASSERT_NE(ControlValue(control).toStdString(), before.toStdString());
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_EQ(ControlValue(control).toStdString(), before.toStdString());
        EXPECT_EQ(d.typed.Value().toStdString(), "typed1");
        ASSERT_TRUE(d.dialog.isVisible());
        ASSERT_EQ(QApplication::focusWidget(), focused);
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_FALSE(d.dialog.isVisible());
        EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
    }
}
