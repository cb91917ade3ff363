// Tab and Shift+Tab in Korvessa's field grids as a user presses them: from every field they go to
// the next (previous) field shown, none skipped, with its text selected, so the key typed next
// lands there; the last field's Tab goes on to the buttons, and Shift+Tab there comes back. A field changed,
// Tab and typing keep both edits, and Escape then puts back only the field typed last.
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"

#include "fsmodel/CodeLists.h"
#include "fsmodel/HcmPack.h"
#include "fsviews/CoEditPanel.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/EntryPages.h"
#include "fsviews/FieldEditors.h"
#include "fsviews/HcmViews.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridCpXp.h"
#include "fsviews/LayGridFA.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackPanels.h"
#include "uikit/Editors.h"

#include "tests/support/HcmTestUtil.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointF>
#include <QTabBar>
#include <QTableView>

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace fsviews;
using namespace fsmodel;
using namespace uikit;

namespace {

const QString kDemo = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt");

// The widget that holds the focus when `w` is given it.
QWidget* Focus(QWidget* w) {
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

// A grid's fields in the order shown; every drop list also offers "Zed", which "Z" chooses.
QList<QWidget*> Fields(const LayGridCNV* grid) {
    QList<QWidget*> out;
    for (int row = 0; row < grid->RowCount(); ++row)
        if (QWidget* editor = grid->RowEditor(row)) {
            if (auto* list = qobject_cast<ListFieldEditor*>(editor))
                list->List()->Add(QStringLiteral("Zed"));
            out << Focus(editor);
        }
    return out;
}

QList<QWidget*> Fields(const LayGridFA* grid) {
    QList<QWidget*> out;
    for (int row = 0; row < grid->RowCount(); ++row)
        out << grid->PointEditor(row, 0) << grid->PointEditor(row, 1);
    return out;
}

// A window as the user has it, its fields in the order shown, and the controls Tab reaches before the
// first field and after the last.
struct Subject {
    std::shared_ptr<QWidget> window;
    QList<QWidget*> fields;
    QWidget* before = nullptr;
    QWidget* after = nullptr;
    // Whether the key back from `after` leaves it: the entries table below a header moves its own
    // cursor with Tab.
    bool back = true;
};

struct GridCase {
    const char* name;
    std::function<Subject()> make;
};

// The entry dialog over the demo file's first entry, on `page`.
Subject EntryDialog(int page) {
    auto dlg = std::make_shared<EntryEditDlg>(true);
    dlg->ShowEntry(DemoLinksEntry());
    dlg->tab.setCurrentIndex(page);
    Subject s;
    s.window = dlg;
    s.before = dlg->tab.tabBar();
    if (page == 0) {
        s.fields = Fields(dlg->general->cnv);
        s.after = &dlg->ok;
    } else if (page == 1) {
        // The equipment fields, then the mask points below them, then the mask's button.
        s.fields = Fields(dlg->equip->cnv) + Fields(dlg->equip->fa);
        s.after = dlg->equip->fa->btn_mask;
    } else {
        // The antenna fields, then the patterns' tabs below them.
        s.fields = Fields(dlg->ant->cnv);
        s.after = dlg->ant->tab->tabBar();
    }
    return s;
}

const GridCase kGrids[] = {
    {"entry dialog, General", [] { return EntryDialog(0); }},
    {"entry dialog, Equipment and mask", [] { return EntryDialog(1); }},
    {"entry dialog, Antenna", [] { return EntryDialog(2); }},
    {"answer's entry dialog",
     [] {
         auto dlg = std::make_shared<CoEntryEditDlg>(true);
         dlg->ShowEntry(DemoLinksEntry());
         Subject s{dlg, Fields(dlg->coEntry->cnv), dlg->tab.tabBar(), &dlg->ok};
         return s;
     }},
    {"point dialog",
     [] {
         auto dlg = std::make_shared<AntCpXpEditDlg>();
         dlg->SetPoint(QPointF(10, 3));
         return Subject{dlg, {&dlg->ed_Angle, &dlg->ed_Attenuation}, &dlg->cancel, &dlg->ok};
     }},
    {"editor window's header",
     [] {
         auto panel = std::make_shared<LayHcmPackEdit>();
         panel->resize(900, 700);
         return Subject{panel, Fields(panel->headV->cnv), nullptr, panel->entris.table->grid, false};
     }},
    {"answer's header",
     [] {
         auto panel = std::make_shared<LayHcmPackCoEdit>();
         panel->resize(900, 700);
         EXPECT_TRUE(panel->OpenFile(kDemo));
         return Subject{panel, Fields(panel->headV->cnv), nullptr, panel->entris.table->grid, false};
     }},
};

bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

QString Value(QWidget* field) {
    if (auto* list = qobject_cast<DropList*>(field))
        return list->KeyText();
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text();
    return {};
}

// Types one key into the focused field: "Z" chooses a list's "Zed", "7" replaces a selected text.
QString TypeKey(QWidget* field) {
    const bool list = qobject_cast<DropList*>(field) != nullptr;
    QTest::keyClick(QApplication::focusWidget(), list ? Qt::Key_Z : Qt::Key_7);
    return list ? QStringLiteral("Zed") : QStringLiteral("7");
}

// A widget as the failures name it: its class, name and the classes it lies in.
std::string Name(const QWidget* w) {
    if (!w)
        return "nothing";
    std::string name = std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        name += std::string(" < ") + p->metaObject()->className();
    return name;
}

class GridTabsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CodeLists::Clear();
        CodeLists::Add(CodeList("4B", QStringList{"KEN", "TZA"}));
    }
    void TearDown() override { CodeLists::Clear(); }

