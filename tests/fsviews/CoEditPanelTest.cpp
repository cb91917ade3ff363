#include "fsviews/CoEditPanel.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/EntryPages.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackFiles.h"
#include "fsviews/Selectors.h"
#include "tests/common/TestUtil.h"
#include "tests/support/FieldTyping.h"
#include "tests/support/HcmTestUtil.h"
#include "tests/support/TestSeams.h"
#include "uikit/WindowState.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTableView>
#include <gtest/gtest.h>
#include <tuple>

using namespace fsviews;
using namespace fsmodel;

// GoogleTest finds this overload through the namespace of QString, which is the global one, so it
// has to stay outside the unnamed namespace below.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kDemo = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt");

HcmPack Demo() {
    HcmPack pack;
    // The ASSERT macros return without a value and so cannot be used in a function that returns a
    // pack; a failed load is reported and the caller goes on.
    EXPECT_TRUE(OpenPackFile(pack, kDemo).IsOk());
    return pack;
}

// The demo as `name` in `folder`, in the form `type`.
QString DemoAs(const TempFolder& folder, const QString& name, HcmFileType type = HcmFileType::TXT) {
    // The form comes from the type argument alone, so the name may disagree with it, as with
    // "data.dat" written as JSON.
    HcmPack demo = Demo();
    const QString path = folder.file(name);
    EXPECT_TRUE(SavePackFile(demo, path, type).IsOk());
    return path;
}

QString Filter(int index) {
    return HcmFileFilters().split(";;")[index];
}

// Reads the text from the grid row and not from the pack, so a grid that was not refreshed shows
// up as a failure.
QString HeaderShown(LayHcmPackCoEdit& panel, const char* code) {
    LayGridCNV* cnv = panel.headV->cnv;
    return cnv->RowValue(cnv->FindRow(QString::fromLatin1(code)));
}

// Types `text` into the answer's 13Z in the entry dialog and presses OK.
DialogStep Type13Z(const QString& text) {
    // The text is captured by value because the step runs only when a dialog opens, after this
    // function has returned. The cast to a reference throws if some other dialog comes up.
    return [text](QDialog& d) {
        auto& dlg = dynamic_cast<CoEntryEditDlg&>(d);
        LayGridCNV* grid = dlg.coEntry->cnv;
        Type(grid->RowEditor(grid->FindRow("13Z")), text);
        dlg.accept();
    };
}

} // namespace

TEST(CoEditPanel, AnswerHeaderAndCaption) {
    LayHcmPackCoEdit panel;
    const LayGridCNV* cnv = panel.headV->cnv;
    QStringList codes;
    for (const auto& f : cnv->fields)
        codes << f.code + (f.isEdit ? "" : " (read-only)");
    EXPECT_EQ(codes, (QStringList{"H03 (read-only)", "H04", "H05", "H06", "H07", "H08", "H10"}));
    EXPECT_EQ(panel.label.text(), " Fill in a responding country contacts");
    QMenu menu;
    panel.EntriesMenu(menu);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "Edit ..");
    EXPECT_FALSE(panel.loaded);
    EXPECT_FALSE(panel.IsModified());

    // Nothing to edit or save: no dialog, no selector, no box.
    ScriptedModalRunner runner;
    ScriptedFileChooser chooser;
    ScriptedPrompter prompter;
    panel.EditEntry();
    EXPECT_FALSE(panel.SaveAs());
    // With nothing loaded there is nothing to lose, so the answer is yes without a question, while
    // SaveAs above reports that nothing was saved.
    EXPECT_TRUE(panel.AskToKeepChanges());
    EXPECT_TRUE(runner.titles.isEmpty());
    EXPECT_TRUE(chooser.requests.isEmpty());
    EXPECT_EQ(prompter.Count(), 0);
}

