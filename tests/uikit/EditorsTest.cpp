/*
 * Checks the uikit value fields directly, by setting text or sending key events and reading back
 * value and refusal, and then inside a modal AcceptDialog where a scripted runner plays the user.
 * Value and refusal are separate answers: a readable number outside its range is still returned as
 * the value, and only the refusal reports it. An empty refusal means that the content is accepted.
 * The dialog tests build on this, because a refusal keeps the dialog open after OK and goes to the
 * prompter double as a message. Both doubles have to exist before RunModal is called, with the
 * steps already queued, since the call blocks until the dialog ends.
 */
#include "uikit/Editors.h"
#include "tests/support/TestSeams.h"
#include "uikit/AcceptDialog.h"
#include "uikit/DropGrid.h"
#include "uikit/Layout.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace uikit;
using namespace base;

TEST(Editors, NumberFieldsReadTheirTextOrRefuseIt) {
    const QString none;
    const QString invalid = "Invalid number !";
    const QString null = "Null value not allowed.";
    struct Case {
        const char* text;
        bool notNull;
        // Expected even when the text is refused: " -7 " reads as -7 and is refused for its range,
        // while "1 2" cannot be read at all and gives NullInt.
        int value;
        QString refusal;
    } ints[] = {
        {"", false, NullInt, none},
        {"   ", false, NullInt, none},
        {"", true, NullInt, null},
        {"42", false, 42, none},
        {" -7 ", false, -7, "Number must be between 0 and 99."},
        {" 7 ", false, 7, none},
        {"1 2", false, NullInt, invalid},
        {"-", false, NullInt, invalid},
        {"100", false, 100, "Number must be between 0 and 99."},
        {"99", true, 99, none},
    };
    for (const Case& c : ints) {
        // A new editor for each case, so that no range, not-null flag or text is carried over from
        // the case before.
        EditInt ed;
        ed.SetRange(0, 99);
        ed.SetNotNull(c.notNull);
        ed.setText(c.text);
        EXPECT_EQ(ed.Value(), c.value) << c.text;
        EXPECT_EQ(ed.Refusal(), c.refusal) << c.text;
    }

    struct DCase {
        const char* text;
        // The limits differ by case. Rows about parsing use plus and minus 1e300, so that a range
        // refusal cannot hide the result they are after.
        double min, max;
        bool notNull;
        double value;
        QString refusal;
    } doubles[] = {
        {"", -1e300, 1e300, false, NullDouble, none},
        {"", -1e300, 1e300, true, NullDouble, null},
        {"2,5", -1e300, 1e300, true, 2.5, none},
        {"1e3", -1e300, 1e300, false, 1000, none},
        {"1.2.3", -1e300, 1e300, false, NullDouble, invalid},
        {"e", -1e300, 1e300, false, NullDouble, invalid},
        {"0.00005", 0.0001, 99999, false, 0.00005, "Number must be between 0.0001 and 99999."},
    };
    for (const DCase& c : doubles) {
        EditDouble ed;
        ed.SetRange(c.min, c.max);
        ed.SetNotNull(c.notNull);
        ed.setText(c.text);
        // The comparison is exact, so NullDouble has to compare equal to itself and cannot be a
        // NaN.
        EXPECT_EQ(ed.Value(), c.value) << c.text;
        EXPECT_EQ(ed.Refusal(), c.refusal) << c.text;
    }

    // A threshold with only a minimum, as the Setup page's TD field.
    EditDoubleNotNull td;
    td.SetMin(0);
    td.setText("0");
    // The minimum itself is allowed. With no maximum set, the message below names one bound
    // instead of two.
    EXPECT_EQ(td.Refusal(), none);
    td.setText("-0.5");
    EXPECT_EQ(td.Refusal(), "Number must be at least 0.");
    td.clear();
    // SetNotNull was not called on this field: its type alone makes an empty text a refusal.
    EXPECT_EQ(td.Refusal(), null);
}

TEST(Editors, NumberFieldsAdmitOnlyTheCharactersOfANumber) {
    EditInt i;
    QTest::keyClicks(&i, "1a2-");
    // The filter looks at single characters and not at the form of the number, so a minus typed
    // last stays in the text.
    EXPECT_EQ(i.text(), "12-");
    EditDouble d;
    QTest::keyClicks(&d, "x3,5e1q");
    EXPECT_EQ(d.text(), "3,5e1");
    // Both the comma and the exponent count: 3,5e1 is 3.5 times 10, which is 35.
    EXPECT_EQ(d.Value(), 35.0);
    // The null value is written as an empty text, so a reader of the field never sees the marker
    // number itself.
    d.SetValue(NullDouble);
    EXPECT_EQ(d.text(), "");
    d.SetValue(0.1);
    EXPECT_EQ(d.text(), "0.1");
    i.SetValue(NullInt);
    EXPECT_EQ(i.text(), "");
}

