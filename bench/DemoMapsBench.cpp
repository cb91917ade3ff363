// The engine over the demo map data (laid out once in the build folder by tools/make_demo_maps.py):
// LineCalc and CbrCalc of a demo station against a line of 1,400 points along Tanzania's border and
// against the whole border, and Velantra's default point-to-point run over the demo lists, whose
// field strengths it reports.
#include "engines/include/MsEngineRecords.h"
#include "engines/ombrelms/MsEngine.h"
#include "msengine/EngineInput.h"
#include "msengine/P2pRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <dlfcn.h>

namespace {

const QString kDemo = QStringLiteral(HCM_BINARY_DIR "/bench_demo");

// The demo maps, made on the first run only (the script returns at once when they exist); "" when
// they could not be made.
QString DemoMaps() {
    static const QString maps = [] {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(HCM_SOURCE_DIR "/tools/make_demo_maps.py"), kDemo});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            return QString();
        return kDemo + QStringLiteral("/Maps");
    }();
    return maps;
}

// 1,400 consecutive points of Tanzania's border from its northern coast on, as a line file for
// Kenya's stations against "TST" (records of ten points and an unused pair).
bool WriteLine(const QString& maps) {
    QFile border(maps + "/BORDER/TZA.ALL");
    if (!border.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = border.readAll();
    QByteArray line;
    int k = 0, points = 0;
    for (qsizetype at = 0; at + 16 <= all.size() && points < 1400; at += 16) {
        if (++k % 11 == 0)
            continue;
        line.append(all.constData() + at, 16);
        if (++points % 10 == 0)
            line.append(QByteArray(16, '\0'));
    }
    QDir().mkpath(kDemo + "/Lines");
    QFile out(kDemo + "/Lines/KENTST.000");
    return points == 1400 && out.open(QIODevice::WriteOnly) && out.write(line) == line.size();
}

// The first Test station of the demo list (a Kenyan station near the Tanzanian coast), mode -1.
bool MakeInput(MsEngineInput& in, const QString& maps, bool cbr) {
    std::memset(&in, 0, sizeof in);
    QString name;
    if (!velantra::FillTxInput(QStringLiteral(HCM_SOURCE_DIR "/data/Stations/TestList/stations.txt"), in,
                               name, 0))
        return false;
    in.mode = -1;
    in.permissibleFs = 30;
    in.maxDistanceKm = 500;
    in.annex1 = 0;
    std::memcpy(in.rxCountry, cbr ? "TZA" : "TST", 3);
    in.lineDistanceKm = cbr ? 6 : 0;
    std::strncpy(in.topoFolder, (maps + "/TOPO").toUtf8().constData(), 255);
    std::strncpy(in.morphoFolder, (maps + "/MORPHO").toUtf8().constData(), 255);
    std::strncpy(in.borderFolder, (cbr ? maps + "/BORDER" : kDemo + "/Lines").toUtf8().constData(), 255);
    return true;
}

void RunOutline(benchmark::State& state, bool cbr) {
    const QString maps = DemoMaps();
    if (maps.isEmpty() || !WriteLine(maps)) {
        state.SkipWithError("demo maps not made (python3-netcdf4, gmt-dcw)");
        return;
    }
    terrain::Sampler sampler;
    sampler.topoFolder = (maps + "/TOPO").toStdString();
    sampler.morphoFolder = (maps + "/MORPHO").toStdString();
    MsEngineInput in;
    MsEngineOutput out;
    if (!MakeInput(in, maps, cbr)) {
        state.SkipWithError("demo station not read");
        return;
    }
    const MsEngineInput fresh = in;
    auto call = [&] {
        in = fresh;
        (cbr ? ombrelms::CbrCalcWith : ombrelms::LineCalcWith)(sampler, &in, &out);
    };
    call(); // fills the tile cache
    if (out.error != 0) {
        state.SkipWithError("engine error");
        return;
    }
    for (auto _ : state) {
        call();
        benchmark::ClobberMemory();
    }
    state.counters["dBuV_m"] = out.maxFieldStrength;
    state.counters["km"] = out.distanceKm;
}

void BM_LineCalcDemo1400(benchmark::State& state) {
    RunOutline(state, false);
}
BENCHMARK(BM_LineCalcDemo1400)->Unit(benchmark::kMillisecond);

void BM_CbrCalcDemoTanzania(benchmark::State& state) {
    RunOutline(state, true);
}
BENCHMARK(BM_CbrCalcDemoTanzania)->Unit(benchmark::kMillisecond);

// Every Test station against every Reference station of the demo lists with the run's defaults
// (mode 0, the demo settings' 500 km): the lowest and highest field strength of the rows.
void BM_P2pRunDemoLists(benchmark::State& state) {
    const QString maps = DemoMaps();
    void* lib = dlopen(OMBRELMS_MODULE, RTLD_NOW | RTLD_LOCAL);
    auto entry = lib ? reinterpret_cast<MsEngineEntry>(dlsym(lib, "PointToPoint")) : nullptr;
    if (maps.isEmpty() || !entry) {
        state.SkipWithError("demo maps or ombrelms.so missing");
        return;
    }
    QList<msstation::StationItem> items;
    for (const char* list : {"RefList", "TestList"})
        for (int i = 0; i < (list[0] == 'R' ? 4 : 3); ++i) {
            msstation::StationItem s;
            s.isRef = list[0] == 'R';
            s.file = QStringLiteral(HCM_SOURCE_DIR "/data/Stations/") + list + "/stations.txt";
            s.index = i;
            items.append(s);
        }
    velantra::RunSettings settings;
    settings.topoPath = maps + "/TOPO/";
    settings.morphoPath = maps + "/MORPHO/";
    settings.borderPath = maps + "/BORDER/";
    settings.maxCalcDistKm = 500;
    settings.debugFolder = kDemo + "/debug/";
    velantra::ResultTableModel table;
    QList<mapview::MapResultLine> lines;
    QStringList debugFiles;
    velantra::LostTraces lostTraces;
    bool hasResults = false;
    for (auto _ : state)
        velantra::RunP2p(items, settings, velantra::P2pOptions(), entry,
                         {table, lines, debugFiles, hasResults, lostTraces}, nullptr);
    double low = 1e300, high = -1e300;
    int good = 0;
    for (int r = 0; r < table.rowCount(); ++r) {
        if (!table.Text(r, 21).startsWith(QStringLiteral("0 ")))
            continue;
        ++good;
        low = std::min(low, table.Text(r, 18).toDouble());
        high = std::max(high, table.Text(r, 18).toDouble());
    }
    if (good != 12)
        state.SkipWithError("not every pair calculated");
    state.counters["lowest_dBuV_m"] = low;
    state.counters["highest_dBuV_m"] = high;
    QDir(settings.debugFolder).removeRecursively();
}
BENCHMARK(BM_P2pRunDemoLists)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
