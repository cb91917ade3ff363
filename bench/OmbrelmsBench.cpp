// PointToPoint of the ombrelms engine over tiles already in its cache: the exported entry through
// dlopen (as Velantra calls it) and the calculation itself over a sampler of our own.
#include "engines/include/MsEngineRecords.h"
#include "engines/ombrelms/MsEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <dlfcn.h>

namespace {

// Hilly tile: heights between 100 and 500 m, all land.
void WriteTiles(const QString& root) {
    // A tile is 144 blocks of 101 x 101 samples of two bytes, 2,937,888 bytes in all; the
    // morphology tile takes its size from the height tile.
    QByteArray topo(144 * 101 * 101 * 2, '\0'), morpho(topo.size(), '\0');
    for (qsizetype i = 0; i < topo.size() / 2; ++i) {
        // The waves follow the sample's index in the file, not its place on the ground. Samples
        // are stored low byte first whatever the machine's own order.
        qToLittleEndian<qint16>(qint16(300 + 200 * std::sin(i * 0.0007) * std::cos(i * 0.00013)),
                                topo.data() + 2 * i);
        qToLittleEndian<qint16>(2, morpho.data() + 2 * i);
    }
    // One cell is enough, because both ends of the path in MakeInput, 12.2 E 45.4 N and 12.55 E
    // 45.6 N, lie inside 12 to 13 E and 45 to 46 N.
    for (const auto& [sub, bytes] : {std::pair{QString("topo/e012/e012n45.33E"), topo},
                                     std::pair{QString("morpho/e012/e012n45.33M"), morpho}}) {
        // QFile does not create missing folders, so they are made before the file is opened.
        QDir().mkpath(QFileInfo(root + "/" + sub).path());
        QFile f(root + "/" + sub);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
}

MsEngineInput MakeInput(const QString& root) {
    MsEngineInput in;
    // Zeroing comes before the assignments and gives every field not set below a known value.
    std::memset(&in, 0, sizeof in);
    in.txLon = 12.2;
    in.txLat = 45.4;
    in.rxLon = 12.55;
    in.rxLat = 45.6;
    in.txPowerDbw = 30;
    in.txAntennaHeight = 37;
    in.rxAntennaHeight = 10;
    in.txFreqMHz = 450;
    in.rxFreqMHz = 450;
    in.permissibleFs = 30;
    in.depolLossDb = 0;
    in.mode = 0;
    in.maxDistanceKm = 999;
    in.txSiteHeight = -999;
    in.rxSiteHeight = -999;
    in.w = 'W';
    // strncpy adds no terminator when the path has 255 bytes or more; the text then ends only at
    // zeros left by the memset. The temporary byte array lives until the end of the statement,
    // long enough for the copy.
    std::strncpy(in.topoFolder, (root + "/topo").toUtf8().constData(), 255);
    std::strncpy(in.morphoFolder, (root + "/morpho").toUtf8().constData(), 255);
    return in;
}

void BM_PointToPointExported(benchmark::State& state) {
    QTemporaryDir dir;
    WriteTiles(dir.path());
    // RTLD_NOW resolves the module's symbols while loading, so an unresolved one shows up here as
    // a failed load and not during a timed call.
    void* lib = dlopen(OMBRELMS_MODULE, RTLD_NOW | RTLD_LOCAL);
    auto entry = lib ? reinterpret_cast<MsEngineEntry>(dlsym(lib, "PointToPoint")) : nullptr;
    if (!entry) {
        state.SkipWithError("ombrelms.so not loadable");
        return;
    }
    MsEngineInput in = MakeInput(dir.path());
    MsEngineOutput out;
    entry(&in, &out); // fills the tile cache
    if (out.error != 0)
        state.SkipWithError("engine error");
    for (auto _ : state) {
        entry(&in, &out);
        benchmark::DoNotOptimize(out.maxFieldStrength);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointToPointExported)->Unit(benchmark::kMicrosecond);

void BM_PointToPointCore(benchmark::State& state) {
    QTemporaryDir dir;
    WriteTiles(dir.path());
    // The sampler lives outside the loop so that its tiles are kept between calls; one made for
    // each iteration would time the reading of the files.
    terrain::Sampler sampler;
    sampler.topoFolder = (dir.path() + "/topo").toStdString();
    sampler.morphoFolder = (dir.path() + "/morpho").toStdString();
    MsEngineInput in = MakeInput(dir.path());
    MsEngineOutput out;
    // This untimed call reads the tiles. The input is the same as for the exported entry, so the
    // two times can be compared directly.
    ombrelms::PointToPointWith(sampler, &in, &out);
    for (auto _ : state) {
        ombrelms::PointToPointWith(sampler, &in, &out);
        benchmark::DoNotOptimize(out.maxFieldStrength);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointToPointCore)->Unit(benchmark::kMicrosecond);

} // namespace
