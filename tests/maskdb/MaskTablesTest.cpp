// The schema and the nine table accessors against a real SQLite file.
#include "maskdb/MaskTables.h"
#include "base/Null.h"
#include "maskdb/MaskSchema.h"
#include "maskdb/Sqlite3Session.h"
#include "tests/common/TestUtil.h"
#include "tests/maskdb/MaskFixture.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace maskdb;
using namespace uikit;
using namespace base;

namespace {

// A new mask.db with its nine tables in a temporary folder.
struct MaskFile {
    TempFolder folder;
    Sqlite3Session s;
    QString path = folder.file("mask.db");
    MaskFile() {
        const SchemaResult r = CreateSchema(s, path);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
    }
    // One value of a query on the session, as text ("NULL" for SQL NULL).
    QString Value(const QString& sql) {
        QSqlQuery q(s.Db());
        if (!q.exec(sql) || !q.next())
            return "<none>";
        return q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString();
    }
};

} // namespace

TEST(MaskSchema, NewFileHasTheNineTablesAndNoScripts) {
    ProgressRecorder progress;
    TempFolder folder;
    Sqlite3Session s;
    std::unique_ptr<Progress> p = MakeProgress();
    ASSERT_TRUE(CreateSchema(s, folder.file("mask.db"), p.get()).ok);
    EXPECT_EQ(CountTables(s), 9);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"mask.db"});
    ASSERT_EQ(progress.made.size(), 1);
    EXPECT_EQ(progress.made[0]->texts, QStringList{"Генерация файла БД ..."});
    EXPECT_TRUE(progress.made[0]->closed);

    // Every table with its columns, types, key and references.
    const QStringList expected = {
        "MASKGROUP: MG_ID integer pk, MG_NAME text",
        "BAND: BND_ID integer pk, BND_NAME text",
        "CHSPACING: CSP_ID integer pk, CSP_MHZ real",
        "BITRATE: BTR_ID integer pk, BTR_BITRARE text",
        "CLASS: CLA_ID integer pk, CLA_NAME text",
        "MG_BND: MGB_ID integer pk, MG_ID integer ->MASKGROUP, BND_ID integer ->BAND",
        "MG_BND_CSP: MBC_ID integer pk, MGB_ID integer ->MG_BND, CSP_ID integer ->CHSPACING",
        "MASK: MSK_ID integer pk, MBC_ID integer ->MG_BND_CSP, BTR_ID integer ->BITRATE, CLA_ID integer "
        "->CLASS, "
        "MSK_REMARK text",
        "MPOINT: MP_ID integer pk, MSK_ID integer ->MASK, MP_FREQ real, MP_ATTEN real",
    };
    QStringList found;
    QSqlQuery tables(s.Db());
    ASSERT_TRUE(tables.exec("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    while (tables.next()) {
        const QString t = tables.value(0).toString();
        QMap<QString, QString> refs;
        QSqlQuery fk(s.Db());
        fk.exec("PRAGMA foreign_key_list(" + t + ")");
        while (fk.next())
            refs[fk.value("from").toString()] = fk.value("table").toString();
        QStringList cols;
        QSqlQuery info(s.Db());
        info.exec("PRAGMA table_info(" + t + ")");
        while (info.next()) {
            QString c = info.value("name").toString() + ' ' + info.value("type").toString().toLower();
            if (info.value("pk").toInt())
                c += " pk";
            if (refs.contains(info.value("name").toString()))
                c += " ->" + refs[info.value("name").toString()];
            cols << c;
        }
        found << t + ": " + cols.join(", ");
    }
    EXPECT_EQ(found.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST(MaskSchema, FileWithAnyTableIsLeftAlone) {
    TempFolder folder;
    const QString path = folder.file("other.db");
    {
        Sqlite3Session s;
        ASSERT_TRUE(s.Open(path));
        EXPECT_EQ(CountTables(s), 0);
        QSqlQuery(s.Db()).exec("CREATE TABLE foreign_one (x integer)");
    }
    Sqlite3Session s;
    EXPECT_TRUE(CreateSchema(s, path).ok);
    EXPECT_EQ(CountTables(s), 1);
}

TEST(MaskSchema, FailedCreationLeavesNoFile) {
    TempFolder folder;
    const QString path = folder.file("no/such/folder/mask.db");
    Sqlite3Session s;
    const SchemaResult r = CreateSchema(s, path);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(s.IsOpen());
    EXPECT_FALSE(QFileInfo::exists(path));

    // A cancelled creation is rolled back and its file removed.
    ProgressRecorder progress;
    progress.cancelAfterSteps = 3;
    std::unique_ptr<Progress> p = MakeProgress();
    const QString path2 = folder.file("mask.db");
    EXPECT_FALSE(CreateSchema(s, path2, p.get()).ok);
    EXPECT_FALSE(QFileInfo::exists(path2));
}

TEST(MaskSchema, OpenOrCreateAsksOnlyForAMissingFile) {
    TempFolder folder;
    const QString path = folder.file("mask.db");
    QStringList asked;
    auto no = [&](const QString& q) {
        asked << q;
        return false;
    };
    Sqlite3Session s;
    EXPECT_EQ(OpenOrCreate(s, path, no).status, OpenResult::Declined);
    EXPECT_FALSE(QFileInfo::exists(path)); // so the question comes again next time
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(asked, QStringList{"Внимание, не найден файл БД: " + path + ". Создать новый?"});

    EXPECT_EQ(OpenOrCreate(s, path, [](const QString&) { return true; }).status, OpenResult::Created);
    EXPECT_EQ(CountTables(s), 9);
    asked.clear();
    Sqlite3Session again;
    EXPECT_EQ(OpenOrCreate(again, path, no).status, OpenResult::Opened);
    EXPECT_TRUE(asked.isEmpty());
}

TEST(MaskSession, EachSessionHasItsOwnConnectionRemovedAfterClose) {
    QString first;
    {
        Sqlite3Session a;
        Sqlite3Session b;
        EXPECT_NE(a.ConnectionName(), b.ConnectionName());
        first = a.ConnectionName();
        EXPECT_TRUE(QSqlDatabase::contains(first));
    }
    EXPECT_FALSE(QSqlDatabase::contains(first));

    TempFolder folder;
    folder.write("garbage.db", QByteArray(4096, 'x'));
    Sqlite3Session s;
    EXPECT_FALSE(s.Open(folder.file("garbage.db")));
    EXPECT_FALSE(s.IsOpen());
    EXPECT_FALSE(s.LastError().isEmpty());
}

TEST(MaskTables, WritesAndReadsEveryTable) {
    MaskFile f;
    Sqlite3Session& s = f.s;

    MaskGroupTable groups;
    EXPECT_TRUE(groups.Insert(s, {3, "Group C"}));
    EXPECT_TRUE(groups.Insert(s, {NullInt, "Auto key"})); // NULL key: SQLite picks the next one
    EXPECT_FALSE(groups.Insert(s, {3, "Same key"}));
    EXPECT_FALSE(s.LastError().isEmpty());
    EXPECT_EQ(groups.Get(s, 4).MG_NAME, "Auto key");
    const MaskGroupRow missing = groups.Get(s, 99);
    EXPECT_EQ(missing.MG_ID, 0);
    EXPECT_EQ(missing.MG_NAME, "");
    EXPECT_EQ(groups.GetByName(s, "Group C").MG_ID, 3);
    EXPECT_EQ(groups.GetByName(s, "group c").MG_ID, 0); // exact text only
    EXPECT_EQ(groups.GetByName(s, "Group C ").MG_ID, 0);
    // A value is never SQL text: quotes and statements in it are just characters.
    const QString nasty = "x'); DROP TABLE MASKGROUP; --";
    EXPECT_TRUE(groups.Insert(s, {7, nasty}));
    EXPECT_EQ(groups.GetByName(s, nasty).MG_ID, 7);
    EXPECT_EQ(CountTables(s), 9);

    EXPECT_TRUE(groups.Update(s, {3, "Renamed"}));
    EXPECT_EQ(groups.Get(s, 3).MG_NAME, "Renamed");
    EXPECT_TRUE(groups.Update(s, {42, "Nobody"})); // no such row: true, nothing changes
    EXPECT_TRUE(groups.Delete(s, 42));
    EXPECT_EQ(groups.SelectAll(s).size(), 3);
    EXPECT_TRUE(groups.Delete(s, 3));
    QList<MaskGroupRow> list{{100, "kept"}};
    EXPECT_EQ(groups.AppendAll(s, list), 3);
    EXPECT_EQ(list[0].MG_NAME, "kept");

    // Empty texts, null integers and non-finite reals are stored as NULL and read back as nulls.
    MaskTable masks;
    EXPECT_TRUE(masks.Insert(s, {1, 2, NullInt, 4, "", "ignored", "ignored"}));
    EXPECT_EQ(f.Value("SELECT MSK_REMARK FROM MASK"), "NULL");
    EXPECT_EQ(f.Value("SELECT BTR_ID FROM MASK"), "NULL");
    const MaskRow m = masks.Get(s, 1);
    EXPECT_EQ(m.BTR_ID, NullInt);
    EXPECT_EQ(m.CLA_ID, 4);
    EXPECT_EQ(m.MSK_REMARK, "");
    EXPECT_EQ(m.BTR_BITRARE, ""); // joined fields only from the parent select
    MPointTable points;
    EXPECT_TRUE(points.Insert(s, {1, 1, NullDouble, 2.5}));
    EXPECT_EQ(f.Value("SELECT MP_FREQ FROM MPOINT"), "NULL");
    EXPECT_EQ(points.Get(s, 1).MP_FREQ, NullDouble);
    EXPECT_EQ(points.Get(s, 1).MP_ATTEN, 2.5);

    BandTable bands;
    EXPECT_TRUE(bands.Insert(s, {1, ""}));
    EXPECT_EQ(bands.GetByName(s, "").BND_ID, 0); // the empty name is NULL and matches nothing
    ClassTable classes;
    EXPECT_TRUE(classes.Insert(s, {1, "A"}));
    EXPECT_EQ(classes.GetByName(s, "A").CLA_ID, 1);
    ChSpacingTable spacings;
    BitrateTable bitrates;
    MgBndTable links;
    MgBndCspTable spacingLinks;
    EXPECT_TRUE(spacings.Insert(s, {1, 28}));
    EXPECT_TRUE(bitrates.Insert(s, {1, "155"}));
    EXPECT_TRUE(links.Insert(s, {1, 3, 1, {}}));
    EXPECT_TRUE(spacingLinks.Insert(s, {1, 1, 1, 0.0}));
    EXPECT_EQ(spacings.Get(s, 1).CSP_MHZ, 28.0);
    EXPECT_EQ(bitrates.Get(s, 1).BTR_BITRARE, "155");
    EXPECT_EQ(links.Get(s, 1).BND_NAME, "");
    EXPECT_EQ(spacingLinks.Get(s, 1).CSP_MHZ, 0.0);
}

TEST(MaskTables, ClosedSessionReadsNothingAndWritesFalse) {
    Sqlite3Session s;
    MaskGroupTable groups;
    MPointTable points;
    QList<MPointRow> list{{1, 1, 1, 1}};
    EXPECT_FALSE(groups.Insert(s, {1, "x"}));
    EXPECT_FALSE(groups.Update(s, {1, "x"}));
    EXPECT_FALSE(groups.Delete(s, 1));
    EXPECT_EQ(groups.Get(s, 1).MG_ID, 0);
    EXPECT_TRUE(groups.SelectAll(s).isEmpty());
    EXPECT_EQ(points.SelectByParent(s, 1, list), 0);
    EXPECT_EQ(list.size(), 1);
}

TEST(MaskTables, ImportFollowsTheFileRules) {
    MaskFile f;
    WriteMaskFixture(f.folder);
    Sqlite3Session& s = f.s;
    MaskGroupTable groups;
    // Five data lines: the column names and blank lines do not count; the empty name and the
    // duplicate key are counted, not stored.
    EXPECT_EQ(groups.Import(s, f.folder.file("CSV/maskgroup.txt"), true), 5);
    EXPECT_TRUE(s.LastError().isEmpty()); // a refused duplicate key is no failure
    const QList<MaskGroupRow> stored = groups.SelectAll(s);
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].MG_NAME, "Group A");
    EXPECT_EQ(stored[1].MG_NAME, "Tx; \"wide\"");
    EXPECT_EQ(stored[2].MG_ID, 5);

    EXPECT_EQ(groups.Import(s, f.folder.file("CSV/none.txt"), true), 0);
    EXPECT_EQ(s.LastError(), "Cannot read " + f.folder.file("CSV/none.txt") + ": No such file or directory");

    f.folder.write("only_names.txt", "MG_ID;MG_NAME\n");
    f.folder.write("lower.txt", "mg_id;mg_name\n");
    f.folder.write("inside.txt", "8;Has ID; inside\n9;plain\n");
    BandTable bands;
    EXPECT_EQ(bands.Import(s, f.folder.file("only_names.txt"), true), 0);
    EXPECT_TRUE(bands.SelectAll(s).isEmpty());
    // The "ID;" test is case-sensitive: a lower-case name line is data (with a NULL key).
    EXPECT_EQ(bands.Import(s, f.folder.file("lower.txt"), true), 1);
    ASSERT_EQ(bands.SelectAll(s).size(), 1);
    EXPECT_EQ(bands.SelectAll(s)[0].BND_NAME, "mg_name");
    EXPECT_EQ(bands.SelectAll(s)[0].BND_ID, 1);
    EXPECT_EQ(bands.Import(s, f.folder.file("inside.txt"), true), 1);
    EXPECT_EQ(bands.Get(s, 8).BND_ID, 0);
    EXPECT_EQ(bands.Get(s, 9).BND_NAME, "plain");

    // A mask whose three references are 0 is counted and not stored, whatever its remark.
    MaskTable masks;
    EXPECT_EQ(masks.Import(s, f.folder.file("CSV/cmask.txt"), true), 6);
    EXPECT_EQ(masks.SelectAll(s).size(), 5);
    EXPECT_EQ(masks.Get(s, 6).MSK_ID, 0);
    EXPECT_EQ(masks.Get(s, 1).CLA_ID, 1);
    EXPECT_EQ(masks.Get(s, 2).MSK_REMARK, "");
    EXPECT_EQ(f.Value("SELECT MSK_REMARK FROM MASK WHERE MSK_ID = 2"), "NULL");
}

