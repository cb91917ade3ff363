// The report window offscreen: opening and reopening, the proposed name, saving (and a failed
// save), the font dialog, and the state an owner keeps of it.
#include "fscalc/FormReport.h"
#include "fscalc/ReportFile.h"
#include "fsmodel/FontSelect.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"
#include "uikit/WindowState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace fscalc;
using namespace uikit;
using namespace fsmodel;

namespace {

class FormReportTest : public ::testing::Test {
protected:
    void SetUp() override { SetLayoutScale(1.0); }
    void TearDown() override { SetLayoutScale(0); }
};

QStringList MenuTexts(QMenuBar& bar) {
    QStringList out;
    for (QAction* top : bar.actions()) {
        out << top->text();
        for (QAction* a : top->menu()->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : QStringLiteral("  ") + a->text());
    }
    return out;
}

TEST_F(FormReportTest, BuildsReadOnlyWithItsMenus) {
    FormReport w;
    EXPECT_FALSE(w.flag);
    EXPECT_TRUE(w.reportName.isEmpty());
    EXPECT_TRUE(w.windowTitle().isEmpty());
    EXPECT_TRUE(w.de_Report.isReadOnly());
    EXPECT_EQ(MenuTexts(w.menuBar), QStringList({"File", "  Save", "-", "  Exit", "Setup", "  Font"}));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    // The user can neither type into the text nor paste over it.
    w.ShowReport(QStringLiteral("Detailed calculation report"), QStringLiteral("line 1\nline 2"));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(w.de_Report.viewport(), &key);
    EXPECT_EQ(w.de_Report.toPlainText(), "line 1\nline 2");
    // The editor keeps 4 units to every side and grows with the window.
    w.resize(1000, 700);
    QApplication::processEvents();
    const QRect editor = w.de_Report.geometry();
    EXPECT_EQ(editor.left(), 4);
    EXPECT_EQ(editor.top(), 4);
    EXPECT_EQ(w.de_Report.parentWidget()->width() - editor.right() - 1, 4);
    EXPECT_EQ(w.de_Report.parentWidget()->height() - editor.bottom() - 1, 4);
    EXPECT_GE(w.minimumSize().width(), 728);
    EXPECT_GE(w.minimumSize().height(), 492);
}

TEST_F(FormReportTest, ClosingClearsTheFlagSoTheNextReportOpensAgain) {
    FormReport w;
    w.ShowReport(QStringLiteral("A"), QStringLiteral("first"));
    EXPECT_TRUE(w.flag);
    EXPECT_TRUE(w.isVisible());
    w.ShowReport(QStringLiteral("B"), QStringLiteral("second"));
    EXPECT_EQ(w.windowTitle(), "B");
    EXPECT_EQ(w.de_Report.toPlainText(), "second");
    EXPECT_TRUE(w.flag);

    w.act_Exit->trigger();
    EXPECT_FALSE(w.flag);
    EXPECT_FALSE(w.isVisible());
    w.ShowReport(QStringLiteral("C"), QStringLiteral("third"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.flag);
    w.close(); // the close box
    EXPECT_FALSE(w.flag);
    w.ShowReport(QStringLiteral("D"), QStringLiteral("fourth"));
    w.OnClose();
    EXPECT_FALSE(w.flag);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FormReportTest, ProposedFileNames) {
    const struct {
        const char* reportName;
        const char* proposed;
    } cases[] = {
        {"abc.txt", "Report_abc.txt"},
        {"/home/u/data/abc.xlsx", "Report_abc.xlsx"},
        {"C:\\data\\x y.json", "Report_x y.json"},
        {"D:abc", "Report_abc"},
        {"", "Report_.txt"},
    };
    FormReport w;
    for (const auto& c : cases) {
        w.reportName = QString::fromUtf8(c.reportName);
        EXPECT_EQ(w.DefaultFileName(), c.proposed);
    }
}

TEST_F(FormReportTest, SavesBesideTheProgramWithItsLineEnds) {
    TempProgramFolder folder;
    ScriptedFileChooser chooser;
    ScriptedPrompter prompter;
    FormReport w;
    w.reportName = QStringLiteral("/data/Test.txt");
    const QString text = QString::fromUtf8("  (Tx) Type of entry\t= TX\nčćž €\n\nend");
    w.ShowReport(QStringLiteral("Detailed calculation report"), text);

    chooser.Cancel();
    w.act_Save->trigger();
    ASSERT_EQ(chooser.requests.size(), 1);
    const ChooseRequest& req = chooser.requests[0];
    EXPECT_EQ(req.kind, ChooseKind::SaveFile);
    EXPECT_EQ(req.title, "Save as");
    EXPECT_EQ(QDir::cleanPath(req.start), QDir::cleanPath(folder.file("Report_Test.txt")));
    EXPECT_EQ(req.filters, "file TXT: [*.txt] (*.txt)");
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    // An older file of that name is replaced whole.
    folder.write("out.txt", QByteArray(5000, 'x'));
    chooser.Answer(folder.file("out.txt"));
    w.act_Save->trigger();
    EXPECT_EQ(folder.read("out.txt"), "\n" + text.toUtf8() + "\r\n");
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(FormReportTest, AFailedSaveNamesThePathAndKeepsTheOldFile) {
    TempProgramFolder folder;
    ScriptedFileChooser chooser;
    ScriptedPrompter prompter;
    FormReport w;
    w.de_Report.setPlainText(QStringLiteral("report"));

    const QString missing = folder.file("no such folder/r.txt");
    chooser.Answer(missing);
    w.Save();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.records[0].kind, PromptKind::Error);
    EXPECT_TRUE(prompter.LastText().contains(QDir::toNativeSeparators(missing)))
        << qPrintable(prompter.LastText());

    // A file the user may not replace: the folder is read-only, the old content stays.
    const QString old = folder.write("ro/r.txt", "old");
    QFile::setPermissions(folder.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
    chooser.Answer(old);
    w.Save();
    QFile::setPermissions(folder.file("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (geteuid() != 0) { // root writes anywhere
        ASSERT_EQ(prompter.Count(), 2);
        EXPECT_TRUE(prompter.LastText().contains(QDir::toNativeSeparators(old)));
        EXPECT_EQ(folder.read("ro/r.txt"), "old");
    }
}

TEST_F(FormReportTest, FontDialogChangesTheFontOnlyOnOk) {
    ScriptedModalRunner runner;
    FormReport w;
    QFont start(QStringLiteral("Monospace"));
    start.setPixelSize(13);
    w.de_Report.setFont(start);

    QFont shown;
    runner.ThenAs<FontSelect>([&](FontSelect& d) {
        shown = d.Get();
        d.cb_FontSize.SetKey(20);
        d.ch_FontBold.Set(true);
    });
    runner.PressCancel();
    w.act_Font->trigger();
    EXPECT_EQ(FontSelect::FontHeight(shown), 13); // the dialog was preset with the editor's font
    EXPECT_EQ(w.de_Report.font(), start);

    runner.ThenAs<FontSelect>([](FontSelect& d) {
        d.cb_FontSize.SetKey(20);
        d.ch_FontBold.Set(true);
    });
    runner.PressOk();
    w.SelectFont();
    EXPECT_EQ(runner.wrongClass, 0);
    EXPECT_EQ(FontSelect::FontHeight(w.de_Report.font()), 20);
    EXPECT_TRUE(w.de_Report.font().bold());
}

TEST_F(FormReportTest, StateRoundTripsIntoAFreshWindow) {
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(17);
    font.setBold(true);
    QByteArray saved;
    QRect placed;
    {
        FormReport w;
        w.de_Report.setFont(font);
        w.ShowReport(QStringLiteral("x"), QStringLiteral("y"));
        w.setGeometry(40, 50, 760, 530);
        QApplication::processEvents();
        placed = w.geometry();
        WindowState state;
        w.Serialize(state, QStringLiteral("frmReport"));
        saved = state.Save();
    }
    FormReport fresh;
    WindowState state;
    fresh.Serialize(state, QStringLiteral("frmReport"));
    ASSERT_TRUE(state.Restore(saved));
    EXPECT_EQ(fresh.de_Report.font(), font);
    EXPECT_EQ(fresh.geometry().size(), placed.size());
    EXPECT_EQ(fresh.geometry().topLeft(), placed.topLeft());

    // A state of another version or a cut one changes nothing.
    FormReport other;
    const QFont built = other.de_Report.font();
    QByteArray bytes = fresh.SaveState();
    EXPECT_FALSE(other.RestoreState(bytes.left(bytes.size() / 2)));
    bytes[3] = 6; // version 6 (big-endian qint32 first)
    EXPECT_FALSE(other.RestoreState(bytes));
    EXPECT_EQ(other.de_Report.font(), built);
}

TEST(ReportFile, BytesOfTheSavedForm) {
    EXPECT_EQ(ReportFileBytes(QString()), "\n\r\n");
    EXPECT_EQ(ReportFileBytes(QStringLiteral("a\nb")), "\na\nb\r\n");
}

} // namespace
