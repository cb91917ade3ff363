// How far the machine's cores scale: the same arithmetic per piece on 1..8 pieces of the readers'
// threads. With perfect scaling every count takes as long as one piece; the readers' gains on
// several cores can be no better than `speedup` here.
#include "base/Parallel.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>

using namespace base;

namespace {

std::uint64_t Spin(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (int i = 0; i < 20'000'000; i++)
        x = x * 6364136223846793005ull + 1442695040888963407ull;
    return x;
}

void BM_CoreScaling(benchmark::State& state) {
    const int n = int(state.range(0));
    double oneMs = 0;
    {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Spin(1));
        oneMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        RunParallel(n, [](int k) { benchmark::DoNotOptimize(Spin(std::uint64_t(k) + 2)); });
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    ms /= double(state.iterations());
    // Pieces done per the time of one piece alone.
    state.counters["speedup"] = n * oneMs / ms;
}
BENCHMARK(BM_CoreScaling)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
