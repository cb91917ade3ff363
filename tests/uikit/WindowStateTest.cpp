#include "uikit/WindowState.h"

#include "base/Allocator.h"

#include "tests/common/TestUtil.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QtEndian>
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

namespace {
// `state` with the bytes of `blob`, stored inside it, replaced by `patched` (its length prefix too).
QByteArray WithBlob(const QByteArray& state, const QByteArray& blob, const QByteArray& patched) {
    const qsizetype at = state.indexOf(blob);
    if (at < 4)
        return {};
    QByteArray size(4, '\0');
    qToBigEndian<quint32>(quint32(patched.size()), size.data());
    return state.left(at - 4) + size + patched + state.mid(at + blob.size());
}

QByteArray WithWord(QByteArray blob, qsizetype at, quint32 value) {
    qToBigEndian<quint32>(value, blob.data() + at);
    return blob;
}
} // namespace

TEST(WindowState, MovedHiddenAndSortedColumnsComeBack) {
    QByteArray saved;
    {
        Windows w;
        QHeaderView* h = w.table->horizontalHeader();
        h->moveSection(0, 2);
        h->hideSection(1);
        h->setSortIndicatorShown(true);
        h->setSortIndicator(2, Qt::DescendingOrder);
        h->resizeSection(2, 77);
        ASSERT_TRUE(WindowState::HeaderStateFits(h->saveState(), 3));
        saved = w.state.Save();
    }
    Windows w;
    ASSERT_TRUE(w.state.Restore(saved));
    const QHeaderView* h = w.table->horizontalHeader();
    EXPECT_EQ(h->visualIndex(0), 2);
    EXPECT_TRUE(h->isSectionHidden(1));
    EXPECT_EQ(h->sortIndicatorSection(), 2);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(h->sectionSize(2), 77);
}

TEST(WindowState, DamagedHeaderStateLeavesTheBuiltColumns) {
    QByteArray good, blob;
    {
        Windows w;
        w.table->horizontalHeader()->resizeSection(1, 123);
        w.custom = 42;
        good = w.state.Save();
        blob = w.table->horizontalHeader()->saveState();
    }
    ASSERT_TRUE(WindowState::HeaderStateFits(blob, 3));
    EXPECT_FALSE(WindowState::HeaderStateFits(blob, 4));
    // The layout saveState writes for three sections never moved or hidden: lists and hidden bits
    // empty, the section count at 41, the sections' list at 74, their first span at 82.
    ASSERT_EQ(qFromBigEndian<qint32>(blob.constData() + 41), 3);
    ASSERT_EQ(qFromBigEndian<quint32>(blob.constData() + 74), 3u);
    ASSERT_EQ(qFromBigEndian<qint32>(blob.constData() + 82), 1);
    const struct {
        const char* what;
        QByteArray blob;
    } cases[] = {
        {"huge list of sections", WithWord(blob, 74, 0x7f800000)},
        {"huge section count", WithWord(blob, 41, 0x7ffffff0)},
        {"a section count the table has not", WithWord(blob, 41, 4)},
        {"a section spanning two", WithWord(blob, 82, 2)},
        {"huge list of visual indices", WithWord(blob, 21, 0x40000000)},
        {"cut short", blob.left(60)},
        {"sections cut short", blob.left(blob.size() - 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(WindowState::HeaderStateFits(c.blob, 3));
        const QByteArray state = WithBlob(good, blob, c.blob);
        ASSERT_FALSE(state.isEmpty());
        Windows w;
        const int built = w.table->horizontalHeader()->sectionSize(1);
        EXPECT_TRUE(w.state.Restore(state)); // the rest of the stream still applies
        EXPECT_EQ(w.table->horizontalHeader()->sectionSize(1), built);
        EXPECT_EQ(w.table->horizontalHeader()->count(), 3);
        EXPECT_EQ(w.custom, 42);
    }
}

TEST(WindowState, DamagedHeaderCountAsksForNoMemory) {
#if defined(BASE_ADDRESS_SANITIZER) || defined(BASE_THREAD_SANITIZER)
    GTEST_SKIP() << "the address space is the sanitizer's";
#else
    QByteArray good, blob;
    {
        Windows w;
        good = w.state.Save();
        blob = w.table->horizontalHeader()->saveState();
    }
    ASSERT_EQ(qFromBigEndian<qint32>(blob.constData() + 82), 1);
    // A state file of the size of a real one whose first section claims to stand for 0x7f800000
    // sections: Qt repeats it that often, asking for 17 GB.
    const QByteArray damaged = WithBlob(good, blob, WithWord(blob, 82, 0x7f800000));
    TempFolder dir;
    const QString path = dir.write("korvessa.cfg", damaged);
    Windows w;
    const LimitedRun run =
        RunWithMemoryLimit(qint64(1) << 30, [&](QString&) { return w.state.RestoreFromFile(path); });
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(run.ok);
#endif
}
