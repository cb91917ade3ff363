// The mask dialog, driven directly: OK and Cancel on every kind of node, reopening on a remembered
// node, and the first opening over the shipped text files.
#include "maskdb/MaskDlg.h"
#include "tests/common/TestUtil.h"
#include "tests/maskdb/MaskFixture.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace maskdb;
using namespace uikit;
using namespace fsmodel;

namespace {

QTreeWidgetItem* FindItem(MaskDlg& dlg, const QString& label, int nth = 0) {
    for (auto* item : dlg.tree.findItems(label, Qt::MatchExactly | Qt::MatchRecursive))
        if (nth-- == 0)
            return item;
    return nullptr;
}

QString Mask(const char* bitrate, const char* cls, const char* remark) {
    return QString(bitrate) + QString(8 - int(strlen(bitrate)), u' ') + "\t|\t" + cls +
           QString(3 - int(strlen(cls)), u' ') + "\t|\t" + remark;
}

// The entry's six pairs with a value in every field, so clearing and keeping can be told apart.
TwoCveList FilledPairs() {
    TwoCveList pairs = TwoCveList::SpectrumMask();
    for (CvePair& p : pairs) {
        p.a.val = "old " + p.a.code;
        p.b.val = "old " + p.b.code;
    }
    return pairs;
}

QStringList Values(const TwoCveList& pairs) {
    QStringList v;
    for (const CvePair& p : pairs)
        v << p.a.val.toString() + "/" + p.b.val.toString();
    return v;
}

// A program folder with mask.db already made from the fixture.
struct MaskProgram {
    TempProgramFolder program;
    MaskProgram() {
        WriteMaskFixture(program);
        ScriptedPrompter prompter;
        prompter.Answer(0);
        MaskDlg made(TwoCveList::SpectrumMask());
    }
};

} // namespace

TEST(MaskDlg, LayoutAndFirstState) {
    MaskProgram p;
    ScriptedPrompter prompter;
    SetLayoutScale(1.0);
    MaskDlg dlg(FilledPairs());
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(dlg.windowTitle(), "...");
    EXPECT_EQ(dlg.size(), QSize(396, 292));
    EXPECT_EQ(dlg.minimumSize(), QSize(396, 292));
    EXPECT_EQ(dlg.tree.geometry(), QRect(4, 4, 388, 248));
    EXPECT_EQ(dlg.ok.geometry(), QRect(252, 256, 64, 28));
    EXPECT_EQ(dlg.cancel.geometry(), QRect(324, 256, 64, 28));
    SetLayoutScale(0);
    EXPECT_FALSE(dlg.ok.isEnabled());
    EXPECT_TRUE(dlg.ok.isDefault());
    EXPECT_TRUE(dlg.ok.font().bold());
    EXPECT_EQ(dlg.tree.topLevelItemCount(), 3);
    EXPECT_EQ(dlg.tree.topLevelItem(0)->text(0), "Group A");
    EXPECT_EQ(dlg.tree.topLevelItem(2)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(dlg.maskId, 0);
    EXPECT_EQ(dlg.nodeId, 0);
}

TEST(MaskDlg, OkAndCancelOnEveryKindOfNode) {
    MaskProgram p;
    struct Case {
        QString label;
        int nth;
        bool okEnabled;
        QStringList afterOk; // empty: OK ends nothing
        int maskId;
    };
    const QStringList three = {"0/0", "3.5/20", "7/40", "/", "/", "/"};
    const QStringList eight = {"0/0", "1/5", "2/10", "3/20", "4/30", "5/40"};
    const QList<Case> cases = {
        {"Group A", 0, false, {}, 0},
        {"13 GHz", 0, false, {}, 0},
        {"14 MHz", 0, false, {}, 0},
        {Mask("2", "A", "three points"), 0, true, three, 3},
        {Mask("155", "5B", "eight points"), 0, true, eight, 5},
        {"3.5\t   20", 0, true, three, 3}, // a point chooses its mask
        {"7\t   60", 0, true, eight, 5},
        {Mask("155", "5B", ""), 0, true, {"/", "/", "/", "/", "/", "/"}, 2}, // a mask without points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        for (bool pressOk : {true, false}) {
            ScriptedPrompter prompter;
            MaskDlg dlg(FilledPairs());
            QSignalSpy finished(&dlg, &QDialog::finished);
            QTreeWidgetItem* item = FindItem(dlg, c.label, c.nth);
            ASSERT_NE(item, nullptr);
            dlg.tree.setCurrentItem(item);
            EXPECT_EQ(dlg.ok.isEnabled(), c.okEnabled);
            if (pressOk) {
                dlg.ok.click();
                if (c.afterOk.isEmpty()) {
                    dlg.accept(); // a key press on a disabled OK ends nothing either
                    EXPECT_EQ(finished.count(), 0);
                    EXPECT_EQ(Values(dlg.fields), Values(FilledPairs()));
                } else {
                    ASSERT_EQ(finished.count(), 1);
                    EXPECT_EQ(dlg.result(), QDialog::Accepted);
                    EXPECT_EQ(Values(dlg.fields), c.afterOk);
                    EXPECT_EQ(dlg.maskId, c.maskId);
                    const int maskNode = MaskDlg::TreeIdOf(c.label.contains("|") ? item : item->parent());
                    EXPECT_EQ(dlg.nodeId, maskNode);
                    // Real numbers, as the entry's fields take them.
                    if (c.afterOk[0] != "/") {
                        EXPECT_EQ(dlg.fields[0].a.val.typeId(), QMetaType::Double);
                    }
                }
            } else {
                dlg.cancel.click();
                ASSERT_EQ(finished.count(), 1);
                EXPECT_EQ(dlg.result(), QDialog::Rejected);
                EXPECT_EQ(Values(dlg.fields), Values(FilledPairs()));
            }
            EXPECT_EQ(prompter.Count(), 0);
        }
    }
}

