// Every writer of this folder on a disk that fills up: the old file stays byte for byte and the
// system's reason reaches the caller.
#include "fsmodel/HcmPack.h"
#include "fsmodel/IniCfg.h"
#include "tests/common/TestUtil.h"

#include <functional>
#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fsmodel;

namespace {

struct WriterCase {
    const char* file;
    // Writes new contents over `path`; false with the reported text in `said`.
    std::function<bool(const QString& path, QString& said)> write;
    bool systemReason; // the text names the system's reason itself
};

HcmPack SamplePack() {
    HcmPack p;
    EXPECT_TRUE(p.LoadTxt(TestDataPath("fsmodel/hcm_roundtrip.txt")));
    return p;
}

} // namespace

TEST(FullDisk, WritersKeepTheOldFileAndSayWhy) {
    const WriterCase cases[] = {
        {"pack.txt",
         [](const QString& path, QString& said) { return Succeeded(SamplePack().SaveTxt(path), &said); },
         true},
        {"pack.json",
         [](const QString& path, QString& said) { return Succeeded(SamplePack().SaveJson(path), &said); },
         true},
        {"pack.xlsx",
         [](const QString& path, QString& said) { return Succeeded(SamplePack().SaveXlsx(path), &said); },
         false},
        {"Korvessa.ini",
         [](const QString& path, QString& said) {
             IniCfg ini(path);
             ini.Set(QStringLiteral("TopoPath"), QStringLiteral("/a/folder/long/enough/to/pass/the/limit/"));
             const bool ok = ini.Save();
             said = ini.LastError();
             return ok;
         },
         true},
    };
    const QByteArray old = QByteArray("Old=contents that must survive a failed save\n").repeated(3);
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.file);
        TempProgramFolder dir;
        const QString path = dir.write(c.file, old);
        const LimitedRun run = RunWithFileSizeLimit(16, [&](QString& said) { return c.write(path, said); });
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(run.ok);
        if (c.systemReason)
            EXPECT_TRUE(run.said.contains("File too large")) << run.said.toStdString();
        else
            EXPECT_FALSE(run.said.isEmpty());
        EXPECT_EQ(dir.read(c.file), old);
        EXPECT_EQ(FilesIn(dir.path()), QStringList{c.file}); // nothing left behind

        // Without the limit the same writer replaces the file.
        QString said;
        EXPECT_TRUE(c.write(path, said)) << said.toStdString();
        EXPECT_NE(dir.read(c.file), old);
        EXPECT_EQ(FilesIn(dir.path()), QStringList{c.file});
    }
}

// The workbook writer's own reason may name the file already: the text names it once.
TEST(FullDisk, WorkbookFailureNamesTheFileOnce) {
    TempProgramFolder dir;
    const QString path = dir.write("pack.xlsx", "old");
    const LimitedRun run = RunWithFileSizeLimit(
        16, [&](QString& said) { return Succeeded(SamplePack().SaveXlsx(path), &said); });
    ASSERT_TRUE(run.finished);
    EXPECT_FALSE(run.ok);
    const QString named = "Cannot write " + path + ": ";
    EXPECT_TRUE(run.said.startsWith(named)) << run.said.toStdString();
    EXPECT_EQ(run.said.count(named), 1) << run.said.toStdString();
    EXPECT_EQ(dir.read("pack.xlsx"), "old");
    // A folder that cannot take the file: the same one text.
    for (const FailingSave& f : FailingSaves(dir, QStringLiteral("pack.xlsx"))) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(SamplePack().SaveXlsx(f.path).Reason(), "Cannot write " + f.path + ": " + f.reason);
    }
}
