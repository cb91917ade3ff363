// Both engine modules export their C entries and nothing else: no function or object of the model or
// of the terrain library they link may be bound to from outside.
#include "tests/common/DynamicSymbols.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

struct Module {
    const char* path;
    QStringList entries; // sorted
};

TEST(ModuleExports, OnlyTheCEntries) {
    const Module modules[] = {
        {OMBRELMS_MODULE, {"CbrCalc", "LineCalc", "PointToPoint"}},
#ifdef OMBRELFS_MODULE
        {OMBRELFS_MODULE, {"OMBRELFS", "OMBRELFS_A", "OMBRELFS_ANNEX11", "OMBRELFS_P"}},
#endif
    };
    for (const Module& m : modules) {
        SCOPED_TRACE(QFileInfo(m.path).fileName().toStdString());
        const DynamicSymbols symbols = ReadDynamicSymbols(m.path);
        ASSERT_TRUE(symbols.read) << symbols.problem.toStdString();
        EXPECT_EQ(symbols.functions.join('\n').toStdString(), m.entries.join('\n').toStdString());
        // The one kind of object allowed: the standard library's type identities (type info, type
        // names, vtables, their static tags), which its headers keep visible on purpose; the
        // sanitizer build emits a vtable or two more of them.
        for (const QString& name : symbols.others)
            EXPECT_TRUE(name.startsWith("_ZTISt") || name.startsWith("_ZTSSt") || name.startsWith("_ZTVSt") ||
                        name.startsWith("_ZZNSt"))
                << name.toStdString();
    }
}

// The reader itself: an object that is not a shared library, and a file that is no ELF file.
TEST(ModuleExports, ReaderRefusesWhatIsNoLibrary) {
    const DynamicSymbols self = ReadDynamicSymbols(QStringLiteral(HCM_SOURCE_DIR "/CMakeLists.txt"));
    EXPECT_FALSE(self.read);
    EXPECT_TRUE(self.problem.contains("not a 64-bit ELF file")) << self.problem.toStdString();
    EXPECT_FALSE(ReadDynamicSymbols(QStringLiteral("/nonexistent/x.so")).read);
}

} // namespace
