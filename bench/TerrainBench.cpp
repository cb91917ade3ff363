// Terrain tiles: heights from cached tiles, the first load of a whole tile against a plain read of
// the same bytes, and a 300 km profile at 0.1 km steps over cached tiles.
#include "bench/BenchData.h"
#include "terrain/Sampler.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The folder is declared before the sampler, so it outlives it: members are destroyed in reverse
// order, and QTemporaryDir then deletes the tiles.
struct Tiles {
    QTemporaryDir dir;
    terrain::Sampler sampler;
    Tiles() {
        sampler.topoFolder = dir.path().toStdString() + "/TOPO";
        sampler.morphoFolder = dir.path().toStdString() + "/MORPHO";
        // The profile benchmark runs from longitude 12.2 to about 16.05, so it needs the tiles
        // from 12 through 16.
        for (int lon = 12; lon <= 16; ++lon) {
            bench::WriteTile(sampler.topoFolder, {lon, 45}, terrain::Kind::Height, 0);
            bench::WriteTile(sampler.morphoFolder, {lon, 45}, terrain::Kind::Morpho, 0);
        }
    }
};

// Built on the first call and kept until exit, so the tiles are written once, whichever benchmarks
// are run.
Tiles& Shared() {
    static Tiles tiles;
    return tiles;
}

void BM_TerrainHeightCached(benchmark::State& state) {
    const terrain::Sampler& s = Shared().sampler;
    s.Height(12.5, 45.5); // the tile is read before timing
    double lon = 12.0, lat = 45.0, sum = 0;
    for (auto _ : state) {
        sum += s.Height(lon, lat);
        // Unequal steps spread the points over the tile. The wraps keep them inside it: longitude
        // passes 13.0 after 1368 steps (1.000008) and goes back to about 12.000008.
        lon += 0.000731;
        lat += 0.000419;
        if (lon >= 13.0)
            lon -= 1.0;
        if (lat >= 46.0)
            lat -= 1.0;
    }
    // Using the sum keeps the compiler from dropping the height reads.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainHeightCached);

void BM_TerrainTileFirstLoad(benchmark::State& state) {
    const terrain::Sampler& s = Shared().sampler;
    for (auto _ : state) {
        // A new cache in each pass forces a real load; the shared sampler only lends its folder.
        terrain::TileCache cache;
        auto tile = cache.Get(s.topoFolder, {12, 45}, terrain::Kind::Height);
        benchmark::DoNotOptimize(tile);
    }
    state.SetBytesProcessed(state.iterations() * terrain::TileBytes(101));
}
BENCHMARK(BM_TerrainTileFirstLoad)->Unit(benchmark::kMicrosecond);

void BM_TerrainTilePlainRead(benchmark::State& state) {
    // Must name the file of tile {12, 45}, the one the load benchmark reads, or the two rates
    // can't be compared.
    const std::string path = terrain::JoinPath(Shared().sampler.topoFolder, "e012/e012n45.33E");
    for (auto _ : state) {
        std::vector<char> bytes(std::size_t(terrain::TileBytes(101)));
        std::FILE* f = std::fopen(path.c_str(), "rb");
        const std::size_t n = f ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
        if (f)
            std::fclose(f);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * terrain::TileBytes(101));
}
BENCHMARK(BM_TerrainTilePlainRead)->Unit(benchmark::kMicrosecond);

void BM_TerrainProfile300km(benchmark::State& state) {
    const terrain::Sampler& s = Shared().sampler;
    // About 300 km due east along 45.5 N, over four cached tiles of each kind.
    const double lon2 = 12.2 + 300.0 / (terrain::kEarthRadiusKm * 0.70091) * 57.29577951308232;
    // An untimed run first, so that loading tiles stays out of the measurement.
    terrain::MakeProfile(s, 12.2, 45.5, lon2, 45.5);
    std::size_t n = 0;
    for (auto _ : state) {
        const terrain::Profile p = terrain::MakeProfile(s, 12.2, 45.5, lon2, 45.5);
        n = p.Count();
        benchmark::DoNotOptimize(p.heights.data());
    }
    state.counters["samples"] = double(n);
}
BENCHMARK(BM_TerrainProfile300km)->Unit(benchmark::kMicrosecond);

} // namespace
