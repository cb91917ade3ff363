// The field grid driven through its real editors: what each field kind accepts, what storing
// writes back, and that showing and storing an untouched record changes nothing.
#include "tests/common/TestUtil.h"
#include "tests/support/FieldTyping.h"
#include "tests/support/HcmTestUtil.h"
#include "tests/support/TestSeams.h"

#include "fsmodel/AppCFG.h"
#include "fsmodel/CodeLists.h"
#include "fsmodel/HcmPack.h"
#include "fsviews/FieldEditors.h"
#include "fsviews/HcmViews.h"
#include "fsviews/LayGridCNV.h"
#include "uikit/AcceptDialog.h"
#include "uikit/Editors.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace HCMFS;
using namespace fsviews;
using namespace uikit;
using namespace fsmodel;

namespace {

struct CodeListsScope {
    CodeListsScope() {
        CodeLists::Clear();
        CodeLists::Add(CodeList("0A", QStringList{"TX", "RX", "PTX", "PRX"}));
        CodeLists::Add(CodeList("4B", QStringList{"HRV", "SVN"}));
    }
    ~CodeListsScope() { CodeLists::Clear(); }
};

// A list field wraps its drop list, so the inner list is asked. Other editors are reached by
// dynamic_cast, because the check interface is separate from QWidget. An editor without that
// interface yields a null string, which compares equal to "" and so counts as accepting.
QString Refusal(QWidget* editor) {
    if (auto* list = qobject_cast<ListFieldEditor*>(editor))
        return list->List()->Refusal();
    auto* checked = dynamic_cast<CheckedEditor*>(editor);
    return checked ? checked->Refusal() : QString();
}

// One row of the table below: a stored text, what is typed over it, and the expected verdict,
// stored text and modified flag.
struct EditCase {
    const char* code;
    // Selects the record that holds the field: the header when true, otherwise the entry.
    bool header;
    QString stored;
    bool inControl;
    // The empty string is a different case: it types an empty text, which a mandatory field
    // refuses. Write {} for no typing and "" for clearing.
    QString input;   // null: left untouched
    QString message; // "" accepted
    QString after;   // the field's text after StoreRecord
    // Describes the first store only; the second store is expected to report no change in every
    // row.
    bool modified;
};

const QString kLonForm = "Please enter the Longitude in the format 9(3)X9(2)9(2)9(2).";

} // namespace