TEST(MaskDlg, ReopeningShowsTheRememberedMaskOpened) {
    MaskProgram p;
    int remembered = 0;
    {
        MaskDlg dlg(TwoCveList::SpectrumMask());
        dlg.tree.setCurrentItem(FindItem(dlg, "3\t   20"));
        dlg.ok.click();
        remembered = dlg.nodeId;
    }
    ASSERT_GT(remembered, 0);
    MaskDlg dlg(TwoCveList::SpectrumMask(), remembered);
    QTreeWidgetItem* mask = dlg.ItemOf(remembered);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->text(0), Mask("155", "5B", "eight points"));
    EXPECT_TRUE(mask->isExpanded());
    for (QTreeWidgetItem* up = mask->parent(); up; up = up->parent())
        EXPECT_TRUE(up->isExpanded());
    EXPECT_FALSE(FindItem(dlg, "13 GHz")->isExpanded());
    EXPECT_EQ(dlg.tree.currentItem(), nullptr);
    EXPECT_TRUE(dlg.tree.selectedItems().isEmpty());
    EXPECT_FALSE(dlg.ok.isEnabled());
    EXPECT_EQ(dlg.nodeId, remembered);

    // A node id the tree no longer has opens nothing.
    MaskDlg stale(TwoCveList::SpectrumMask(), 5000);
    for (auto* item : stale.tree.findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
        EXPECT_FALSE(item->isExpanded());
}

TEST(MaskDlg, ReadErrorKeepsTheEntryPointsAndTheDialogOpen) {
    MaskProgram p;
    ScriptedPrompter prompter;
    MaskDlg dlg(FilledPairs());
    dlg.tree.setCurrentItem(FindItem(dlg, Mask("2", "A", "three points")));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "maskdlg-test-other");
        other.setDatabaseName(p.program.file("mask.db"));
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(QSqlQuery(other).exec("DROP TABLE MPOINT"));
        other.close();
    }
    QSqlDatabase::removeDatabase("maskdlg-test-other");
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.ok.click();
    EXPECT_EQ(finished.count(), 0);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.records[0].kind, PromptKind::Error);
    EXPECT_TRUE(prompter.LastText().startsWith("The points of the mask could not be read:"));
    EXPECT_EQ(Values(dlg.fields), Values(FilledPairs()));
}

