/*
 * Checks the station text file, a run of 219-byte records without separators, the first being the
 * header and the rest one station each. Because position alone gives bytes their meaning, the
 * tests keep returning to offsets, padding and total size. Files are read into a StationFile and
 * written from one, and a failed read or write must leave the target, in memory or on disk, as it
 * was. The reader reports failures on standard output, whereas the text writer shows a prompt.
 */
#include "msstation/StationFile.h"
#include "msstation/StationJson.h"
#include "msstation/StationRecordOps.h"
#include "msstation/StationReports.h"
#include "tests/common/TestUtil.h"
#include "tests/msstation/ListTestRecords.h"
#include "tests/msstation/StationLockedFolder.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace msstation;

namespace {
// Only 4A is filled. It takes bytes 28 to 47 of a record, so in the written text everything
// outside that range should be blank.
StationRecord Named(const QByteArray& name) {
    StationRecord r;
    r.f4A = name;
    return r;
}
} // namespace

// Each offset must equal the sum of the widths before it, which rules out gaps and overlaps at
// once. It also requires the tables to be listed in offset order.
TEST(StationFile, LayoutTablesCoverEveryByteOnce) {
    int at = 0;
    for (const StationHeaderFieldDef& f : StationHeaderFields()) {
        EXPECT_EQ(f.offset, at) << f.code;
        at += f.width;
    }
    EXPECT_EQ(at, StationTxtRecordSize);
    at = 0;
    for (const StationFieldDef& f : StationRecordFields()) {
        EXPECT_EQ(f.offset, at) << f.code;
        at += f.width;
    }
    EXPECT_EQ(at, StationTxtRecordSize);
    // The next check dereferences the pointer, so a failed lookup has to stop the test here.
    ASSERT_NE(FindStationField("13Y"), nullptr);
    EXPECT_EQ(FindStationField("13Y")->offset, 187);
    EXPECT_EQ(FindStationField("bogus"), nullptr);
}

TEST(StationFile, GoldenFileReadsFieldByFieldAndWritesBackByteForByte) {
    TempProgramFolder tmp;
    const QByteArray golden = TestData("msstation/golden.txt");
    // One header and three stations, 876 bytes in all.
    ASSERT_EQ(golden.size(), 4 * 219);
    StationFile file;
    ASSERT_TRUE(ReadStationFile(TestDataPath("msstation/golden.txt"), file));
    ASSERT_EQ(file.stations.size(), 3);
    EXPECT_EQ(file.header.H04, "UKR");
    EXPECT_EQ(file.header.H09, "3     "); // padding kept, nothing trimmed
    EXPECT_EQ(file.stations[0].f4A, "Lviv Hill" + Spaces(11));
    EXPECT_EQ(file.stations[1].f4A, QByteArray("Київ-Центр ")); // 19 bytes of UTF-8 + 1 space
    EXPECT_EQ(file.stations[1].f13Y, "A");
    // 13Y stands at offset 187; the last byte of 13Z (186) stays in 13Z.
    EXPECT_EQ(file.stations[2].f13Y, "C");
    EXPECT_TRUE(file.stations[2].f13Z.endsWith(" Z"));
    EXPECT_EQ(file.stations[2].f13X, Spaces(15));

    const QString out = tmp.file("out.txt");
    // Since the reader keeps padding, writing the parsed fields restores the same bytes. Trimming
    // in the reader would be hidden here by the writer's padding, hence the field checks above.
    ASSERT_TRUE(WriteStationFile(out, file));
    EXPECT_EQ(tmp.read("out.txt"), golden);
}

