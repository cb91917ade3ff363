// Opening mask.db beside the program, its first filling from the text files, and the mask tree.
#include "maskdb/MaskDb.h"
#include "base/Null.h"
#include "base/Program.h"
#include "tests/common/TestUtil.h"
#include "tests/maskdb/MaskFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

using namespace maskdb;
using namespace base;

namespace {

// Logs every call in `shown` in the order it came, with a prefix naming its kind, so the tests
// check count and order as well as wording. The list outlives each MaskDb that uses it and gathers
// over several openings until a test clears it.
struct ScriptedMaskPrompts : MaskDbPrompts {
    bool answer = true;
    QStringList shown;
    bool ConfirmCreate(const QString& q) override {
        shown << "ask: " + q;
        return answer;
    }
    void Created(const QString& note) override { shown << "note: " + note; }
    void Failed(const QString& message) override { shown << "failed: " + message; }
};

struct Node {
    int parent, id, key;
    QString label;
    bool box;
};

// Stands in for the tree widget: keeps each node as it was handed over, so ids, keys and box flags
// can be checked without a window.
struct RecordingTree : MaskTreeSink {
    QList<Node> nodes;
    void AddNode(int parentId, int id, int key, const QString& label, bool openBox) override {
        nodes.append({parentId, id, key, label, openBox});
    }
    // The labels, indented two blanks a level, as FixtureTree() has them.
    QStringList Outline() const {
        QMap<int, int> depth;
        QStringList out;
        for (const Node& n : nodes) {
            // Parent 0 marks a top node. A parent has to be added before its children, or its
            // depth would be read as 0 here. A group with id 1 gets depth 0, and its child with
            // parent 1 gets depth 1 and two blanks.
            depth[n.id] = n.parent ? depth[n.parent] + 1 : 0;
            out << QString(2 * depth[n.id], u' ') + n.label;
        }
        return out;
    }
};

} // namespace

TEST(MaskDb, MissingFileIsCreatedAndFilledOnYes) {
    TempProgramFolder program;
    WriteMaskFixture(program);
    ScriptedMaskPrompts prompts;
    // Kept outside the block because the name is needed after the MaskDb is gone, to see that its
    // connection was taken out of Qt's list with it.
    QString connection;
    {
        MaskDb db(&prompts);
        connection = db.connection.ConnectionName();
        EXPECT_EQ(db.OpenStatus(), OpenResult::Created);
        EXPECT_TRUE(db.IsOpen());
        const QString path = program.file("mask.db");
        EXPECT_EQ(prompts.shown,
                  QStringList({"ask: Внимание, не найден файл БД: " + path + ". Создать новый?",
                               "note: Для корректной работы, следует перезапустить приложение."}));
        EXPECT_EQ(db.maskGroupTable.SelectAll(db.connection).size(), 3);
        EXPECT_EQ(db.mPointTable.SelectAll(db.connection).size(), 13);
        QList<MPointRow> points;
        // Mask 5 owns eight of the fixture's 13 points, so the count also shows that points of
        // other masks are left out.
        EXPECT_EQ(db.GetPoints(5, points), 8);
        EXPECT_TRUE(db.LastError().isEmpty());
    }
    EXPECT_FALSE(QSqlDatabase::contains(connection));

    // The next opening finds the file: no question, nothing imported twice.
    prompts.shown.clear();
    // The text files still lie in the folder, so a second import would have its sources at hand;
    // the unchanged 13 points show that none ran.
    MaskDb again(&prompts);
    EXPECT_EQ(again.OpenStatus(), OpenResult::Opened);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(again.mPointTable.SelectAll(again.connection).size(), 13);
}

TEST(MaskDb, NoLeavesNoFileAndAsksAgain) {
    TempProgramFolder program;
    WriteMaskFixture(program);
    ScriptedMaskPrompts prompts;
    prompts.answer = false;
    // The second round shows that a No is not remembered. `shown` is not cleared between rounds,
    // so the final count of 2 means one question each and no note or failure message.
    for (int round = 0; round < 2; ++round) {
        MaskDb db(&prompts);
        EXPECT_EQ(db.OpenStatus(), OpenResult::Declined);
        EXPECT_FALSE(db.IsOpen());
        EXPECT_FALSE(QFileInfo::exists(program.file("mask.db")));
        RecordingTree tree;
        db.FillTree(tree);
        EXPECT_TRUE(tree.nodes.isEmpty());
        QList<MPointRow> points;
        db.GetPoints(1, points);
        EXPECT_FALSE(db.LastError().isEmpty()); // a read on no database is a failure, not "no points"
    }
    EXPECT_EQ(prompts.shown.size(), 2);
}

