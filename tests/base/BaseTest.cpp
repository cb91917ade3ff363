/*
 * Pins down the behaviour of the base helpers: scanning and formatting of numbers and dates,
 * trimming, CSV and UTF-8 widths, JSON output, and whole-file reads and saves. Most tests run a
 * table of inputs and name the failing one in the message. The file tests work in temporary
 * folders and check, besides the result, that the old content survives a failure and that no extra
 * file stays behind. Tests that change the process, such as its locale, put it back before they
 * end, and the cases that could hang run in processes of their own.
 */
#include "base/Date.h"
#include "base/Format.h"
#include "base/Json.h"
#include "base/Program.h"
#include "base/SaveFile.h"
#include "base/Scan.h"
#include "base/Text.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace base;

// `end` counts the characters used, leading blanks included: "  -3,25xyz" stops at 7, after two
// blanks and five characters. A comma serves as the decimal point, and an exponent without digits
// is given back, so "1e" is 1 with end 1. Where there is no number the end is 0, even after
// blanks.
TEST(Scan, DoubleCases) {
    struct Case {
        const char* text;
        double value;
        int end;
    };
    const Case cases[] = {
        {"12.5", 12.5, 4},    {"  -3,25xyz", -3.25, 7}, {"+7", 7, 2},           {".5", 0.5, 2},
        {"5.", 5, 2},         {"1e3", 1000, 3},         {"1e", 1, 1},           {"2.5E-2 dB", 0.025, 6},
        {"", NullDouble, 0},  {"   ", NullDouble, 0},   {"abc", NullDouble, 0}, {"-", NullDouble, 0},
        {".", NullDouble, 0}, {"\t42", 42, 3},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a scan that leaves `end` unwritten fails.
        int end = -1;
        double v = ScanDouble(QString::fromLatin1(c.text), &end);
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
    EXPECT_TRUE(IsNull(ScanDouble(QString())));
}

// Scanning stops at the first character that does not fit, so "3.9" gives 3. A number out of range
// gives NullInt rather than a clipped or wrapped value, and so does -2147483648, although an int
// can hold it.
TEST(Scan, IntCases) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"12", 12},
        {" -7abc", -7},
        {"+3", 3},
        {"3.9", 3},
        {"", NullInt},
        {"x1", NullInt},
        {"2147483647", 2147483647},
        {"2147483648", NullInt},
        {"-2147483648", NullInt},
        {"99999999999", NullInt},
        {"123456789012345678901234567890", NullInt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

// At most 15 significant digits are written, which hides the binary error of 0.1 + 0.2. Zero loses
// its minus sign, and null and NaN give an empty text. The switch to an exponent is pinned on both
// sides: 123456789012345 is written out and 1e15 is not; 1.5e-7 is written out and 1e-8 is not.
TEST(Format, DoubleCases) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {300, "300"},
        {1000, "1000"},
        {2, "2"},
        {0.001, "0.001"},
        {0, "0"},
        {-0.0, "0"},
        {7.5, "7.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {-2.25, "-2.25"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1e+15"},
        {1e-8, "1e-08"},
        {1.5e-7, "0.00000015"},
        {NullDouble, ""},
        {std::nan(""), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDouble(c.v).toStdString(), c.text) << c.v;
}

TEST(Format, FixedCases) {
    EXPECT_EQ(FormatFixed(1000, 5), "1000.00000");
    EXPECT_EQ(FormatFixed(123.4, 2), "123.40");
    EXPECT_EQ(FormatFixed(-2.5, 1), "-2.5");
    // A value that rounds to zero must not keep its minus sign.
    EXPECT_EQ(FormatFixed(-0.01, 1), "0.0");
    // 0.125 is exact in binary, so this is a true tie; it goes away from zero, where rounding half
    // to even would give 0.12.
    EXPECT_EQ(FormatFixed(0.125, 2), "0.13");
    EXPECT_EQ(FormatFixed(NullDouble, 2), "");
}