TEST(CoEditPanel, OpensByTheExactExtensionAsAnAnswer) {
    TempFolder folder;
    struct Case {
        const char* name;
        HcmFileType form;
        bool opens;
    };
    // The three refused files hold well-formed content, so only the name can be the reason: the
    // match is case-sensitive, and "data.json.bak" counts as "bak".
    const Case cases[] = {
        {"data.txt", HcmFileType::TXT, true},   {"data.json", HcmFileType::JSON, true},
        {"data.xlsx", HcmFileType::XLSX, true}, {"data.TXT", HcmFileType::TXT, false},
        {"data.dat", HcmFileType::JSON, false}, {"data.json.bak", HcmFileType::JSON, false},
    };
    const int count = Demo().GetCount();
    ScriptedPrompter prompter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayHcmPackCoEdit panel;
        // What an earlier run left goes first, whether the next file loads or not.
        ASSERT_TRUE(panel.OpenFile(DemoAs(folder, "earlier.txt")));
        // Set by hand so that the check after OpenFile proves the mark was reset, also when the
        // new file is refused.
        panel.modified = true;
        EXPECT_EQ(panel.OpenFile(DemoAs(folder, c.name, c.form)), c.opens);
        EXPECT_EQ(panel.loaded, c.opens);
        EXPECT_FALSE(panel.IsModified());
        // A refused file must leave 0 entries here, not the count of the earlier file.
        EXPECT_EQ(panel.pack.GetCount(), c.opens ? count : 0);
        EXPECT_EQ(panel.entris.table->RowCount(), c.opens ? count : 0);
        EXPECT_EQ(panel.pack.header.GetFld("H03").GetText(), c.opens ? "A" : "");
        EXPECT_EQ(HeaderShown(panel, "H03"), c.opens ? "A" : "");
        EXPECT_EQ(HeaderShown(panel, "H05"), c.opens ? "Demo Engineer" : "");
        EXPECT_EQ(panel.entris.GetCursorEntry(), c.opens ? 0 : -1);
    }
    EXPECT_EQ(prompter.Count(), 0);
}

TEST(CoEditPanel, EditEntryChangesOnlyWhatTheDialogChanged) {
    TempFolder folder;
    InControl control(false);
    LayHcmPackCoEdit panel;
    ASSERT_TRUE(panel.OpenFile(DemoAs(folder, "data.txt")));
    panel.entris.table->grid->setCurrentIndex(panel.entris.table->grid->model()->index(2, 0));
    // Snapshot of the whole pack, used below to show that an edit touches one entry and nothing
    // else.
    const QStringList before = Lines(panel.pack);

    ScriptedModalRunner runner;
    ScriptedPrompter prompter;
    // OK without changes, then Cancel after typing: nothing changes.
    runner.PressOk();
    panel.EditEntry();
    runner.Then([](QDialog& d) {
        auto& dlg = dynamic_cast<CoEntryEditDlg&>(d);
        Type(dlg.coEntry->cnv->RowEditor(dlg.coEntry->cnv->FindRow("13Z")), "not kept");
        dlg.reject();
    });
    panel.EditEntry();
    EXPECT_EQ(Lines(panel.pack), before);
    EXPECT_FALSE(panel.IsModified());
    // The dialog's state is kept under this key even though neither run changed the pack.
    EXPECT_TRUE(panel.dlgStates.contains("EditEntryDlg"));

    // A double click on a row edits that row's entry.
    runner.Then(Type13Z("Agreed by phone"));
    const QModelIndex row3 = panel.entris.table->grid->model()->index(3, 0);
    // Emitting the signal by hand does not move the current row as a real double click would, so
    // the row is set first.
    panel.entris.table->grid->setCurrentIndex(row3);
    emit panel.entris.table->grid->doubleClicked(row3);
    EXPECT_EQ(runner.titles, (QStringList{"Entry Edit Dlg", "Entry Edit Dlg", "Entry Edit Dlg"}));
    EXPECT_TRUE(panel.IsModified());
    EXPECT_EQ(panel.pack.GetEntry(3).GetFld("13Z").GetText(), "Agreed by phone");
    EXPECT_EQ(panel.entris.GetCursorEntry(), 3);
    QStringList after = Lines(panel.pack);
    // Entry 3 is found at index 4 of the lines, one past its own number. Putting the old line back
    // there must make both lists equal, which proves no other line changed.
    after[4] = before[4];
    EXPECT_EQ(after, before);
    // The table shows the edit on that row.
    const QAbstractItemModel* model = panel.entris.table->grid->model();
    QStringList row;
    for (int c = 0; c < model->columnCount(); ++c)
        row << model->index(3, c).data().toString();
    EXPECT_TRUE(row.contains("Agreed by phone")) << row.join('|').toStdString();

    // OK without changes keeps the mark.
    runner.PressOk();
    panel.EditEntry();
    EXPECT_TRUE(panel.IsModified());
    EXPECT_EQ(prompter.Count(), 0);
}