TEST(MaskDb, FailuresAreToldWithoutTheRestartNote) {
    TempProgramFolder program;
    ScriptedMaskPrompts prompts;
    // A file that is not a database.
    program.write("mask.db", QByteArray(2048, 'z'));
    {
        MaskDb db(&prompts);
        EXPECT_FALSE(db.IsOpen());
        // One message only: the file exists, so nothing is asked. ASSERT rather than EXPECT,
        // because the next line indexes the list.
        ASSERT_EQ(prompts.shown.size(), 1);
        // The message is two lines, the path and then the reason; LastError() is expected to hold
        // just the second.
        const QStringList lines = prompts.shown[0].split(u'\n');
        ASSERT_EQ(lines.size(), 2) << prompts.shown[0].toStdString();
        EXPECT_EQ(lines[0], "failed: Can't open database file: " + program.file("mask.db"));
        EXPECT_TRUE(lines[1].contains("not a database")) << lines[1].toStdString(); // the reason
        EXPECT_EQ(db.LastError(), lines[1]);
    }
    // A program folder where the file cannot be made.
    prompts.shown.clear();
    // The folder "gone" is never made, so SQLite has nowhere to create the file, although the user
    // answers Yes.
    SetProgramFolder(program.file("gone"));
    MaskDb db(&prompts);
    // Put back before the first ASSERT below, which on failure would leave the function at once.
    SetProgramFolder(program.path());
    EXPECT_EQ(db.OpenStatus(), OpenResult::Failed);
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_TRUE(prompts.shown[0].startsWith("ask: "));
    EXPECT_TRUE(
        prompts.shown[1].startsWith("failed: Can't create database file: " + program.file("gone/mask.db")));
}

TEST(MaskDb, MissingCsvFolderGivesEmptyTables) {
    TempProgramFolder program;
    ScriptedMaskPrompts prompts;
    // No fixture is written here. A wholly missing CSV folder counts as a successful creation with
    // nine empty tables, while one file missing from a folder that is there fails it, as the next
    // test expects.
    MaskDb db(&prompts);
    EXPECT_EQ(db.OpenStatus(), OpenResult::Created);
    EXPECT_EQ(CountTables(db.connection), 9);
    EXPECT_TRUE(db.maskGroupTable.SelectAll(db.connection).isEmpty());
}

