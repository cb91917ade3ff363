// Velantra's station lists at national size: 100,000 stations in the Reference list's working file,
// the main window built offscreen, each list action timed as the user starts it.
#include "msapp/MobileService.h"
#include "msstation/StationRecordOps.h"
#include "tests/support/MobileServiceTestAccess.h"
#include "tests/support/StationEditorTestAccess.h"
#include "tests/support/TestSeams.h"

#include "base/Program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace base;
using namespace msstation;

using velantra::MobileService;

namespace {
// Sets up a temporary program folder with a large Reference list and times list actions by driving
// the main window's buttons, signals and methods through the test access classes. Apart from the
// start-up benchmark, which builds a window per iteration, the benchmarks share the one from
// Window, so each starts from the list its predecessors left. Settle closes each iteration inside
// the timing, which thereby includes events the action queued. Scripted answers stand in for the
// file dialogs and are given before the action that asks.
constexpr int kStations = 100000;

// Cuts or pads the text to exactly width, so the record keeps its length and the later fields
// their offsets. The range starting at at must lie inside the record.
QByteArray Field(QByteArray r, int at, int width, const QByteArray& text) {
    r.replace(at, width, text.leftJustified(width, ' ', true));
    return r;
}

QByteArray HundredThousandStations() {
    // A blank block of 219 bytes comes ahead of the station records; the reservation counts it as
    // one more record.
    QByteArray bytes(219, ' ');
    bytes.reserve(219LL * (kStations + 1));
    const QByteArray base = DefaultStationRecord();
    for (int i = 0; i < kStations; ++i) {
        QByteArray r = Field(base, 28, 20, "Station " + QByteArray::number(i));
        r = Field(r, 48, 3, i % 2 ? "KEN" : "TZA");
        // Station 3725 gets longitude minute 5 and latitude minute 2, which gives 030E050001S0200
        // and fills the fifteen characters. Positions repeat after 3,600 stations.
        const int lonMin = i % 60, latMin = (i / 60) % 60;
        r = Field(r, 51, 15,
                  "030E" + QByteArray::number(lonMin).rightJustified(2, '0') + "00" + "01S" +
                      QByteArray::number(latMin).rightJustified(2, '0') + "00");
        bytes += r;
    }
    return bytes;
}

// A program folder with the country list and the big list, and the generated file beside it.
struct BigLists {
    QTemporaryDir dir;
    QString source;
    BigLists() {
        SetProgramFolder(dir.path());
        QDir().mkpath(dir.filePath("Files"));
        QDir().mkpath(dir.filePath("Stations/RefList"));
        QDir().mkpath(dir.filePath("Stations/TestList"));
        QFile c(dir.filePath("Files/ListOfCountries.txt"));
        c.open(QIODevice::WriteOnly);
        // The same two codes the generated stations alternate between.
        c.write("KEN\nTZA\n");
        c.close();
        source = dir.filePath("big.txt");
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        f.write(HundredThousandStations());
        f.close();
        // Copied only after the close has flushed the file. The source stays apart from the list's
        // working file, so BM_ListsOpenText has its own input.
        QFile::copy(source, dir.filePath("Stations/RefList/stations.txt"));
    }
    // Runs before dir removes the folder, so the setting is cleared while the folder still exists.
    ~BigLists() { SetProgramFolder(QString()); }
};

BigLists& Lists() {
    static BigLists lists;
    return lists;
}

MobileService& Window() {
    // Built on first use and never deleted, so this window is not destroyed during static
    // teardown. Lists has to run first, because it sets the program folder.
    static MobileService* w = [] {
        Lists();
        auto* window = new MobileService;
        window->resize(1200, 800);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }();
    return *w;
}

void PeakMemory(benchmark::State& state) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes. It is the high-water mark of the whole process, so a
    // benchmark also reports peaks reached by those run before it.
    state.counters["peak_MB"] = double(u.ru_maxrss) / 1024.0;
}

void Settle() {
    QCoreApplication::processEvents();
}
} // namespace

static void BM_ListsStartFilled(benchmark::State& state) {
    Lists();
    for (auto _ : state) {
        MobileService w;
        w.resize(1200, 800);
        w.show();
        Settle();
        benchmark::DoNotOptimize(Access(w).refModel().rowCount());
    }
    PeakMemory(state);
}
BENCHMARK(BM_ListsStartFilled)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ListsOpenText(benchmark::State& state) {
    MobileService& w = Window();
    ScriptedFileChooser chooser;
    for (auto _ : state) {
        chooser.Answer(Lists().source);
        Access(w).ListOpen(true);
        Settle();
    }
    PeakMemory(state);
}
BENCHMARK(BM_ListsOpenText)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ListsDeleteOne(benchmark::State& state) {
    MobileService& w = Window();
    for (auto _ : state) {
        // Selected anew in each iteration, with an index taken from the model as it stands after
        // the previous click.
        Access(w).refTab().RefTable.setCurrentIndex(Access(w).refModel().index(500, 0));
        Access(w).refTab().BtnDelete1.click();
        Settle();
    }
    PeakMemory(state);
}
BENCHMARK(BM_ListsDeleteOne)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_ListsCopySelected(benchmark::State& state) {
    MobileService& w = Window();
    for (auto _ : state) {
        Access(w).refTab().RefTable.setCurrentIndex(Access(w).refModel().index(500, 0));
        Access(w).refTab().BtnCopy.click();
        Settle();
    }
    PeakMemory(state);
}
BENCHMARK(BM_ListsCopySelected)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_ListsAddNew(benchmark::State& state) {
    MobileService& w = Window();
    for (auto _ : state) {
        Access(w).refTab().BtnNew.click();
        Settle();
    }
    PeakMemory(state);
}
BENCHMARK(BM_ListsAddNew)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_ListsEditorOpenClose(benchmark::State& state) {
    MobileService& w = Window();
    ScriptedPrompter prompts;
    for (auto _ : state) {
        ScriptedModalRunner runner;
        // The handler is registered before the signal is emitted, because a directly connected
        // slot runs inside the emit.
        runner.ThenAs<StationEditor>([](StationEditor& ed) { Access(ed).ok().click(); });
        const QModelIndex cell = Access(w).refModel().index(1000, 1);
        emit Access(w).refTab().RefTable.doubleClicked(cell);
        Settle();
    }
    PeakMemory(state);
}
BENCHMARK(BM_ListsEditorOpenClose)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ListsSaveJson(benchmark::State& state) {
    MobileService& w = Window();
    ScriptedFileChooser chooser;
    for (auto _ : state) {
        chooser.Answer(Lists().dir.filePath("out.json"));
        Access(w).ListSave(true);
        Settle();
    }
    PeakMemory(state);
}
BENCHMARK(BM_ListsSaveJson)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_ListsSaveXlsx(benchmark::State& state) {
    MobileService& w = Window();
    ScriptedFileChooser chooser;
    ScriptedPrompter prompts;
    for (auto _ : state) {
        // The call is the same as in BM_ListsSaveJson; the chosen file name is what differs.
        chooser.Answer(Lists().dir.filePath("out.xlsx"));
        Access(w).ListSave(true);
        Settle();
    }
    PeakMemory(state);
}
BENCHMARK(BM_ListsSaveXlsx)->Unit(benchmark::kMillisecond)->Iterations(2);
