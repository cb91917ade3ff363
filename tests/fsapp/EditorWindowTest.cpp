/*
 * Drives the HCM editor window through its panel and checks both what it shows and what it leaves
 * on disk. The fixture writes a short pack cut from the demo file into a temporary folder; a test
 * opens it through a scripted file chooser, edits it, saves or exits, and compares the lines read
 * back. Prompts and modal dialogs are scripted too, so an answer has to be queued before the call
 * that uses it. The program folder, configuration and code lists are shared by the whole process,
 * which is why tests set them first.
 */
#include "base/Program.h"
#include "fsapp/FormEditHCM.h"
#include "fsapp/FormStart.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/CodeLists.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/EntryPages.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackFiles.h"
#include "fsviews/RecordColumns.h"
#include "fsviews/Selectors.h"
#include "tests/common/TestUtil.h"
#include "tests/support/HcmTestUtil.h"
#include "tests/support/TestSeams.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace fsviews;
using namespace fsmodel;

// Readable failures.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The macro must expand to a string literal, since it is joined to the path at compile time. The
// tests only read this file and edit copies of it.
const QString kDemo = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt");
const QString kAsk = QStringLiteral("Do you want to save the changes to the HCM file?");

// A function that returns a value cannot use ASSERT, so a failed open is recorded with its path
// and the caller still gets the pack as it stands.
HcmPack Read(const QString& path) {
    HcmPack pack;
    EXPECT_TRUE(OpenPackFile(pack, path).IsOk()) << path.toStdString();
    return pack;
}

// The first `count` entries of the demo file.
HcmPack Demo(int count) {
    HcmPack pack = Read(kDemo);
    // Cutting from the end keeps the indexes of the remaining entries. A file with no more than
    // `count` entries comes back whole.
    while (pack.GetCount() > count)
        EXPECT_TRUE(DeletePackEntry(pack, pack.GetCount() - 1));
    return pack;
}

// Qt separates file dialog filters with ";;". An index past the end gives an empty string rather
// than a crash.
QString Filter(int index) {
    return HcmFileFilters().split(QStringLiteral(";;")).value(index);
}

// The station names the entries table shows, row by row.
QStringList RowNames(LayHcmPackEdit& panel) {
    QAbstractItemModel* model = panel.entris.table->grid->model();
    // The 1 skips the table's leading column, which has no view code. A code at position 3 of the
    // list is thus read from column 4.
    const int column = 1 + int(EntryViewCodes().indexOf(QStringLiteral("4A")));
    QStringList names;
    for (int row = 0; row < model->rowCount(); row++)
        names << model->index(row, column).data().toString();
    return names;
}

// The panel's copy, delete and edit work on the current row, so tests call this before them.
void SelectRow(LayHcmPackEdit& panel, int row) {
    QTableView* grid = panel.entris.table->grid;
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

// Sends key events instead of setting the text, so the editor sees the change as a user's typing.
// Clearing first makes the text replace the old value. The ASSERT leaves only this helper; the
// calling test goes on.
void Type(QWidget* editor, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    line->clear();
    QTest::keyClicks(line, text);
}

class EditorTest : public ::testing::Test {
protected:
    // Points the program folder at the temporary one and empties two settings, so that paths left
    // by an earlier test do not steer the window.
    void SetUp() override {
        oldProgram_ = base::ProgramFolder();
        base::SetProgramFolder(folder.path());
        GetAppCFG().paths.edit_work_dir.clear();
        GetAppCFG().calc.fEditPack.clear();
    }
    // Runs even when a test stops at a failed ASSERT, and before the temporary folder is
    // destroyed.
    void TearDown() override { base::SetProgramFolder(oldProgram_); }

    // The demo's first `count` entries written in the form of `name`'s extension.
    QString Fixture(const QString& name, int count = 4) {
        HcmPack pack = Demo(count);
        const QString path = folder.file(name);
        // A name may hold a subfolder, such as "q0/f.txt", which has to exist before the save.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The extension must be one that maps to a file type, because the result is dereferenced
        // at once.
        EXPECT_TRUE(SavePackFile(pack, path, *HcmTypeOfExtension(PathExtension(name))).IsOk());
        return path;
    }
    // If the window already holds unsaved changes, the answer to the save question must be queued
    // before this call.
    void Open(FormEditHCM& ed, const QString& path) {
        chooser.Answer(path);
        ed.OpenFile();
    }

    // Declared first, so it is destroyed last, after the scripted helpers.
    TempFolder folder;
    ScriptedPrompter prompter;
    ScriptedFileChooser chooser;
    ScriptedModalRunner runner;
    QString oldProgram_;
};

} // namespace

