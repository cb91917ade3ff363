/*
 * Checks the operations that count, read, append, duplicate, delete and rename records in a
 * station text file, which is a 219-byte header followed by 219-byte records with nothing between
 * them. The helpers build such files in memory; the tests write them to a temporary folder, run an
 * operation and compare the resulting bytes, so damage to a neighbouring record shows as well.
 * Records are numbered from 0, except in PrefixStationRecordName, where they count from 1.
 */
#include "msstation/StationRecordOps.h"
#include "msstation/StationFile.h"

#include "tests/common/TestUtil.h"
#include "tests/msstation/ListTestRecords.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace msstation;

namespace {
// A distinct 219-byte record whose 4A is `name`; a line feed in 13Z to catch first-line reading.
QByteArray Rec(const QByteArray& name) {
    StationRecord r;
    r.f1A = " 1000.00000M";
    r.f4A = name;
    r.f13Z = "remark of " + name + "\nafter a line feed";
    r.f13Y = "B";
    return StationRecordToText(r);
}

QByteArray Header() {
    // 2 bytes, 24 with the line feed and 193 blanks make the 219 of one record; any other length
    // would shift the records behind it.
    return QByteArray("01") + "header with a line feed\n" + Spaces(193);
}

QByteArray FileOf(std::initializer_list<QByteArray> records) {
    QByteArray b = Header();
    for (const QByteArray& r : records)
        b += r;
    return b;
}
} // namespace

TEST(StationRecordOps, DefaultRecordFieldByField) {
    const QByteArray d = DefaultStationRecord();
    ASSERT_EQ(d.size(), 219);
    const StationRecord r = StationRecordFromText(d);
    // The default of 28 fields at their full widths, blanks included. The widths add up to 219, so
    // the record has no separators or spare bytes.
    const struct {
        QByteArray StationRecord::*member;
        QByteArray value;
    } fields[] = {
        {&StationRecord::f1A, " 1000.00000M"},
        {&StationRecord::f1Z, "2"},
        {&StationRecord::f6A, "FL"},
        {&StationRecord::f6B, "OT"},
        {&StationRecord::f6Z, " L"},
        {&StationRecord::f10Z, "0"},
        {&StationRecord::f2C, "01012025"},
        {&StationRecord::f4A, "         New Station"},
        {&StationRecord::f4B, "ETH"},
        {&StationRecord::f4C, " 00E000000N0000"},
        {&StationRecord::f4D, "    0"},
        {&StationRecord::f4Z, Spaces(4)},
        {&StationRecord::f7A, Spaces(9)},
        {&StationRecord::f8B1, " 0.000"},
        {&StationRecord::f8B2, "I"},
        {&StationRecord::f9A, " 0.00"},
        {&StationRecord::f9B, "  0.0"},
        {&StationRecord::f9D, " M"},
        {&StationRecord::f9G, Spaces(4)},
        {&StationRecord::f9Y, "   0"},
        {&StationRecord::f9XH, Spaces(7)},
        {&StationRecord::f9XV, Spaces(7)},
        {&StationRecord::f1Y, Spaces(11) + "M"},
        {&StationRecord::f13Z, Spaces(50)},
        {&StationRecord::f13Y, "B"},
        {&StationRecord::f2W, "01012025"},
        {&StationRecord::f2Z, Spaces(8)},
        {&StationRecord::f13X, "ETH" + Spaces(12)},
    };
    StationRecord expected;
    for (const auto& f : fields)
        expected.*f.member = f.value;
    // Walks the program's own field table, not the list above, so a field missing from the list is
    // compared with a default-constructed member instead of being passed over.
    for (const StationFieldDef& f : StationRecordFields())
        EXPECT_EQ(r.*f.member, expected.*f.member) << f.code;
    // The other direction: the fields written back give the same bytes, so order, widths and
    // padding agree both ways.
    EXPECT_EQ(StationRecordToText(expected), d);
}

