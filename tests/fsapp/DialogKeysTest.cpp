// Escape and Enter in Korvessa's OK/Cancel dialogs, as a user presses them: a typing slip costs
// only the field being typed, also after an OK that refused it, and a slip of a click or the wheel
// only the control it changed; Escape over nothing changed cancels, Enter is OK.
#include "fsapp/CalcParamDlg.h"
#include "fsapp/OpenHcmDlg.h"
#include "fscalc/CalcParams.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/CfgDlg.h"
#include "fsmodel/CodeLists.h"
#include "fsmodel/FontSelect.h"
#include "fsmodel/HcmPack.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/EntryPages.h"
#include "fsviews/FieldEditors.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridCpXp.h"
#include "fsviews/LayGridFA.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"
#include "tests/support/UserInput.h"
#include "uikit/Editors.h"

#include "tests/support/HcmTestUtil.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointF>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace korvessa;
using namespace fsviews;
using namespace fsmodel;
using namespace uikit;

namespace {

QLineEdit* Line(QWidget* w) {
    return qobject_cast<QLineEdit*>(w);
}

// One dialog shown as the user has it, with two typed fields: one edited first and left with Tab,
// and the one typed into when the key is pressed.
struct Subject {
    std::shared_ptr<QDialog> dialog;
    QLineEdit* earlier = nullptr;
    QString earlierTyped; // replaces the earlier field's text
    QLineEdit* typed = nullptr;
    QString slip;     // typed at the end of the field, then Escape
    QString addition; // typed at the end of the field, then Enter
    QPushButton* ok = nullptr;
    QString refused; // typed over the field: a value OK refuses (empty where the dialog refuses nothing)
    QString refusal; // the box's text then
    // After OK: the text that went from the typed field into what the dialog edits.
    std::function<QString()> taken;
};

struct DialogCase {
    const char* name;
    std::function<Subject()> make;
};

// A subject's dialog, its OK, its two fields, what is typed into the second, and the value OK
// refuses there with its box's text (none where the dialog refuses nothing).
Subject Fields(std::shared_ptr<QDialog> dialog, QPushButton& ok, QLineEdit* earlier, QLineEdit* typed,
               QString slip, QString addition, QString refused = {}, QString refusal = {}) {
    Subject s;
    s.dialog = std::move(dialog);
    s.ok = &ok;
    s.earlier = earlier;
    s.typed = typed;
    s.slip = std::move(slip);
    s.addition = std::move(addition);
    s.refused = std::move(refused);
    s.refusal = std::move(refusal);
    return s;
}

// An entry dialog over the demo file's first entry on `page`, typing into `codes` of its grids.
Subject EntryDialog(const char* page, const QString& earlierCode, const QString& typedCode, QString slip,
                    QString addition, QString refused, QString refusal, QString earlierTyped = {}) {
    auto dlg = std::make_shared<EntryEditDlg>(true);
    const HCMFS::HcmEntry entry = DemoLinksEntry();
    dlg->ShowEntry(entry);
    LayGridCNV* cnv = nullptr;
    if (QString::fromLatin1(page) == "General") {
        cnv = dlg->general->cnv;
        dlg->tab.setCurrentWidget(dlg->general);
    } else if (QString::fromLatin1(page) == "Equipment") {
        dlg->tab.setCurrentWidget(dlg->equip);
    } else {
        cnv = dlg->ant->cnv;
        dlg->tab.setCurrentWidget(dlg->ant);
    }
    // Without a field grid, the mask points: the first point's frequency, then the second point's
    // attenuation.
    QLineEdit* earlier =
        cnv ? Line(cnv->RowEditor(cnv->FindRow(earlierCode))) : dlg->equip->fa->PointEditor(0, 0);
    QLineEdit* typed =
        cnv ? Line(cnv->RowEditor(cnv->FindRow(typedCode))) : dlg->equip->fa->PointEditor(1, 1);
    Subject s = Fields(dlg, dlg->ok, earlier, typed, std::move(slip), std::move(addition), std::move(refused),
                       std::move(refusal));
    s.earlierTyped = std::move(earlierTyped);
    EntryEditDlg* raw = dlg.get();
    s.taken = [raw, entry, typedCode] {
        HCMFS::HcmEntry stored = entry;
        raw->StoreRecord(stored);
        return stored.GetFld(typedCode).GetText();
    };
    return s;
}

class DialogKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        cfg.calc.coMinTD = 0.001;
        // The demo file's countries, which its co-ordination references name.
        CodeLists::Clear();
        CodeLists::Add(CodeList("4B", QStringList{"KEN", "TZA"}));
    }
    void TearDown() override { CodeLists::Clear(); }

    TempCurrentFolder folder; // the ini file is opened by its bare name
    AppCFG cfg;
    fscalc::CalcParams params;
    ScriptedPrompter prompter;
    ScriptedFileChooser chooser;
    ScriptedModalRunner runner;
};