TEST_F(EditorTest, StartWindowOpensTheEditorAndKeepsItsState) {
    const QString path = Fixture("links.txt");
    FormStart form;
    EXPECT_TRUE(form.btn_Edit.isEnabled());
    EXPECT_TRUE(form.act_Edit->isEnabled());
    HcmPack expected = Demo(4);
    // Only queued here: the body runs inside the button click further down, while the start window
    // waits for the modal editor.
    runner.ThenAs<FormEditHCM>([&](FormEditHCM& ed) {
        EXPECT_EQ(ed.windowTitle(), " Create/edit HCM-FS files");
        Open(ed, path);
        EXPECT_EQ(ed.editPanel.label.text(), " hcm file:  " + path);
        EXPECT_EQ(ed.editPanel.entris.GetCursorEntry(), 0);
        const QStringList names = RowNames(ed.editPanel);
        SelectRow(ed.editPanel, 1);
        // Answer 0 is the first button, Yes; 1 is No.
        prompter.Answer(0);
        ed.editPanel.DeleteEntry();
        EXPECT_EQ(prompter.LastText(), "Delete an entry?");
        EXPECT_EQ(RowNames(ed.editPanel), (QStringList{names[0], names[2], names[3]}));
        ed.editPanel.AddEntry();
        SelectRow(ed.editPanel, 0);
        ed.editPanel.CopyEntry();
        // From rows 0 to 3, deleting row 1 leaves 0, 2, 3. The new entry goes last with an empty
        // name, and the copy of row 0 goes after it, making five rows.
        EXPECT_EQ(RowNames(ed.editPanel), (QStringList{names[0], names[2], names[3], "", names[0]}));
        EXPECT_TRUE(ed.editPanel.Save());
        ed.Exit();
    });
    form.btn_Edit.click();
    EXPECT_EQ(runner.titles, QStringList{" Create/edit HCM-FS files"});
    // Repeats the editor's three steps on a separate pack: delete entry 1, add an empty one, copy
    // entry 0.
    ASSERT_TRUE(DeletePackEntry(expected, 1));
    expected.AddEntry();
    expected.AddEntryCopy(expected.GetEntry(0));
    // As the same pack reads back from a file of its own.
    const QString own = folder.file("expected.txt");
    // Going through a text file puts the expected pack through the same write and read as the
    // edited one, so changes made by the format itself do not count as differences.
    ASSERT_TRUE(SavePackFile(expected, own, HcmFileType::TXT).IsOk());
    EXPECT_EQ(Lines(Read(path)), Lines(Read(own)));
    EXPECT_TRUE(form.dlgState.contains("frmEdit_"));
    // The window object outlives its closing, but Exit has emptied its pack.
    EXPECT_EQ(form.frmEdit->editPanel.pack.GetCount(), 0);
}

TEST_F(EditorTest, OpensEveryFormAndSavesInIt) {
    for (const char* name : {"a.txt", "b.xlsx", "c.json"}) {
        SCOPED_TRACE(name);
        const QString path = Fixture(name);
        FormEditHCM ed;
        Open(ed, path);
        ASSERT_EQ(ed.editPanel.pack.GetCount(), 4);
        SelectRow(ed.editPanel, 1);
        ed.editPanel.CopyEntry();
        EXPECT_TRUE(ed.editPanel.Save());
        EXPECT_FALSE(ed.editPanel.IsModified());
        EXPECT_EQ(Read(path).GetCount(), 5);
        EXPECT_EQ(Lines(Read(path)), Lines(ed.editPanel.pack));
    }
    // JSON is written on a single line; trimming allows for a line break at the end.
    EXPECT_FALSE(folder.read("c.json").trimmed().contains('\n'));
}