// The size must be a multiple of 219 and not zero. A single line feed after the last record is
// already enough for refusal, as an editor might add when saving.
TEST(StationFile, ReaderRefusesMissingEmptyAndMissizedFilesLeavingTheFileAlone) {
    TempProgramFolder tmp;
    const QByteArray header = StationHeaderToText(StationFileHeader());
    const QByteArray rec = StationRecordToText(Named("A"));
    struct Case {
        const char* name;
        bool create;
        QByteArray bytes;
        QString expected; // stdout
    } cases[] = {
        {"missing.txt", false, {}, QStringLiteral("Файл не найден: %1\n")},
        {"empty.txt", true, {}, QStringLiteral("Некорректный размер файла. Должен быть кратен 219 байт.\n")},
        {"short.txt", true, header.left(218),
         QStringLiteral("Некорректный размер файла. Должен быть кратен 219 байт.\n")},
        {"lf.txt", true, header + rec + "\n",
         QStringLiteral("Некорректный размер файла. Должен быть кратен 219 байт.\n")},
    };
    for (const Case& c : cases) {
        const QString path = c.create ? tmp.write(c.name, c.bytes) : tmp.file(c.name);
        StationFile file;
        // This station has to survive each failed read, so the reader may not clear or partly fill
        // its target before it has accepted the input.
        file.stations.append(Named("kept"));
        bool ok = true;
        const QString printed = CapturedStdout([&] { ok = ReadStationFile(path, file).IsOk(); });
        EXPECT_FALSE(ok) << c.name;
        // Only the missing-file message contains %1, and calling arg on a text without a marker
        // makes Qt print a warning.
        EXPECT_EQ(printed, c.expected.contains(u"%1") ? c.expected.arg(path) : c.expected) << c.name;
        ASSERT_EQ(file.stations.size(), 1) << c.name;
        EXPECT_EQ(file.stations[0].f4A, "kept");
    }
}

// One record is a complete file. The old station disappears because a successful read replaces the
// content instead of adding to it.
TEST(StationFile, HeaderOnlyFileReadsWithoutStations) {
    TempProgramFolder tmp;
    StationFile file;
    file.stations.append(Named("old"));
    ASSERT_TRUE(ReadStationFile(tmp.write("h.txt", Spaces(219)), file));
    EXPECT_TRUE(file.stations.isEmpty());
    EXPECT_EQ(file.header.H02, Spaces(80));
}

TEST(StationFile, WriterFitsFieldsToTheirByteWidth) {
    TempProgramFolder tmp;
    StationFile file;
    const QString path = tmp.file("w.txt");
    ASSERT_TRUE(WriteStationFile(path, file));
    EXPECT_EQ(tmp.read("w.txt"), Spaces(219)); // empty header, no stations

    struct Case {
        QByteArray name;
        QByteArray expected4A;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST"}, // 25 -> first 20
        {"Eleven Char", "Eleven Char" + Spaces(9)},
        // "A" and 11 two-byte letters: byte 20 would split the 10th letter, so it goes whole.
        {"AНовостанция", "AНовостанц "},
        // 19 bytes then a 2-byte letter that would straddle byte 20: cut before it, pad one space.
        {"ABCDEFGHIJKLMNOPQRЖ", "ABCDEFGHIJKLMNOPQR" + QByteArray("Ж")},
        {"ABCDEFGHIJKLMNOPQRSЖ", "ABCDEFGHIJKLMNOPQRS "},
    };
    for (const Case& c : cases) {
        file.stations = {Named(c.name)};
        ASSERT_TRUE(WriteStationFile(path, file));
        const QByteArray bytes = tmp.read("w.txt");
        // Header and one station, 2 * 219 bytes, whatever the length of the name.
        ASSERT_EQ(bytes.size(), 438) << c.name.constData();
        // 219 skips the header and 28 is the offset of 4A in the record.
        EXPECT_EQ(bytes.mid(219 + 28, 20), c.expected4A) << c.name.constData();
        // 4A ends at 28 + 20 = 48, which leaves 219 - 48 = 171 bytes. A name that was too long or
        // too short by a byte would shift them.
        EXPECT_EQ(bytes.mid(219 + 48), Spaces(171)); // the fields after 4A did not move
        StationFile back;
        ASSERT_TRUE(ReadStationFile(path, back));
        EXPECT_EQ(back.stations[0].f4A, c.expected4A);
    }
}

