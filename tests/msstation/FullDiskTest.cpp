// Every writer of this folder on a disk that fills up: the old file stays byte for byte and the
// system's reason reaches the user (message box, printed line or error text).
#include "msstation/SettingsData.h"
#include "msstation/StationEditorActions.h"
#include "msstation/StationFile.h"
#include "msstation/StationJson.h"
#include "msstation/StationLists.h"
#include "msstation/StationRecordOps.h"
#include "msstation/StationReports.h"
#include "msstation/StationXlsx.h"
#include "msstation/TableExport.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace msstation;

namespace {

// One row of the table below: the file is seeded with `old`, then `write` runs on it twice, first
// under a size limit and then without one.
struct WriterCase {
    const char* file; // relative to the program folder
    // Must differ from what `write` produces, because the run without the limit is judged by the
    // contents having changed.
    QByteArray old;
    // Writes new contents over `path`; false with the reported text in `said`.
    std::function<bool(const QString& path, QString& said)> write;
};

StationFile Sample() {
    StationFile file;
    EXPECT_TRUE(StationFileFromText(TestData("msstation/golden.txt"), file));
    return file;
}

// What `run` printed, read through a pipe: the test framework's capture goes through a file, which
// the size limit would cut.
QString PipedStdout(const std::function<void()>& run) {
    int fds[2];
    if (::pipe(fds) != 0)
        return QString();
    // Text still buffered from earlier belongs to the real stdout; without this flush it would
    // land in the pipe and in the result.
    fflush(stdout);
    const int saved = ::dup(1);
    ::dup2(fds[1], 1);
    ::close(fds[1]);
    // Nothing reads the pipe until `run` has returned, so its output has to fit the pipe's buffer
    // or the printing would block.
    run();
    // Pushes the buffered output into the pipe while descriptor 1 still points there; after the
    // next dup2 it would go to the real stdout.
    fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    QByteArray out;
    char buffer[4096];
    ssize_t n;
    // read() returns 0 once no write end is open. Both are gone by now: fds[1] was closed after
    // the redirection, and restoring descriptor 1 replaced the other.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    ::close(fds[0]);
    // Decoded in one piece, so a UTF-8 character split between two reads of 4096 bytes comes out
    // whole.
    return QString::fromUtf8(out);
}

// The texts of the boxes a write showed.
bool Prompted(QString& said, const std::function<bool()>& write) {
    ScriptedPrompter prompter;
    const bool ok = write();
    said = prompter.Texts().join(u'\n');
    return ok;
}

} // namespace