TEST(MaskDb, AFailedImportIsAFailedCreationAndTheQuestionComesAgain) {
    // Enough points that the tables outgrow the file size the disk leaves.
    QByteArray manyPoints = "MP_ID;MSK_ID;MP_FREQ;MP_ATTEN\n";
    for (int i = 1; i <= 4000; ++i)
        manyPoints +=
            QByteArray::number(i) + ";1;" + QByteArray::number(i) + ";" + QByteArray::number(i % 60) + "\n";
    const struct {
        const char* what;
        // Breaks one text file of a good fixture. It runs before the opening, so the importer
        // meets the damage on its first try.
        std::function<void(TempProgramFolder&)> spoil;
        qint64 fileSizeLimit; // 0: none
        const char* reason;   // the text the reason starts with, after the database's path
    } cases[] = {
        {"a missing file", [](TempProgramFolder& p) { QFile::remove(p.file("CSV/cmask.txt")); }, 0,
         "Cannot read %1/CSV/cmask.txt: No such file or directory"},
        {"a folder in a file's place",
         [](TempProgramFolder& p) {
             // The file has to go first: a folder cannot be made under a name that a file holds.
             QFile::remove(p.file("CSV/bands.txt"));
             QDir(p.path()).mkpath("CSV/bands.txt");
         },
         0, "Cannot read %1/CSV/bands.txt: it is a folder"},
        {"a disk that fills up", [&](TempProgramFolder& p) { p.write("CSV/mpoints.txt", manyPoints); },
         48 * 1024, "Cannot import %1/CSV/mpoints.txt: "},
        {"a file in UTF-16LE with its mark",
         [](TempProgramFolder& p) {
             const QString text = QString::fromUtf8(p.read("CSV/maskgroup.txt"));
             // utf16() gives 16-bit units in the machine's own byte order, hence two bytes for
             // each; on a little-endian machine that matches the mark FF FE.
             p.write("CSV/maskgroup.txt",
                     "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
         },
         0, "Cannot import %1/CSV/maskgroup.txt: its encoding (UTF-16, little-endian) is not read"},
        {"a file in UTF-16BE without a mark",
         [](TempProgramFolder& p) {
             QByteArray be;
             for (const char c : p.read("CSV/bands.txt"))
                 be.append('\0').append(c);
             p.write("CSV/bands.txt", be);
         },
         0, "Cannot import %1/CSV/bands.txt: a NUL byte at line 1"},
        {"a NUL byte in a field",
         [](TempProgramFolder& p) {
             QByteArray points = p.read("CSV/mpoints.txt");
             points[points.indexOf("\n4;3;") + 3] = '\0';
             p.write("CSV/mpoints.txt", points);
         },
         0, "Cannot import %1/CSV/mpoints.txt: a NUL byte at line 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder program;
        WriteMaskFixture(program);
        // Done outside the limited run: the 4000 points are about 57,000 bytes of text, themselves
        // over the limit of 49,152.
        c.spoil(program);
        const QString path = program.file("mask.db");
        const QString reason = QString::fromUtf8(c.reason).arg(program.path());
        // The outcome leaves as a bool and one joined string, the same shape as `ok` and `said` of
        // a LimitedRun, so both ways of running share the checks below.
        auto open = [](QString& said) {
            ScriptedMaskPrompts prompts;
            MaskDb db(&prompts);
            said = prompts.shown.join(u'\n');
            return db.OpenStatus() == OpenResult::Created;
        };
        // Starts as true so that the check below fails unless a run really reported a failure.
        bool created = true;
        QString said;
        if (c.fileSizeLimit) {
            const LimitedRun run = RunWithFileSizeLimit(c.fileSizeLimit, open);
            ASSERT_TRUE(run.finished);
            created = run.ok;
            said = run.said;
        } else {
            created = open(said);
        }
        EXPECT_FALSE(created);
        const QStringList shown = said.split(u'\n');
        // The question is one line and the failure two; a restart note would make a fourth.
        ASSERT_EQ(shown.size(), 3) << said.toStdString();
        EXPECT_TRUE(shown[0].startsWith("ask: "));
        EXPECT_EQ(shown[1], "failed: Can't create database file: " + path);
        EXPECT_TRUE(shown[2].startsWith(reason)) << shown[2].toStdString(); // no restart note
        // The filter matches part of a name, so a leftover such as mask.db-journal would show too.
        // A half-filled mask.db left behind would be opened next time without a question.
        EXPECT_EQ(FilesIn(program.path()).filter("mask.db"), QStringList());

        // Mended, the next opening asks again and fills every table.
        QDir(program.file("CSV/bands.txt")).removeRecursively();
        WriteMaskFixture(program);
        ScriptedMaskPrompts prompts;
        MaskDb again(&prompts);
        EXPECT_EQ(again.OpenStatus(), OpenResult::Created);
        ASSERT_EQ(prompts.shown.size(), 2);
        EXPECT_TRUE(prompts.shown[0].startsWith("ask: "));
        EXPECT_EQ(again.maskTable.SelectAll(again.connection).size(), 5);
        EXPECT_EQ(again.mPointTable.SelectAll(again.connection).size(), 13);
    }
}

TEST(MaskDb, ImportFillsOnlyEmptyTables) {
    TempProgramFolder program;
    ScriptedMaskPrompts prompts;
    MaskDb db(&prompts);
    // The database was made without text files, so this is the only row. The fixture goes to
    // "later" only after the opening, which keeps the constructor from importing it.
    db.bandTable.Insert(db.connection, {40, "Kept band"});
    WriteMaskFixture(program, "later");
    EXPECT_TRUE(db.ImportTextFiles(program.file("later")));
    // BAND already had a row, so the import passes it over whole and adds no bands beside it,
    // while the empty MASKGROUP is filled.
    ASSERT_EQ(db.bandTable.SelectAll(db.connection).size(), 1);
    EXPECT_EQ(db.maskGroupTable.SelectAll(db.connection).size(), 3);
    EXPECT_TRUE(db.ImportTextFiles(program.file("later")));
    EXPECT_EQ(db.maskGroupTable.SelectAll(db.connection).size(), 3);
}

TEST(MaskDb, TreeLabelsWidthsAndIds) {
    TempProgramFolder program;
    WriteMaskFixture(program);
    ScriptedMaskPrompts prompts;
    MaskDb db(&prompts);
    RecordingTree tree;
    db.FillTree(tree);
    EXPECT_EQ(db.bitrateWidth, 4);
    EXPECT_EQ(db.classWidth, 3);
    EXPECT_EQ(tree.Outline(), FixtureTree());

    // Ids count from 1 in the order of adding; every node is in the map with its row and level.
    ASSERT_EQ(db.nodes.size(), tree.nodes.size());
    for (int i = 0; i < tree.nodes.size(); ++i) {
        const Node& n = tree.nodes[i];
        EXPECT_EQ(n.id, i + 1);
        EXPECT_EQ(db.nodes.value(n.id).id, n.key);
        // Points alone are leaves; every other kind gets a box, even a mask that has no points.
        EXPECT_EQ(n.box, db.nodes.value(n.id).kind != int(MaskNodeKind::MP)) << n.label.toStdString();
    }
    // The 28 MHz node stands for CHSPACING key 1 (the files' spacing 0), not its link key.
    const Node spacing = tree.nodes[FixtureTree().indexOf("    28 MHz")];
    EXPECT_EQ(db.nodes.value(spacing.id).kind, int(MaskNodeKind::CSP));
    EXPECT_EQ(db.nodes.value(spacing.id).id, 1);
    EXPECT_EQ(db.nodes.value(spacing.id).ToString(), "node: [1, CSP]");
    EXPECT_EQ(MaskTreeNode().ToString(), "node: [0, NONE]");
    EXPECT_EQ(MaskNodeKindText(9), "NONE");

    // A second fill of the same database gives the same ids.
    RecordingTree second;
    // Opened while `db` still holds the same file. Equal ids matter because the mask dialog is
    // reopened with a node id remembered from an earlier one.
    MaskDb other(&prompts);
    other.FillTree(second);
    ASSERT_EQ(second.nodes.size(), tree.nodes.size());
    for (int i = 0; i < tree.nodes.size(); ++i)
        EXPECT_EQ(second.nodes[i].id, tree.nodes[i].id);
}

TEST(MaskDb, LabelsOfNullsAndEmptyLookups) {
    TempProgramFolder program;
    ScriptedMaskPrompts prompts;
    MaskDb db(&prompts);
    RecordingTree tree;
    db.FillTree(tree);
    EXPECT_EQ(db.bitrateWidth, 1); // no BITRATE or CLASS rows
    EXPECT_EQ(db.classWidth, 1);
    // A null frequency leaves the part before the tab empty, which keeps it apart from a real 0.
    // Three blanks and the attenuation follow.
    EXPECT_EQ(MaskDb::PointLabel({1, 1, NullDouble, 3}), "\t   3");
    EXPECT_EQ(MaskDb::PointLabel({1, 1, -10, 0}), "-10\t   0");
    EXPECT_EQ(MaskDb::SpacingLabel(28), "28 MHz");
    EXPECT_EQ(MaskDb::SpacingLabel(3.5), "3.5 MHz");
}

// The shipped table files give the same database whichever line ends they were saved with.
TEST(MaskDb, EveryLineEndGivesTheSameDatabase) {
    // Every row of every table, in key order, as text.
    auto rowsOf = [](MaskDb& db) {
        QStringList rows;
        // Each row is prefixed with its table's name, so a difference tells where it arose.
        for (const SqlId& table :
             {MaskIds::MASKGROUP, MaskIds::BAND, MaskIds::CHSPACING, MaskIds::BITRATE, MaskIds::CLASS,
              MaskIds::MG_BND, MaskIds::MG_BND_CSP, MaskIds::MASK, MaskIds::MPOINT}) {
            QSqlQuery q(db.connection.Db());
            EXPECT_TRUE(q.exec("SELECT * FROM " + table.ToString() + " ORDER BY 1"));
            int n = 0;
            while (q.next()) {
                // NULL is spelled out below, so a field that is null for one line end and empty
                // text for another does not pass as equal.
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                rows << table.ToString() + ": " + values.join(u'|');
                ++n;
            }
            // Without this, tables left empty by every line end would compare as equal.
            EXPECT_GT(n, 0) << table.name;
        }
        return rows;
    };
    QStringList lf;
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        // The line end is percent-encoded to be readable in a failure message: "\r\n" shows as
        // %0D%0A.
        SCOPED_TRACE(QByteArray(lineEnd).toPercentEncoding().toStdString());
        // A new folder each round, so every line end goes through a full import.
        TempProgramFolder program;
        WriteShippedTables(program, lineEnd);
        ScriptedMaskPrompts prompts;
        MaskDb db(&prompts);
        ASSERT_EQ(db.OpenStatus(), OpenResult::Created);
        const QStringList rows = rowsOf(db);
        // The first round, with "\n", sets the rows that the other two are held against.
        if (lf.isEmpty())
            lf = rows;
        EXPECT_EQ(rows.join(u'\n').toStdString(), lf.join(u'\n').toStdString());
    }
}