TEST(MaskTables, ParentSelectsJoinAndOrder) {
    MaskFile f;
    WriteMaskFixture(f.folder);
    Sqlite3Session& s = f.s;
    const QString csv = f.folder.file("CSV/");
    BandTable().Import(s, csv + "bands.txt", true);
    ChSpacingTable().Import(s, csv + "channel_spacing.txt", true);
    BitrateTable().Import(s, csv + "bitrate.txt", true);
    ClassTable().Import(s, csv + "class.txt", true);
    MgBndTable links;
    MgBndCspTable spacingLinks;
    MaskTable masks;
    MPointTable points;
    links.Import(s, csv + "cband.txt", true);
    spacingLinks.Import(s, csv + "cchannel.txt", true);
    masks.Import(s, csv + "cmask.txt", true);
    EXPECT_EQ(points.Import(s, csv + "mpoints.txt", true), 13);

    QList<MgBndRow> bands;
    EXPECT_EQ(links.SelectByParent(s, 1, bands), 2); // link 4 names a missing band
    EXPECT_EQ(bands[0].BND_NAME, "7 GHz");
    EXPECT_EQ(bands[1].BND_NAME, "13 GHz");
    EXPECT_EQ(links.SelectByParent(s, 1, bands), 4); // appends, never empties

    QList<MgBndCspRow> sp;
    spacingLinks.SelectByParent(s, 1, sp);
    ASSERT_EQ(sp.size(), 3);
    EXPECT_EQ(QList<double>({sp[0].CSP_MHZ, sp[1].CSP_MHZ, sp[2].CSP_MHZ}), QList<double>({7, 14, 28}));
    EXPECT_EQ(sp[2].CSP_ID, 1); // spacing 0 of the files
    EXPECT_EQ(sp[2].MBC_ID, 1);

    QList<MaskRow> m;
    EXPECT_EQ(masks.SelectByParent(s, 2, m), 1); // mask 4 has no bit rate row
    EXPECT_EQ(m[0].MSK_ID, 3);
    EXPECT_EQ(m[0].BTR_BITRARE, "2");
    EXPECT_EQ(m[0].CLA_NAME, "A");
    EXPECT_EQ(m[0].MSK_REMARK, "three points");

    QList<MPointRow> p;
    EXPECT_EQ(points.SelectByParent(s, 3, p), 3);
    EXPECT_EQ(p[1].MP_FREQ, 3.5);
    EXPECT_EQ(p[1].MP_ATTEN, 20.0);
}