// The limited run shows that a failure is reported and leaves the file alone. The second run, with
// the same arguments, shows that the limit was the cause and not a bad argument.
TEST(FullDisk, WritersKeepTheOldFileAndSayWhy) {
    const QByteArray golden = TestData("msstation/golden.txt");
    // Four blocks of the record size: a header and three records in the layout these tests use.
    // `record` is the block right after the header.
    ASSERT_EQ(golden.size(), 4 * StationTxtRecordSize);
    const QByteArray record = golden.mid(StationTxtRecordSize, StationTxtRecordSize);
    // A folder of its own keeps the sources out of the file listings compared below. They are
    // written before any limit applies.
    TempFolder sources;
    const QString sourceTxt = sources.write("source.txt", golden);
    const QString sourceXlsx = sources.file("source.xlsx");
    ASSERT_TRUE(WriteStationFileXlsx(sourceXlsx, Sample()));
    // 45 bytes three times, 135 in all: well above the limit of 16, so a file cut at the limit
    // would show.
    const QByteArray someText = QByteArray("old contents that must survive a failed save\n").repeated(3);

    const WriterCase cases[] = {
        {"a.txt", someText,
         [](const QString& p, QString& said) {
             return Prompted(said, [&] { return WriteStationFile(p, Sample()); });
         }},
        {"a.json", someText,
         [](const QString& p, QString& said) {
             // PipedStdout returns the text, so the result comes out through `ok`. It stays false
             // if no pipe could be opened, as the writer is not called then.
             bool ok = false;
             said = PipedStdout([&] { ok = WriteStationFileJson(p, Sample()); });
             return ok;
         }},
        {"a.xlsx", someText,
         [](const QString& p, QString& said) { return Said(WriteStationFileXlsx(p, Sample()), said); }},
        {"from.txt", someText,
         [&](const QString& p, QString& said) {
             return Prompted(said, [&] { return ConvertStationXlsxToTxt(sourceXlsx, p); });
         }},
        {"dup.txt", golden,
         [](const QString& p, QString& said) { return Said(DuplicateStationRecord(p, 1), said); }},
        {"del.txt", golden,
         [](const QString& p, QString& said) { return Said(DeleteStationRecord(p, 1), said); }},
        {"pre.txt", golden,
         [](const QString& p, QString& said) {
             QByteArray prefix = "Copy";
             return Said(PrefixStationRecordName(p, 1, prefix), said);
         }},
        {"add.txt", golden,
         [](const QString& p, QString& said) { return Said(AppendDefaultStationRecord(p), said); }},
        {"app.txt", golden,
         [&](const QString& p, QString& said) { return Said(AppendStationRecords(p, sourceTxt), said); }},
        {"addfrom.txt", golden,
         [&](const QString& p, QString& said) { return Said(AddStationsFromFile(sourceTxt, p), said); }},
        {"addbook.txt", golden,
         [&](const QString& p, QString& said) { return Said(AddStationsFromFile(sourceXlsx, p), said); }},
        {"copy.txt", someText,
         [&](const QString& p, QString& said) { return Said(CopyStationFileBytes(sourceTxt, p), said); }},
        {"edit.txt", golden,
         [&](const QString& p, QString& said) { return Said(SaveEditorRecord(p, 0, record, record), said); }},
        {"editcopy.txt", golden,
         [](const QString& p, QString& said) {
             // Success is read from the index and not from Said, which here just fills the text:
             // -1 has to become 0 or more.
             int copied = -1;
             Said(CopyEditorRecord(p, 0, copied), said);
             return copied >= 0;
         }},
        {"new.txt", golden,
         [&](const QString& p, QString& said) { return Said(WriteEditorFileText(p, record, record), said); }},
        {"settings.ini", someText,
         [](const QString&, QString& said) {
             // The path is ignored because SaveSettings takes none. The row relies on settings.ini
             // being written in the program folder of the loop, where the contents are compared.
             SettingsData s;
             LoadSettings(s);
             return Said(SaveSettings(s), said);
         }},
        {"file/ListOfCountries.txt", someText,
         [](const QString& p, QString& said) { return Said(WriteBuiltInCountryList(p), said); }},
        {"table.xlsx", someText,
         [](const QString& p, QString& said) {
             return Said(WriteTableXlsx(p, {{"1", "two"}, {"3", "four"}}, {"A", "B"}), said);
         }},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.file);
        TempProgramFolder dir;
        const QString path = dir.write(c.file, c.old);
        const QString folder = QFileInfo(path).path();
        // Taken before the write, so a temporary file left beside the target shows up as a
        // difference. For "file/ListOfCountries.txt" the folder listed is `file`, not the program
        // folder.
        const QStringList files = FilesIn(folder);
        const LimitedRun run = RunWithFileSizeLimit(16, [&](QString& said) { return c.write(path, said); });
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(run.ok);
        // Every writer names the system's reason, the workbooks too.
        EXPECT_TRUE(run.said.contains("File too large")) << run.said.toStdString();
        EXPECT_EQ(dir.read(c.file), c.old);
        EXPECT_EQ(FilesIn(folder), files); // nothing left behind

        // Without the limit the same writer replaces the file.
        QString said;
        EXPECT_TRUE(c.write(path, said)) << said.toStdString();
        EXPECT_NE(dir.read(c.file), c.old);
        EXPECT_EQ(FilesIn(folder), files);
    }
}

TEST(FullDisk, RecordOperationsSayWhyATargetCannotBeUsed) {
    TempProgramFolder dir;
    // A directory with a .txt name: the extension passes for a text station file, so the refusal
    // has to come from the system when the path is used.
    QDir(dir.path()).mkdir("folder.txt");
    const QString folder = dir.file("folder.txt");
    const QString orphan = dir.file("no/such/folder/a.txt");
    const QString source = dir.write("source.txt", TestData("msstation/golden.txt"));
    struct Case {
        const char* what;
        std::function<bool(QString&)> run;
        // Compared for equality, so a path or prefix around the system's text would fail here,
        // while the test above accepts such additions.
        const char* reason;
    };
    QByteArray prefix = "Copy";
    const Case cases[] = {
        {"duplicate in a folder", [&](QString& e) { return Said(DuplicateStationRecord(folder, 0), e); },
         "Is a directory"},
        {"delete in a folder", [&](QString& e) { return Said(DeleteStationRecord(folder, 0), e); },
         "Is a directory"},
        {"prefix in a folder",
         [&](QString& e) { return Said(PrefixStationRecordName(folder, 1, prefix), e); }, "Is a directory"},
        {"add to a folder", [&](QString& e) { return Said(AppendDefaultStationRecord(folder), e); },
         "Is a directory"},
        {"append to a folder", [&](QString& e) { return Said(AppendStationRecords(folder, source), e); },
         "Is a directory"},
        {"add without parent", [&](QString& e) { return Said(AppendDefaultStationRecord(orphan), e); },
         "No such file or directory"},
        {"append without parent", [&](QString& e) { return Said(AppendStationRecords(orphan, source), e); },
         "No such file or directory"},
        {"duplicate without parent", [&](QString& e) { return Said(DuplicateStationRecord(orphan, 0), e); },
         "No such file or directory"},
        {"edit a folder",
         [&](QString& e) {
             int copied = -1;
             Said(CopyEditorRecord(folder, 0, copied), e);
             return copied >= 0;
         },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(c.run(error));
        EXPECT_EQ(error, c.reason);
    }
}