TEST(FieldGrid, EditorsByKindAcceptStoreAndModify) {
    CodeListsScope lists;
    // A refusal does not stop the store: 100000 in 1A gives the range message and is still
    // written. The refused date 31.02.2024 is the exception in form, as it is stored as an empty
    // text. Modified compares values, not typing: 7.50 typed over a stored 7.5 leaves 7.5 and
    // reports no change, while 12,25 becomes 12.25 and does. With control off, clearing 1A or H02
    // draws no message.
    const QList<EditCase> cases{
        // FLOAT 1A: mandatory, 0 .. 99999
        {"1A", false, "7.5", true, "", "Null value not allowed.", "", true},
        {"1A", false, "7.5", false, "", "", "", true},
        {"1A", false, "7.5", true, "100000", "Number must be between 0 and 99999.", "100000", true},
        {"1A", false, "7.5", true, "7.50", "", "7.5", false},
        {"1A", false, "7.5", true, "12,25", "", "12.25", true},
        {"1A", false, "2.50", true, {}, "", "2.50", false},
        // FLOAT without limits, FLOAT required only for transmitters
        {"7G2", false, "", true, "123456789", "", "123456789", true},
        {"8B", false, "10", true, "", "", "", true},
        // INT 4Z: -9999 .. 9999; a stored text the editor cannot hold stays unless edited
        {"4Z", false, "7.5", true, {}, "", "7.5", false},
        {"4Z", false, "7.5", true, "12", "", "12", true},
        {"4Z", false, "310", true, "10000", "Number must be between -9999 and 9999.", "10000", true},
        {"4Z", false, "310", true, "-9999", "", "-9999", true},
        // STR through the field's converter
        {"H02", true, "Links", true, QString(81, 'x'),
         "Please enter a value that is no more than 80 characters long.", QString(81, 'x'), true},
        {"H02", true, "Links", true, "", "Please enter a value. The field must not be empty.", "", true},
        {"H02", true, "Links", false, "", "", "", true},
        {"H05", true, "Ana", true, "", "", "", true},
        {"4C1", false, "015E5845", true, "15E", kLonForm, "15E", true},
        {"4C1", false, "015E5845", true, {}, "", "015E5845", false},
        // DATE
        {"H10", true, "07.03.2024", true, "31.02.2024", "Invalid date !", "", true},
        {"H10", true, "07.03.2024", true, "5.6.2024", "", "05.06.2024", true},
        {"H10", true, "07.03.2024", true, "", "Null value not allowed.", "", true},
        {"2C", false, "        ", true, {}, "", "        ", false},
        // LIST: the own value stays selectable; code lists by field code and by list name
        {"0A", false, "XX", true, {}, "", "XX", false},
        {"0A", false, "XX", true, "RX", "", "RX", true},
        {"H04", true, "HRV", true, "SVN", "", "SVN", true},
        {"H04", true, "HRV", true, {}, "", "HRV", false},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " stored '" + c.stored.toStdString() + "' input '" +
                     c.input.toStdString() + "' control " + (c.inControl ? "on" : "off"));
        // Lives to the end of the loop pass, so showing, typing, checking and storing run under
        // the same setting.
        InControl control(c.inControl);
        HcmEntry entry;
        entry.type = HcmEntity::TX;
        HcmHeader header;
        // Both branches are cast to the base reference so that the conditional yields one lvalue
        // type. The result refers to the real header or entry, without a sliced copy.
        HcmData& record = c.header ? static_cast<HcmData&>(header) : static_cast<HcmData&>(entry);
        // Written straight into val so that odd texts, such as eight blanks for a date, are stored
        // exactly as listed. The code must exist in the chosen record, since the result is
        // dereferenced.
        record.FindFld(c.code)->val = QStringList{c.stored};

        LayGridCNV grid(true);
        // With a single field in the list, its editor is at row 0.
        grid.fields = OneCveList{FldCVE(c.code)};
        grid.ShowRecord(record);
        ASSERT_EQ(grid.RowCount(), 1);
        QWidget* editor = grid.RowEditor(0);
        ASSERT_NE(editor, nullptr);
        if (!c.input.isNull())
            Type(editor, c.input);
        // Read before the store, while the editor still holds what was typed.
        EXPECT_EQ(Refusal(editor), c.message);
        grid.StoreRecord(record);
        EXPECT_EQ(record.GetFld(c.code).GetText(), c.after);
        EXPECT_EQ(grid.IsModified(), c.modified);
        // A second store without edits finds nothing changed.
        grid.StoreRecord(record);
        // The flag therefore speaks of the latest store and does not accumulate: after 7.5 became
        // 12.25 the first store reports true, the second false.
        EXPECT_FALSE(grid.IsModified());
    }
}

TEST(FieldGrid, CellValuesOfTheEditorKinds) {
    CodeListsScope lists;
    HcmEntry entry;
    entry.SetValue("4Z", "7.5");
    entry.SetValue("1A", "2.50");
    entry.SetValue("0A", " TX ");
    // Two values need val itself, as a list of strings.
    entry.FindFld("9XXPan")->val = QStringList{"0", "10"};
    LayGridCNV grid(true);
    // Rows follow the order of this list, so the row numbers below depend on it.
    grid.fields = OneCveList{FldCVE("4Z"), FldCVE("1A"), FldCVE("0A"), FldCVE("9XXPan"), FldCVE("4A", false)};
    grid.ShowRecord(entry);
    // The integer editor cannot hold 7.5 and shows 7; the cell value follows the editor, not the
    // record.
    EXPECT_EQ(grid.RowValue(0), "7");
    EXPECT_EQ(qobject_cast<QLineEdit*>(grid.RowEditor(0))->text(), "7");
    EXPECT_EQ(grid.RowValue(1), "2.5");
    // The cell value keeps the blanks around TX, while the key of the selected list entry is
    // trimmed.
    EXPECT_EQ(grid.RowValue(2), " TX ");
    EXPECT_EQ(qobject_cast<ListFieldEditor*>(grid.RowEditor(2))->List()->KeyText(), "TX");
    // The button of kind BTN shows the EDIT image and holds no value.
    auto* button = qobject_cast<QPushButton*>(grid.RowEditor(3));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().isNull());
    // A field whose edit flag is off shows its text without an editor.
    EXPECT_EQ(grid.RowEditor(4), nullptr);
    // The shortened 7 and 2.5 in the editors must not count as edits, or merely opening a record
    // would mark it changed.
    grid.StoreRecord(entry);
    EXPECT_FALSE(grid.IsModified());
    EXPECT_EQ(entry.GetFld("9XXPan").val, (QStringList{"0", "10"}));
    EXPECT_EQ(entry.GetFld("0A").GetText(), " TX ");
}

