#include "uikit/WindowState.h"

#include "base/Allocator.h"
#include "base/QtStates.h"

#include "tests/common/TestUtil.h"

#include <QApplication>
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
        ASSERT_TRUE(base::HeaderStateFits(h->saveState(), 3, Qt::Horizontal));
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
    ASSERT_TRUE(base::HeaderStateFits(blob, 3, Qt::Horizontal));
    EXPECT_FALSE(base::HeaderStateFits(blob, 4, Qt::Horizontal));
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
        EXPECT_FALSE(base::HeaderStateFits(c.blob, 3, Qt::Horizontal));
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

// A header state whose fields are changed one at a time: what the header can take is restored,
// anything else leaves the header as built. Qt stores the orientation and the sort fields as they
// stand, so an orientation of neither kind would reach the model's header data.
TEST(WindowState, HeaderStateFieldsChangedOneAtATime) {
    QByteArray good, blob;
    {
        Windows w;
        QHeaderView* h = w.table->horizontalHeader();
        h->resizeSection(1, 123);
        h->setSortIndicatorShown(true);
        h->setSortIndicator(1, Qt::AscendingOrder);
        w.custom = 42;
        good = w.state.Save();
        blob = h->saveState();
    }
    // The layout saveState writes: orientation at 8, sort order at 12, sort section at 16, whether the
    // sort indicator is shown at 20; the default alignment at 66, the resize mode at 70; the first
    // section's resize mode at 86.
    ASSERT_EQ(qFromBigEndian<qint32>(blob.constData() + 8), qint32(Qt::Horizontal));
    ASSERT_EQ(qFromBigEndian<qint32>(blob.constData() + 12), qint32(Qt::AscendingOrder));
    ASSERT_EQ(qFromBigEndian<qint32>(blob.constData() + 16), 1);
    ASSERT_EQ(blob[20], '\1');
    ASSERT_EQ(qFromBigEndian<qint32>(blob.constData() + 66), qint32(Qt::AlignCenter));
    ASSERT_EQ(qFromBigEndian<qint32>(blob.constData() + 70), qint32(QHeaderView::Interactive));
    ASSERT_EQ(qFromBigEndian<qint32>(blob.constData() + 86), qint32(QHeaderView::Interactive));
    const auto withByte = [&](qsizetype at, char value) {
        QByteArray b = blob;
        b[at] = value;
        return b;
    };
    const auto withInt = [&](qsizetype at, qint32 value) { return WithWord(blob, at, quint32(value)); };
    const struct {
        const char* what;
        QByteArray patched;
        bool fits;
    } cases[] = {
        {"orientation 0x03000000", withInt(8, 0x03000000), false},
        {"orientation vertical", withInt(8, Qt::Vertical), false},
        {"orientation 0", withInt(8, 0), false},
        {"orientation 3", withInt(8, 3), false},
        {"sort order descending", withInt(12, Qt::DescendingOrder), true},
        {"sort order 2", withInt(12, 2), false},
        {"sort order -1", withInt(12, -1), false},
        {"sort section none", withInt(16, -1), true},
        {"sort section 0", withInt(16, 0), true},
        {"sort section 2", withInt(16, 2), true},
        {"sort section 3", withInt(16, 3), false},
        {"sort section -2", withInt(16, -2), false},
        {"sort section 0x7fffffff", withInt(16, 0x7fffffff), false},
        {"sort indicator hidden", withByte(20, '\0'), true},
        {"sort indicator shown 2", withByte(20, '\2'), false},
        {"sort indicator shown 0xff", withByte(20, '\xff'), false},
        {"section resize mode fixed", withInt(86, QHeaderView::Fixed), true},
        {"section resize mode 4", withInt(86, 4), false},
        {"section resize mode -1", withInt(86, -1), false},
        {"alignment bottom right", withInt(66, Qt::AlignBottom | Qt::AlignRight), true},
        {"alignment beyond the vertical ones", withInt(66, 0x1ff), false},
        {"alignment 0x08000084", withInt(66, 0x08000084), false},
        {"alignment -1", withInt(66, -1), false},
        {"resize mode fixed", withInt(70, QHeaderView::Fixed), true},
        {"resize mode 4", withInt(70, 4), false},
        {"resize mode -1", withInt(70, -1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base::HeaderStateFits(c.patched, 3, Qt::Horizontal), c.fits);
        Windows w;
        QHeaderView* h = w.table->horizontalHeader();
        const int built = h->sectionSize(1);
        const QByteArray state = WithBlob(good, blob, c.patched);
        ASSERT_FALSE(state.isEmpty());
        EXPECT_TRUE(w.state.Restore(state));
        EXPECT_EQ(w.custom, 42);
        EXPECT_EQ(h->orientation(), Qt::Horizontal);
        EXPECT_EQ(h->count(), 3);
        if (c.fits) {
            EXPECT_EQ(h->sectionSize(1), 123);
            EXPECT_EQ(h->saveState(), c.patched); // every field as the state gave it
        } else {
            EXPECT_EQ(h->sectionSize(1), built);
            EXPECT_FALSE(h->isSortIndicatorShown());
        }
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

namespace {
// The layout of each part of Windows.
struct Parts {
    QList<int> sizes;
    int section;
    QSize window;
    explicit Parts(Windows& w)
        : sizes(w.splitter->sizes()), section(w.table->horizontalHeader()->sectionSize(1)),
          window(w.window.size()) {}
};

// Each part as built, as restored from a sound state, or otherwise.
QString Layout(const Parts& now, const Parts& built, const Parts& restored) {
    const auto part = [](bool isBuilt, bool isRestored) {
        return isBuilt      ? QStringLiteral("built")
               : isRestored ? QStringLiteral("saved")
                            : QStringLiteral("other");
    };
    return QStringLiteral("splitter %1, header %2, window %3")
        .arg(part(now.sizes == built.sizes, now.sizes == restored.sizes),
             part(now.section == built.section, now.section == restored.section),
             part(now.window == built.window, now.window == restored.window));
}

// A real state of Windows laid out otherwise than built, and the item states inside it.
struct SavedWindows {
    QByteArray state, splitter, header, window;
    SavedWindows() {
        Windows w;
        w.window.resize(700, 500);
        w.splitter->setSizes({120, 180});
        w.table->horizontalHeader()->resizeSection(1, 123);
        w.custom = 42;
        state = w.state.Save();
        splitter = w.splitter->saveState();
        header = w.table->horizontalHeader()->saveState();
        window = w.window.saveGeometry();
    }
};

QByteArray WithInt(const QByteArray& bytes, qsizetype at, qint32 value) {
    return WithWord(bytes, at, quint32(value));
}
} // namespace

TEST(WindowState, SavedSplitterAndPlacementStatesFit) {
    const SavedWindows saved;
    EXPECT_TRUE(base::SplitterStateFits(saved.splitter, 2, Qt::Horizontal));
    EXPECT_FALSE(base::SplitterStateFits(saved.splitter, 3, Qt::Horizontal));
    EXPECT_FALSE(base::SplitterStateFits(saved.splitter, 2, Qt::Vertical));
    EXPECT_TRUE(base::GeometryStateFits(saved.window));
    // A vertical splitter of three with a pane collapsed, its own handle width, no collapsing.
    QSplitter vertical(Qt::Vertical);
    for (const char* text : {"a", "b", "c"})
        vertical.addWidget(new QLabel(text));
    vertical.setHandleWidth(7);
    vertical.setChildrenCollapsible(false);
    vertical.resize(100, 300);
    vertical.setSizes({0, 100, 200});
    EXPECT_TRUE(base::SplitterStateFits(vertical.saveState(), 3, Qt::Vertical));
    // A window shown, then shown maximised.
    QWidget window;
    window.setGeometry(30, 40, 500, 300);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(base::GeometryStateFits(window.saveGeometry()));
    window.showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(base::GeometryStateFits(window.saveGeometry()));
}

// Qt writes -1 for a pane it has not laid out yet: a splitter never shown saves -1 for every pane, one
// shown before its last pane was added -1 for that pane. Such a state is taken, its handle and its
// collapsing restored, but the panes keep the sizes the splitter was built with.
TEST(WindowState, SplitterStatesOfPanesNeverLaidOutAreRestored) {
    const auto makeSplitter = [](QWidget* parent, int panes) {
        auto* splitter = new QSplitter(parent);
        for (int i = 0; i < panes; ++i)
            splitter->addWidget(new QLabel(QStringLiteral("pane")));
        return splitter;
    };
    // The splitter restored into, and its twin never restored: built with panes of 1, 2, 3 ... parts
    // of its width.
    const auto makeBuilt = [&](QWidget* parent, int panes) {
        QSplitter* splitter = makeSplitter(parent, panes);
        QList<int> parts;
        for (int i = 0; i < panes; ++i)
            parts.append(1000 * (i + 1));
        splitter->setSizes(parts);
        return splitter;
    };
    QWidget shownWindow;
    QSplitter* partly = makeSplitter(&shownWindow, 2);
    partly->setHandleWidth(7);
    partly->setChildrenCollapsible(false);
    shownWindow.resize(300, 100);
    shownWindow.show();
    QApplication::processEvents();
    auto* late = new QLabel(QStringLiteral("late"));
    late->hide();
    partly->addWidget(late);
    QSplitter* never = makeSplitter(nullptr, 2);
    never->setHandleWidth(7);
    never->setChildrenCollapsible(false);
    const struct {
        const char* what;
        QByteArray state;
        int panes;
    } cases[] = {
        {"never shown", never->saveState(), 2},
        {"a pane never shown", partly->saveState(), 3},
    };
    delete never;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pane count at 8, the last pane's size after it.
        ASSERT_EQ(qFromBigEndian<quint32>(c.state.constData() + 8), quint32(c.panes));
        ASSERT_EQ(qFromBigEndian<qint32>(c.state.constData() + 8 + 4 * c.panes), -1);
        EXPECT_TRUE(base::SplitterStateFits(c.state, c.panes, Qt::Horizontal));
        QByteArray saved;
        {
            WindowState state;
            QSplitter* splitter = makeSplitter(nullptr, c.panes);
            state.AddSplitter(QStringLiteral("split"), splitter);
            saved = WithBlob(state.Save(), splitter->saveState(), c.state);
            delete splitter;
        }
        ASSERT_FALSE(saved.isEmpty());
        WindowState state;
        QWidget window;
        QSplitter* splitter = makeBuilt(&window, c.panes);
        state.AddSplitter(QStringLiteral("split"), splitter);
        ASSERT_TRUE(state.Restore(saved));
        EXPECT_EQ(splitter->handleWidth(), 7);
        EXPECT_FALSE(splitter->childrenCollapsible());
        window.resize(300, 100);
        splitter->resize(300, 100);
        window.show();
        QWidget builtWindow;
        QSplitter* built = makeBuilt(&builtWindow, c.panes);
        built->setHandleWidth(7);
        builtWindow.resize(300, 100);
        built->resize(300, 100);
        builtWindow.show();
        QApplication::processEvents();
        EXPECT_EQ(splitter->sizes(), built->sizes());
        for (int i = 0; i < c.panes; ++i)
            EXPECT_GE(splitter->sizes()[i], qMax(PaneLeastSize(*splitter, i), 1)) << i;
    }
}

// A restored splitter state never leaves a pane below its least size nor collapsed, whether the
// splitter lets its panes collapse or not; a state that leaves every pane its room comes back exactly.
TEST(WindowState, RestoredSplitterStatesKeepEveryPaneAtItsLeastSize) {
    // Two panes 60 and 40 px high at least, in a splitter 300 px high.
    const auto makeSplitter = [](QWidget* parent, bool collapsible) {
        auto* splitter = new QSplitter(Qt::Vertical, parent);
        for (int least : {60, 40}) {
            auto* pane = new QWidget;
            pane->setMinimumHeight(least);
            splitter->addWidget(pane);
        }
        splitter->setChildrenCollapsible(collapsible);
        return splitter;
    };
    const struct {
        const char* what;
        QList<int> sizes;
        bool exact;
    } cases[] = {
        {"the first pane collapsed", {0, 296}, false}, {"the second pane collapsed", {296, 0}, false},
        {"both panes at 0 px", {0, 0}, false},         {"the first pane below its least", {10, 286}, false},
        {"every pane its room", {100, 196}, true},
    };
    for (const bool collapsible : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (collapsible
                                                    ? ", saved collapsible into one built not"
                                                    : ", saved not collapsible into one built collapsible"));
            QByteArray state;
            {
                // A saved state holds whatever sizes its splitter had: set them on panes without a least.
                QSplitter donor(Qt::Vertical);
                donor.addWidget(new QWidget);
                donor.addWidget(new QWidget);
                donor.setChildrenCollapsible(collapsible);
                donor.setSizes(c.sizes);
                state = donor.saveState();
            }
            base::SplitterState read;
            ASSERT_TRUE(base::ReadSplitterState(state, 2, Qt::Vertical, read));
            ASSERT_EQ(read.sizes, c.sizes);
            QWidget window;
            QSplitter* splitter = makeSplitter(&window, !collapsible);
            ASSERT_TRUE(RestoreSplitterState(*splitter, state));
            EXPECT_EQ(splitter->childrenCollapsible(), collapsible);
            window.resize(200, 300);
            splitter->resize(200, 300);
            window.show();
            QApplication::processEvents();
            const QList<int> sizes = splitter->sizes();
            EXPECT_GE(sizes[0], 60);
            EXPECT_GE(sizes[1], 40);
            if (c.exact) {
                EXPECT_EQ(sizes, c.sizes);
            }
        }
    }
}

