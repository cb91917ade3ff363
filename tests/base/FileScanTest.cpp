/*
 * Checks the file search by mask, the success-or-reason type Result, and two coordinate readers
 * with the matching writer. The mask rules are tested on names alone, the search on a real folder
 * tree listed in both orders. The coordinate angles are compared for exact equality, so the order
 * of operations in the expected sums matters.
 */
#include "base/FileScan.h"
#include "base/Coord.h"
#include "base/Null.h"
#include "base/Result.h"

#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace base;

TEST(FileScan, MaskRulesOfBothListings) {
    // The mask *.* also takes a name without a dot, letter case is ignored, and square brackets
    // are plain characters. An empty mask matches nothing, not even when another mask would take
    // the name.
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"KEN", "*.*", true},
        {"a.txt", "*.txt", true},
        {"X.TXT", "*.txt", true},
        {"a.txt.bak", "*.txt", false},
        {"ab.txt", "?.txt", false},
        {"b.json", "*.txt;*.json", true},
        {"b.x", "*.txt,\t*.x", true},
        {"[a].txt", "[a].txt", true},
        {"a.txt", "[a].txt", false},
        {"", "*", true},
        {"a", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(FileScan, NameOrderDepthFirstOnlyRegularFiles) {
    TempFolder tmp;
    tmp.write("b.txt", "1");
    tmp.write("A.txt", "1");
    tmp.write("c/z.txt", "1");
    tmp.write("c/y.TXT", "1");
    tmp.write(".hidden.txt", "1");
    tmp.write("d.dat", "1");
    // The pipe fits the mask but is no regular file; the link added next leads back to the root,
    // so following it would list the same files again.
    ASSERT_EQ(mkfifo(QFile::encodeName(tmp.file("pipe.txt")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(tmp.path(), tmp.file("c/loop")));

    QStringList byName;
    FindFilesRecursive(tmp.path(), "*.txt", FileScanOrder::ByName, byName);
    const QString root = tmp.path() + u'/';
    EXPECT_EQ(byName, QStringList({root + ".hidden.txt", root + "A.txt", root + "b.txt", root + "c/y.TXT",
                                   root + "c/z.txt"}));

    QStringList listed;
    FindFilesRecursive(tmp.path(), "*.txt", FileScanOrder::AsListed, listed);
    // The system lists a folder in no set order, so only the content of the two lists is compared.
    listed.sort();
    byName.sort();
    EXPECT_EQ(listed, byName);

    QStringList none;
    FindFilesRecursive(tmp.file("missing"), "*.*", FileScanOrder::ByName, none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(Result, CarriesTheReasonOfAFailure) {
    const Result ok = Result::Ok();
    EXPECT_TRUE(ok.IsOk());
    EXPECT_TRUE(ok.Reason().isEmpty());
    const Result failed = Result::Fail("File JSON not found: x");
    EXPECT_FALSE(bool(failed));
    EXPECT_EQ(failed.Reason(), "File JSON not found: x");
}

// The two readings of the same text differ in their rules, and the writer's rounding carries.
TEST(Coord, TheTwoReadingsAndTheWriter) {
    double v = 0;
    EXPECT_EQ(ParseCoordinateDeg("012W3010", v), 0);
    EXPECT_EQ(v, -((10 / 60.0 + 30) / 60.0 + 12));
    EXPECT_EQ(DmsFieldAngle("012W3010", 0, 3, 3, 'W'), -(12 + 30 / 60.0 + 10 / 3600.0));
    EXPECT_EQ(ParseCoordinateDeg("0123010", v), 101); // no hemisphere letter
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(IsNull(DmsFieldAngle("   W3010", 0, 3, 3, 'W'))); // a blank part stays the null
    // The seconds round from 59.6 to 60 and carry into minute 31; in the next check 59 minutes
    // 59.9 seconds carries through to a full degree.
    EXPECT_EQ(DmsFieldText(12.5 + 59.6 / 3600, 3, 'E'), "012E3100");
    EXPECT_EQ(DmsFieldText(1.0 - 0.1 / 3600, 2, 'N'), "01N0000");
}