    TempCurrentFolder folder;
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(GridTabsTest, TabAndShiftTabGoToTheNextFieldShownAndTheKeyLandsThere) {
    for (const GridCase& g : kGrids) {
        SCOPED_TRACE(g.name);
        Subject s = g.make();
        ASSERT_GE(s.fields.size(), 2);
        ASSERT_TRUE(ShowActive(*s.window));
        for (bool forward : {true, false}) {
            SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
            for (qsizetype i = 0; i < s.fields.size(); ++i) {
                const qsizetype to = forward ? i + 1 : i - 1;
                SCOPED_TRACE("from field " + std::to_string(i) + " of " + std::to_string(s.fields.size()));
                QWidget* from = s.fields[i];
                from->setFocus(Qt::MouseFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), from);
                const QString fromValue = Value(from);
                QTest::keyClick(from, forward ? Qt::Key_Tab : Qt::Key_Backtab);
                if (to < 0 || to >= s.fields.size()) {
                    // Out of the grid: to the buttons after the last field, the tabs before the first.
                    QWidget* beyond = forward ? s.after : s.before;
                    if (!beyond)
                        continue;
                    ASSERT_EQ(Name(QApplication::focusWidget()), Name(Focus(beyond)));
                    if (!s.back)
                        continue;
                    // And back into the grid at the same field.
                    QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Backtab : Qt::Key_Tab);
                    EXPECT_EQ(Name(QApplication::focusWidget()), Name(from));
                    EXPECT_EQ(QApplication::focusWidget(), from);
                    continue;
                }
                QWidget* next = s.fields[to];
                ASSERT_EQ(Name(QApplication::focusWidget()), Name(next));
                ASSERT_EQ(QApplication::focusWidget(), next);
                if (auto* line = qobject_cast<QLineEdit*>(next)) {
                    EXPECT_EQ(line->selectedText().toStdString(), line->text().toStdString());
                }
                const QString typed = TypeKey(next);
                EXPECT_EQ(Value(next).toStdString(), typed.toStdString());
                EXPECT_EQ(Value(from).toStdString(), fromValue.toStdString());
            }
        }
    }
}

namespace {

// A dialog with a field the user changes and leaves with Tab, and the field Tab brings him to.
struct TabPair {
    std::shared_ptr<QDialog> dialog;
    QLineEdit* changed = nullptr;
    QLineEdit* next = nullptr;
};

QLineEdit* Row(const LayGridCNV* grid, const char* code) {
    return qobject_cast<QLineEdit*>(grid->RowEditor(grid->FindRow(QString::fromLatin1(code))));
}

TabPair EntryPair(int page, const char* changed, const char* next) {
    auto dlg = std::make_shared<EntryEditDlg>(true);
    dlg->ShowEntry(DemoLinksEntry());
    dlg->tab.setCurrentIndex(page);
    LayGridCNV* cnv = page == 0 ? dlg->general->cnv : page == 1 ? dlg->equip->cnv : dlg->ant->cnv;
    return {dlg, Row(cnv, changed), Row(cnv, next)};
}

} // namespace

