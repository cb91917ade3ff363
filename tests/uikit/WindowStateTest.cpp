#include "uikit/WindowState.h"

#include "tests/common/TestUtil.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace uikit;

namespace {

struct Windows {
    QWidget window;
    QSplitter* splitter = new QSplitter(&window);
    QTableWidget* table = new QTableWidget(2, 3, &window);
    int custom = 7;
    WindowState state;
    Windows() {
        window.resize(640, 480);
        splitter->addWidget(new QLabel("a"));
        splitter->addWidget(new QLabel("b"));
        splitter->resize(300, 100);
        splitter->setSizes({100, 200});
        table->horizontalHeader()->resizeSection(0, 50);
        state.AddWindow("main", &window);
        state.AddSplitter("split", splitter);
        state.AddHeader("table", table->horizontalHeader());
        state.AddCustom(
            "custom", [this] { return QByteArray::number(custom); },
            [this](const QByteArray& b) {
                bool ok = false;
                const int v = b.toInt(&ok);
                if (ok)
                    custom = v;
                return ok;
            });
    }
};

} // namespace

TEST(WindowState, RoundTripThroughAFile) {
    TempProgramFolder tmp;
    QList<int> savedSizes;
    {
        Windows w;
        w.window.resize(700, 500);
        w.splitter->setSizes({220, 80});
        w.table->horizontalHeader()->resizeSection(1, 123);
        w.custom = 42;
        savedSizes = w.splitter->sizes();
        ASSERT_NE(savedSizes, (QList<int>{100, 200}));
        ASSERT_TRUE(w.state.SaveToFile(tmp.file("state.bin")));
    }
    Windows w;
    ASSERT_TRUE(w.state.RestoreFromFile(tmp.file("state.bin")));
    EXPECT_EQ(w.window.size(), QSize(700, 500));
    EXPECT_EQ(w.splitter->sizes(), savedSizes);
    EXPECT_EQ(w.table->horizontalHeader()->sectionSize(1), 123);
    EXPECT_EQ(w.custom, 42);
}

TEST(WindowState, DamagedStateLeavesTheBuiltState) {
    QByteArray good;
    {
        Windows w;
        w.splitter->setSizes({250, 50});
        w.custom = 42;
        good = w.state.Save();
    }
    QByteArray flipped = good;
    flipped[0] = char(flipped[0] ^ 0x55);
    const QByteArray cases[] = {
        QByteArray(),
        good.left(good.size() - 3), // cut short
        good.left(14),
        flipped,                 // not ours
        good + QByteArray("xx"), // trailing bytes
        QByteArray("garbage garbage garbage"),
    };
    for (const QByteArray& bad : cases) {
        Windows w;
        const QList<int> built = w.splitter->sizes();
        EXPECT_FALSE(w.state.Restore(bad)) << bad.size();
        EXPECT_EQ(w.splitter->sizes(), built);
        EXPECT_EQ(w.custom, 7);
        EXPECT_EQ(w.window.size(), QSize(640, 480));
    }
    TempProgramFolder tmp;
    Windows w;
    EXPECT_FALSE(w.state.RestoreFromFile(tmp.file("missing.bin")));
    EXPECT_EQ(w.custom, 7);
}

TEST(WindowState, StateFileOnAFullDiskKeepsTheOldFileAndSaysWhy) {
    TempFolder dir;
    const QByteArray old = QByteArray("an older state file").repeated(8);
    const QString path = dir.write("Korvessa.cfg", old);
    Windows w;
    const LimitedRun run = RunWithFileSizeLimit(16, [&] { return w.state.SaveToFile(path); });
    ASSERT_TRUE(run.finished);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.said, "File too large");
    EXPECT_EQ(dir.read("Korvessa.cfg"), old);
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"Korvessa.cfg"});
}
