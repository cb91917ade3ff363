// The report window offscreen: opening and reopening, the proposed name, saving (and a failed
// save), the font dialog, and the state an owner keeps of it.
#include "fscalc/FormReport.h"
#include "base/QtStates.h"
#include "fscalc/ReportFile.h"
#include "fsmodel/FontSelect.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"
#include "uikit/WindowState.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace fscalc;
using namespace uikit;
using namespace fsmodel;

namespace {

// Drives a FormReport without a user: scripted choosers, prompters and modal runners answer the
// dialogs, so their answers have to be queued before the action that opens one. Menu actions and
// direct calls such as Save() and SelectFont() lead to the same work and are both used. The later
// tests take the window's state as bytes, restore it in another window and damage it at known
// offsets. The fixture sets the layout scale to 1.0 before a window is built, so that design units
// and pixels agree, and sets it back to 0 afterwards.
class FormReportTest : public ::testing::Test {
protected:
    void SetUp() override { SetLayoutScale(1.0); }
    void TearDown() override { SetLayoutScale(0); }
};

// Flattens the bar in display order: a top entry as it is, its items indented by two blanks, a
// separator as "-". Each top entry must have a menu, as it is followed without a check.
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
    // The layout has to settle before the geometry is read.
    QApplication::processEvents();
    const QRect editor = w.de_Report.geometry();
    EXPECT_EQ(editor.left(), 4);
    EXPECT_EQ(editor.top(), 4);
    // QRect::right() is the last column inside the rectangle, hence the further 1: in a parent
    // 1000 wide the editor ends at column 995, and 1000 - 995 - 1 = 4.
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
    // A second report while the window is open replaces title and text in place, and the flag
    // stays set.
    w.ShowReport(QStringLiteral("B"), QStringLiteral("second"));
    EXPECT_EQ(w.windowTitle(), "B");
    EXPECT_EQ(w.de_Report.toPlainText(), "second");
    EXPECT_TRUE(w.flag);

    // The window can be left in three ways, by the Exit action, by close() and by OnClose(). All
    // of them must clear the flag and still let ShowReport open the window again.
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
    // The proposal is "Report_" and the last part of the name, cut after a slash, a backslash or a
    // drive's colon on whatever platform: "C:\\data\\x y.json" gives "x y.json". A name without an
    // extension stays without one; an empty name alone gets ".txt".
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
    // Takes the place of the program's folder, where the save dialog must start. The folder in
    // reportName, /data, plays no part.
    TempProgramFolder folder;
    ScriptedFileChooser chooser;
    ScriptedPrompter prompter;
    FormReport w;
    w.reportName = QStringLiteral("/data/Test.txt");
    const QString text = QString::fromUtf8("  (Tx) Type of entry\t= TX\nčćž €\n\nend");
    w.ShowReport(QStringLiteral("Detailed calculation report"), text);

    // A cancelled dialog is still recorded, so what was asked can be examined while the folder
    // must stay empty.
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
    // A line feed in front, the text in UTF-8 with its own line feeds unchanged, and CR LF at the
    // end.
    EXPECT_EQ(folder.read("out.txt"), "\n" + text.toUtf8() + "\r\n");
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(FormReportTest, AFailedSaveNamesThePathAndKeepsTheOldFile) {
    TempProgramFolder folder;
    ScriptedFileChooser chooser;
    ScriptedPrompter prompter;
    FormReport w;
    w.de_Report.setPlainText(QStringLiteral("report"));

    // The folder does not exist and the save must not create it; the failure has to reach the user
    // with the full path.
    const QString missing = folder.file("no such folder/r.txt");
    chooser.Answer(missing);
    w.Save();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.records[0].kind, PromptKind::Error);
    EXPECT_TRUE(prompter.LastText().contains(QDir::toNativeSeparators(missing)))
        << qPrintable(prompter.LastText());