TEST_F(GridTabsTest, AChangeThenTabAndTypingKeepBothAndEscapePutsBackOnlyTheLast) {
    const struct {
        const char* name;
        std::function<TabPair()> make;
    } cases[] = {
        {"entry dialog, 4Z to 9L", [] { return EntryPair(0, "4Z", "9L"); }},
        {"entry dialog, 4A to 1A", [] { return EntryPair(0, "4A", "1A"); }},
        {"entry dialog, the equipment's last field to the first mask point",
         [] {
             TabPair p = EntryPair(1, "7G3", "7G3");
             p.next = static_cast<EntryEditDlg*>(p.dialog.get())->equip->fa->PointEditor(0, 0);
             return p;
         }},
        {"entry dialog, mask point 1's frequency to its attenuation",
         [] {
             TabPair p = EntryPair(1, "7G3", "7G3");
             LayGridFA* fa = static_cast<EntryEditDlg*>(p.dialog.get())->equip->fa;
             p.changed = fa->PointEditor(0, 0);
             p.next = fa->PointEditor(0, 1);
             return p;
         }},
        {"entry dialog, 9Y to 9XFU", [] { return EntryPair(2, "9Y", "9XFU"); }},
        {"answer's entry dialog, 2Z to 13Z",
         [] {
             auto dlg = std::make_shared<CoEntryEditDlg>(true);
             dlg->ShowEntry(DemoLinksEntry());
             return TabPair{dlg, Row(dlg->coEntry->cnv, "2Z"), Row(dlg->coEntry->cnv, "13Z")};
         }},
        {"point dialog",
         [] {
             auto dlg = std::make_shared<AntCpXpEditDlg>();
             dlg->SetPoint(QPointF(10, 3));
             return TabPair{dlg, &dlg->ed_Angle, &dlg->ed_Attenuation};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TabPair p = c.make();
        ASSERT_TRUE(p.changed && p.next);
        ASSERT_TRUE(ShowActive(*p.dialog));
        const QString changed = p.changed->text() + "1";
        const QString before = p.next->text();
        p.changed->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(p.changed, Qt::Key_End);
        QTest::keyClick(p.changed, Qt::Key_1);
        QTest::keyClick(p.changed, Qt::Key_Tab);
        ASSERT_EQ(Name(QApplication::focusWidget()), Name(p.next));
        QTest::keyClicks(p.next, "44");
        EXPECT_EQ(p.changed->text().toStdString(), changed.toStdString());
        EXPECT_EQ(p.next->text().toStdString(), "44");
        QTest::keyClick(p.next, Qt::Key_Escape);
        EXPECT_EQ(p.next->text().toStdString(), before.toStdString());
        EXPECT_EQ(p.changed->text().toStdString(), changed.toStdString());
        EXPECT_TRUE(p.dialog->isVisible());
        QTest::keyClick(p.next, Qt::Key_Escape);
        EXPECT_FALSE(p.dialog->isVisible());
        EXPECT_EQ(p.dialog->result(), QDialog::Rejected);
    }
}

// A row clicked outside its editor gives the grid the focus; Tab then goes to that row's field,
// Shift+Tab to the field before it.
TEST_F(GridTabsTest, FromAClickedRowTabGoesToItsFieldAndShiftTabToTheOneBefore) {
    auto dlg = std::make_shared<EntryEditDlg>(true);
    dlg->ShowEntry(DemoLinksEntry());
    ASSERT_TRUE(ShowActive(*dlg));
    LayGridCNV* cnv = dlg->general->cnv;
    QTableView* view = cnv->grid;
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
        const int row = cnv->FindRow(QStringLiteral("9L"));
        const QRect code = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, code.center());
        ASSERT_EQ(QApplication::focusWidget(), view);
        QTest::keyClick(view, forward ? Qt::Key_Tab : Qt::Key_Backtab);
        QWidget* field = Focus(cnv->RowEditor(forward ? row : cnv->FindRow(QStringLiteral("4Z"))));
        ASSERT_EQ(Name(QApplication::focusWidget()), Name(field));
        const QString typed = TypeKey(field);
        EXPECT_EQ(Value(field).toStdString(), typed.toStdString());
    }
}