TEST(MaskDlg, AnswersAtTheFirstOpening) {
    TempProgramFolder program;
    WriteMaskFixture(program);
    {
        ScriptedPrompter prompter;
        prompter.AnswerButton("&No");
        MaskDlg dlg(TwoCveList::SpectrumMask());
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.records[0].buttons, QStringList({"&Yes", "&No"}));
        EXPECT_EQ(dlg.tree.topLevelItemCount(), 0);
        EXPECT_FALSE(QFileInfo::exists(program.file("mask.db")));
    }
    ScriptedPrompter prompter;
    prompter.AnswerButton("&Yes");
    MaskDlg dlg(TwoCveList::SpectrumMask());
    ASSERT_EQ(prompter.Count(), 2);
    EXPECT_EQ(prompter.records[1].kind, PromptKind::Information);
    EXPECT_EQ(prompter.records[1].text, "Для корректной работы, следует перезапустить приложение.");
    EXPECT_EQ(dlg.tree.topLevelItemCount(), 3); // the masks show at once
}

TEST(MaskDlg, FirstOpeningOverTheShippedData) {
    // The program folder as the run command lays it out: the tree's data/ copied beside the program.
    TempProgramFolder program;
    const QString data = QStringLiteral(HCM_SOURCE_DIR "/data");
    QDirIterator it(data, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = program.file(QDir(data).relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).path());
        ASSERT_TRUE(QFile::copy(from, to));
    }
    ASSERT_TRUE(QFileInfo::exists(program.file("CSV/mpoints.txt")));
    ASSERT_FALSE(QFileInfo::exists(program.file("mask.db")));

    ScriptedPrompter prompter;
    prompter.Answer(0);
    MaskDlg dlg(TwoCveList::SpectrumMask());
    EXPECT_TRUE(QFileInfo::exists(program.file("mask.db")));
    EXPECT_EQ(prompter.Count(), 2);
    EXPECT_GE(dlg.tree.topLevelItemCount(), 2);

    // Every mask has 4 to 8 points; one of them fills the entry's pairs.
    int masks = 0;
    QTreeWidgetItem* firstMask = nullptr;
    for (auto it = dlg.db.nodes.cbegin(); it != dlg.db.nodes.cend(); ++it) {
        if (it.value().kind != int(MaskNodeKind::MSK))
            continue;
        ++masks;
        QTreeWidgetItem* item = dlg.ItemOf(it.key());
        ASSERT_NE(item, nullptr);
        EXPECT_GE(item->childCount(), 4);
        EXPECT_LE(item->childCount(), 8);
        if (!firstMask)
            firstMask = item;
    }
    EXPECT_GE(masks, 10);
    dlg.tree.setCurrentItem(firstMask);
    dlg.ok.click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.fields[3].a.val.toString().isEmpty());
}

TEST(MaskDlg, RunsThroughTheModalSeam) {
    MaskProgram p;
    ScriptedModalRunner runner;
    runner.ThenAs<MaskDlg>([](MaskDlg& d) { d.tree.setCurrentItem(FindItem(d, "-10\t   0")); }).PressOk();
    MaskDlg dlg(TwoCveList::SpectrumMask());
    EXPECT_TRUE(RunModalOK(dlg));
    EXPECT_EQ(Values(dlg.fields), QStringList({"-10/0", "10/25", "/", "/", "/", "/"}));
    EXPECT_EQ(runner.titles, QStringList{"..."});

    // OK refused while nothing is chosen leaves the dialog open; the script then cancels it.
    ScriptedModalRunner second;
    second.PressOk().PressCancel();
    MaskDlg other(FilledPairs());
    EXPECT_FALSE(RunModalOK(other));
    EXPECT_EQ(Values(other.fields), Values(FilledPairs()));
}