TEST(CoEditPanel, SaveAsWritesTheChosenFormUnderTheAnswerName) {
    TempProgramFolder program;
    TempFolder out;
    struct Case {
        const char* typed; // "" : the proposed name
        int filter;
        const char* written;
        HcmFileType form;
    };
    // A name without an extension gets the one of the chosen type, so "answer" with filter 1
    // becomes "answer.xlsx". A name that has one is kept, even when the content is of another
    // type.
    const Case cases[] = {
        {"", 0, "data_Answer.txt", HcmFileType::TXT},
        {"answer", 1, "answer.xlsx", HcmFileType::XLSX},
        {"answer", 2, "answer.json", HcmFileType::JSON},
        // The chosen type decides, not the typed extension.
        {"answer.txt", 1, "answer.txt", HcmFileType::XLSX},
    };
    const QString test = DemoAs(out, "data.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        LayHcmPackCoEdit panel;
        ASSERT_TRUE(panel.OpenFile(test));
        // The edit is made in the header grid only, so finding it in the saved file proves that
        // SaveAs takes in what was typed there.
        Type(panel.headV->cnv->RowEditor(panel.headV->cnv->FindRow("H05")), "Answering Officer");
        // An empty entry stands for accepting the proposal, which is the program folder plus the
        // opened file's base name and "_Answer": "data.txt" gives "data_Answer".
        const QString typed = *c.typed ? out.file(c.typed) : QDir(program.path()).filePath("data_Answer");
        ScriptedFileChooser chooser;
        chooser.Answer(typed, Filter(c.filter));
        ASSERT_TRUE(panel.SaveAs());
        ASSERT_EQ(chooser.requests.size(), 1);
        EXPECT_EQ(chooser.requests[0].kind, uikit::ChooseKind::SaveFile);
        EXPECT_EQ(chooser.requests[0].start, QDir(program.path()).filePath("data_Answer"));
        EXPECT_EQ(chooser.requests[0].filters, HcmFileFilters());
        EXPECT_FALSE(panel.IsModified());
        // The pack stays the test file's.
        EXPECT_EQ(panel.pack.fileName, test);
        EXPECT_EQ(panel.pack.fileType, HcmFileType::TXT);

        const QString written = *c.typed ? out.file(c.written) : program.file(c.written);
        HcmPack back;
        // The form is passed explicitly because the last case holds a workbook under a .txt name,
        // which a choice by extension would read as text.
        ASSERT_TRUE(LoadPackFile(back, written, c.form).IsOk());
        EXPECT_EQ(Lines(back), Lines(panel.pack));
        EXPECT_EQ(back.header.GetFld("H03").GetText(), "A");
        EXPECT_EQ(back.header.GetFld("H05").GetText(), "Answering Officer");
    }
}

TEST(CoEditPanel, AFailedWriteIsShownAndKeepsTheChanges) {
    TempFolder out;
    LayHcmPackCoEdit panel;
    ASSERT_TRUE(panel.OpenFile(DemoAs(out, "data.txt")));
    // The folder "missing" is not created, so opening the file for writing fails.
    const QString path = out.file("missing/answer.txt");
    ScriptedFileChooser chooser;
    ScriptedPrompter prompter;
    chooser.Answer(path, Filter(0));
    EXPECT_FALSE(panel.SaveAs());
    // Nothing was edited after opening, so the mark comes from the failed save itself: an answer
    // that did not reach the disk counts as unsaved.
    EXPECT_TRUE(panel.IsModified());
    ASSERT_EQ(prompter.Count(), 1);
    // The text and workbook writers name the file themselves; it is named once.
    EXPECT_EQ(prompter.LastText(), "Cannot write " + path + ": No such file or directory");
    // Each row gives the filter index, the file name and the message pattern, with %1 for the path
    // and %2 for the reason. JSON has its own wording.
    for (const auto& [filter, name, text] : {std::tuple{0, "answer.txt", "Cannot write %1: %2"},
                                             {1, "answer.xlsx", "Cannot write %1: %2"},
                                             {2, "answer.json", "The file was not saved:\n%1\n%2"}}) {
        for (const FailingSave& f : FailingSaves(out, name)) {
            SCOPED_TRACE(std::string(name) + ", " + f.what);
            // Emptying the record lets the check below demand exactly one message per failure. The
            // last round leaves one behind, which the count after the cancelled save relies on.
            prompter.Clear();
            chooser.Answer(f.path, Filter(filter));
            EXPECT_FALSE(panel.SaveAs());
            EXPECT_EQ(prompter.Texts(), QStringList{QString(text).arg(f.path, f.reason)});
        }
    }

    // Cancelled: nothing written, nothing said, the state as it was.
    chooser.Cancel();
    EXPECT_FALSE(panel.SaveAs());
    EXPECT_TRUE(panel.IsModified());
    EXPECT_EQ(prompter.Count(), 1);
}

