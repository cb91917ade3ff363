// An ini file that is there but is no file to read: a named pipe, a device behind a link, a file far
// too large. It gives no pair, says why, and no save writes over it.
#include "base/SaveFile.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/IniCfg.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

using namespace fsmodel;
using namespace base;

// Each case in a fresh process with a time and a memory limit: a reader that waited on the pipe or
// read the device without end would otherwise hang the test.
TEST(IniCfg, AFileThatIsNoFileGivesNoPairSaysWhyAndIsLeftAsItIs) {
    EachCaseInAFreshProcess(
        int(std::size(kOddKinds)), qint64(1) << 30, 30,
        [&](int i, QString& said) {
            const OddKind kind = kOddKinds[i];
            TempFolder tmp;
            const QString path = tmp.file("korvessa.ini");
            if (!PlaceOddFile(kind, path, kSettingsFileLimit))
                return false;
            IniCfg ini(path);
            const bool loaded = ini.Load();
            ini.Set("topo_path", "/maps/TOPO");
            // The configuration's save loads the file again before it writes.
            AppCFG cfg(path);
            cfg.LoadIni();
            const bool saved = ini.Save() && cfg.SaveIni();
            said = ini.Refusal() + u'|' + cfg.ini.Refusal() + u'|' + ini.LastError();
            return !loaded && saved && OddFileIntact(kind, path, kSettingsFileLimit);
        },
        [&](int i, const LimitedRun& run) {
            const OddKind kind = kOddKinds[i];
            SCOPED_TRACE(OddKindName(kind));
            EXPECT_TRUE(run.ok);
            const QString reason = OddFileReasonText(kind, kSettingsFileLimit);
            EXPECT_EQ(run.said.toStdString(), (reason + u'|' + reason + u'|').toStdString());
        });
}

// A file within the limit reads as before and leaves no refusal.
TEST(IniCfg, AFileWithinTheLimitReadsAndSaysNoRefusal) {
    TempFolder tmp;
    IniCfg ini(tmp.write("korvessa.ini", "plz=2\n"));
    EXPECT_TRUE(ini.Load());
    EXPECT_EQ(ini.Refusal(), "");
    EXPECT_EQ(ini.Get("plz"), "2");
    ini.Set("plz", "1");
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(tmp.read("korvessa.ini"), "plz=1\n");
}