    // A file the user may not replace: the folder is read-only, the old content stays.
    const QString old = folder.write("ro/r.txt", "old");
    // Changes the folder's rights and not the file's, so the save has to fail on replacing the
    // entry in the folder, before the old content is touched.
    QFile::setPermissions(folder.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
    chooser.Answer(old);
    w.Save();
    // Comes before the checks, since a failing ASSERT leaves the test at once and the temporary
    // folder could then not be emptied.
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
    // The step runs while the dialog is open. It notes the preset font and then changes size and
    // weight, so that Cancel has something to discard.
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
    // Confirms that the scripted steps met the FontSelect dialog they were written for.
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
    // The window has to be entered under the same name as when it was saved, and before Restore
    // hands out the values.
    fresh.Serialize(state, QStringLiteral("frmReport"));
    ASSERT_TRUE(state.Restore(saved));
    EXPECT_EQ(fresh.de_Report.font(), font);
    EXPECT_EQ(fresh.geometry().size(), placed.size());
    EXPECT_EQ(fresh.geometry().topLeft(), placed.topLeft());

    // A state of another version or a cut one changes nothing.
    FormReport other;
    // Noted before the refused restores, to show that a refusal leaves the font as built.
    const QFont built = other.de_Report.font();
    QByteArray bytes = fresh.SaveState();
    EXPECT_FALSE(other.RestoreState(bytes.left(bytes.size() / 2)));
    bytes[3] = 6; // version 6 (big-endian qint32 first)
    EXPECT_FALSE(other.RestoreState(bytes));
    EXPECT_EQ(other.de_Report.font(), built);
}

TEST(ReportFile, BytesOfTheSavedForm) {
    // An empty report still gets the leading line feed and the closing CR LF.
    EXPECT_EQ(ReportFileBytes(QString()), "\n\r\n");
    EXPECT_EQ(ReportFileBytes(QStringLiteral("a\nb")), "\na\nb\r\n");
}

} // namespace

namespace {
QByteArray FontBytes(const QFont& font) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The layout of a streamed font depends on the stream version. It is fixed so that the bytes
    // have the form FontStateFits reads.
    out.setVersion(QDataStream::Qt_6_0);
    out << font;
    return bytes;
}
} // namespace

TEST(ReportFont, SavedFontsFit) {
    // Sets family list, style name, spacing, hinting and more away from their defaults, so that a
    // wrongly read field shows up as a font that does not fit.
    QFont all(QStringLiteral("DejaVu Sans Mono"), 11);
    all.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Serif")});
    all.setStyleName(QStringLiteral("Book"));
    all.setBold(true);
    all.setItalic(true);
    all.setUnderline(true);
    all.setKerning(false);
    all.setStretch(QFont::Expanded);
    all.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    all.setWordSpacing(2);
    all.setCapitalization(QFont::SmallCaps);
    all.setHintingPreference(QFont::PreferNoHinting);
    all.setStyleHint(QFont::Monospace, QFont::PreferAntialias);
    QFont pixels(QStringLiteral("Serif"));
    // A font holds either a point or a pixel size. This one covers the second way, with a weight
    // that lies between the named ones.
    pixels.setPixelSize(17);
    pixels.setWeight(QFont::Weight(350));
    for (const QFont& font : {QFont(), all, pixels, QApplication::font()}) {
        SCOPED_TRACE(font.toString().toStdString());
        const QByteArray bytes = FontBytes(font);
        EXPECT_TRUE(base::FontStateFits(bytes));
        // The length must match exactly: one byte too few and one too many are both refused.
        EXPECT_FALSE(base::FontStateFits(bytes.left(bytes.size() - 1)));
        EXPECT_FALSE(base::FontStateFits(bytes + QByteArray(1, '\0')));
    }
}