TEST(DateFormat, DayFirst) {
    EXPECT_EQ(FormatDateDMY({2024, 3, 7}), "07.03.2024");
    EXPECT_EQ(FormatDateDMY({2024, 3, 7}, u'/'), "07/03/2024");
    // A short year is filled with blanks, not zeros, to keep four places.
    EXPECT_EQ(FormatDateDMY({99, 1, 1}), "01.01.  99");
}

// One-digit days and months are accepted, but the day must exist in its month: 29 February passes
// in 2024 and fails in 2023. A date with a part missing is refused.
TEST(DateFormat, Scan) {
    struct Case {
        const char* text;
        bool ok;
        Date d;
    };
    const Case cases[] = {
        {"07.03.2024", true, {2024, 3, 7}},
        {"7/3/2024", true, {2024, 3, 7}},
        {"29.02.2024", true, {2024, 2, 29}},
        {"29.02.2023", false, {}},
        {"31.02.2024", false, {}},
        {"00.01.2024", false, {}},
        {"07.13.2024", false, {}},
        {"07.03", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        Date d;
        EXPECT_EQ(ScanDate(QString::fromLatin1(c.text), d), c.ok) << c.text;
        // After a refused scan the content of `d` is left open, so it is compared only on success.
        if (c.ok) {
            EXPECT_EQ(d, c.d) << c.text;
        }
    }
    Date ymd;
    EXPECT_TRUE(ScanDate("2024-03-07", ymd, "ymd"));
    EXPECT_EQ(ymd, (Date{2024, 3, 7}));
}

TEST(Text, TrimOnlyBlanksAndControls) {
    EXPECT_EQ(TrimBoth(QString::fromUtf8(" \t\r\n x y \v\f")), "x y");
    // The no-break space is not a blank here and must stay on both sides.
    EXPECT_EQ(TrimBoth(QString::fromUtf8("\u00a0x\u00a0")), QString::fromUtf8("\u00a0x\u00a0"));
    EXPECT_EQ(TrimLeft(QByteArray("  ab ")), "ab ");
    EXPECT_EQ(TrimRight(QByteArray("  ab \r\n")), "  ab");
}

// A semicolon ends a value rather than starting one, so "a;b;" has two values, ";" has one empty
// value and an empty line has none. Quotes may also open inside a value, where they protect a
// semicolon and are dropped, and a carriage return at the end of the line is not part of the
// value.
TEST(Text, CsvSplit) {
    struct Case {
        const char* line;
        QStringList values;
    };
    const Case cases[] = {
        {"a;b;", {"a", "b"}},
        {"a;;c", {"a", "", "c"}},
        {"\"x;y\";z;", {"x;y", "z"}},
        {"\"say \"\"hi\"\"\";", {"say \"hi\""}},
        {"", {}},
        {"a\"b;c\";d\r", {"ab;c", "d"}},
        {";", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCsvLine(QString::fromUtf8(c.line)), c.values) << c.line;
    // Quoting and splitting must be inverses, also for values that hold the separator or a quote.
    for (QString v : {QString("plain"), QString("a;b"), QString("q\"uote"), QString("\"")})
        EXPECT_EQ(SplitCsvLine(QuoteCsvValue(v) + ";").first(), v);
}

// Widths are in bytes, and each of these Cyrillic letters takes two. Cutting 6 bytes to 5
// therefore leaves two letters, 4 bytes, and fitting to 5 adds one blank so that the column keeps
// its exact width.
TEST(Text, Utf8Widths) {
    QByteArray cyr = QString::fromUtf8("Жук").toUtf8(); // 6 bytes
    EXPECT_EQ(Utf8Width(QString::fromUtf8("Жук")), 6);
    EXPECT_EQ(Utf8CutBytes(cyr, 5), QString::fromUtf8("Жу").toUtf8());
    EXPECT_EQ(Utf8CutBytes(cyr, 1), QByteArray());
    EXPECT_EQ(Utf8FitLeft(cyr, 5), QString::fromUtf8("Жу ").toUtf8());
    EXPECT_EQ(Utf8FitLeft(cyr, 5).size(), 5);
    EXPECT_EQ(Utf8FitRight("ab", 4), "  ab");
    EXPECT_EQ(Utf8FitLeft("abcdef", 3), "abc");
}

TEST(Json, CompactKeepsOrder) {
    JsonValue root = JsonValue::Object();
    root.Set("zeta", 1);
    root.Set("alpha", "t\"x\n\\");
    // Set returns a reference to the value stored in root, so what is added to `arr` shows up in
    // root's output.
    JsonValue& arr = root.Set("list", JsonValue::Array());
    arr.Add(2.5);
    arr.Add(true);
    arr.Add(nullptr);
    arr.Add(QString::fromUtf8("Ж"));
    // JSON has no number for a null double, so it is written as null.
    root.Set("inf", NullDouble);
    EXPECT_EQ(root.ToCompact(),
              QByteArray("{\"zeta\":1,\"alpha\":\"t\\\"x\\n\\\\\",\"list\":[2.5,true,null,\"") +
                  QString::fromUtf8("Ж").toUtf8() + "\"],\"inf\":null}");
}

TEST(SaveFile, AtomicKeepsOldOnFailure) {
    TempProgramFolder tmp;
    QString p = tmp.write("a.txt", "old");
    EXPECT_TRUE(SaveFileAtomic(p, "new"));
    EXPECT_EQ(tmp.read("a.txt"), "new");
    const Result missing = SaveFileAtomic(tmp.file("missing/dir/b.txt"), "x");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.Reason().isEmpty());
    // A read-only folder refuses the temporary file; the old content stays.
    QDir().mkpath(tmp.file("ro"));
    QString ro = tmp.write("ro/c.txt", "keep");
    QFile::setPermissions(tmp.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
    // Permission bits do not bind a process run by root, whose save may succeed; the old content
    // is therefore checked only when the save was refused.
    if (!SaveFileAtomic(ro, "lost")) {
        EXPECT_EQ(tmp.read("ro/c.txt"), "keep");
    }
    // Without write permission on the folder its file could not be deleted afterwards.
    QFile::setPermissions(tmp.file("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(Program, FolderAndJoin) {
    {
        // The inner block ends the life of `tmp`, so the check after it sees ProgramFolder without
        // the temporary folder.
        TempProgramFolder tmp;
        EXPECT_EQ(ProgramFolder(), tmp.path());
    }
    EXPECT_FALSE(ProgramFolder().isEmpty());
    EXPECT_EQ(AppendFileName("a/", "/b"), "a/b");
    EXPECT_EQ(AppendFileName("a", "b"), "a/b");
    EXPECT_EQ(AppendFileName("", "b"), "b");
}

TEST(Scan, NumbersIgnoreTheProcessLocale) {
    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!EnsureCommaLocale() || !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not generated here";
    const double scanned = ScanDouble(QStringLiteral("7.5"));
    const QString formatted = FormatC("%.2f", 1234.5);
    // The results are taken under the comma locale and compared only after it is restored, so a
    // failed check cannot leave the locale changed for later tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(scanned, 7.5);
    EXPECT_EQ(formatted, "1234.50");
}

TEST(SaveFile, WritesThroughALinkAndKeepsPermissions) {
    TempFolder tmp;
    const QString target = tmp.write("real/data.txt", "old");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Read back rather than written out again, so the comparison uses what the file system really
    // stored.
    const QFile::Permissions permissions = QFile::permissions(target);
    const QString link = tmp.file("link.txt");
    ASSERT_TRUE(QFile::link(target, link));
    const Result saved = SaveFileAtomic(link, "new");
    ASSERT_TRUE(saved) << saved.Reason().toStdString();
    // A save that renamed its new file onto the link's own path would turn the link into a plain
    // file and leave the target old.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(tmp.read("real/data.txt"), "new");
    EXPECT_EQ(QFile::permissions(target), permissions);
    // A dangling link gets its file created where it points.
    ASSERT_TRUE(QFile::link(tmp.file("real/later.txt"), tmp.file("later.txt")));
    ASSERT_TRUE(SaveFileAtomic(tmp.file("later.txt"), "made"));
    EXPECT_EQ(tmp.read("real/later.txt"), "made");
    EXPECT_EQ(FilesIn(tmp.file("real")), QStringList({"data.txt", "later.txt"}));
}

TEST(SaveFile, FullDiskKeepsTheOldFileAndSaysWhy) {
    TempFolder tmp;
    const QString path = tmp.write("a.txt", "old contents");
    // Both a small save, which a buffered writer would hold back until closing, and one past its buffer.
    for (const qsizetype size : {qsizetype(100), qsizetype(40000)}) {
        // Even the small save is past this limit, so both sizes must fail with the system's
        // reason.
        const LimitedRun run =
            RunWithFileSizeLimit(16, [&] { return SaveFileAtomic(path, QByteArray(size, 'x')); });
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.said, "File too large");
        EXPECT_EQ(tmp.read("a.txt"), "old contents");
        // The unfinished temporary file must be gone as well.
        EXPECT_EQ(FilesIn(tmp.path()), QStringList{"a.txt"});
    }
    const Result folder = SaveFileAtomic(tmp.path(), "x");
    EXPECT_FALSE(folder);
    EXPECT_EQ(folder.Reason(), "Is a directory");
    const Result none = SaveFileAtomic(tmp.file("none/a.txt"), "x");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Reason(), "No such file or directory");
}

TEST(SaveFile, StreamedSaveCopiesRangesAndKeepsTheOldFileOnFailure) {
    TempFolder tmp;
    // The repeating alphabet makes a range copied one byte too early or too late read differently.
    QByteArray source;
    for (int i = 0; i < 70000; ++i)
        source += char('a' + i % 26);
    tmp.write("src.bin", source);
    QFile src(tmp.file("src.bin"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    struct Case {
        qint64 at, length;
    };
    // Pieces of the source around a written middle: none, the ends, a byte, all of it.
    const Case cases[] = {{0, 0}, {0, 1}, {69999, 1}, {123, 65536}, {0, 70000}};
    for (const Case& c : cases) {
        const QString path = tmp.write("out.bin", "old");
        ASSERT_TRUE(SaveFileAtomicWith(path, [&](int fd) {
            // The second copy goes back to byte 0 after the first has read elsewhere, so a copy
            // that relied on the source's current position instead of the offset given would fail.
            return CopyFileBytes(src.handle(), c.at, c.length, fd) && WriteAllTo(fd, "|", 1) &&
                   CopyFileBytes(src.handle(), 0, c.length, fd);
        }));
        EXPECT_EQ(tmp.read("out.bin"), source.mid(c.at, c.length) + '|' + source.left(c.length)) << c.at;
    }
    // Into a pipe the system cannot copy by itself: the bytes go through a buffer.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Written before anything reads the other end: 5000 bytes fit in a Linux pipe's default
    // buffer, so the call does not block.
    ASSERT_TRUE(CopyFileBytes(src.handle(), 10, 5000, pipeFds[1]));
    QByteArray piped(5000, '\0');
    EXPECT_EQ(::read(pipeFds[0], piped.data(), 5000), 5000);
    EXPECT_EQ(piped, source.mid(10, 5000));
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);

    // A source that ends early, or a writer that gives up, leaves the old file and no other.
    const QString path = tmp.write("out.bin", "old");
    // Only 1000 of the 5000 bytes asked for exist after 69000, so the copy runs out of source
    // midway and must report an error instead of saving a short file.
    const Result cut =
        SaveFileAtomicWith(path, [&](int fd) { return CopyFileBytes(src.handle(), 69000, 5000, fd); });
    EXPECT_FALSE(cut);
    EXPECT_EQ(cut.Reason(), "Input/output error");
    EXPECT_FALSE(SaveFileAtomicWith(path, [](int) {
        // Sets a reason as a failed system call would; the test asks only that the save fails.
        errno = ECANCELED;
        return false;
    }));
    EXPECT_EQ(tmp.read("out.bin"), "old");
    EXPECT_EQ(FilesIn(tmp.path()), QStringList({"out.bin", "src.bin"}));
}

TEST(SaveFile, ReadWholeFileReadsToTheEnd) {
    TempFolder tmp;
    QByteArray source;
    for (int i = 0; i < 10000; ++i)
        source += char('a' + i % 26);
    const QString path = tmp.write("in.bin", source);
    QByteArray got;
    ASSERT_TRUE(ReadWholeFile(path, got));
    EXPECT_EQ(got, source);
    // `got` still holds the 10000 bytes of the first read, so this also shows that old content is
    // replaced, not added to.
    ASSERT_TRUE(ReadWholeFile(tmp.write("empty.bin", ""), got));
    EXPECT_TRUE(got.isEmpty());
    // A file whose size the system does not give in advance is read to its end too.
    ASSERT_TRUE(ReadWholeFile("/proc/self/status", got));
    EXPECT_TRUE(got.contains("Name:"));
    const Result noFile = ReadWholeFile(tmp.file("none.bin"), got);
    EXPECT_FALSE(noFile);
    EXPECT_EQ(noFile.Reason(), "No such file or directory");
    const Result aFolder = ReadWholeFile(tmp.path(), got);
    EXPECT_FALSE(aFolder);
    EXPECT_EQ(aFolder.Reason(), "Is a directory");
}

// A pipe, a device behind a link and a file past the limit are refused at once with what they are,
// by every reader of whole files and by OpenRegularFile, and no save replaces the pipe or the
// device. Each case runs in a fresh process with a time limit: a reader that waited on the pipe, or
// read the device without end, would otherwise hang the test or take the machine's memory.
TEST(SaveFile, APipeADeviceAndAFileTooLargeAreRefusedWithoutWaiting) {
    constexpr qint64 limit = 4096;
    // The first function runs the readers and the save on one odd file and joins what they said
    // with "|"; the second compares that text here, where a failed check is reported under the
    // kind's name.
    EachCaseInAFreshProcess(
        int(std::size(kOddKinds)), qint64(256) << 20, 30,
        [&](int i, QString& said) {
            const OddKind kind = kOddKinds[i];
            TempFolder tmp;
            const QString path = tmp.file("settings.ini");
            if (!PlaceOddFile(kind, path, limit))
                return false;
            QStringList reasons;
            // A known content, to show that a refused read leaves the caller's buffer alone.
            QByteArray data = "kept";
            const Result loaded = ReadWholeFile(path, data, limit);
            reasons << loaded.Reason() << (data == "kept" ? "unchanged" : "changed");
            reasons << ReadWholeFile(path, data, limit).Reason() << OddFileReason(path, limit);
            QFile f(path);
            const Result opened = OpenRegularFile(f);
            // A file too large to read whole may still be read in parts.
            reasons << (kind == OddKind::Oversized ? QString(opened ? "opened" : "refused")
                                                   : opened.Reason());
            f.close();
            const Result saved = SaveFileAtomic(path, "new");
            // The limit concerns reading, so a file past it may still be replaced by a save; a
            // pipe or device must be refused with the same reason as on reading.
            reasons << (kind == OddKind::Oversized ? QString(saved ? "saved" : "not saved") : saved.Reason());
            said = reasons.join(u'|');
            // The oversized file has just been replaced, so only the other kinds are checked for
            // being intact. The number of entries shows that no temporary file stayed.
            return !loaded && (kind == OddKind::Oversized || OddFileIntact(kind, path, limit)) &&
                   FilesIn(tmp.path()).size() == (kind == OddKind::DeviceLink ? 2 : 1);
        },
        [&](int i, const LimitedRun& run) {
            const OddKind kind = kOddKinds[i];
            SCOPED_TRACE(OddKindName(kind));
            EXPECT_TRUE(run.ok);
            const QString reason = OddFileReasonText(kind, limit);
            // A pipe or device must therefore give reason, unchanged, reason, reason, reason,
            // reason; the oversized file ends in opened, saved instead.
            const QString last =
                kind == OddKind::Oversized ? QStringLiteral("opened|saved") : reason + u'|' + reason;
            EXPECT_EQ(
                run.said.toStdString(),
                (QStringList{reason, "unchanged", reason, reason}.join(u'|') + u'|' + last).toStdString());
        });
}

// Within the limit a file reads whole, up to the limit exactly; a folder and a missing path say the
// system's reason and are no odd files (their saves fail, or make the file, on their own).
TEST(SaveFile, FilesWithinTheLimitReadAndFoldersAreNoOddFiles) {
    TempFolder tmp;
    QByteArray got;
    ASSERT_TRUE(ReadWholeFile(tmp.write("full.bin", QByteArray(100, 'x')), got, 100));
    EXPECT_EQ(got, QByteArray(100, 'x'));
    EXPECT_EQ(OddFileReason(tmp.file("full.bin"), 100), "");
    // The size is known before reading, so the message can name it; for the /proc file below it
    // can only say that there was more than the limit.
    EXPECT_EQ(ReadWholeFile(tmp.file("full.bin"), got, 99).Reason(),
              "The file is too large: 100 bytes, where at most 99 are read");
    EXPECT_EQ(ReadWholeFile(tmp.path(), got, 100).Reason(), "Is a directory");
    EXPECT_EQ(ReadWholeFile(tmp.file("none"), got, 100).Reason(), "No such file or directory");
    EXPECT_EQ(OddFileReason(tmp.path(), 100), "");
    EXPECT_EQ(OddFileReason(tmp.file("none"), 100), "");
    // A file that grows while it is read stops at the limit: /proc gives no size in advance.
    EXPECT_EQ(ReadWholeFile("/proc/self/maps", got, 10).Reason(),
              "The file is too large: more than 10 bytes");
}

// The width is a number of bytes, and a cut drops only stray or incomplete bytes at the end.
// Cutting "a" plus a three-byte character to 3 leaves two bytes of that character, which go, while
// a whole character ending right at the width stays.
TEST(Text, CutNeverDropsAValidCharacter) {
    const struct {
        QByteArray in;
        int width;
        QByteArray out;
    } cases[] = {
        {"abc\x80\x80\x80", 4, "abc"},         // stray continuation bytes go, "c" stays
        {"abc\x80\x80\x80\x80\x80", 5, "abc"}, // more stray bytes than a character holds
        {"ab\xD0\x96", 3, "ab"},               // a two-byte character is not split
        {"ab\xD0\x96", 4, "ab\xD0\x96"},
        {"a\xE2\x82\xAC", 3, "a"}, // three-byte character cut after two of its bytes
        {"\xF0\x9F\x98\x80z", 4, "\xF0\x9F\x98\x80"},
        {"\xF0\x9F\x98\x80z", 2, ""},
        {"a\xD0\x96\x80\x80", 4, "a\xD0\x96"}, // a stray byte after a whole character
    };
    for (const auto& c : cases) {
        // The input is shown in hex because many of these byte strings are not valid UTF-8 and
        // would not print.
        EXPECT_EQ(Utf8CutBytes(c.in, c.width), c.out) << c.in.toHex().toStdString() << " " << c.width;
        // Fitting is the same cut filled with blanks up to the width: "abc" at width 5 gets two.
        // No expected text is longer than its width, so the count is never negative.
        EXPECT_EQ(Utf8FitLeft(c.in, c.width), c.out + QByteArray(c.width - c.out.size(), ' '));
    }
}