TEST(StationRecordOps, CountAndReadBySize) {
    TempProgramFolder tmp;
    const QByteArray a = Rec("A"), b = Rec("B");
    // The expected counts follow size / 219 - 1: 657 bytes give 2, a bare header 0 and a file of
    // no bytes -1. A missing file counts 0, and so does one of 439 bytes, which is no multiple of
    // 219.
    struct Case {
        const char* name;
        bool create;
        QByteArray bytes;
        int count;
    } cases[] = {
        {"missing", false, {}, 0},           {"empty", true, {}, -1},
        {"header", true, Header(), 0},       {"two", true, FileOf({a, b}), 2},
        {"odd", true, FileOf({a}) + "x", 0},
    };
    for (const Case& c : cases) {
        const QString path = c.create ? tmp.write(c.name, c.bytes) : tmp.file(c.name);
        EXPECT_EQ(CountStationRecords(path), c.count) << c.name;
        EXPECT_EQ(ReadStationRecord(path, 0), c.count >= 1 ? a : QByteArray()) << c.name;
    }
    const QString two = tmp.file("two");
    EXPECT_EQ(ReadStationRecord(two, 1), b); // the line feed in record 0 does not hide record 1
    EXPECT_EQ(ReadStationRecords(two), (QList<QByteArray>{a, b}));
    EXPECT_TRUE(ReadStationRecords(tmp.file("odd")).isEmpty());
    EXPECT_TRUE(ReadStationRecords(tmp.file("empty")).isEmpty());
    // Two records have the numbers 0 and 1; one past the end and a negative number both give an
    // empty array.
    EXPECT_EQ(ReadStationRecord(two, 2), QByteArray());
    EXPECT_EQ(ReadStationRecord(two, -1), QByteArray());
}

TEST(StationRecordOps, OperationsOnRecordTwoOfFourKeepEveryOtherByte) {
    TempProgramFolder tmp;
    const QByteArray r0 = Rec("zero"), r1 = Rec("one"), r2 = Rec("two"), r3 = Rec("three");
    const QByteArray four = FileOf({r0, r1, r2, r3});

    const QString del = tmp.write("del.txt", four);
    EXPECT_TRUE(DeleteStationRecord(del, 2));
    EXPECT_EQ(tmp.read("del.txt"), FileOf({r0, r1, r3}));

    const QString dup = tmp.write("dup.txt", four);
    // The copy goes to the end of the file, not behind its original, so the numbers of the
    // existing records stay as they were.
    EXPECT_TRUE(DuplicateStationRecord(dup, 2));
    EXPECT_EQ(tmp.read("dup.txt"), FileOf({r0, r1, r2, r3, r2}));

    // Record numbers of the prefix operation count from 1: record 2 of 4 (from 0) is k = 3.
    const QString pre = tmp.write("pre.txt", four);
    // Goes in as the text to put before the name and comes out as the whole new name: "Copy_two"
    // is 8 bytes, so 12 blanks fill the 20-byte field.
    QByteArray prefix = "Copy";
    EXPECT_TRUE(PrefixStationRecordName(pre, 3, prefix));
    EXPECT_EQ(prefix, Spaces(12) + "Copy_two");
    QByteArray renamed = r2;
    // 4A starts at byte 28, behind the 12 + 1 + 2 + 2 + 2 + 1 + 8 bytes of the fields before it.
    renamed.replace(28, 20, prefix);
    EXPECT_EQ(tmp.read("pre.txt"), FileOf({r0, r1, renamed, r3}));
}

TEST(StationRecordOps, RangeAndSizeTestsLeaveFilesUntouched) {
    TempProgramFolder tmp;
    const QByteArray one = FileOf({Rec("only")});
    const QString p = tmp.write("one.txt", one);
    QByteArray prefix = "Copy";
    EXPECT_FALSE(DeleteStationRecord(p, 0)); // the only record stays
    EXPECT_FALSE(DeleteStationRecord(p, 1));
    EXPECT_FALSE(DuplicateStationRecord(p, 1));
    EXPECT_FALSE(DuplicateStationRecord(p, -1));
    EXPECT_FALSE(PrefixStationRecordName(p, 0, prefix));
    EXPECT_FALSE(PrefixStationRecordName(p, 2, prefix));
    // A refused call leaves its in-out argument alone too.
    EXPECT_EQ(prefix, "Copy");
    EXPECT_EQ(tmp.read("one.txt"), one);

    // 300 bytes is one record and a part, so there is no record boundary at the end to append at.
    const QByteArray odd(300, 'x');
    const QString o = tmp.write("odd.txt", odd);
    EXPECT_FALSE(AppendDefaultStationRecord(o));
    EXPECT_FALSE(DeleteStationRecord(o, 0));
    EXPECT_FALSE(AppendStationRecords(o, p));
    EXPECT_EQ(tmp.read("odd.txt"), odd);

    const QByteArray three = FileOf({Rec("a"), Rec("b"), Rec("c")});
    const QString t = tmp.write("three.txt", three);
    EXPECT_TRUE(DeleteStationRecord(t, 1));
    EXPECT_EQ(tmp.read("three.txt"), FileOf({Rec("a"), Rec("c")}));
}