// Text that fits is padded and otherwise kept, even with invalid bytes in it. Longer text is cut,
// and an incomplete character at the cut is removed and replaced by blanks. The four-byte letter
// after 17 plain ones would end at byte 21, so it goes whole and three blanks fill the field.
TEST(StationFile, AFittedFieldEndsOnAWholeCharacter) {
    // 0x80 is a UTF-8 continuation byte, which belongs to no character without a lead byte before
    // it. A long run of them makes the search for a character start go back much further than one
    // letter.
    const QByteArray stray(20, '\x80');
    const struct {
        const char* what;
        QByteArray text;
        int width;
        QByteArray fitted;
    } cases[] = {
        {"a two-byte letter cut at its boundary", "ABCDEFGHIJKLMNOPQRЖЖ", 20, "ABCDEFGHIJKLMNOPQRЖ"},
        {"a two-byte letter the cut would split", "ABCDEFGHIJKLMNOPQRSЖ", 20, "ABCDEFGHIJKLMNOPQRS "},
        {"a four-byte letter the cut would split", "ABCDEFGHIJKLMNOPQ\xF0\x9F\x98\x80", 20,
         "ABCDEFGHIJKLMNOPQ   "},
        {"a run of stray bytes", "abc" + stray, 20, "abc" + QByteArray(17, ' ')},
        {"stray bytes after a whole letter", "ABЖ" + stray, 20, "ABЖ" + QByteArray(16, ' ')},
        {"nothing but stray bytes", stray + "abc", 20, QByteArray(20, ' ')},
        {"exact width", "ABCDEFGHIJKLMNOPQRSЖ", 21, "ABCDEFGHIJKLMNOPQRSЖ"},
        {"exact width ending in a stray byte", "abc\x80", 4, "abc\x80"}, // kept as it came
        {"shorter than the width", "Ж\x80z", 8, "Ж\x80z    "},
        {"empty", "", 3, "   "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitFieldLeft(c.text, c.width), c.fitted) << c.what;
        // Only the cases of width 20 match field 4A and can be repeated through a whole record.
        if (c.width != 20)
            continue;
        // A record is built the same way.
        const QByteArray record = StationRecordToText(Named(c.text));
        ASSERT_EQ(record.size(), StationTxtRecordSize) << c.what;
        EXPECT_EQ(record.mid(28, 20), c.fitted) << c.what;
        EXPECT_EQ(record.mid(48), QByteArray(StationTxtRecordSize - 48, ' ')) << c.what;
    }
}

// Records are found by size alone, so line feeds and CR LF in a field must pass through unchanged.
// Any translation of line ends on writing or reading would alter the length and move the fields
// that follow.
TEST(StationFile, LineFeedBytesInsideTheDataAreData) {
    TempProgramFolder tmp;
    StationFile file;
    file.header.H02 = "two\nlines";
    StationRecord a = Named("first\r\nname");
    a.f13Z = "remark\n";
    file.stations = {a, Named("second")};
    const QString path = tmp.file("lf.txt");
    ASSERT_TRUE(WriteStationFile(path, file));
    const QByteArray written = tmp.read("lf.txt");
    // Header and two stations. The line feeds are counted inside their fields and add nothing.
    ASSERT_EQ(written.size(), 3 * 219);

    StationFile back;
    ASSERT_TRUE(ReadStationFile(path, back));
    ASSERT_EQ(back.stations.size(), 2);
    EXPECT_EQ(back.stations[1].f4A, "second" + Spaces(14));
    EXPECT_TRUE(back.stations[0].f4A.startsWith("first\r\nname"));
    ASSERT_TRUE(WriteStationFile(path, back));
    EXPECT_EQ(tmp.read("lf.txt"), written);
}

