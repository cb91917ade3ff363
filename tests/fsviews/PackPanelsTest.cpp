/*
 * Drives the viewing panel and the editing panel without showing them: files are opened by path or
 * through a scripted chooser, menus are filled into plain QMenus, and dialogs and questions get
 * scripted answers. The checks follow what must change together when a file opens or fails to
 * open: the pack, the entries table, the cursor, the label and the failure text. A scripted answer
 * has to be queued before the call that uses it, and answers are used in the order queued.
 */
#include "fsviews/PackPanels.h"
#include "fscalc/FormReport.h"
#include "fsmodel/CodeLists.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackFiles.h"
#include "fsviews/Selectors.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"
#include "uikit/WindowState.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTableView>
#include <gtest/gtest.h>

using namespace fsviews;
using namespace fsmodel;

// Stands at global scope because GoogleTest finds PrintTo through the namespace of its argument,
// and QString's is the global one. Inside the unnamed namespace below, that lookup would miss it.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kDemo = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt");

// Uses EXPECT because ASSERT returns without a value and would not compile here. If the open
// fails, the test is marked as failed but goes on with whatever the pack holds.
HcmPack Demo() {
    HcmPack pack;
    EXPECT_TRUE(OpenPackFile(pack, kDemo).IsOk());
    return pack;
}

// Separators become "-", so one comparison checks the items, their order and their grouping.
QStringList Texts(QMenu& menu) {
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

} // namespace

TEST(PackView, OpensByTheExactExtension) {
    TempFolder folder;
    HcmPack demo = Demo();
    const struct {
        const char* name;
        // The form written is given apart from the name, so the content is good even where the
        // name is refused: "b.JSON" holds proper JSON and fails by its name alone.
        HcmFileType form;
        bool opens;
    } cases[] = {
        {"a.json", HcmFileType::JSON, true}, {"b.JSON", HcmFileType::JSON, false},
        {"c.Txt", HcmFileType::TXT, false},  {"d.txt", HcmFileType::TXT, true},
        {"e.xlsx", HcmFileType::XLSX, true}, {"f", HcmFileType::TXT, false},
    };
    // One panel serves all the cases, so a refused file follows one that opened: after "a.json",
    // "b.JSON" must leave no entries, no cursor and no label of the earlier file.
    LayHcmPackView view;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(c.name);
        ASSERT_TRUE(SavePackFile(demo, path, c.form).IsOk());
        EXPECT_EQ(view.OpenFile(path), c.opens);
        EXPECT_EQ(view.loaded, c.opens);
        EXPECT_EQ(view.pack.GetCount(), c.opens ? demo.GetCount() : 0);
        EXPECT_EQ(view.entris.table->RowCount(), c.opens ? demo.GetCount() : 0);
        EXPECT_EQ(view.GetCursorEntry(), c.opens ? 0 : -1);
        EXPECT_EQ(view.label.text(), c.opens ? " hcm file:  " + path : QString());
    }
}

TEST(PackView, ClearKeepsAHeaderOnlyFile) {
    TempFolder folder;
    HcmPack header;
    header.header.SetValue("H02", "Only a header");
    const QString path = folder.file("head.json");
    // Written with SaveJson directly, since SavePackFile refuses a pack without entries.
    ASSERT_TRUE(header.SaveJson(path));
    LayHcmPackView view;
    ASSERT_TRUE(view.OpenFile(path));
    EXPECT_EQ(view.entris.table->RowCount(), 0);
    // With no entries to remove, Clear() leaves the header, its table and the file's label as they
    // were.
    view.Clear();
    EXPECT_EQ(view.label.text(), " hcm file:  " + path);
    EXPECT_EQ(view.pack.header.GetFld(QStringLiteral("H02")).GetText(), "Only a header");
    EXPECT_EQ(view.headH.table->RowCount(), 1);
}

TEST(PackView, ValidationText) {
    // The demo's countries are known: its entries fail no check.
    CodeLists::Clear();
    CodeLists::Add(CodeList("4B", QStringList{"KEN", "TZA"}));
    HcmPack demo = Demo();
    LayHcmPackView view;
    view.pack.header = demo.header;
    HCMFS::HcmEntry entry = demo.GetEntry(0);
    // A name of its own makes the entry's heading in the report predictable.
    entry.SetValues("4A", {"ABC"});
    view.pack.entries.insert(0, entry);
    QString text;
    EXPECT_TRUE(view.ValidationReport(text));
    // Both headings stand with nothing beneath them, which is how a report without messages looks.
    EXPECT_EQ(text.toStdString(), "Header:\nTX \"ABC\":\n");
    // The code lists are shared by the whole program, so they are emptied again for the tests that
    // follow.
    CodeLists::Clear();
}

