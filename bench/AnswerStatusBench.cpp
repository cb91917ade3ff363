// Marking the answer of a national-size list run: 10,000 entries from 100,000 rows, against the
// floor of one pass that only copies the rows' uids into an index.
#include "bench/BenchData.h"
#include "fscalc/AnswerStatus.h"
#include "fsmodel/HcmPack.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <unordered_map>
#include <vector>

using namespace fscalc;
using namespace fsmodel;

namespace {

constexpr int kEntries = 10000;
constexpr int kRows = 100000;

HcmPack MakePack() {
    HcmPack pack;
    for (int i = 0; i < kEntries; ++i)
        pack.GetEntry(pack.AddEntry()).FromTxt(QString::fromLatin1(bench::HcmEntryLine(i)));
    return pack;
}

// Ten rows per entry on average: every other entry is met by twenty rows with TDs around minTD,
// some not calculated; the others by none.
std::vector<CalcResultRow> MakeRows(const HcmPack& pack) {
    std::vector<int> uids;
    for (const HCMFS::HcmEntry& e : pack.entries)
        uids.push_back(int(e.GetHashValue()));
    std::vector<CalcResultRow> rows(kRows);
    for (int i = 0; i < kRows; ++i) {
        CalcResultRow& r = rows[std::size_t(i)];
        r.id = i + 1;
        r.uid = uids[std::size_t((i * 7919) % (kEntries / 2)) * 2];
        r.td = (i % 13 == 0) ? kNotDelivered : double(i % 37) - 6.0;
        r.error = (i % 13 == 0) ? 1000 : 0;
    }
    return rows;
}

struct Fixture {
    HcmPack pack = MakePack();
    std::vector<CalcResultRow> rows = MakeRows(pack);
    CodeList list{QStringLiteral("13Y"), QStringList{"C", "G", "Z"}};
};

Fixture& Data() {
    static Fixture data;
    return data;
}

void BM_MarkAnswer(benchmark::State& state) {
    Fixture& d = Data();
    CalcParams params;
    params.minTD = 0;
    const QDate today(2026, 12, 18);
    for (auto _ : state) {
        MarkAnswer(d.pack, d.rows, params, d.list, today);
        benchmark::ClobberMemory();
    }
    state.counters["entries"] = kEntries;
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_MarkAnswer)->Unit(benchmark::kMillisecond);

// The least any marking by uid must do: one pass putting the rows' uids into an index.
void BM_MarkAnswerFloor(benchmark::State& state) {
    Fixture& d = Data();
    for (auto _ : state) {
        std::unordered_map<int, double> index;
        index.reserve(d.rows.size());
        for (const CalcResultRow& r : d.rows)
            index.emplace(r.uid, r.td);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_MarkAnswerFloor)->Unit(benchmark::kMillisecond);

} // namespace