bool ShowActive(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

void TypeAtEnd(QLineEdit* line, const QString& text) {
    line->setFocus();
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, text);
}

QString TooLong(int length) {
    return QStringLiteral("Please enter a value that is no more than %1 characters long.").arg(length);
}

// Changes the earlier field as the user does, then leaves it with Tab; returns its text then.
QString EditEarlier(const Subject& s) {
    QString earlier = s.earlier->text();
    if (s.earlierTyped.isEmpty()) {
        TypeAtEnd(s.earlier, QStringLiteral("1"));
        earlier += QStringLiteral("1");
    } else {
        s.earlier->setFocus();
        s.earlier->selectAll();
        QTest::keyClicks(s.earlier, s.earlierTyped);
        earlier = s.earlierTyped;
    }
    QTest::keyClick(s.earlier, Qt::Key_Tab);
    return earlier;
}

// Escape over the typed field puts back `before` and keeps the dialog and the earlier field's edit;
// a second Escape, with nothing changed in the field any more, is Cancel.
void EscapePutsBackThenCancels(const Subject& s, const QString& before, const QString& earlier) {
    QTest::keyClick(s.typed, Qt::Key_Escape);
    EXPECT_EQ(s.typed->text().toStdString(), before.toStdString());
    EXPECT_EQ(s.earlier->text().toStdString(), earlier.toStdString());
    EXPECT_TRUE(s.dialog->isVisible());
    QTest::keyClick(s.typed, Qt::Key_Escape);
    EXPECT_FALSE(s.dialog->isVisible());
    EXPECT_EQ(s.dialog->result(), QDialog::Rejected);
}

// While its box is up a refusal has the focus in a window of its own, as a real message box has;
// once it is answered the dialog is the active window again, as the window manager makes it.
void BoxTakesTheFocus(ScriptedPrompter& prompter, QDialog& dialog, bool* boxHadFocus) {
    prompter.onPrompt = [&dialog, boxHadFocus](const PromptRecord&) {
        QWidget box;
        auto* answer = new QPushButton(QStringLiteral("OK"), &box);
        box.show();
        box.activateWindow();
        if (QTest::qWaitForWindowActive(&box))
            answer->setFocus();
        *boxHadFocus = QApplication::focusWidget() == answer;
        box.close();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    };
}

} // namespace