TEST(PackView, MenusAndViews) {
    TempFolder folder;
    LayHcmPackView view;
    QMenu entries, header;
    view.EntriesMenu(entries);
    view.HeaderMenu(header);
    EXPECT_EQ(Texts(entries), (QStringList{"View ..", "-", "View as Txt .."}));
    EXPECT_EQ(Texts(header), QStringList{"View .."});

    ScriptedModalRunner runner;
    // The header view works with no file.
    runner.PressOk();
    view.ViewHeader();
    // No entry: nothing is shown.
    view.ViewEntry();
    view.ViewAsTxt();
    // The one title is ViewHeader's; the two calls after it opened no dialog.
    EXPECT_EQ(runner.titles.size(), 1);

    ASSERT_TRUE(view.OpenFile(kDemo));
    QString shown;
    // The report's text is taken while the dialog is open, and reject() then lets ViewAsTxt
    // return.
    runner.ThenAs<fscalc::FormReport>([&](fscalc::FormReport& r) {
        shown = r.de_Report.toPlainText();
        r.reject();
    });
    view.ViewAsTxt();
    EXPECT_EQ(shown, view.pack.GetEntry(0).ToString());

    // The entry view's state, through the panel's state file, reaches a panel of the next run.
    runner.ThenAs<EntryViewDlg>([](EntryViewDlg& d) {
        // The size is moved off its default, so the stored state differs from that of an untouched
        // dialog.
        d.resize(d.width() + 37, d.height() + 11);
        d.accept();
    });
    view.ViewEntry();
    ASSERT_TRUE(view.dlgStates.contains("ViewEntry"));
    ASSERT_TRUE(view.dlgStates.contains("ViewHeader"));
    const QString cfg = folder.file("korvessa.cfg");
    {
        // This state ends with the block, so the next panel can get its values only from the file.
        uikit::WindowState state;
        view.Serialize(state, "view.");
        ASSERT_TRUE(state.SaveToFile(cfg));
    }
    LayHcmPackView next;
    uikit::WindowState state;
    // Serialize comes before the restore: it ties the panel's values to the state, and
    // RestoreFromFile then fills them. The prefix must be the one used for saving.
    next.Serialize(state, "view.");
    ASSERT_TRUE(state.RestoreFromFile(cfg));
    EXPECT_EQ(next.dlgStates, view.dlgStates);
}

TEST(PackView, SelectorLoadsByTypeAndSaysWhatDidNotLoad) {
    TempFolder folder;
    HcmPack demo = Demo();
    const QString path = folder.file("data.dat");
    ASSERT_TRUE(SavePackFile(demo, path, HcmFileType::JSON).IsOk());
    ScriptedFileChooser chooser;
    ScriptedPrompter prompter;
    // The filters come as one string parted by ";;", as Qt's file dialogs take them. Here number 2
    // reads JSON and number 1 a workbook, while number 0 cannot read this JSON file.
    const QStringList filters = HcmFileFilters().split(";;");
    LayHcmPackView view;
    chooser.Answer(path, filters[2]);
    view.OpenWithSelector();
    EXPECT_TRUE(view.loaded);
    EXPECT_EQ(view.pack.GetCount(), demo.GetCount());
    chooser.Answer(path, filters[0]);
    view.OpenWithSelector();
    // The failed open also drops the pack that the first one loaded.
    EXPECT_FALSE(view.loaded);
    EXPECT_EQ(view.entris.table->RowCount(), 0);
    // The whole list is compared, so it also shows that the successful open before it reported
    // nothing.
    EXPECT_EQ(prompter.Texts(),
              QStringList{"Error opening file: \"" + path + "\"\nThe selected file is not an hcm data file"});

    // Read as a workbook, the reader's reason follows on the next line, in either panel.
    LayHcmPackEdit edit;
    // Pass 0 goes through the viewing panel and pass 1 through the editing one; both must give the
    // same text.
    for (int i = 0; i < 2; ++i) {
        chooser.Answer(path, filters[1]);
        if (i == 0)
            view.OpenWithSelector();
        else
            edit.OpenWithSelector();
        EXPECT_FALSE(i == 0 ? view.loaded : edit.loaded);
        EXPECT_EQ(prompter.LastText(), OpenErrorText(path) + "\nNot a workbook (Not a zip archive): " + path);
    }
    // OpenFile keeps the same text for its caller.
    const QString book = folder.write("bad.xlsx", "PK not a workbook");
    EXPECT_FALSE(view.OpenFile(book));
    EXPECT_EQ(view.OpenFailure(), OpenErrorText(book) + "\nNot a workbook (Not a zip archive): " + book);
    EXPECT_FALSE(edit.OpenFile(book));
    EXPECT_EQ(edit.OpenFailure(), view.OpenFailure());
    const QString good = folder.file("good.json");
    ASSERT_TRUE(SavePackFile(demo, good, HcmFileType::JSON).IsOk());
    EXPECT_TRUE(view.OpenFile(good));
    // A successful open clears the reason kept from the failed one before it.
    EXPECT_EQ(view.OpenFailure(), "");
}

TEST(PackEdit, EntriesMenu) {
    LayHcmPackEdit edit;
    QMenu menu;
    edit.EntriesMenu(menu);
    EXPECT_EQ(Texts(menu), (QStringList{"Edit ..", "Add ..", "Copy ..", "-", "Del .."}));
    // Nothing to act on: no question, no change.
    ScriptedPrompter prompter;
    edit.DeleteEntry();
    edit.CopyEntry();
    // With no entry under the cursor, deleting must stop before its question is asked.
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_FALSE(edit.IsModified());
}

TEST(PackEdit, NoToDeleteChangesNothing) {
    LayHcmPackEdit edit;
    ASSERT_TRUE(edit.OpenFile(kDemo));
    const int count = edit.pack.GetCount();
    ScriptedPrompter prompter;
    // The answer 1 is the No to the question below.
    prompter.Answer(1);
    edit.DeleteEntry();
    EXPECT_EQ(prompter.Texts(), QStringList{"Delete an entry?"});
    EXPECT_EQ(edit.pack.GetCount(), count);
    // A declined deletion must not mark the pack as changed either.
    EXPECT_FALSE(edit.IsModified());
}