TEST_F(EditorTest, EntryAndHeaderEditsAreSaved) {
    // The entry editor checks the country against its list and the reference outside control.
    const bool inControl = GetAppCFG().edit.isInControl;
    GetAppCFG().edit.isInControl = false;
    CodeLists::Clear();
    CodeLists::Add(CodeList("4B", QStringList{"KEN", "TZA"}));
    const QString path = Fixture("e.json");
    FormEditHCM ed;
    Open(ed, path);
    // Queued before EditEntry, which runs the dialog: the name is typed, then OK is pressed.
    runner
        .ThenAs<EntryEditDlg>([](EntryEditDlg& d) {
            LayGridCNV* grid = d.general->cnv;
            Type(grid->RowEditor(grid->FindRow("4A")), "Renamed");
        })
        .PressOk();
    SelectRow(ed.editPanel, 2);
    ed.editPanel.EditEntry();
    EXPECT_EQ(runner.results, QList<int>{QDialog::Accepted});
    EXPECT_EQ(runner.wrongClass, 0);
    EXPECT_TRUE(ed.editPanel.IsModified());
    // Header fields are edited in the panel itself, without a dialog, and reach the file through
    // Save.
    LayGridCNV* head = ed.editPanel.headV->cnv;
    Type(head->RowEditor(head->FindRow("H02")), "Edited header");
    EXPECT_TRUE(ed.editPanel.Save());
    const HcmPack back = Read(path);
    EXPECT_EQ(EntryStationName(back.GetEntry(2)), "Renamed");
    EXPECT_EQ(back.header.GetFld(QStringLiteral("H02")).GetText(), "Edited header");
    EXPECT_TRUE(ed.editPanel.dlgStates.contains("EditEntryDlg"));
    EXPECT_EQ(prompter.Count(), 0) << prompter.LastText().toStdString();
    CodeLists::Clear();
    GetAppCFG().edit.isInControl = inControl;
}

// Save As leaves the open pack's own name and type alone, so a later Save still goes to the first
// file.
TEST_F(EditorTest, SaveAsWritesACopyByTheChosenType) {
    const QString path = Fixture("orig.txt");
    FormEditHCM ed;
    Open(ed, path);
    const QStringList lines = Lines(ed.editPanel.pack);
    const struct {
        int index;
        QString typed;
        QString written;
        HcmFileType form;
    } cases[] = {
        {0, "t0", "t0.txt", HcmFileType::TXT},
        {1, "t1", "t1.xlsx", HcmFileType::XLSX},
        {2, "t2", "t2.json", HcmFileType::JSON},
        // A typed extension stays; the chosen type still decides the form.
        {2, "t3.txt", "t3.txt", HcmFileType::JSON},
    };
    // Each pass adds a copy, so there is something new to write: the four entries become 5, 6, 7
    // and 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        SelectRow(ed.editPanel, 0);
        ed.editPanel.CopyEntry();
        chooser.Answer(folder.file(c.typed), Filter(c.index));
        EXPECT_TRUE(ed.editPanel.SaveAs());
        EXPECT_FALSE(ed.editPanel.IsModified());
        HcmPack back;
        // The form is passed explicitly because the extension can mislead: t3.txt holds JSON.
        ASSERT_TRUE(LoadPackFile(back, folder.file(c.written), c.form).IsOk());
        EXPECT_EQ(Lines(back), Lines(ed.editPanel.pack));
        EXPECT_EQ(ed.editPanel.pack.fileName, path);
        EXPECT_EQ(ed.editPanel.pack.fileType, HcmFileType::TXT);
    }
    // Request 0 was the opening, so request 1 is the first Save As. It suggests the opened path
    // without its extension.
    EXPECT_EQ(chooser.requests[1].start, QDir(folder.path()).filePath("orig"));
    // Save writes the opened file again, as text.
    EXPECT_EQ(Lines(Read(path)), lines);
    EXPECT_TRUE(ed.editPanel.Save());
    EXPECT_EQ(Lines(Read(path)), Lines(ed.editPanel.pack));
}

