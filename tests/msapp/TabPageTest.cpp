/*
 * Checks how the main window and a replaceable tab page work together: SetTabPage hands the window
 * a page, which takes the place of an existing tab and then hears of list updates and result
 * clearing. One stub page records what it is told, while the other ignores the list it is passed
 * and reads the stations back through MainWindowHost.
 */
#include "msapp/MainTabPage.h"
#include "msapp/MobileService.h"
#include "tests/support/MobileServiceTestAccess.h"

#include "tests/common/TestUtil.h"
#include "tests/msstation/ListTestRecords.h"
#include "tests/support/TestSeams.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace velantra;
using namespace msstation;

namespace {
struct CountingPage : MainTabPage {
    QWidget widget;
    int cleared = 0;
    // One entry per notification, so its size also counts the calls.
    QList<QList<StationItem>> seen;
    QWidget& Page() override { return widget; }
    void StationsChanged(const QList<StationItem>& items) override { seen.append(items); }
    void ClearResults() override { ++cleared; }
};

// A page that reads what it shows from the window through the host interface alone.
struct HostedPage : MainTabPage {
    explicit HostedPage(MainWindowHost& h) : host(h) {}
    MainWindowHost& host;
    QWidget widget;
    QStringList names;
    QWidget& Page() override { return widget; }
    void StationsChanged(const QList<StationItem>&) override {
        // Starting empty makes a repeated notification replace the names instead of doubling them.
        names.clear();
        for (const StationItem& item : host.StationItems())
            names << item.name;
    }
};
} // namespace

TEST(TabPage, PageTakesItsSlotAndHearsListAndResultChanges) {
    TempProgramFolder pf;
    ScriptedPrompter prompts;
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    const QStringList before = [&] {
        QStringList t;
        for (int i = 0; i < Access(w).mainTab().count(); ++i)
            t << Access(w).mainTab().tabText(i);
        return t;
    }();
    // The slot about to be replaced is made current, because taking out a QTabWidget's current tab
    // moves the selection; the index must still be Line afterwards.
    Access(w).mainTab().setCurrentIndex(int(MainTabSlot::Line));

    auto page = std::make_unique<CountingPage>();
    // Taken before the move, which leaves `page` null.
    CountingPage* p = page.get();
    w.SetTabPage(MainTabSlot::Line, std::move(page));
    EXPECT_EQ(w.TabPage(MainTabSlot::Line), p);
    EXPECT_EQ(w.TabPage(MainTabSlot::Maps), nullptr);
    ASSERT_EQ(Access(w).mainTab().count(), before.size());
    EXPECT_EQ(Access(w).mainTab().widget(int(MainTabSlot::Line)), &p->widget);
    EXPECT_EQ(Access(w).mainTab().currentIndex(), int(MainTabSlot::Line));
    for (int i = 0; i < Access(w).mainTab().count(); ++i)
        EXPECT_EQ(Access(w).mainTab().tabText(i), before[i]);

    Access(w).ClearAllResults();
    EXPECT_EQ(p->cleared, 1);
    Access(w).UpdateMapTree();
    // Exactly one list: neither installing the page nor clearing results may send one.
    ASSERT_EQ(p->seen.size(), 1);
    EXPECT_EQ(p->seen[0].size(), Access(w).stationItems().size());
    EXPECT_EQ(prompts.Count(), 0);
}

TEST(TabPage, HostedPageReadsTheWindowThroughItsHost) {
    TempProgramFolder pf;
    pf.write("Stations/RefList/ref.txt", ListFileBytes({ListRecord("R0")}));
    pf.write("Stations/TestList/a.txt", ListFileBytes({ListRecord("A0"), ListRecord("A1")}));
    ScriptedPrompter prompts;
    MobileService w;
    ASSERT_FALSE(w.StartFailed());

    auto page = std::make_unique<HostedPage>(w);
    HostedPage* p = page.get();
    w.SetTabPage(MainTabSlot::Cbr, std::move(page));
    Access(w).UpdateMapTree();
    // The RefList station comes first, then the TestList ones in file order.
    EXPECT_EQ(p->names, QStringList({"R0", "A0", "A1"}));
    // Comparing addresses proves that both give the same object, not an equal copy.
    EXPECT_EQ(&p->host.MapData(), &w.MapData());
    EXPECT_TRUE(p->host.ResultLines().isEmpty());
    EXPECT_EQ(prompts.Count(), 0);
}
