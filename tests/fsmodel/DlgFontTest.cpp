/*
 * Drives the font dialog through its controls and checks the lists it builds, the font it shows
 * and hands back, and the changes it announces. Tests that run the dialog queue a step on
 * ScriptedModalRunner first and then go through ChooseFont, so they see what a caller is left with
 * after OK or Cancel. The rest call Set and work the controls with no modal run.
 */
#include "fsmodel/FontSelect.h"
#include "tests/support/TestSeams.h"
#include "uikit/ModalRun.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace uikit;
using namespace fsmodel;

namespace {

// The repeats at indexes 2 and 5 leave gaps in the expected keys 0, 1, 3, 4, 6, so a list keyed by
// row number would fail.
const QStringList kFaces = {"Std", "Serif", "Std", "Mono", "Alpha", "Serif", "Beta"};

QFont MakeFont(const QString& family, int height, bool bold = false, bool italic = false) {
    QFont f(family);
    f.setPixelSize(height);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// What the report window does with the dialog: Set, run, Get after OK.
QFont ChooseFont(FontSelect& dlg, const QFont& current) {
    dlg.Set(current);
    return RunModalOK(dlg) ? dlg.Get() : current;
}

} // namespace

TEST(DlgFont, BuildsTheListsAndTheCaptions) {
    FontSelect dlg(kFaces);
    EXPECT_EQ(dlg.windowTitle(), "Font");
    // The caption is two Cyrillic letters that look like the Latin ones; retyping it in Latin
    // breaks this check and the next.
    EXPECT_EQ(dlg.ok.text(), QString::fromUtf8("ОК"));
    EXPECT_NE(dlg.ok.text(), "OK");
    EXPECT_EQ(dlg.cancel.text(), "Cancel");
    EXPECT_EQ(dlg.ch_FontBold.text(), "Bold");
    EXPECT_EQ(dlg.lb_Font.title(), "Font");
    // Repeated names are listed once, under their lowest index.
    ASSERT_EQ(dlg.cb_FontName.Count(), 5);
    const int keys[] = {0, 1, 3, 4, 6};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dlg.cb_FontName.GetKey(i).toInt(), keys[i]);
        EXPECT_EQ(dlg.cb_FontName.itemText(i), kFaces[keys[i]]);
    }
    EXPECT_EQ(dlg.cb_FontName.currentIndex(), 0);
    // Keys 6 at row 0 and 63 at row 57 fit one entry per pixel size: 63 - 6 + 1 = 58.
    ASSERT_EQ(dlg.cb_FontSize.Count(), 58);
    EXPECT_EQ(dlg.cb_FontSize.GetKey(0).toInt(), 6);
    EXPECT_EQ(dlg.cb_FontSize.GetKey(57).toInt(), 63);
    EXPECT_FALSE(dlg.cb_FontSize.HasValue());
    EXPECT_FALSE(dlg.ch_FontBold.isChecked());
}

TEST(DlgFont, SetShowsTheFontAndOkReturnsFaceSizeAndBoldOnly) {
    struct Case {
        QFont in;
        QString face;
        int shownSize; // 0: no entry chosen
        int outHeight;
    } cases[] = {
        {MakeFont("Alpha", 10), "Alpha", 10, 10},
        {MakeFont("Beta", 5, true), "Beta", 6, 6},
        {MakeFont("Alpha", 80), "Alpha", 0, 80},
        {MakeFont("Nowhere", 12), "Mono", 12, 12},
        {MakeFont("Serif", 63, false, true), "Serif", 63, 63},
    };
    // A height under the list is raised to its first size (5 becomes 6), while one above it is
    // kept without a chosen entry (80 stays 80). A family that is not listed comes out as Mono.
    for (const auto& c : cases) {
        FontSelect dlg(kFaces);
        ScriptedModalRunner runner;
        runner.PressOk();
        QFont out = ChooseFont(dlg, c.in);
        EXPECT_EQ(dlg.cb_FontName.currentText(), c.face) << c.in.family().toStdString();
        if (c.shownSize) {
            EXPECT_EQ(dlg.cb_FontSize.Key().toInt(), c.shownSize);
        } else {
            EXPECT_FALSE(dlg.cb_FontSize.HasValue());
            EXPECT_EQ(dlg.cb_FontSize.placeholderText(), QString::number(c.outHeight));
        }
        EXPECT_EQ(out.family(), c.face);
        EXPECT_EQ(out.pixelSize(), c.outHeight);
        EXPECT_EQ(out.bold(), c.in.bold());
        // The Serif case goes in italic and must come out upright, as the built font does not
        // carry the slant over.
        EXPECT_FALSE(out.italic());
        EXPECT_EQ(dlg.font, out);
    }
}

TEST(DlgFont, SetKeepsTheGivenFontAndAnnouncesTheNewFaceWithTheOldSize) {
    FontSelect dlg(kFaces);
    QList<QFont> seen;
    dlg.WhenChange = [&](const QFont& f) { seen.append(f); };
    dlg.Set(MakeFont("Alpha", 20));
    dlg.Set(MakeFont("Beta", 30, true, true));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].family(), "Beta");
    // The second Set is announced when the face has changed but size and bold still show the first
    // font, so listeners get Beta 20 plain before the controls reach 30 bold.
    EXPECT_EQ(seen[1].pixelSize(), 20);
    EXPECT_FALSE(seen[1].bold());
    EXPECT_TRUE(dlg.font.italic()); // `font` holds the given font as it was
    // A change of the controls announces the built font.
    dlg.ch_FontBold.setChecked(false);
    dlg.cb_FontSize.SetKey(8);
    ASSERT_EQ(seen.size(), 4);
    EXPECT_FALSE(seen[2].bold());
    EXPECT_EQ(seen[3].pixelSize(), 8);
    EXPECT_EQ(seen[3].family(), "Beta");
}

TEST(DlgFont, ChoosingASizeReplacesAnUnlistedHeight) {
    FontSelect dlg(kFaces);
    dlg.Set(MakeFont("Alpha", 80));
    dlg.cb_FontSize.SetKey(14);
    // The 80 was held by the placeholder alone; the chosen 14 must win over it and clear it.
    EXPECT_EQ(dlg.Get().pixelSize(), 14);
    EXPECT_TRUE(dlg.cb_FontSize.placeholderText().isEmpty());
}

TEST(DlgFont, CancelKeepsTheReportFont) {
    FontSelect dlg(kFaces);
    // Italic makes the last check sharp: a font built by Get would come back upright and differ.
    QFont current = MakeFont("Alpha", 11, false, true);
    ScriptedModalRunner runner;
    runner.ThenAs<FontSelect>([](FontSelect& d) {
        d.cb_FontName.SetKey(6);
        d.ch_FontBold.setChecked(true);
        d.cancel.click();
    });
    QFont out = ChooseFont(dlg, current);
    ASSERT_EQ(runner.results.size(), 1);
    EXPECT_EQ(runner.results[0], QDialog::Rejected);
    EXPECT_EQ(out, current);
}

TEST(DlgFont, TheSystemFacesAreListed) {
    FontSelect dlg;
    // The faces depend on the machine, so one is enough and its name is read from the list.
    EXPECT_GE(dlg.cb_FontName.Count(), 1);
    dlg.Set(MakeFont(dlg.cb_FontName.itemText(0), 16, true));
    QFont f = dlg.Get();
    EXPECT_EQ(f.family(), dlg.cb_FontName.itemText(0));
    EXPECT_EQ(f.pixelSize(), 16);
    EXPECT_TRUE(f.bold());
}