TEST_F(EditorTest, SaveQuestion) {
    enum Change { None, Entry, Header, NewFile };
    enum Save { NoSave, SaveOk, SaveCancelled, SaveFails };
    // `written` says whether the file on disk changed, `stillOpen` whether Exit left the pack open
    // and modified. An answer of -1 means no question is expected.
    const struct {
        Change change;
        int answer; // 0 Yes, 1 No
        Save save;
        bool written;
        bool stillOpen;
        QStringList texts;
    } cases[] = {
        {None, -1, NoSave, false, false, {}},
        {Entry, 1, NoSave, false, false, {kAsk}},
        {Entry, 0, SaveOk, true, false, {kAsk}},
        {Header, 0, SaveOk, true, false, {kAsk}},
        {Entry, 0, SaveFails, false, true, {kAsk, "failed"}},
        {NewFile, 0, SaveCancelled, false, true, {kAsk}},
        {NewFile, 1, NoSave, false, false, {kAsk}},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i);
        // Each case gets its own subfolder, so the one that deletes its folder does not disturb
        // the others.
        const QString path = Fixture(QStringLiteral("q%1/f.txt").arg(i++));
        const QStringList original = Lines(Read(path));
        FormEditHCM ed;
        Open(ed, path);
        if (c.change == Entry)
            ed.editPanel.CopyEntry();
        if (c.change == Header) {
            LayGridCNV* head = ed.editPanel.headV->cnv;
            Type(head->RowEditor(head->FindRow("H02")), "New header");
        }
        if (c.change == NewFile)
            ed.NewFile();
        // With its folder gone the file cannot be written, so a second message follows the
        // question.
        if (c.save == SaveFails)
            QDir(QFileInfo(path).absolutePath()).removeRecursively();
        // A new file has no name yet, so saving it asks for one, and cancelling that keeps it
        // open.
        if (c.save == SaveCancelled)
            chooser.Cancel();
        // Drops earlier prompts so that the texts compared below come from Exit alone.
        prompter.Clear();
        if (c.answer >= 0)
            prompter.Answer(c.answer);
        ed.Exit();
        QStringList texts = prompter.Texts();
        if (c.save == SaveFails) {
            ASSERT_EQ(texts.size(), 2);
            EXPECT_TRUE(texts[1].contains(path));
            // The message holds a path that differs per run, so once checked it is replaced by the
            // table's fixed word.
            texts[1] = "failed";
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(ed.editPanel.pack.GetCount() > 0, c.stillOpen);
        EXPECT_EQ(ed.editPanel.IsModified(), c.stillOpen);
        // In the failing case the file went with its folder and cannot be read back.
        if (c.save != SaveFails) {
            EXPECT_EQ(Lines(Read(path)) != original, c.written);
        }
    }
}

// A new file starts with one entry and already counts as modified, so the second New asks, and No
// replaces it with another fresh one.
TEST_F(EditorTest, NewTwiceAsksAndTheCloseBoxActsAsExit) {
    FormEditHCM ed;
    ed.NewFile();
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(ed.editPanel.pack.GetCount(), 1);
    EXPECT_TRUE(ed.editPanel.IsModified());
    prompter.Answer(1);
    ed.NewFile();
    EXPECT_EQ(prompter.Texts(), QStringList{kAsk});
    EXPECT_EQ(ed.editPanel.pack.GetCount(), 1);

    ed.show();
    prompter.Answer(1);
    ed.close();
    EXPECT_EQ(prompter.Count(), 2);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(ed.editPanel.pack.GetCount(), 0);
}

TEST_F(EditorTest, EmptiedFileIsNotSavedAndClosingAsks) {
    const QString path = Fixture("one.txt", 1);
    const QByteArray bytes = folder.read("one.txt");
    FormEditHCM ed;
    Open(ed, path);
    prompter.Answer(0);
    ed.editPanel.DeleteEntry();
    EXPECT_EQ(ed.editPanel.pack.GetCount(), 0);
    EXPECT_FALSE(ed.editPanel.Save());
    EXPECT_EQ(prompter.LastText(), NoEntriesText());
    // Yes tries to save, which says why it does not; the file stays open.
    prompter.Answer(0);
    ed.Exit();
    // Four prompts so far: the delete question, the refusal, the save question and the refusal
    // again. mid(2) takes the last two.
    EXPECT_EQ(prompter.Texts().mid(prompter.Count() - 2), (QStringList{kAsk, NoEntriesText()}));
    EXPECT_TRUE(ed.editPanel.IsModified());
    prompter.Answer(1);
    ed.Exit();
    EXPECT_FALSE(ed.editPanel.IsModified());
    // Compares raw bytes: neither refused save touched the file.
    EXPECT_EQ(folder.read("one.txt"), bytes);
}