// A state at the widget size limit whose raised pane would push the sum past it saves, before and after
// the window is shown, a state that reads back and restores again with every pane at its least size.
TEST(WindowState, ARestoredSplitterStateSavesAsOneThatReadsBack) {
    const struct {
        const char* what;
        QList<int> sizes;
        QList<int> least;
    } cases[] = {
        {"the whole size to the first pane, none to the second", {16777215, 0}, {0, 125}},
        {"none to the first pane, the whole size to the second", {0, 16777215}, {125, 60}},
        {"three panes, two at 0 px", {0, 16777215, 0}, {30, 0, 125}},
        {"the size split between two, the third at 0 px", {8388607, 8388608, 0}, {0, 0, 125}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int panes = int(c.sizes.size());
        QByteArray state;
        {
            QSplitter donor(Qt::Vertical);
            for (int i = 0; i < panes; ++i)
                donor.addWidget(new QWidget);
            donor.setSizes(c.sizes);
            state = donor.saveState();
        }
        ASSERT_TRUE(base::SplitterStateFits(state, panes, Qt::Vertical));
        QWidget window;
        auto* splitter = new QSplitter(Qt::Vertical, &window);
        for (int least : c.least) {
            auto* pane = new QWidget;
            pane->setMinimumHeight(least);
            splitter->addWidget(pane);
        }
        ASSERT_TRUE(RestoreSplitterState(*splitter, state));
        const QByteArray again = splitter->saveState();
        base::SplitterState read;
        ASSERT_TRUE(base::ReadSplitterState(again, panes, Qt::Vertical, read));
        for (int i = 0; i < panes; ++i)
            EXPECT_GE(read.sizes[i], qMax(c.least[i], 1)) << i;
        // The saved state comes back into a splitter built anew, and what that one saves reads too.
        QWidget next;
        auto* restored = new QSplitter(Qt::Vertical, &next);
        for (int least : c.least) {
            auto* pane = new QWidget;
            pane->setMinimumHeight(least);
            restored->addWidget(pane);
        }
        ASSERT_TRUE(RestoreSplitterState(*restored, again));
        next.resize(200, 400);
        restored->resize(200, 400);
        next.show();
        QApplication::processEvents();
        for (int i = 0; i < panes; ++i)
            EXPECT_GE(restored->sizes()[i], qMax(c.least[i], 1)) << i;
        EXPECT_TRUE(base::SplitterStateFits(restored->saveState(), panes, Qt::Vertical));
    }
}

// Each damaged item is restored in a fresh process whose address space may grow by 1 GB at most and
// which must end within its time: the built layout stays and the rest of the stream applies.
TEST(WindowState, DamagedSplitterPlacementAndHeaderStatesLeaveTheBuiltLayout) {
    const SavedWindows saved;
    const QByteArray& sp = saved.splitter;
    const QByteArray& win = saved.window;
    const QByteArray& head = saved.header;
    // The layouts saveState and saveGeometry write: a splitter of two has its pane count at 8, the
    // sizes at 12 and 16, the handle width at 21 and the orientation at 26; a placement has its
    // frame at 8, its normal rectangle at 24, the screen at 40 and the geometry at 50.
    ASSERT_EQ(sp.size(), 31);
    ASSERT_EQ(qFromBigEndian<quint32>(sp.constData() + 8), 2u);
    ASSERT_EQ(qFromBigEndian<qint32>(sp.constData() + 12), 120);
    ASSERT_EQ(qFromBigEndian<qint32>(sp.constData() + 21), -1);
    ASSERT_EQ(qFromBigEndian<qint32>(sp.constData() + 26), 1);
    ASSERT_EQ(win.size(), 66);
    ASSERT_EQ(qFromBigEndian<quint16>(win.constData() + 4), 3);
    Windows soundlyRestored;
    ASSERT_TRUE(soundlyRestored.state.Restore(saved.state));
    const Parts sound(soundlyRestored);
    {
        Windows w;
        ASSERT_EQ(Layout(sound, Parts(w), sound), "splitter saved, header saved, window saved");
    }
    const QByteArray wideHandle = WithInt(WithInt(WithInt(sp, 12, -1), 16, -1), 21, 8388607);
    const struct {
        const char* what;
        const QByteArray& blob;
        QByteArray patched;
    } cases[] = {
        {"splitter: sizes -1, -1 and a handle 8388607 wide", sp, wideHandle},
        {"splitter: a negative size", sp, WithInt(sp, 16, -5)},
        {"splitter: a huge handle width", sp, WithInt(sp, 21, 8388607)},
        {"splitter: sizes beyond any widget", sp, WithInt(WithInt(sp, 12, 0x7fffffff), 16, 0x7fffffff)},
        {"splitter: a size count beyond the bytes", sp, WithWord(sp, 8, 0x7ffffff0)},
        {"splitter: a size count of 2^30", sp, WithWord(sp, 8, 0x40000000)},
        {"splitter: a pane count it has not", sp, WithWord(sp.left(16) + sp.mid(20), 8, 1)},
        {"splitter: an orientation of 7", sp, WithInt(sp, 26, 7)},
        {"splitter: the other orientation", sp, WithInt(sp, 26, 2)},
        {"splitter: version 2", sp, WithInt(sp, 4, 2)},
        {"splitter: cut short", sp, sp.left(20)},
        {"splitter: a byte past its end", sp, sp + QByteArray(1, '\0')},
        {"placement: a huge frame", win, WithInt(WithInt(win, 16, 0x7ffffff0), 20, 0x7ffffff0)},
        {"placement: a huge geometry", win, WithInt(WithInt(win, 58, 0x7ffffff0), 62, 0x7ffffff0)},
        {"placement: a huge normal rectangle", win, WithInt(win, 32, 0x7ffffff0)},
        {"placement: a negative screen", win, WithInt(win, 40, -3)},
        {"placement: cut before the geometry", win, win.left(50)},
        {"placement: version 4", win, WithWord(win, 4, 0x00040000)},
        {"header: a huge list of sections", head, WithWord(head, 74, 0x7f800000)},
        {"header: a section standing for 0x7f800000", head, WithWord(head, 82, 0x7f800000)},
        {"header: a huge list of visual indices", head, WithWord(head, 21, 0x40000000)},
    };
    EachCaseInAFreshProcess(
        int(std::size(cases)), qint64(1) << 30, 30,
        [&](int i, QString& said) {
            const QByteArray state = WithBlob(saved.state, cases[i].blob, cases[i].patched);
            Windows w;
            const Parts built(w);
            const bool restored = !state.isEmpty() && w.state.Restore(state);
            // Shown as the program shows its windows after restoring them.
            w.window.show();
            QApplication::processEvents();
            said = Layout(Parts(w), built, sound) + QStringLiteral(", custom %1").arg(w.custom);
            return restored;
        },
        [&](int i, const LimitedRun& run) {
            const QString what = QString::fromLatin1(cases[i].what);
            SCOPED_TRACE(what.toStdString());
            EXPECT_TRUE(run.ok);
            // The damaged part as built, the others as saved.
            const auto as = [&](const char* part) {
                return what.startsWith(QLatin1String(part)) ? "built" : "saved";
            };
            EXPECT_EQ(run.said.toStdString(), QStringLiteral("splitter %1, header %2, window %3, custom 42")
                                                  .arg(as("splitter"), as("header"), as("placement"))
                                                  .toStdString());
        });
}