TEST_F(DialogKeysTest, EscapePutsBackTheFieldBeingTypedAndEnterIsOk) {
    const DialogCase dialogs[] = {
        {"entry dialog, General",
         [] { return EntryDialog("General", "9A", "4A", "Tpyo", " 2", QString(41, u'N'), TooLong(40)); }},
        {"entry dialog, General, a longitude one digit short",
         [] {
             return EntryDialog("General", "4Z", "4C1", "Tpyo", "", "39E0600",
                                "Please enter the Longitude in the format 9(3)X9(2)9(2)9(2).", "1240");
         }},
        {"entry dialog, Equipment mask grid",
         [] { return EntryDialog("Equipment", "", "7Ga2", "7", "5", "1-", "Invalid number !"); }},
        {"entry dialog, Antenna",
         [] { return EntryDialog("Antenna", "9Y", "9XT", "Tpyo", "B", QString(21, u'T'), TooLong(20)); }},
        {"answer's entry dialog",
         [] {
             auto dlg = std::make_shared<CoEntryEditDlg>(true);
             HCMFS::HcmEntry entry = DemoLinksEntry();
             entry.SetEditedValue(QStringLiteral("13Z"), QStringLiteral("First"));
             dlg->ShowEntry(entry);
             LayGridCNV* cnv = dlg->coEntry->cnv;
             Subject s = Fields(dlg, dlg->ok, Line(cnv->RowEditor(cnv->FindRow(QStringLiteral("2Z")))),
                                Line(cnv->RowEditor(cnv->FindRow(QStringLiteral("13Z")))), "Tpyo", " agreed",
                                QString(51, u'R'), TooLong(50));
             s.earlierTyped = QStringLiteral("05.06.2025");
             CoEntryEditDlg* raw = dlg.get();
             s.taken = [raw, entry] {
                 HCMFS::HcmEntry stored = entry;
                 raw->StoreRecord(stored);
                 return stored.GetFld(QStringLiteral("13Z")).GetText();
             };
             return s;
         }},
        {"calculation parameters",
         [this] {
             auto dlg = std::make_shared<CalcParamDlg>(params, cfg);
             Subject s =
                 Fields(dlg, dlg->ok, &dlg->ed_Press, &dlg->ed_Temp, "7", "5", "1-", "Invalid number !");
             CalcParamDlg* raw = dlg.get();
             s.taken = [this, raw] {
                 raw->DialogToParams();
                 return QString::number(params.temp);
             };
             return s;
         }},
        {"point dialog",
         [] {
             auto dlg = std::make_shared<AntCpXpEditDlg>();
             dlg->SetPoint(QPointF(10, 3));
             Subject s = Fields(dlg, dlg->ok, &dlg->ed_Angle, &dlg->ed_Attenuation, "9", "5", "1-",
                                "Invalid number !");
             AntCpXpEditDlg* raw = dlg.get();
             s.taken = [raw] {
                 QPointF point;
                 raw->GetPoint(point);
                 return QString::number(point.y());
             };
             return s;
         }},
        {"file pair dialog",
         [this] {
             cfg.calc.fPackTest = QStringLiteral("/data/test.txt");
             cfg.calc.fPackRef = QStringLiteral("/data/ref.txt");
             auto dlg = std::make_shared<OpenHcmDlg>(cfg);
             // A plain dialog: its OK refuses nothing.
             Subject s = Fields(dlg, dlg->ok, &dlg->ed_FileTest, &dlg->ed_FileRef, "Tpyo", ".bak");
             OpenHcmDlg* raw = dlg.get();
             s.taken = [raw] { return raw->ed_FileRef.Value(); };
             return s;
         }},
        {"Setup",
         [this] {
             auto dlg = std::make_shared<CfgDlg>(cfg);
             dlg->pathPage.ed_Topo.SetValue(QStringLiteral("/maps/TOPO"));
             dlg->pathPage.ed_Morpho.SetValue(QStringLiteral("/maps/MORPHO"));
             // A path is never refused.
             Subject s = Fields(dlg, dlg->ok, &dlg->pathPage.ed_Topo, &dlg->pathPage.ed_Morpho, "Tpyo", "2");
             CfgDlg* raw = dlg.get();
             s.taken = [raw] { return raw->pathPage.ed_Morpho.Value(); };
             return s;
         }},
        {"Setup, Calculation page",
         [this] {
             auto dlg = std::make_shared<CfgDlg>(cfg);
             dlg->tab.setCurrentWidget(&dlg->calcPage);
             Subject s = Fields(dlg, dlg->ok, &dlg->calcPage.ed_FreqDif, &dlg->calcPage.ed_CoMinTD, "7", "5",
                                "-1", "Number must be at least 0.");
             CfgDlg* raw = dlg.get();
             s.taken = [raw] { return raw->calcPage.ed_CoMinTD.text(); };
             return s;
         }},
    };
    for (const DialogCase& d : dialogs) {
        SCOPED_TRACE(d.name);
        {
            SCOPED_TRACE("Escape after typing, then Escape again");
            Subject s = d.make();
            ASSERT_TRUE(s.earlier && s.typed);
            ASSERT_TRUE(ShowActive(*s.dialog));
            const QString earlier = EditEarlier(s);
            const QString before = s.typed->text();
            TypeAtEnd(s.typed, s.slip);
            ASSERT_EQ(QApplication::focusWidget(), s.typed);
            ASSERT_EQ(s.typed->text().toStdString(), (before + s.slip).toStdString());
            EscapePutsBackThenCancels(s, before, earlier);
        }
        {
            SCOPED_TRACE("Enter after typing");
            Subject s = d.make();
            ASSERT_TRUE(s.typed);
            ASSERT_TRUE(ShowActive(*s.dialog));
            const QString before = s.typed->text();
            TypeAtEnd(s.typed, s.addition);
            QTest::keyClick(s.typed, Qt::Key_Return);
            EXPECT_FALSE(s.dialog->isVisible()) << prompter.LastText().toStdString();
            EXPECT_EQ(s.dialog->result(), QDialog::Accepted);
            EXPECT_EQ(s.taken().toStdString(), (before + s.addition).toStdString());
        }
        // An OK refused over a typing slip: Escape still puts back only the field the slip is in,
        // however the focus went meanwhile (to OK under the mouse, to the box and back).
        for (const bool click : {true, false}) {
            SCOPED_TRACE(click ? "OK clicked, refused, then Escape twice"
                               : "Enter, refused, then Escape twice");
            Subject s = d.make();
            ASSERT_TRUE(s.earlier && s.typed && s.ok);
            if (s.refused.isEmpty())
                break;
            ASSERT_TRUE(ShowActive(*s.dialog));
            const QString earlier = EditEarlier(s);
            const QString before = s.typed->text();
            s.typed->setFocus();
            s.typed->selectAll();
            QTest::keyClicks(s.typed, s.refused);
            ASSERT_EQ(s.typed->text().toStdString(), s.refused.toStdString());
            QWidget* focusAtPress = nullptr;
            QObject::connect(s.ok, &QPushButton::pressed,
                             [&] { focusAtPress = QApplication::focusWidget(); });
            bool boxHadFocus = false;
            BoxTakesTheFocus(prompter, *s.dialog, &boxHadFocus);
            prompter.Clear();
            if (click)
                QTest::mouseClick(s.ok, Qt::LeftButton);
            else
                QTest::keyClick(s.typed, Qt::Key_Return);
            prompter.onPrompt = nullptr;
            ASSERT_EQ(prompter.Texts().join(u'|').toStdString(), s.refusal.toStdString());
            EXPECT_EQ(focusAtPress, click ? static_cast<QWidget*>(s.ok) : static_cast<QWidget*>(s.typed));
            EXPECT_TRUE(boxHadFocus);
            ASSERT_TRUE(s.dialog->isVisible());
            ASSERT_EQ(QApplication::focusWidget(), s.typed);
            EXPECT_EQ(s.typed->text().toStdString(), s.refused.toStdString());
            EscapePutsBackThenCancels(s, before, earlier);
        }
    }
}