TEST(MaskTables, ContentTestOfEveryTable) {
    MaskFile f;
    Sqlite3Session& s = f.s;
    // Per table: a line that fails the content test (counted, not stored), then one that passes.
    auto check = [&](const auto& table, const char* name, const QByteArray& refused, const QByteArray& kept) {
        SCOPED_TRACE(name);
        const QString path =
            f.folder.write(QString(name) + ".txt", "X_ID;NAME\n" + refused + "\n" + kept + "\n");
        EXPECT_EQ(table.Import(s, path, true), 2);
        const auto rows = table.SelectAll(s);
        ASSERT_EQ(rows.size(), 1);
    };
    check(MaskGroupTable(), "maskgroup", "1;", "2;G");
    check(BandTable(), "bands", "1;", "2;B");
    check(ChSpacingTable(), "spacings", "1;0", "2;7");
    check(BitrateTable(), "bitrates", "1;", "2;8");
    check(ClassTable(), "classes", "x;0;", "x;1;A");
    check(MgBndTable(), "cband", "1;0;0", "2;0;3");
    check(MgBndCspTable(), "cchannel", "1;0", "2;0;0");           // spacing 0 reads as 1 and passes
    check(MaskTable(), "cmask", "1;0;0;-1;a remark", "2;0;0;0;"); // class 0 reads as 1
    check(MPointTable(), "mpoints", "1;0;0;0", "2;0;0;5");
}