// A changed answer is not dropped without the question; Yes saves, and a save that does not
// happen keeps it.
TEST(CoEditPanel, AskToKeepChanges) {
    TempFolder out;
    const QString test = DemoAs(out, "data.txt");
    const QString question = "Do you want to save the changes to the HCM file?";
    struct Case {
        const char* name;
        bool changed;
        int answer;         // the button pressed: 0 Yes, 1 No, 2 Cancel
        const char* target; // for Yes: "" cancels the selector
        bool mayGo;
    };
    const Case cases[] = {
        {"unchanged", false, -1, "", true},
        {"No", true, 1, "", true},
        {"Cancel", true, 2, "", false},
        {"Yes, saved", true, 0, "answer.json", true},
        {"Yes, selector cancelled", true, 0, "", false},
        {"Yes, write failed", true, 0, "missing/answer.json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayHcmPackCoEdit panel;
        ASSERT_TRUE(panel.OpenFile(test));
        ScriptedPrompter prompter;
        ScriptedFileChooser chooser;
        if (c.changed)
            Type(panel.headV->cnv->RowEditor(panel.headV->cnv->FindRow("H06")), "+1 555 0100");
        // The unchanged case queues -1, which matches no button; it is not used, since no question
        // may appear there.
        prompter.Answer(c.answer);
        if (c.answer == 0)
            chooser.Answer(*c.target ? out.file(c.target) : QString(), Filter(2));
        EXPECT_EQ(panel.AskToKeepChanges(), c.mayGo);
        // At least one and not exactly one, because a failed write may add its own message after
        // the question. This must hold before records[0] is read.
        ASSERT_GE(prompter.Count(), c.changed ? 1 : 0);
        if (c.changed)
            EXPECT_EQ(prompter.records[0].text, question);
        else
            EXPECT_EQ(prompter.Count(), 0);
        // What may not go keeps its changes, the header edit included.
        EXPECT_EQ(panel.pack.GetCount(), Demo().GetCount());
        // This holds after No as well: AskToKeepChanges only tells whether the caller may go on
        // and does not itself drop the edit.
        EXPECT_EQ(panel.pack.header.GetFld("H06").GetText(), c.changed ? "+1 555 0100" : "+000 000 0000");
        if (!c.mayGo) {
            EXPECT_TRUE(panel.IsModified());
        }
    }
}

TEST(CoEditPanel, ClearEmptiesAnswerAndTables) {
    TempFolder out;
    LayHcmPackCoEdit panel;
    ASSERT_TRUE(panel.OpenFile(DemoAs(out, "data.txt")));
    // Marked as changed first, so that the last check shows Clear resetting the mark.
    panel.modified = true;
    panel.Clear();
    EXPECT_EQ(panel.pack.GetCount(), 0);
    EXPECT_EQ(panel.pack.header.GetFld("H05").GetText(), "");
    EXPECT_EQ(panel.entris.table->RowCount(), 0);
    EXPECT_EQ(HeaderShown(panel, "H05"), "");
    EXPECT_FALSE(panel.IsModified());
}

TEST(CoEditPanel, StateRoundTrip) {
    TempFolder out;
    LayHcmPackCoEdit panel;
    ASSERT_TRUE(panel.OpenFile(DemoAs(out, "data.txt")));
    ScriptedModalRunner runner;
    runner.Then([](QDialog& d) {
        // The odd amounts move the dialog away from its default size, and rejecting it shows that
        // Cancel stores the state too.
        d.resize(d.width() + 41, d.height() + 13);
        d.reject();
    });
    panel.EditEntry();
    ASSERT_TRUE(panel.dlgStates.contains("EditEntryDlg"));
    panel.resize(700, 600);
    panel.splitter.setSizes({150, 400});
    // QSplitter fits the requested sizes to the room it has, so the real ones are read back for
    // comparison instead of 150 and 400.
    const QList<int> sizes = panel.splitter.sizes();
    const QString cfg = out.file("korvessa.cfg");
    {
        uikit::WindowState state;
        panel.Serialize(state, "resWnd.coEdit.");
        ASSERT_TRUE(state.SaveToFile(cfg));
    }
    LayHcmPackCoEdit next;
    // Same size as the first panel, as splitter sizes can only match when both have equal room.
    next.resize(700, 600);
    uikit::WindowState state;
    // Serialize comes before RestoreFromFile, just as it comes before SaveToFile above, and with
    // the same prefix. The restored values reach the panel through the state object, so both must
    // still exist when the file is read.
    next.Serialize(state, "resWnd.coEdit.");
    ASSERT_TRUE(state.RestoreFromFile(cfg));
    EXPECT_EQ(next.dlgStates, panel.dlgStates);
    EXPECT_EQ(next.splitter.sizes(), sizes);
}