TEST(StationRecordOps, CopyInTheEditorNamesTheCopyAndCutsTheEnd) {
    TempProgramFolder tmp;
    const QString p = tmp.file("s.txt");
    ASSERT_TRUE(AppendDefaultStationRecord(p));
    struct Step {
        QByteArray expectedName;
    } steps[] = {{"    Copy_New Station"}, {"Copy_Copy_New Statio"}};
    int n = 0;
    // Each pass copies the copy before it: the duplicate lands last, so its number from 1 equals
    // the count. The first new name is 4 blanks and 16 bytes; the second would be 21 bytes, so its
    // last letter goes.
    for (const Step& s : steps) {
        ASSERT_TRUE(DuplicateStationRecord(p, n));
        const int count = CountStationRecords(p);
        QByteArray prefix = "Copy";
        ASSERT_TRUE(PrefixStationRecordName(p, count, prefix));
        EXPECT_EQ(prefix, s.expectedName);
        EXPECT_EQ(ReadStationRecord(p, count - 1).mid(28, 20), s.expectedName);
        n = count - 1;
    }
    // A cut never splits a UTF-8 letter: the name stays 20 bytes, right-justified.
    StationRecord r;
    // "Copy_" is 5 bytes, "Ст. " 6 and the next four letters 8, together 19. One more letter would
    // make 21, so it is left out whole and a blank in front fills the field.
    r.f4A = "Ст. Південна";
    tmp.write("u.txt", Header() + StationRecordToText(r));
    QByteArray prefix = "Copy";
    ASSERT_TRUE(PrefixStationRecordName(tmp.file("u.txt"), 1, prefix));
    EXPECT_EQ(prefix, QByteArray(" Copy_Ст. Півд"));
    EXPECT_EQ(prefix.size(), 20);
    EXPECT_EQ(tmp.read("u.txt").size(), 438);
}

TEST(StationRecordOps, AppendingCreatesABlankHeaderWhenNeeded) {
    TempProgramFolder tmp;
    const QString fresh = tmp.file("fresh.txt");
    ASSERT_TRUE(AppendDefaultStationRecord(fresh));
    EXPECT_EQ(tmp.read("fresh.txt"), Spaces(219) + DefaultStationRecord());

    const QString empty = tmp.write("empty.txt", {});
    ASSERT_TRUE(AppendDefaultStationRecord(empty));
    // A file of no bytes is treated like a missing one: blank header first, then the record, 2 *
    // 219 bytes.
    EXPECT_EQ(tmp.read("empty.txt").size(), 438);

    const QByteArray a = Rec("a"), b = Rec("b");
    const QString source = tmp.write("src.txt", FileOf({a, b}));
    ASSERT_TRUE(AppendStationRecords(tmp.file("target.txt"), source));
    EXPECT_EQ(tmp.read("target.txt"), Spaces(219) + a + b);
    // The target has its header by now, so the second append adds just the records; the header of
    // the source is not copied.
    ASSERT_TRUE(AppendStationRecords(tmp.file("target.txt"), source));
    EXPECT_EQ(tmp.read("target.txt"), Spaces(219) + a + b + a + b);

    // A header-only source appends nothing and creates nothing; an empty source still gives the
    // missing target its blank header.
    const QString headerOnly = tmp.write("h.txt", Header());
    EXPECT_FALSE(AppendStationRecords(tmp.file("t2.txt"), headerOnly));
    EXPECT_FALSE(QFile::exists(tmp.file("t2.txt")));
    const QString zero = tmp.write("zero.txt", {});
    EXPECT_TRUE(AppendStationRecords(tmp.file("t3.txt"), zero));
    EXPECT_EQ(tmp.read("t3.txt"), Spaces(219));
}