// LF, CR LF and CR end lines alike, with or without a line end after the last line. A line break
// inside quotes ends its line in every form too: the text files hold one row a line. A file of
// its column names alone imports nothing in every form. A CR ends a line only in a file without
// any LF: in a file of LF or CR LF lines a CR inside a field is dropped where it stands.
TEST(MaskTables, ImportReadsEveryLineEndAlike) {
    const QList<QByteArray> everyEnd = {"\n", "\r\n", "\r"};
    const struct {
        const char* what;
        QByteArray text; // in LF form
        int count;
        QStringList stored;
        QList<QByteArray> lineEnds; // the forms the text is written in
    } files[] = {
        {"rows",
         "MG_ID;MG_NAME\n1;Group A\n\n2;\"Tx; \"\"wide\"\"\"\n \t \n5;\n7;Last\n",
         4,
         {"1 Group A", "2 Tx; \"wide\"", "7 Last"},
         everyEnd},
        {"a quoted line break",
         "MG_ID;MG_NAME\n1;\"Two\nlines\"\n2;After\n",
         3,
         {"1 Two", "2 After"},
         everyEnd},
        {"column names alone", "MG_ID;MG_NAME\n", 0, {}, everyEnd},
        {"a CR inside a name and alone on a line",
         "MG_ID;MG_NAME\n1;Gro\rup A\n\r\n2;\"Tx;\r wide\"\r\r\n3;Last\r\n",
         3,
         {"1 Group A", "2 Tx; wide", "3 Last"},
         {"\n", "\r\n"}},
    };
    for (const auto& file : files) {
        for (const QByteArray& lineEnd : file.lineEnds) {
            for (const bool lastEnded : {true, false}) {
                SCOPED_TRACE(std::string(file.what) + " " + lineEnd.toPercentEncoding().toStdString() +
                             (lastEnded ? "" : " without a last line end"));
                MaskFile f;
                QByteArray text = file.text;
                if (!lastEnded)
                    text.chop(1);
                const QString path = f.folder.write("maskgroup.txt", text.replace("\n", lineEnd));
                MaskGroupTable groups;
                EXPECT_EQ(groups.Import(f.s, path, true), file.count);
                EXPECT_TRUE(f.s.LastError().isEmpty()) << f.s.LastError().toStdString();
                QStringList stored;
                for (const MaskGroupRow& r : groups.SelectAll(f.s))
                    stored << QString::number(r.MG_ID) + ' ' + r.MG_NAME;
                EXPECT_EQ(stored, file.stored);
            }
        }
    }
}