TEST_F(EditorTest, FileThatDoesNotLoadIsSaidAndLeavesNoCaption) {
    const QString path = folder.write("bad.txt", "not;a;file\n");
    FormEditHCM ed;
    Open(ed, path);
    EXPECT_EQ(prompter.LastText(),
              "Error opening file: \"" + path + "\"\nThe selected file is not an hcm data file");
    EXPECT_EQ(ed.editPanel.label.text(), "");
    EXPECT_EQ(ed.editPanel.pack.GetCount(), 0);
}

// A workbook that cannot be read: the box keeps its words and adds the reader's reason, which
// names the file, on the next line.
TEST_F(EditorTest, UnreadableWorkbookIsSaidWithTheReadersReason) {
    struct Case {
        const char* fixture; // under tests/data/base; none: a text in a workbook's name
        const char* why;
    } cases[] = {
        {"zip_bomb.xlsx", "The workbook part xl/worksheets/sheet1.xml is too large"},
        {"cut_xml.xlsx", "The workbook part xl/worksheets/sheet1.xml is not readable"},
        {"bad_crc.xlsx", "xl/worksheets/sheet1.xml"},
        {nullptr, "Not a zip archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture ? c.fixture : "text");
        const QString path =
            folder.file(c.fixture ? QString::fromLatin1(c.fixture) : QStringLiteral("text.xlsx"));
        if (c.fixture)
            ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("base/") + QLatin1String(c.fixture)), path));
        else
            folder.write("text.xlsx", "PK not a workbook");
        FormEditHCM ed;
        Open(ed, path);
        const QString said = prompter.LastText();
        const QStringList lines = said.split(u'\n');
        // Two lines come from the usual open error and the third from the reader.
        ASSERT_EQ(lines.size(), 3) << said.toStdString();
        EXPECT_EQ(lines[0] + u'\n' + lines[1], OpenErrorText(path));
        // Exactly one match: the reason names the file and does not repeat it.
        EXPECT_EQ(lines[2].count(path), 1) << said.toStdString();
        EXPECT_TRUE(lines[2].contains(QLatin1String(c.why))) << said.toStdString();
        EXPECT_EQ(ed.editPanel.label.text(), "");
        EXPECT_EQ(ed.editPanel.pack.GetCount(), 0);
    }
}

TEST_F(EditorTest, Validate) {
    // No file open: the selector first, then the report.
    const QString path = Fixture("v.txt", 2);
    FormEditHCM ed;
    // With no file open, Validate asks the chooser for one, so the answer is queued first.
    chooser.Answer(path);
    ed.Validate();
    EXPECT_EQ(chooser.requests.size(), 1);
    EXPECT_TRUE(ed.reportWnd.flag);
    EXPECT_EQ(ed.reportWnd.windowTitle(), "VOR FS file validation results");
    EXPECT_TRUE(ed.reportWnd.de_Report.toPlainText().startsWith(path + ":\nHeader:\n"));
    // Header edits are in the report's pack.
    LayGridCNV* head = ed.editPanel.headV->cnv;
    Type(head->RowEditor(head->FindRow("H02")), "Seen");
    ed.Validate();
    EXPECT_EQ(ed.editPanel.pack.header.GetFld(QStringLiteral("H02")).GetText(), "Seen");
    EXPECT_TRUE(ed.editPanel.IsModified());
    // Open closes the report.
    prompter.Answer(1);
    // The typed header is unsaved, so opening asks first; the No queued above discards it.
    Open(ed, path);
    EXPECT_FALSE(ed.reportWnd.flag);
    EXPECT_FALSE(ed.reportWnd.isVisible());

    // TX, RX, TX passes no structure check: one message.
    HcmPack three = Demo(3);
    const QString odd = folder.file("odd.txt");
    ASSERT_TRUE(SavePackFile(three, odd, HcmFileType::TXT).IsOk());
    Open(ed, odd);
    prompter.Clear();
    ed.Validate();
    // The single message takes the place of the report, whose window stays closed.
    EXPECT_EQ(prompter.Count(), 1);
    EXPECT_FALSE(ed.reportWnd.flag);
    ed.reportWnd.close();
}
