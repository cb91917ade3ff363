// Station files of 10,000 records: text read + write, and text -> JSON -> text.
#include "base/SaveFile.h"
#include "msstation/StationFile.h"
#include "msstation/StationJson.h"
#include "msstation/StationReports.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace base;
using namespace msstation;

namespace {
// Generates one set of station records and times its conversions, first through files in a
// temporary folder and then on byte arrays only. The file benchmarks take their input from a
// Fixture, written before the timing starts; the in-memory ones prepare their text before the loop
// as well. Each iteration parses into a fresh StationFile, so no records carry over from the one
// before.
constexpr int kStations = 10000;

StationFile MakeStations() {
    StationFile file;
    file.header.H01 = "01";
    file.header.H02 = "Benchmark stations";
    file.header.H04 = "UKR";
    file.header.H09 = QByteArray::number(kStations);
    file.header.H10 = "17122026";
    for (int i = 0; i < kStations; i++) {
        StationRecord r;
        // Station 0 gives 100.00000, nine characters, padded to eleven before the M; the last one,
        // i 9999, gives 224.98750, so the width is the same throughout the set.
        r.f1A = QByteArray::number(100 + i * 0.0125, 'f', 5).rightJustified(11) + 'M';
        r.f1Z = "2";
        r.f6A = "FL";
        r.f6B = "OT";
        r.f6Z = " L";
        r.f10Z = "0";
        r.f2C = "01012025";
        // Every third name, starting with i 0, has Cyrillic letters, so the conversions also meet
        // text outside ASCII.
        r.f4A = (i % 3 ? QByteArray("Station ") : QByteArray("Станція ")) + QByteArray::number(i);
        r.f4B = "UKR";
        r.f4C = "030E300050N1500";
        r.f4D = "   25";
        r.f4Z = " 120";
        r.f7A = "16K0F3EJN";
        r.f8B1 = "+ 17.0";
        r.f8B2 = "I";
        r.f9A = QByteArray::number(i % 360) + ".00";
        r.f9B = "  0.0";
        r.f9D = " V";
        r.f9G = " 6.5";
        r.f9Y = "  30";
        // Copies f1A, so it has to come after the line that fills it.
        r.f1Y = r.f1A;
        r.f13Z = "remark " + QByteArray::number(i);
        r.f13Y = "B";
        r.f2W = "01022025";
        r.f13X = "UKR";
        file.stations.append(r);
    }
    return file;
}

struct Fixture {
    // Declared first because the paths below are initialised from it, in declaration order. The
    // folder and its files are removed when the fixture goes.
    QTemporaryDir dir;
    QString txt = dir.filePath("stations.txt");
    QString json = dir.filePath("stations.json");
    QString back = dir.filePath("back.txt");
    Fixture() { WriteStationFile(txt, MakeStations()); }
};

void BM_StationTextReadWrite(benchmark::State& state) {
    Fixture fx;
    for (auto _ : state) {
        StationFile file;
        if (!ReadStationFile(fx.txt, file) || !WriteStationFile(fx.back, file))
            state.SkipWithError("text read/write failed");
        benchmark::DoNotOptimize(file.stations.size());
    }
}
BENCHMARK(BM_StationTextReadWrite)->Unit(benchmark::kMillisecond);

// Text -> JSON -> text through the files, as the list conversions do (the JSON writer's
// "JSON saved to" line is left out to keep the benchmark's output readable).
void BM_StationJsonRoundTrip(benchmark::State& state) {
    Fixture fx;
    for (auto _ : state) {
        StationFile file;
        if (!ReadStationFile(fx.txt, file) || !SaveFileAtomic(fx.json, StationFileToJson(file)))
            state.SkipWithError("text to JSON failed");
        // A second object, so the text written out comes from the JSON alone and not from the
        // records read above.
        StationFile back;
        if (!ReadStationFileJson(fx.json, back) || !WriteStationFile(fx.back, back))
            state.SkipWithError("JSON to text failed");
        benchmark::DoNotOptimize(back.stations.size());
    }
}
BENCHMARK(BM_StationJsonRoundTrip)->Unit(benchmark::kMillisecond);

// The same work without the disk: what is left is the conversion itself.
void BM_StationTextInMemory(benchmark::State& state) {
    const QByteArray bytes = StationFileToText(MakeStations());
    for (auto _ : state) {
        StationFile file;
        StationFileFromText(bytes, file);
        QByteArray out = StationFileToText(file);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_StationTextInMemory)->Unit(benchmark::kMillisecond);

void BM_StationJsonInMemory(benchmark::State& state) {
    const QByteArray bytes = StationFileToText(MakeStations());
    for (auto _ : state) {
        StationFile file;
        StationFileFromText(bytes, file);
        // Adds the way to JSON and back to the two text conversions of BM_StationTextInMemory, so
        // the difference between the two times is roughly the cost of JSON.
        const QByteArray json = StationFileToJson(file);
        StationFile back;
        StationFileFromJson(json, back);
        QByteArray out = StationFileToText(back);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_StationJsonInMemory)->Unit(benchmark::kMillisecond);
} // namespace