TEST(FieldGrid, ReadOnlyGridShowsTextsAndStoresNothing) {
    HcmEntry entry;
    entry.SetValue("4Z", "7.5");
    LayGridCNV grid(false);
    grid.fields = OneCveList{FldCVE("4Z"), FldCVE("4A")};
    grid.ShowRecord(entry);
    // A grid built with false creates no editors, even for fields whose own edit flag is left at
    // its default.
    EXPECT_EQ(grid.RowEditor(0), nullptr);
    // Without an editor the stored text appears in full, where an editable grid would show 7.
    EXPECT_EQ(grid.RowValue(0), "7.5");
    // Storing into a second, empty record makes a stray write visible; the record that was shown
    // already holds 7.5 and would hide it.
    HcmEntry other;
    grid.StoreRecord(other);
    EXPECT_FALSE(grid.IsModified());
    EXPECT_EQ(other.GetFld("4Z").GetText(), "");
}

TEST(FieldGrid, ClearRemovesRowsEditorsAndValues) {
    CodeListsScope lists;
    HcmEntry entry;
    entry.SetValue("4A", "Sljeme");
    LayGridCNV grid(true);
    grid.fields = OneCveList{FldCVE("4A"), FldCVE("0A"), FldCVE("2C")};
    grid.ShowRecord(entry);
    // The three fields cover three editor kinds, one in each container, so Clear has something to
    // remove from each.
    EXPECT_EQ(grid.textEditors.size(), 1);
    EXPECT_EQ(grid.dropLists.size(), 1);
    EXPECT_EQ(grid.dateEditors.size(), 1);
    EXPECT_EQ(grid.converters.size(), 1u);
    grid.Clear();
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_TRUE(grid.textEditors.isEmpty());
    EXPECT_TRUE(grid.converters.empty());
    // Clear empties the values held in the field list but keeps its three entries, so the choice
    // of fields survives.
    EXPECT_EQ(grid.fields.Find("4A").val.toString(), "");
    EXPECT_EQ(grid.fields.size(), 3);
}

TEST(FieldGrid, AddButtonAddsATypedTextOnce) {
    CodeListsScope lists;
    HcmEntry entry;
    entry.SetValue("0A", "TX");
    LayGridCNV grid(true);
    grid.fields = OneCveList{FldCVE("0A")};
    grid.ShowRecord(entry);
    auto* editor = qobject_cast<ListFieldEditor*>(grid.RowEditor(0));
    ASSERT_NE(editor, nullptr);
    DropList* list = editor->List();
    // The stored TX is already among the four codes, so it adds no entry of its own.
    ASSERT_EQ(list->Count(), 4);

    // Builds the handler for one modal dialog. The text is captured by value because the handler
    // runs later, when the argument passed here is gone.
    auto typeAndClose = [](const QString& text) {
        return [text](QDialog& d) {
            d.findChild<QLineEdit*>("ed_Text")->setText(text);
            // The dialog is closed by reject, yet NEW is expected in the list: adding depends on
            // the typed text, not on the dialog's result.
            d.reject();
        };
    };
    ScriptedModalRunner runner;
    // Queued before the first click, since each click opens a modal dialog that needs its answer
    // ready.
    runner.Then(typeAndClose("RX")).Then(typeAndClose("NEW")).Then(typeAndClose("NEW"));
    for (int i = 0; i < 3; ++i)
        editor->AddButton()->click();
    EXPECT_EQ(runner.titles, (QStringList{"Add to the list...", "Add to the list...", "Add to the list..."}));
    // RX is already listed, the first NEW is appended and the second is a duplicate: 4 + 0 + 1 + 0
    // = 5, with NEW last at index 4.
    EXPECT_EQ(list->Count(), 5);
    EXPECT_EQ(list->GetKey(4).toString(), "NEW");
    // The added entry is offered, not chosen.
    EXPECT_EQ(list->KeyText(), "TX");
    // Extending the list leaves the selection alone, so the record is unchanged.
    grid.StoreRecord(entry);
    EXPECT_FALSE(grid.IsModified());
}

TEST(FieldGrid, ListWithoutCodeListHoldsItsOwnValue) {
    // Makes sure no list is present for 9D, so the stored V is the only possible source of an
    // entry.
    CodeLists::Clear();
    HcmEntry entry;
    entry.SetValue("9D", "V");
    LayGridCNV grid(true);
    grid.fields = OneCveList{FldCVE("9D")};
    grid.ShowRecord(entry);
    auto* editor = qobject_cast<ListFieldEditor*>(grid.RowEditor(0));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->List()->Count(), 1);
    EXPECT_EQ(editor->List()->KeyText(), "V");
    EXPECT_NE(editor->AddButton(), nullptr);
}