// Each damaged report state is restored in a fresh process whose address space may grow by 1 GB at
// most and which must end within its time: the window keeps its built font and placement.
TEST(ReportFont, DamagedFontOrPlacementLeavesTheBuiltWindow) {
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(17);
    QByteArray saved;
    {
        FormReport w;
        w.de_Report.setFont(font);
        w.setGeometry(40, 50, 760, 530);
        saved = w.SaveState();
    }
    // The state: its version, the placement of 66 bytes, then the font: its family's name at 74
    // ("Serif", 10 bytes), the null style name at 88, the point and pixel sizes at 92 and 100, the
    // style hint at 104, the strategy at 105, the weight at 107, the stretch at 110, the spacings at
    // 113 and 117, hinting and capitalisation at 121 and 122, the list of families at 123.
    ASSERT_EQ(qFromBigEndian<quint32>(saved.constData() + 4), 66u);
    ASSERT_EQ(qFromBigEndian<quint32>(saved.constData() + 74), 10u);
    // The length that QDataStream writes for a null string, which has no characters after it.
    ASSERT_EQ(qFromBigEndian<quint32>(saved.constData() + 88), 0xffffffffu);
    ASSERT_EQ(qFromBigEndian<qint32>(saved.constData() + 100), 17);
    ASSERT_EQ(qFromBigEndian<quint16>(saved.constData() + 107), 400);
    ASSERT_EQ(qFromBigEndian<quint32>(saved.constData() + 123), 1u);
    // The last field is the family list at 123: a count of 4 bytes, a length of 4 and the 10 bytes
    // of the name end at 141.
    ASSERT_EQ(saved.size(), 74 + 67);
    const auto withInt = [](const QByteArray& bytes, qsizetype at, qint32 value) {
        return WithWord(bytes, at, quint32(value));
    };
    // The bytes come in by value here and in the helpers below, so each case damages its own copy
    // and saved stays whole for the next.
    const auto withDouble = [](QByteArray bytes, qsizetype at, double value) {
        qToBigEndian<double>(value, bytes.data() + at);
        return bytes;
    };
    // A font given in points has the pixel size -1.
    const auto withPointSize = [&](const QByteArray& bytes, double size) {
        // Both fields change together. The case "both sizes" sets the point size alone and so
        // contradicts the pixel size of 17 still in place.
        return withInt(withDouble(bytes, 92, size), 100, -1);
    };
    const auto withByte = [](QByteArray bytes, qsizetype at, char value) {
        bytes[at] = value;
        return bytes;
    };
    const auto withShort = [](QByteArray bytes, qsizetype at, quint16 value) {
        qToBigEndian<quint16>(value, bytes.data() + at);
        return bytes;
    };
    // The case index is what the fresh process and the check share. The lengths are even, as
    // UTF-16 text requires, except for the 9 that tests just that. A rectangle is streamed as
    // left, top, right, bottom, so 24 and 28 are the far corner of the frame and 66 and 70 that of
    // the geometry.
    const struct {
        const char* what;
        QByteArray state;
    } cases[] = {
        {"font: a name length beyond the bytes", WithWord(saved, 74, 0x7ffffff0)},
        {"font: a name of an odd length", WithWord(saved, 74, 9)},
        {"font: a style name length beyond the bytes", WithWord(saved, 88, 0x30000000)},
        {"font: a list of 0x30000000 families", WithWord(saved, 123, 0x30000000)},
        {"font: a family in the list beyond the bytes", WithWord(saved, 127, 0x7ffffff0)},
        {"font: a point size of 1e300", withPointSize(saved, 1e300)},
        {"font: a negative point size", withPointSize(saved, -12)},
        {"font: a point size that is no number", withPointSize(saved, std::nan(""))},
        {"font: both sizes", withDouble(saved, 92, 12)},
        {"font: a pixel size of 2^30", withInt(saved, 100, 1 << 30)},
        {"font: a style hint of 200", withByte(saved, 104, char(200))},
        {"font: an unknown strategy", withShort(saved, 105, 0x4000)},
        {"font: weight 0", withShort(saved, 107, 0)},
        {"font: weight 5000", withShort(saved, 107, 5000)},
        {"font: stretch 60000", withShort(saved, 110, 60000)},
        {"font: letter spacing of 2^30", withInt(saved, 113, 1 << 30)},
        {"font: capitalisation 9", withByte(saved, 122, 9)},
        {"font: cut short", saved.left(saved.size() - 3)},
        {"font: a byte past its end", saved + QByteArray(1, '\0')},
        {"placement: a length beyond the bytes", WithWord(saved, 4, 0x7ffffff0)},
        {"placement: a huge frame", withInt(withInt(saved, 24, 0x7ffffff0), 28, 0x7ffffff0)},
        {"placement: a huge geometry", withInt(withInt(saved, 66, 0x7ffffff0), 70, 0x7ffffff0)},
    };
    EachCaseInAFreshProcess(
        int(std::size(cases)), qint64(1) << 30, 30,
        [&](int i, QString& said) {
            // plain is never restored; shown beside w, it gives the size that an untouched window
            // takes.
            FormReport plain, w;
            const QFont built = w.de_Report.font();
            // The placement stands before the font in the bytes, yet a bad font must leave the
            // placement as built, and a bad placement the font. The whole state therefore has to
            // be checked before any of it is applied.
            const bool restored = w.RestoreState(cases[i].state);
            plain.show();
            w.show();
            QApplication::processEvents();
            // The windows exist in the fresh process, so the finding goes back to the test as
            // text.
            said = QStringLiteral("font %1, placement %2")
                       .arg(w.de_Report.font() == built ? "built" : "other",
                            w.size() == plain.size() ? "built" : "other");
            return !restored;
        },
        [&](int i, const LimitedRun& run) {
            SCOPED_TRACE(cases[i].what);
            EXPECT_TRUE(run.ok); // the state is refused
            EXPECT_EQ(run.said.toStdString(), "font built, placement built");
        });
}