namespace {

// A dialog with its typed fields changed first and a control of another kind that the user then
// changes: how, and what the control shows.
struct ControlSubject {
    std::shared_ptr<QDialog> dialog;
    QList<QPair<QLineEdit*, QString>> typed; // each field, the text typed over it
    std::function<void()> change;
    std::function<QString()> shown;
};

struct ControlCase {
    const char* name;
    std::function<ControlSubject()> make;
};

void ClickTab(QTabWidget& tab, int page) {
    QTest::mouseClick(tab.tabBar(), Qt::LeftButton, {}, tab.tabBar()->tabRect(page).center());
}

void ClickBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// A drop list opened with a click and its entry `text` clicked.
void ClickEntry(QComboBox* list, const QString& text) {
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* view = list->view();
    const int row = list->findText(text);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    // The pointer goes over the entry, and the list takes a click only once it has been open for a
    // double click's time.
    QTest::mouseMove(view->viewport(), at);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

QString Checked(const QCheckBox* box) {
    return box->isChecked() ? "checked" : "unchecked";
}

// The entry dialog over the demo file's first entry on General, 4A typed over.
ControlSubject EntryWithList(const char* code, std::function<void(DropList*)> change) {
    auto dlg = std::make_shared<EntryEditDlg>(true);
    dlg->ShowEntry(DemoLinksEntry());
    LayGridCNV* cnv = dlg->general->cnv;
    auto* list = qobject_cast<ListFieldEditor*>(cnv->RowEditor(cnv->FindRow(QString::fromLatin1(code))));
    EXPECT_TRUE(list);
    if (!list)
        return {};
    list->List()->Add(QStringLiteral("Zed"));
    DropList* drop = list->List();
    return {dlg,
            {{Line(cnv->RowEditor(cnv->FindRow(QStringLiteral("4A")))), QStringLiteral("Typed Hill")}},
            [drop, change] { change(drop); },
            [drop] { return drop->KeyText(); }};
}

} // namespace

// A control that is no typed field, changed by a click, a key or the wheel, is what Escape puts back:
// the typed fields keep their edits, the dialog stays open, and the next Escape cancels.
TEST_F(DialogKeysTest, EscapePutsBackAClickedOrTurnedControlAndKeepsTheTypedFields) {
    const ControlCase cases[] = {
        {"Setup, Tx-Rx distance typed, \"Enable control of input values\" clicked",
         [this] {
             auto dlg = std::make_shared<CfgDlg>(cfg);
             CfgDlg* raw = dlg.get();
             return ControlSubject{dlg,
                                   {{&dlg->calcPage.ed_DistTxRx, QStringLiteral("700")}},
                                   [raw] {
                                       ClickTab(raw->tab, 2);
                                       ClickBox(&raw->editPage.op_InControl);
                                   },
                                   [raw] { return Checked(&raw->editPage.op_InControl); }};
         }},
        {"calculation parameters, pressure and temperature typed, \"Show Uncalculated\" clicked",
         [this] {
             auto dlg = std::make_shared<CalcParamDlg>(params, cfg);
             CalcParamDlg* raw = dlg.get();
             return ControlSubject{
                 dlg,
                 {{&dlg->ed_Press, QStringLiteral("1000")}, {&dlg->ed_Temp, QStringLiteral("20")}},
                 [raw] { ClickBox(&raw->opt_ShowUnCalc); },
                 [raw] { return Checked(&raw->opt_ShowUnCalc); }};
         }},
        {"calculation parameters, \"Show Uncalculated\" by the space bar",
         [this] {
             auto dlg = std::make_shared<CalcParamDlg>(params, cfg);
             CalcParamDlg* raw = dlg.get();
             return ControlSubject{dlg,
                                   {{&dlg->ed_Temp, QStringLiteral("20")}},
                                   [raw] {
                                       QTest::keyClick(&raw->ed_Temp, Qt::Key_Tab);
                                       ASSERT_EQ(QApplication::focusWidget(), &raw->ed_MinTD);
                                       QTest::keyClick(&raw->ed_MinTD, Qt::Key_Tab);
                                       ASSERT_EQ(QApplication::focusWidget(), &raw->opt_ShowUnCalc);
                                       QTest::keyClick(&raw->opt_ShowUnCalc, Qt::Key_Space);
                                   },
                                   [raw] { return Checked(&raw->opt_ShowUnCalc); }};
         }},
        {"calculation parameters, the polarization chosen with clicks",
         [this] {
             auto dlg = std::make_shared<CalcParamDlg>(params, cfg);
             CalcParamDlg* raw = dlg.get();
             return ControlSubject{dlg,
                                   {{&dlg->ed_Press, QStringLiteral("1000")}},
                                   [raw] { ClickEntry(&raw->dl_Plz, QStringLiteral("Vert")); },
                                   [raw] { return raw->dl_Plz.KeyText(); }};
         }},
        {"calculation parameters, the polarization turned with the wheel",
         [this] {
             auto dlg = std::make_shared<CalcParamDlg>(params, cfg);
             CalcParamDlg* raw = dlg.get();
             return ControlSubject{dlg,
                                   {{&dlg->ed_Press, QStringLiteral("1000")}},
                                   [raw] { TurnWheel(&raw->dl_Plz, -1); },
                                   [raw] { return raw->dl_Plz.KeyText(); }};
         }},
        {"entry dialog, a field grid's drop list turned with the wheel",
         [] { return EntryWithList("0A", [](DropList* list) { TurnWheel(list, -1); }); }},
        {"entry dialog, a field grid's drop list chosen by a key",
         [] {
             return EntryWithList("0A", [](DropList* list) {
                 list->setFocus(Qt::MouseFocusReason);
                 QTest::keyClick(list, Qt::Key_Z);
             });
         }},
        {"answer's entry dialog, 13Y chosen with clicks",
         [] {
             auto dlg = std::make_shared<CoEntryEditDlg>(true);
             dlg->ShowEntry(DemoLinksEntry());
             LayGridCNV* cnv = dlg->coEntry->cnv;
             auto* list = qobject_cast<ListFieldEditor*>(cnv->RowEditor(cnv->FindRow(QStringLiteral("13Y"))));
             EXPECT_TRUE(list);
             if (!list)
                 return ControlSubject{};
             DropList* drop = list->List();
             drop->Add(QStringLiteral("Zed"));
             return ControlSubject{dlg,
                                   {{Line(cnv->RowEditor(cnv->FindRow(QStringLiteral("13Z")))), "Agreed"}},
                                   [drop] { ClickEntry(drop, QStringLiteral("Zed")); },
                                   [drop] { return drop->KeyText(); }};
         }},
        {"font dialog, \"Bold\" clicked",
         [] {
             auto dlg = std::make_shared<FontSelect>(QStringList{"Sans", "Serif", "Mono"});
             FontSelect* raw = dlg.get();
             return ControlSubject{dlg,
                                   {},
                                   [raw] { ClickBox(&raw->ch_FontBold); },
                                   [raw] { return Checked(&raw->ch_FontBold); }};
         }},
        {"font dialog, the size turned with the wheel",
         [] {
             auto dlg = std::make_shared<FontSelect>(QStringList{"Sans", "Serif", "Mono"});
             dlg->Set(QFont(QStringLiteral("Sans"), 10));
             FontSelect* raw = dlg.get();
             return ControlSubject{dlg,
                                   {},
                                   [raw] { TurnWheel(&raw->cb_FontSize, -1); },
                                   [raw] { return raw->cb_FontSize.KeyText(); }};
         }},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        ControlSubject s = c.make();
        ASSERT_TRUE(s.dialog);
        ASSERT_TRUE(ShowActive(*s.dialog));
        for (const auto& [field, text] : s.typed) {
            ASSERT_TRUE(field);
            // Into the field by a click, as the user comes to it; its page first.
            for (QWidget* w = field; w && w != s.dialog.get(); w = w->parentWidget())
                if (auto* tab = qobject_cast<QTabWidget*>(
                        w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                    ClickTab(*tab, tab->indexOf(w));
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
            ASSERT_EQ(QApplication::focusWidget(), field);
            field->selectAll();
            QTest::keyClicks(field, text);
            ASSERT_EQ(field->text().toStdString(), text.toStdString());
        }
        const QString before = s.shown();
        s.change();
        const QString changed = s.shown();
        ASSERT_NE(changed.toStdString(), before.toStdString());
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_EQ(s.shown().toStdString(), before.toStdString());
        for (const auto& [field, text] : s.typed)
            EXPECT_EQ(field->text().toStdString(), text.toStdString());
        ASSERT_TRUE(s.dialog->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), focused);
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_FALSE(s.dialog->isVisible());
        EXPECT_EQ(s.dialog->result(), QDialog::Rejected);
    }
}