// Every entry of the fixtures, shown with all its fields editable and stored untouched, comes
// back byte for byte, under either input-control setting.
TEST(FieldGrid, UntouchedRoundTripOfEveryFixtureEntry) {
    CodeListsScope lists;
    // Texts that the editors hold in another form: they must come back as they were.
    HcmPack awkward;
    {
        HcmEntry& e = awkward.GetEntry(awkward.AddEntry());
        e.type = HcmEntity::TX;
        // The values include numbers with extra zeros, a sign, an exponent or a comma, letters in
        // a numeric field, a short date and an incomplete longitude. An editor that wrote back its
        // own form would turn +007 into another text.
        const QList<QPair<QString, QStringList>> values{
            {"0A", {" TX"}},    {"1A", {"7.50"}}, {"1A1", {"m"}},          {"4Z", {"+007"}},
            {"9Y", {"7.5"}},    {"9A", {"1e2"}},  {"8B", {"abc"}},         {"2C", {"        "}},
            {"2W", {"1.2.24"}}, {"4C1", {"15E"}}, {"9XCPan", {"0", "10"}}, {"9XCPat", {"0,5", "3"}},
            {"9XXPan", {"5"}},  {"7G2", {"2,50"}}};
        for (const auto& [code, vals] : values)
            e.FindFld(code)->val = vals;
    }
    // The empty name stands for the pack built above; the other two are loaded from test data.
    for (const char* file : {"fsmodel/hcm_roundtrip.txt", "fsmodel/hcm_irregular.txt", ""}) {
        HcmPack loaded;
        if (*file) {
            ASSERT_TRUE(loaded.LoadTxt(TestDataPath(file))) << file;
        }
        const HcmPack& pack = *file ? loaded : awkward;
        for (bool control : {true, false}) {
            InControl ic(control);
            // The lambda is called at once and returns the field list of a default header, so the
            // header view covers all its fields.
            LayHeadV head(true, [] {
                OneCveList l;
                l.Load(HcmHeader());
                return l;
            }());
            // A working copy: the pack's header stays untouched as the reference for the
            // comparison.
            HcmHeader header = pack.header;
            head.ShowRecord(header);
            head.StoreRecord(header);
            EXPECT_FALSE(head.IsModified()) << file;
            EXPECT_EQ(header.ToTxt(), pack.header.ToTxt()) << file;

            for (int n = 0; n < pack.GetCount(); ++n) {
                SCOPED_TRACE(std::string(file) + " entry " + std::to_string(n));
                const HcmEntry& original = pack.GetEntry(n);
                // The grid shows and stores the copy, while the original remains the yardstick.
                HcmEntry copy = original;
                LayGridCNV grid(true);
                grid.fields.Load(copy); // every field of the entry, all editable
                grid.ShowRecord(copy);
                // A field without a row would pass the later checks simply by never being stored,
                // so the row count is settled first.
                ASSERT_EQ(grid.RowCount(), int(copy.flds.size()));
                grid.StoreRecord(copy);
                EXPECT_FALSE(grid.IsModified());
                EXPECT_EQ(copy.ToTxt(), original.ToTxt());
                // Comparing the raw values as well names the field that differs, which the whole
                // text of an entry would not.
                for (qsizetype i = 0; i < copy.flds.size(); ++i)
                    EXPECT_EQ(copy.flds.valueAt(i).val, original.flds.valueAt(i).val)
                        << copy.flds.valueAt(i).code().toStdString();
            }
        }
    }
}

// A dialog's OK checks the editors inside the grid's cells and stays open on a refused value.
TEST(FieldGrid, DialogOkChecksTheCellEditors) {
    InControl control(true);
    HcmHeader header;
    header.SetValue("H02", "Links");
    AcceptDialog dialog;
    // The dialog is the parent and deletes the grid, so no delete is needed here.
    auto* grid = new LayGridCNV(true, &dialog);
    grid->fields = OneCveList{FldCVE("H01"), FldCVE("H02")};
    grid->ShowRecord(header);
    dialog.show();
    qobject_cast<QLineEdit*>(grid->RowEditor(0))->setText("5");
    // Emptying the mandatory H02 is the one fault; H01 holds a valid 5.
    qobject_cast<QLineEdit*>(grid->RowEditor(1))->clear();

    // Must exist before accept, so that it receives the refusal message.
    ScriptedPrompter prompter;
    dialog.accept();
    // Zero is also the result of a dialog not yet closed, so the prompt text in the next check is
    // what proves the refusal.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(prompter.Texts(), (QStringList{"Please enter a value. The field must not be empty."}));
    qobject_cast<QLineEdit*>(grid->RowEditor(1))->setText("Links 2");
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // Accepting only checks the editors; the values reach the header through this explicit store.
    grid->StoreRecord(header);
    EXPECT_EQ(header.GetFld("H01").GetText(), "5");
    EXPECT_EQ(header.GetFld("H02").GetText(), "Links 2");
}

