// The mask dialog, driven directly: OK and Cancel on every kind of node, reopening on a remembered
// node, and the first opening over the shipped text files.
#include "maskdb/MaskDlg.h"
#include "maskdb/MaskSchema.h"
#include "tests/common/TestUtil.h"
#include "tests/maskdb/MaskFixture.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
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

// Runs `sql` (statements separated by ";") on a new SQLite file at `path`.
void MakeSqliteFile(const QString& path, const QStringList& sql) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maskdlg-test-maker");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& statement : sql)
            ASSERT_TRUE(QSqlQuery(db).exec(statement)) << statement.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase("maskdlg-test-maker");
}

// The nine tables as the program makes them, with `first` in place of MASKGROUP's when given.
QStringList MaskTablesWith(const QString& first = {}) {
    QStringList sql = SchemaStatements();
    if (!first.isEmpty())
        sql[0] = first;
    return sql;
}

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

// A mask.db that is damaged, foreign or of another layout is told with the reason and left byte for
// byte as it was; the tree stays empty, and every later opening says the same instead of taking the
// file as an empty database for good. Tables and columns of the user's own do no harm.
TEST(MaskDlg, ADamagedDatabaseIsToldAndKept) {
    const struct {
        const char* what;
        bool fromGood; // spoils or extends the good mask.db made from the fixture; else makes a new file
        std::function<void(TempProgramFolder&, const QString& path)> make;
        const char* reason; // the text the reason starts with; empty: the file opens
    } cases[] = {
        {"0 bytes", false, [](TempProgramFolder& p, const QString&) { p.write("mask.db", {}); },
         "The table MASKGROUP is missing."},
        // SQLite reads a file shorter than its header as a database without tables.
        {"1 byte", false, [](TempProgramFolder& p, const QString&) { p.write("mask.db", "S"); },
         "The table MASKGROUP is missing."},
        {"an SQLite file without tables", false,
         [](TempProgramFolder&, const QString& path) { MakeSqliteFile(path, {"PRAGMA user_version = 7"}); },
         "The table MASKGROUP is missing."},
        {"an SQLite file of other tables", false,
         [](TempProgramFolder&, const QString& path) {
             MakeSqliteFile(path, {"CREATE TABLE GROUPS (ID integer primary key, NAME text)",
                                   "INSERT INTO GROUPS VALUES (1, 'not a mask group')"});
         },
         "The table MASKGROUP is missing."},
        {"MASKGROUP of other columns", false,
         [](TempProgramFolder&, const QString& path) {
             MakeSqliteFile(path,
                            MaskTablesWith("CREATE TABLE MASKGROUP (ID integer primary key, NAME text)"));
         },
         "The table MASKGROUP has no column MG_ID."},
        {"a table without one of its columns", false,
         [](TempProgramFolder&, const QString& path) {
             QStringList sql = MaskTablesWith();
             sql.last() = "CREATE TABLE MPOINT (MP_ID integer primary key, MSK_ID integer, MP_FREQ real)";
             MakeSqliteFile(path, sql);
         },
         "The table MPOINT has no column MP_ATTEN."},
        {"pages from the second on overwritten", true,
         [](TempProgramFolder&, const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const QByteArray header = f.read(100);
             const qint64 pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
             const qint64 rest = f.size() - pageSize;
             ASSERT_GT(rest, 0);
             ASSERT_TRUE(f.seek(pageSize));
             ASSERT_EQ(f.write(QByteArray(rest, 'Z')), rest);
         },
         "The table MASKGROUP cannot be read: Page 2: "},
        {"the nine tables with a table and a column of the user's own", true,
         [](TempProgramFolder&, const QString& path) {
             MakeSqliteFile(path,
                            {"CREATE TABLE NOTES (x text)", "ALTER TABLE MASK ADD COLUMN MY_NOTE text"});
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MaskProgram p;
        const QString path = p.program.file("mask.db");
        if (!c.fromGood) {
            ASSERT_TRUE(QFile::remove(path));
        }
        c.make(p.program, path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        for (int opening = 0; opening < 2; ++opening) {
            ScriptedPrompter prompter;
            MaskDlg dlg(FilledPairs());
            if (!*c.reason) {
                EXPECT_EQ(prompter.Count(), 0) << prompter.LastText().toStdString();
                EXPECT_EQ(dlg.tree.topLevelItemCount(), 3);
                continue;
            }
            ASSERT_EQ(prompter.Count(), 1);
            EXPECT_EQ(prompter.records[0].kind, PromptKind::Exclamation);
            const QString prefix = "Can't open database file: " + path + "\n";
            EXPECT_TRUE(prompter.LastText().startsWith(prefix + c.reason))
                << prompter.LastText().toStdString();
            EXPECT_FALSE(dlg.db.IsOpen());
            EXPECT_EQ(dlg.db.LastError(), prompter.LastText().mid(prefix.size()));
            EXPECT_EQ(dlg.tree.topLevelItemCount(), 0);
            EXPECT_FALSE(dlg.ok.isEnabled());
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == before) << "the file was changed";
        EXPECT_EQ(FilesIn(p.program.path()).filter("mask.db"), QStringList{"mask.db"});
    }
}

// A view in a table's place is refused like any other damage, the file kept; a recursive one
// without end would otherwise be read for ever. Each case runs in a process of its own with a time
// and a memory limit, so a view read without end fails the case instead of hanging the run.
TEST(MaskDlg, AViewInATablesPlaceIsToldAndKept) {
    // A view over the good table's rows, under its name: the same columns, the same rows.
    auto viewOf = [](const char* table) {
        return QStringList{QStringLiteral("ALTER TABLE %1 RENAME TO %1_ROWS").arg(table),
                           QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %1_ROWS").arg(table)};
    };
    // Rows counted up from 1 without end.
    auto endless = [](const char* table, const char* columns, const char* values) {
        return QStringList{QStringLiteral("DROP TABLE %1").arg(table),
                           QStringLiteral("CREATE VIEW %1(%2) AS WITH RECURSIVE n(i) AS "
                                          "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT %3 FROM n")
                               .arg(table, columns, values)};
    };
    const struct {
        const char* what;
        QStringList sql;
        const char* table;
    } cases[] = {
        {"MASKGROUP", viewOf("MASKGROUP"), "MASKGROUP"},
        {"BAND", viewOf("BAND"), "BAND"},
        {"CHSPACING", viewOf("CHSPACING"), "CHSPACING"},
        {"BITRATE", viewOf("BITRATE"), "BITRATE"},
        {"CLASS", viewOf("CLASS"), "CLASS"},
        {"MG_BND", viewOf("MG_BND"), "MG_BND"},
        {"MG_BND_CSP", viewOf("MG_BND_CSP"), "MG_BND_CSP"},
        {"MASK", viewOf("MASK"), "MASK"},
        {"MPOINT", viewOf("MPOINT"), "MPOINT"},
        {"MASKGROUP without end", endless("MASKGROUP", "MG_ID, MG_NAME", "i, 'Group ' || i"), "MASKGROUP"},
        {"MPOINT without end", endless("MPOINT", "MP_ID, MSK_ID, MP_FREQ, MP_ATTEN", "i, 3, i, 0"), "MPOINT"},
        {"a view named in lower case",
         {"DROP TABLE BAND", "CREATE VIEW band(BND_ID, BND_NAME) AS SELECT 1, 'x'"},
         "BAND"},
    };
    EachCaseInAFreshProcess(
        int(std::size(cases)), qint64(512) << 20, 20,
        [&](int i, QString& said) {
            MaskProgram p;
            const QString path = p.program.file("mask.db");
            MakeSqliteFile(path, cases[i].sql);
            const QByteArray before = p.program.read("mask.db");
            QStringList shown;
            for (int opening = 0; opening < 2; ++opening) {
                ScriptedPrompter prompter;
                MaskDlg dlg(FilledPairs());
                // What the child says goes back as one line: a line break of a message as " // ".
                for (const PromptRecord& r : prompter.records)
                    shown << QString::number(int(r.kind)) + ": " + QString(r.text).replace(u'\n', " // ");
                shown << QStringLiteral("open %1, %2 groups, OK %3")
                             .arg(dlg.db.IsOpen())
                             .arg(dlg.tree.topLevelItemCount())
                             .arg(dlg.ok.isEnabled());
                // The dialog can still be left.
                dlg.cancel.click();
                shown << QStringLiteral("result %1").arg(dlg.result());
            }
            shown << (p.program.read("mask.db") == before ? "kept" : "changed");
            said = shown.join(u'|');
            return !before.isEmpty();
        },
        [&](int i, const LimitedRun& run) {
            SCOPED_TRACE(cases[i].what);
            EXPECT_TRUE(run.ok);
            // The path differs from process to process: the test compares what follows it.
            QStringList shown = run.said.split(u'|');
            ASSERT_EQ(shown.size(), 7) << run.said.toStdString();
            const QString once =
                QString::number(int(PromptKind::Exclamation)) + ": Can't open database file: ";
            for (const int at : {0, 3}) {
                EXPECT_TRUE(shown[at].startsWith(once)) << shown[at].toStdString();
                EXPECT_TRUE(shown[at].endsWith(
                    QStringLiteral("/mask.db // %1 is a view, not a table.").arg(cases[i].table)))
                    << shown[at].toStdString();
                EXPECT_EQ(shown[at + 1], "open 0, 0 groups, OK 0");
                EXPECT_EQ(shown[at + 2], QStringLiteral("result %1").arg(int(QDialog::Rejected)));
            }
            EXPECT_EQ(shown[6], "kept");
        });
}

// The question of a missing mask.db waits for the user with nothing over it, past the delay after
// which Qt shows a progress dialog by itself; a progress window is there only while the tables are
// made and filled, not at the question nor at the note after it.
TEST(MaskDlg, TheQuestionWaitsWithNothingOverIt) {
    auto progressWindows = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<QProgressDialog*>(w) != nullptr;
        return n;
    };
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TempProgramFolder program;
        WriteShippedTables(program);
        ScriptedPrompter prompter;
        prompter.AnswerButton(yes ? "&Yes" : "&No");
        QList<int> windowsAtBoxes;
        prompter.onPrompt = [&](const PromptRecord& box) {
            if (box.kind == PromptKind::Question && yes)
                QTest::qWait(4500); // the user takes their time, the event loop running
            windowsAtBoxes << progressWindows();
        };
        MaskDlg dlg(TwoCveList::SpectrumMask());
        ASSERT_GE(prompter.Count(), 1);
        EXPECT_EQ(prompter.records[0].text,
                  "Внимание, не найден файл БД: " + program.file("mask.db") + ". Создать новый?");
        EXPECT_EQ(windowsAtBoxes, QList<int>(prompter.Count(), 0));
        EXPECT_EQ(progressWindows(), 0);
        if (!yes) {
            EXPECT_EQ(prompter.Count(), 1);
            EXPECT_EQ(FilesIn(program.path()).filter("mask.db"), QStringList());
            EXPECT_EQ(dlg.tree.topLevelItemCount(), 0);
            continue;
        }
        ASSERT_EQ(prompter.Count(), 2);
        EXPECT_EQ(prompter.records[1].text, "Для корректной работы, следует перезапустить приложение.");
        EXPECT_TRUE(QFileInfo::exists(program.file("mask.db")));
        const int groups = int(dlg.db.maskGroupTable.SelectAll(dlg.db.connection).size());
        EXPECT_GE(groups, 2);
        EXPECT_FALSE(dlg.db.maskTable.SelectAll(dlg.db.connection).isEmpty());
        EXPECT_FALSE(dlg.db.mPointTable.SelectAll(dlg.db.connection).isEmpty());
        EXPECT_EQ(dlg.tree.topLevelItemCount(), groups);
    }
}