// The files are UTF-8, with or without its byte-order mark. One in UTF-16, with or without a mark,
// or holding a NUL byte anywhere, is refused whole with the reason: no row of it is stored.
TEST(MaskTables, ImportRefusesUtf16AndNulBytes) {
    const QString text = QStringLiteral("MG_ID;MG_NAME\n1;Group A\n2;Gruppe \u00c4\n");
    auto utf16 = [&](QSysInfo::Endian order, bool mark) {
        QByteArray out;
        if (mark)
            out = order == QSysInfo::LittleEndian ? "\xFF\xFE" : "\xFE\xFF";
        for (const QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out.append(order == QSysInfo::LittleEndian ? lo : hi)
                .append(order == QSysInfo::LittleEndian ? hi : lo);
        }
        return out;
    };
    const QString le = "its encoding (UTF-16, little-endian) is not read; save it as UTF-8";
    const QString be = "its encoding (UTF-16, big-endian) is not read; save it as UTF-8";
    const struct {
        const char* what;
        QByteArray bytes;
        QString reason; // empty: imported
    } cases[] = {
        {"UTF-16LE with a mark", utf16(QSysInfo::LittleEndian, true), le},
        {"UTF-16BE with a mark", utf16(QSysInfo::BigEndian, true), be},
        {"UTF-16LE without a mark", utf16(QSysInfo::LittleEndian, false), "a NUL byte at line 1"},
        {"UTF-16BE without a mark", utf16(QSysInfo::BigEndian, false), "a NUL byte at line 1"},
        {"a NUL in a name", QByteArray("MG_ID;MG_NAME\n1;Group A\r\n2;Gr") + '\0' + "up B\n",
         "a NUL byte at line 3"},
        {"a NUL in a key, CR line ends", QByteArray("MG_ID;MG_NAME\r1;Group A\r\r") + '\0' + "3;C\r",
         "a NUL byte at line 4"},
        {"UTF-8", text.toUtf8(), {}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MaskFile f;
        const QString path = f.folder.write("maskgroup.txt", c.bytes);
        MaskGroupTable groups;
        const int count = groups.Import(f.s, path, true);
        const QString error = f.s.LastError();
        QStringList stored;
        for (const MaskGroupRow& r : groups.SelectAll(f.s))
            stored << QString::number(r.MG_ID) + ' ' + r.MG_NAME;
        if (c.reason.isEmpty()) {
            EXPECT_EQ(count, 2);
            EXPECT_EQ(error.toStdString(), "");
            EXPECT_EQ(stored, QStringList({"1 Group A", QStringLiteral("2 Gruppe \u00c4")}));
        } else {
            EXPECT_EQ(count, 0);
            EXPECT_EQ(error.toStdString(), ("Cannot import " + path + ": " + c.reason).toStdString());
            EXPECT_EQ(stored, QStringList());
        }
    }
}