// A grid a little narrower than its three columns, as in the entry dialog: entering a value cell,
// by a click, by typing or by Tab, keeps the code column in view while half the value column is in
// view beside it. A grid that shows less than a quarter of it scrolls to the value as before.
TEST(FieldGrid, EnteringAValueKeepsTheCodeInView) {
    CodeListsScope lists;
    HcmEntry entry;
    entry.SetValue("4A", "Voi Hill");
    entry.SetValue("1A", "7.5");
    entry.SetValue("0A", "TX");
    entry.SetValue("4Z", "1239");
    enum How { ClickEditor, TypeInEditor, TabToNext, ClickPlainCell };
    const struct {
        const char* what;
        How how;
        int row;
        int valueShown; // in eighths of the value column
        // True expects no horizontal scrolling at all, false expects some.
        bool codeKept;
    } cases[] = {
        {"a click into the text editor", ClickEditor, 0, 4, true},
        {"typing into the number editor", TypeInEditor, 1, 4, true},
        {"Tab from the first editor", TabToNext, 0, 4, true},
        {"a click on a value without editor", ClickPlainCell, 3, 4, true},
        {"a click into an editor hardly in view", ClickEditor, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LayGridCNV grid(true);
        // The last field has its edit flag off, which gives row 3 a plain cell for the click
        // without an editor.
        grid.fields = OneCveList{FldCVE("4A"), FldCVE("1A"), FldCVE("0A"), FldCVE("4Z", false)};
        grid.ShowRecord(entry);
        QTableView* view = grid.grid;
        const QHeaderView* columns = view->horizontalHeader();
        // Width at which all columns would fit, with room for the row header and the vertical
        // scroll bar. The resize then cuts part of the value column: if it is 200 wide, 4 eighths
        // shown removes 100, and 1 eighth shown removes 175 and leaves 25.
        const int all = columns->length() + view->verticalHeader()->width() +
                        view->verticalScrollBar()->sizeHint().width();
        // The value column's start in view beside the code and name, its end cut.
        grid.resize(all - columns->sectionSize(2) * (8 - c.valueShown) / 8, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // Without anything to scroll, the position would stay at 0 and the checks for a kept code
        // column would prove nothing.
        ASSERT_GT(view->horizontalScrollBar()->maximum(), 0);
        ASSERT_EQ(view->horizontalScrollBar()->value(), 0);
        switch (c.how) {
        case ClickEditor:
            // The point lies near the editor's left edge, so it is in the visible part even when
            // the column is mostly cut off.
            QTest::mouseClick(grid.RowEditor(c.row), Qt::LeftButton, {}, QPoint(10, 5));
            break;
        case TypeInEditor:
            grid.RowEditor(c.row)->setFocus();
            QTest::keyClicks(grid.RowEditor(c.row), "12");
            break;
        case TabToNext:
            grid.RowEditor(c.row)->setFocus();
            // Sent to the widget that really has the focus, which need not be the row editor
            // itself.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            break;
        case ClickPlainCell:
            // visualRect is in viewport coordinates, so the click goes to the viewport and not to
            // the view. Column 2 holds the values.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(c.row, 2)).topLeft() + QPoint(10, 5));
            break;
        }
        // Lets queued events run, so that a scroll that was put off has happened before the
        // position is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(view->horizontalScrollBar()->value() == 0, c.codeKept);
        // Checks the outcome as seen: scrolling right would move the first section to a negative
        // position.
        EXPECT_EQ(columns->sectionViewportPosition(0) == 0, c.codeKept);
    }
}

// A grid destroyed while it is shown lets go of its cell editors first.
TEST(FieldGrid, DestroyedWhileShown) {
    CodeListsScope lists;
    HcmEntry entry;
    entry.SetValue("4A", "Voi Hill");
    // Held by pointer so that the grid can be destroyed at a chosen moment, while its window is
    // still exposed.
    auto grid = std::make_unique<LayGridCNV>(true);
    grid->fields = OneCveList{FldCVE("4A"), FldCVE("0A"), FldCVE("1A")};
    grid->ShowRecord(entry);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    grid.reset();
    // Handles events still queued after the destruction. There is no expectation to check here:
    // the test passes by getting through without a crash.
    QCoreApplication::processEvents();
}
