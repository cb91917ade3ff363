// The editor window on a large data file: opening and showing it in each form, the entry actions,
// saving and validating with the report shown.
#include "bench/BenchData.h"
#include "fsapp/FormEditHCM.h"
#include "fsmodel/HcmPack.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackFiles.h"
#include "tests/support/TestSeams.h"

#include <QAbstractItemModel>
#include <QMap>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace fsviews;
using namespace fsmodel;
using korvessa::FormEditHCM;

namespace {

// Entries come in pairs, TX on even i and RX on odd, and both of a pair share their second value:
// i / 2 % 50 makes 50 steps of 10. Entries 0 and 1 get 7100, 98 and 99 get 7590, and 100 starts
// over at 7100.
HcmPack MakePack(int entries) {
    HcmPack pack;
    for (int i = 0; i < entries; ++i) {
        // Fetched anew on each pass, so no reference is held across a later AddEntry.
        HCMFS::HcmEntry& e = pack.GetEntry(pack.AddEntry());
        QStringList v;
        v << (i % 2 ? "RX" : "TX") << QString::number(7100 + (i / 2 % 50) * 10) << "M"
          << "A"
          << "FX"
          << "CO"
          << "P"
          << "01022024" << QString("Station %1").arg(i) << "HRV" << bench::SiteCoords(i)
          << QString::number(100 + i % 900) << "28M0D7W"
          << "Maker"
          << "Radio-18"
          << "STM-1";
        // The values are told apart by position alone, so one added or dropped above shifts all
        // that follow it.
        e.FromTxt(v.join(';'));
    }
    return pack;
}

// One file per form and size, written once for the whole run.
QString PackFile(int form, int entries) {
    // Static, so the folder and its files last until the process ends and later benchmarks of the
    // same form and size find them here.
    static QTemporaryDir dir;
    static QMap<QPair<int, int>, QString> made;
    const auto key = qMakePair(form, entries);
    if (!made.contains(key)) {
        // Dereferenced without a check: form must be an index that HcmTypeOfIndex knows. The
        // benchmarks pass 0, 1 and 2.
        const HcmFileType type = *HcmTypeOfIndex(form);
        const QString path = dir.filePath(QString("pack%1%2").arg(entries).arg(HcmExtension(type)));
        HcmPack pack = MakePack(entries);
        // A failed save is not recorded in the map, so the next call for the same key tries again.
        if (!SavePackFile(pack, path, type).IsOk())
            return QString();
        made.insert(key, path);
    }
    return made.value(key);
}

// Members are destroyed in reverse order, so the window goes first, while the prompter, chooser
// and progress recorder still exist.
struct Editor {
    ScriptedPrompter prompter;
    ScriptedFileChooser chooser;
    ProgressRecorder progress;
    FormEditHCM window;

    explicit Editor(const QString& path) {
        prompter.defaultAnswer = 1;
        window.resize(1200, 800);
        window.show();
        Open(path);
    }
    void Open(const QString& path) {
        // The answer must be in place before OpenFile asks for a path.
        chooser.Answer(path);
        window.OpenFile();
        // repaint() paints before it returns, which puts the painting inside the measured time;
        // update() would leave it to the event loop.
        window.editPanel.entris.table->grid->viewport()->repaint();
    }
    void Select(int row) {
        QTableView* grid = window.editPanel.entris.table->grid;
        grid->setCurrentIndex(grid->model()->index(row, 0));
    }
};

void BM_EditorOpen(benchmark::State& state) {
    const QString path = PackFile(int(state.range(0)), int(state.range(1)));
    // The constructor has already opened the file once, so each timed pass replaces a loaded pack
    // with the same file's content.
    Editor editor(path);
    for (auto _ : state) {
        editor.Open(path);
        benchmark::DoNotOptimize(editor.window.editPanel.pack.GetCount());
    }
    state.SetLabel(HcmExtension(*HcmTypeOfIndex(int(state.range(0)))).toStdString());
}
BENCHMARK(BM_EditorOpen)
    ->ArgsProduct({{0, 1, 2}, {10000}})
    ->Args({0, 100000})
    ->Args({1, 100000})
    ->Args({2, 100000})
    ->Unit(benchmark::kMillisecond);

// Delete of the second entry (answered Yes), then Add and Copy: each refills the table.
void BM_EditorEntryActions(benchmark::State& state) {
    Editor editor(PackFile(0, int(state.range(1))));
    auto& panel = editor.window.editPanel;
    const int action = int(state.range(0));
    for (auto _ : state) {
        editor.Select(1);
        if (action == 0) {
            editor.prompter.Answer(0);
            panel.DeleteEntry();
            // With the clock stopped, a copy of entry 0 makes up for the deleted one, so each
            // delete starts from the same count. Add and Copy are not undone: their pack grows by
            // one a pass, to 10,050 after 50.
            state.PauseTiming();
            panel.pack.AddEntryCopy(panel.pack.GetEntry(0));
            state.ResumeTiming();
        } else if (action == 1) {
            panel.AddEntry();
        } else {
            panel.CopyEntry();
        }
        benchmark::DoNotOptimize(panel.pack.GetCount());
    }
    state.SetLabel(action == 0 ? "delete" : action == 1 ? "add" : "copy");
}
BENCHMARK(BM_EditorEntryActions)->ArgsProduct({{0, 1, 2}, {10000}})->Unit(benchmark::kMillisecond);

void BM_EditorSave(benchmark::State& state) {
    Editor editor(PackFile(int(state.range(0)), int(state.range(1))));
    auto& panel = editor.window.editPanel;
    for (auto _ : state)
        benchmark::DoNotOptimize(panel.Save());
    state.SetLabel(HcmExtension(*HcmTypeOfIndex(int(state.range(0)))).toStdString());
}
BENCHMARK(BM_EditorSave)
    ->ArgsProduct({{0, 1, 2}, {10000}})
    ->Args({0, 100000})
    ->Args({1, 100000})
    ->Args({2, 100000})
    ->Unit(benchmark::kMillisecond);

void BM_EditorValidate(benchmark::State& state) {
    Editor editor(PackFile(0, int(state.range(0))));
    for (auto _ : state) {
        editor.window.Validate();
        editor.window.reportWnd.de_Report.viewport()->repaint();
    }
    // Closed only after the loop, so closing is not timed and later passes validate with the
    // report window already open.
    editor.window.reportWnd.close();
}
BENCHMARK(BM_EditorValidate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The validation text alone, without the report window.
void BM_PackValidationText(benchmark::State& state) {
    // Built in memory once, before the timing, with no file or window involved.
    HcmPack pack = MakePack(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PackValidationText(pack).size());
}
BENCHMARK(BM_PackValidationText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