TEST(StationFile, FailedWriteReportsAndLeavesNoHalfFile) {
    TempProgramFolder tmp;
    ScriptedPrompter prompter;
    StationFile file;
    file.stations = {Named("x")};
    // A folder that does not exist, and a path taken by a folder: neither can be written.
    const QString paths[] = {tmp.file("no/such/folder/out.txt"), QDir(tmp.path()).filePath("taken")};
    // Reasons match the paths by index: a missing parent folder first, then a folder standing
    // where the file should go.
    const QString reasons[] = {"No such file or directory", "Is a directory"};
    QDir(tmp.path()).mkdir("taken");
    // The content lets the test show that the folder in the way was not removed or replaced.
    tmp.write("taken/inside.txt", "keep");
    for (int i = 0; i < 2; ++i) {
        const QString& p = paths[i];
        prompter.Clear();
        EXPECT_FALSE(WriteStationFile(p, file));
        ASSERT_EQ(prompter.Count(), 1);
        EXPECT_EQ(prompter.LastText(), "Error cant open file to write: " + p + "\n" + reasons[i] + "\n");
        EXPECT_EQ(prompter.records[0].buttons, QStringList{"OK"});
    }
    EXPECT_EQ(tmp.read("taken/inside.txt"), "keep");
    // Neither a partial output file nor a temporary one may remain beside the target.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList());
}

// A folder that takes no new files makes the save fail although the old file is readable. The
// record operations can therefore load their input and fail only when they store the result.
TEST(StationFile, WritersInALockedFolderKeepTheOldFiles) {
    TempProgramFolder tmp;
    const QByteArray oldText = TestData("msstation/golden.txt");
    const QString txt = tmp.write("locked/old.txt", oldText);
    const QString json = tmp.write("locked/old.json", "{\"stations\":[]}");
    StationFile file;
    file.stations = {Named("new")};
    ScriptedPrompter prompter;
    // The files are created before the lock, since nothing could be written into the folder
    // afterwards.
    StationLockedFolder lock(tmp.file("locked"));
    if (!lock.locked())
        GTEST_SKIP() << "cannot make a folder read-only here";

    EXPECT_FALSE(WriteStationFile(txt, file));
    // Permissions stop a user, the immutable attribute root.
    const QStringList reasons = {"Permission denied", "Operation not permitted"};
    const QString said = prompter.LastText();
    EXPECT_TRUE(said == "Error cant open file to write: " + txt + "\n" + reasons[0] + "\n" ||
                said == "Error cant open file to write: " + txt + "\n" + reasons[1] + "\n")
        << said.toStdString();
    // The JSON writer gives the same message as the text writer, but on standard output instead of
    // in a prompt.
    QString printed = CapturedStdout([&] { EXPECT_FALSE(WriteStationFileJson(json, file)); });
    EXPECT_TRUE(printed == "Error cant open file to write: " + json + "\n" + reasons[0] + "\n" ||
                printed == "Error cant open file to write: " + json + "\n" + reasons[1] + "\n")
        << printed.toStdString();

    QString error;
    // The prefix is passed by reference and checked after the call, so a failed save must not
    // alter it.
    QByteArray prefix = "Copy";
    EXPECT_FALSE(Said(DeleteStationRecord(txt, 1), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(DuplicateStationRecord(txt, 0));
    EXPECT_FALSE(PrefixStationRecordName(txt, 1, prefix));
    EXPECT_EQ(prefix, "Copy"); // not claimed as the new name
    EXPECT_FALSE(AppendDefaultStationRecord(txt));
    // The records to append come from a readable file outside the locked folder, which leaves the
    // target as the cause of failure.
    EXPECT_FALSE(AppendStationRecords(txt, TestDataPath("msstation/golden.txt")));

    // Checked after all the failed operations, so a partial change by any one of them would show.
    EXPECT_EQ(tmp.read("locked/old.txt"), oldText);
    EXPECT_EQ(tmp.read("locked/old.json"), "{\"stations\":[]}");
}
