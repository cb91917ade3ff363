// Every splitter of Korvessa that keeps its position, restored from a state saved before the window
// was shown, after it was shown, after its pages were shown, and from a state saved after such a
// restore: shown in a fresh window, each pane keeps at least its least size, which is never 0 px.
#include "fsapp/FormCalcHCM.h"
#include "fsapp/FormCalcRes.h"
#include "fsapp/FormEditHCM.h"
#include "fsviews/CoEditPanel.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/EntryPages.h"
#include "fsviews/PackPanels.h"
#include "tests/common/TestUtil.h"
#include "uikit/WindowState.h"

#include <QApplication>
#include <QSplitter>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace korvessa;
using namespace fsviews;
using namespace uikit;

namespace {

// A window with the splitters it keeps, each with the step that shows the page it lies on.
struct Window {
    // The functions below hold plain pointers into this widget, so they may run only while some
    // copy of the Window keeps it alive.
    std::shared_ptr<QWidget> widget;
    // Called on an empty state before Save() and before Restore() alike: the state has to know the
    // window's parts before it can write or read them.
    std::function<void(WindowState&)> serialize;
    QList<std::pair<std::function<void()>, QSplitter*>> splitters;
    // Does nothing unless a window sets it, so ShowEveryPage can call it for windows without tabs,
    // where an empty std::function would throw.
    std::function<void()> firstPage = [] {};
};

// Serves both entry dialogs, which share the tab and the equip and ant pages. A splitter is laid
// out only once its page is current, hence a step for each.
template <class Dlg> Window EntryDialog(std::shared_ptr<Dlg> dlg) {
    Dlg* d = dlg.get();
    return {dlg,
            [d](WindowState& state) { d->Serialize(state); },
            {{[d] { d->tab.setCurrentWidget(d->equip); }, d->equip->splitter},
             {[d] { d->tab.setCurrentWidget(d->ant); }, d->ant->splitter}},
            [d] { d->tab.setCurrentIndex(0); }};
}

// Holds functions that make windows, not windows: a widget may not be built before the
// QApplication exists, and the test needs several fresh ones of each kind.
const struct {
    const char* name;
    std::function<Window()> make;
} kWindows[] = {
    {"entry editor", [] { return EntryDialog(std::make_shared<EntryEditDlg>(true)); }},
    {"entry view", [] { return EntryDialog(std::make_shared<EntryViewDlg>()); }},
    {"editor window",
     [] {
         auto w = std::make_shared<FormEditHCM>();
         FormEditHCM* p = w.get();
         // The splitter lies on no tab page here, so the step that shows it is empty.
         return Window{
             w, [p](WindowState& state) { p->Serialize(state); }, {{[] {}, &p->editPanel.splitter}}};
     }},
    {"answer page",
     [] {
         auto w = std::make_shared<FormCalcRes>();
         FormCalcRes* p = w.get();
         return Window{w,
                       [p](WindowState& state) { p->Serialize(state, QStringLiteral("resWnd.")); },
                       {{[p] { p->tab.setCurrentWidget(&p->coEdit); }, &p->coEdit.splitter}},
                       [p] { p->tab.setCurrentIndex(0); }};
     }},
    {"calculation window",
     [] {
         auto w = std::make_shared<FormCalcHCM>();
         FormCalcHCM* p = w.get();
         return Window{w, [p](WindowState& state) { p->Serialize(state); }, {{[] {}, &p->splitter}}};
     }},
};

// The events are run at once so that the layout has given the panes their sizes before these are
// read or saved.
void Show(const Window& w) {
    w.widget->show();
    QApplication::processEvents();
}

// Ends on the first page again, so the state is saved with every splitter laid out but, in windows
// with tabs, with those on other pages hidden.
void ShowEveryPage(const Window& w) {
    Show(w);
    for (const auto& [showPage, splitter] : w.splitters) {
        showPage();
        QApplication::processEvents();
    }
    w.firstPage();
    QApplication::processEvents();
}

QByteArray Saved(const Window& w) {
    WindowState state;
    w.serialize(state);
    return state.Save();
}

// Restores `saved` into a fresh window of the kind.
Window Restored(const std::function<Window()>& make, const QByteArray& saved) {
    Window w = make();
    WindowState state;
    w.serialize(state);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
    // function that returns a Window.
    EXPECT_TRUE(state.Restore(saved));
    return w;
}

} // namespace

// Each of the five windows goes through the four stages, 20 combinations. The last stage takes
// three windows in a row: one saved unshown, one restored from that, paged through and saved
// again, and the one checked here.
TEST(SplitterStates, EveryPaneKeepsItsLeastSizeWhenRestored) {
    TempProgramFolder program;
    const struct {
        const char* name;
        std::function<QByteArray(const std::function<Window()>&)> save;
    } stages[] = {
        {"saved never shown", [](const auto& make) { return Saved(make()); }},
        {"saved shown",
         [](const auto& make) {
             const Window w = make();
             Show(w);
             return Saved(w);
         }},
        {"saved after a page switch",
         [](const auto& make) {
             const Window w = make();
             ShowEveryPage(w);
             return Saved(w);
         }},
        {"saved never shown, restored and saved after a page switch",
         [](const auto& make) {
             const Window w = Restored(make, Saved(make()));
             ShowEveryPage(w);
             return Saved(w);
         }},
    };
    for (const auto& window : kWindows) {
        for (const auto& stage : stages) {
            SCOPED_TRACE(std::string(window.name) + ", " + stage.name);
            // The windows that made the state are gone before this one is built, so only the saved
            // bytes carry over.
            const Window w = Restored(window.make, stage.save(window.make));
            Show(w);
            for (const auto& [showPage, splitter] : w.splitters) {
                showPage();
                QApplication::processEvents();
                // On a page that is not current the splitter would be hidden and its sizes would
                // say nothing, so the check stops here.
                ASSERT_TRUE(splitter->isVisible());
                const QList<int> sizes = splitter->sizes();
                for (int i = 0; i < splitter->count(); ++i) {
                    SCOPED_TRACE("pane " + std::to_string(i));
                    const int least = PaneLeastSize(*splitter, i);
                    // With a least size of 0 the next check would pass for a collapsed pane, whose
                    // size is 0 too.
                    EXPECT_GT(least, 0);
                    EXPECT_GE(sizes[i], least);
                    EXPECT_GT(sizes[i], 0);
                    // Sizes alone do not show a pane pushed past the edge; geometry and rect are
                    // both in the splitter's coordinates.
                    EXPECT_TRUE(splitter->rect().contains(splitter->widget(i)->geometry()));
                }
            }
        }
    }
}