TEST(Editors, DigitsOnlyCountFieldsAdmitNothingButDigits) {
    struct Case {
        const char* typed;
        int maxChars;
        // A refused key takes up no room and the digits around it join: "+1 2" gives "12", and
        // "4.5e1" gives "451". The length limit then cuts what is left, so "123" with two
        // characters allowed gives "12".
        QString shown;
    } cases[] = {
        {"xy", 2, ""},       {"-5", 2, "5"},           {"+1 2", 6, "12"},   {"123", 2, "12"},
        {"ab12cd", 6, "12"}, {"1234567", 6, "123456"}, {"4.5e1", 6, "451"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EditInt ed;
        ed.SetRange(0, 999999);
        ed.SetMaxChars(c.maxChars);
        ed.SetDigitsOnly();
        QTest::keyClicks(&ed, c.typed);
        EXPECT_EQ(ed.text(), c.shown);
        // Holds for the case left empty too, because the field may be null, and six digits cannot
        // exceed the maximum of 999999.
        EXPECT_EQ(ed.Refusal(), "");
    }
    // Digits of other scripts are refused too: the number scanner reads only 0 to 9.
    EditInt ed;
    ed.SetDigitsOnly();
    for (const char16_t c : {u'\u0663', u'\uFF14', u'7'}) {
        // Built by hand so that the event carries the character as its text; QTest::keyClicks
        // would narrow it to Latin-1 first.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(&ed, &press);
    }
    EXPECT_EQ(ed.text(), "7");
}

TEST(Editors, DropListAndDropDateHoldNoValue) {
    DropList list;
    list.Add("K");
    list.Add("M");
    // A key need not be the text shown: this row is found by the number 3 and displays "Three".
    list.Add(QVariant(3), "Three");
    EXPECT_FALSE(list.HasValue());
    EXPECT_FALSE(list.Key().isValid());
    list.SetKey("M");
    EXPECT_EQ(list.KeyText(), "M");
    list.SetKey("X"); // not listed: no value
    EXPECT_FALSE(list.HasValue());
    // A list without a value is accepted until SetNotNull is called, after which the same state is
    // refused.
    EXPECT_EQ(list.Refusal(), "");
    list.SetNotNull();
    EXPECT_EQ(list.Refusal(), "Null value not allowed.");
    list.SetKey(3);
    EXPECT_EQ(list.currentText(), "Three");

    SetDateFieldFormat(u'/', "dmy");
    DropDate date;
    date.SetValue(Date{2024, 2, 1});
    EXPECT_EQ(date.text(), "01/02/2024");
    EXPECT_EQ(date.Value(), (Date{2024, 2, 1}));
    // Well formed, but February has no such day: the field refuses it and its value is the null
    // date, not a neighbouring day.
    date.setText("31/02/2024");
    EXPECT_EQ(date.Refusal(), "Invalid date !");
    EXPECT_TRUE(date.Value().IsNull());
    date.clear();
    EXPECT_EQ(date.Refusal(), "");
    date.SetNotNull();
    EXPECT_EQ(date.Refusal(), "Null value not allowed.");
    date.SetValue(Date{});
    EXPECT_EQ(date.text(), "");
    // The format belongs to no single field. The existing field follows the new separator the next
    // time a value is written to it.
    SetDateFieldFormat(u'.', "dmy");
    date.SetValue(Date{2024, 12, 24});
    EXPECT_EQ(date.text(), "24.12.2024");
}

namespace {

// A dialog of two tab pages; the number fields sit on the second page.
struct TwoPageDialog : AcceptDialog {
    QTabWidget* tab = new QTabWidget(this);
    QWidget* paths = new QWidget;
    QWidget* calc = new QWidget;
    EditInt* dist = new EditInt(calc);
    EditDoubleNotNull* freq = new EditDoubleNotNull(calc);
    EditDoubleNotNull* td = new EditDoubleNotNull(calc);
    QPushButton* ok = new QPushButton("OK", this);
    QPushButton* cancel = new QPushButton("Cancel", this);
    TwoPageDialog() {
        setWindowTitle("Setup");
        tab->addTab(paths, "Paths");
        tab->addTab(calc, "Calculation");
        td->SetMin(0);
        // The two fields that refuse an empty text get valid values here, so an untouched dialog
        // passes its checks on OK. The integer field stays empty, which it may.
        freq->SetValue(300);
        td->SetValue(0);
        SetOkButton(ok);
        SetCancelButton(cancel);
    }
};

} // namespace

TEST(AcceptDialog, OkStaysOpenOnARefusedValueAndShowsTheMessage) {
    ScriptedPrompter prompter;
    ScriptedModalRunner runner;
    TwoPageDialog dlg;
    bool stillOpenAfterRefusal = false;
    int pageShown = -1;
    // Each refused OK leaves the dialog open, so the runner goes on to the next step with the same
    // dialog. The first step empties freq, the second repairs it but makes td negative, and the
    // third repairs td and is accepted.
    runner
        .ThenAs<TwoPageDialog>([](TwoPageDialog& d) {
            d.freq->clear();
            d.ok->click();
        })
        .ThenAs<TwoPageDialog>([&](TwoPageDialog& d) {
            stillOpenAfterRefusal = d.isVisible();
            // The dialog opens on page 0 and no step changes the page, so a 1 here can only come
            // from the handling of the refusal.
            pageShown = d.tab->currentIndex();
            d.freq->setText("2,5");
            d.td->setText("-1");
            d.ok->click();
        })
        .ThenAs<TwoPageDialog>([](TwoPageDialog& d) {
            d.td->setText("0");
            d.dist->clear(); // an integer field may stay empty
            d.ok->click();
        });

    EXPECT_EQ(RunModal(dlg), QDialog::Accepted);
    EXPECT_TRUE(stillOpenAfterRefusal);
    EXPECT_EQ(pageShown, 1); // the page of the refused field was brought forward
    // Two refused clicks give two messages, one for each. This is an ASSERT because the records
    // are indexed below.
    ASSERT_EQ(prompter.Count(), 2);
    EXPECT_EQ(prompter.records[0].kind, PromptKind::Exclamation);
    EXPECT_EQ(prompter.records[0].text, "Null value not allowed.");
    EXPECT_EQ(prompter.records[0].buttons, QStringList{"OK"});
    EXPECT_EQ(prompter.records[1].text, "Number must be at least 0.");
    EXPECT_EQ(dlg.freq->Value(), 2.5);
    EXPECT_TRUE(IsNull(dlg.dist->Value()));
    EXPECT_EQ(runner.titles, QStringList{"Setup"});
    EXPECT_EQ(runner.leftOpen, 0);
    EXPECT_EQ(runner.wrongClass, 0);
}

TEST(AcceptDialog, CancelEndsWithoutChecksAndDisabledFieldsAreNotChecked) {
    ScriptedPrompter prompter;
    ScriptedModalRunner runner;
    TwoPageDialog dlg;
    // Would be refused on OK, so the empty prompter record below shows that Cancel asks no field.
    dlg.freq->clear();
    runner.ThenAs<TwoPageDialog>([](TwoPageDialog& d) { d.cancel->click(); });
    EXPECT_EQ(RunModal(dlg), QDialog::Rejected);
    EXPECT_EQ(prompter.Count(), 0);

    // The field is still empty from the first run and is the only one with a refusal, so disabling
    // it is what lets OK through.
    dlg.freq->setEnabled(false);
    runner.PressOk();
    EXPECT_EQ(RunModal(dlg), QDialog::Accepted);
    EXPECT_EQ(prompter.Count(), 0);
}

TEST(Editors, SpinFieldsStepWithinTheirRange) {
    EditDoubleSpin d;
    d.SetRange(-9.9, 99);
    d.SetValue(98.95);
    // A step is 0.1. The sum 99.05 is over the maximum, so the field stops at 99 instead of
    // staying at 98.95.
    d.Spin(1);
    EXPECT_EQ(d.text(), "99");
    d.SetValue(0.1);
    d.Spin(1);
    d.Spin(1);
    // Adding 0.1 twice to 0.1 in doubles gives 0.30000000000000004, so this fails if the raw sum
    // reaches the text.
    EXPECT_EQ(d.text(), "0.3");
    d.clear();
    QTest::keyClick(&d, Qt::Key_Down); // an empty field starts from 0
    EXPECT_EQ(d.text(), "0");
    QTest::keyClick(&d, Qt::Key_Down);
    EXPECT_EQ(d.text(), "-0.1");

    EditIntSpin i;
    i.SetRange(0, 999);
    i.SetValue(6);
    QTest::keyClick(&i, Qt::Key_Up);
    EXPECT_EQ(i.Value(), 7);
    i.SetValue(0);
    // One less would be -1, below the minimum, so the value stays where it is.
    i.Spin(-1);
    EXPECT_EQ(i.Value(), 0);
}

TEST(Editors, DropGridListsCodeAndNameAndMayHoldNoValue) {
    DropGrid g;
    g.AddColumn("Code");
    g.AddColumn("Name");
    g.Add("A", "Airport services");
    g.Add("B", "Railways");
    // A repeated key is kept as a row of its own; it only matters when a key is looked up.
    g.Add("A", "twice");
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.ColumnCaption(1), "Name");
    EXPECT_EQ(g.Cell(1, 1), "Railways");
    EXPECT_FALSE(g.HasValue());
    g.SetKey("A");
    EXPECT_EQ(g.currentIndex(), 0); // the first occurrence
    EXPECT_EQ(g.currentText(), "A");
    g.SetClearButton();
    EXPECT_TRUE(g.HasClearButton());
    g.SetNotNull();
    EXPECT_EQ(g.Refusal(), "");
    g.ClearValue();
    EXPECT_EQ(g.Refusal(), "Null value not allowed.");
    // A row is chosen first, so that the missing value below shows that ClearRows drops the choice
    // along with the rows. The columns remain.
    g.SetKey("B");
    g.ClearRows();
    EXPECT_EQ(g.RowCount(), 0);
    EXPECT_FALSE(g.HasValue());
    EXPECT_EQ(g.ColumnCount(), 2);
}
