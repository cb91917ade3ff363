// Workbooks of 10,000 records: an HCM pack saved and loaded (argument: co-polar and cross-polar
// pattern points per entry, 0 or 18 each, so 54 or 126 cells a row), a
// station file written as a workbook and converted back to text. Run one benchmark per process
// (--benchmark_filter); "peak_MB" is the peak resident memory while it ran, its prepared data
// (the pack or station file being saved) included; "pack_per_file_MB" is the heap the loaded pack
// itself takes, the least that "peak_per_file_MB" can be.
#include "bench/BenchData.h"
#include "bench/Floor.h"
#include "fsmodel/HcmPack.h"
#include "msstation/StationReports.h"
#include "msstation/StationXlsx.h"
#include "tests/support/TestSeams.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace fsmodel;
using namespace msstation;

namespace {

constexpr int kRecords = 10000;

// Peak resident memory of the process (VmHWM), which ResetPeak sets back to the current size so
// that the preparation of a benchmark does not count.
double PeakMB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Resident memory now (VmRSS).
double CurrentMB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

void ResetPeak() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

HcmPack MakePack(int pairs) {
    HcmPack pack;
    pack.header.FromTxt(QString::fromLatin1(bench::HcmHeaderLine()));
    bench::EntryShape shape;
    shape.pairs = pairs;
    shape.antennaTypes = false;
    const HCMFS::HcmEntry fresh;
    for (int i = 0; i < kRecords; ++i) {
        HCMFS::HcmEntry e(fresh);
        e.FromTxt(QString::fromLatin1(bench::HcmEntryLine(i, shape)));
        pack.entries.insert(i, std::move(e));
    }
    return pack;
}

StationFile MakeStations() {
    StationFile file;
    file.header.H01 = "01";
    file.header.H02 = "Benchmark stations";
    file.header.H09 = QByteArray::number(kRecords).rightJustified(6, '0');
    file.header.H10 = "17122026";
    for (int i = 0; i < kRecords; ++i) {
        StationRecord r;
        for (const StationFieldDef& f : StationRecordFields())
            r.*f.member = QByteArray(f.width, ' ');
        r.f1A = QByteArray::number(100 + i * 0.0125, 'f', 5).rightJustified(11) + 'M';
        r.f1Y = QByteArray::number(145 + i * 0.0125, 'f', 5).rightJustified(11) + 'M';
        r.f2C = "01012025";
        r.f4A = (i % 3 ? QByteArray("Station ") : QByteArray("Станція ")) + QByteArray::number(i);
        r.f4B = "UKR";
        r.f4C = "030E300050N1500";
        r.f4D = "   25";
        r.f7A = "16K0F3EJN";
        r.f8B1 = "  17.0";
        r.f9A = QByteArray::number(i % 360);
        r.f13Z = "Remark " + QByteArray::number(i);
        r.f13X = "REF" + QByteArray::number(i);
        file.stations.append(r);
    }
    return file;
}

void BM_HcmXlsxSave(benchmark::State& state) {
    HcmPack pack = MakePack(int(state.range(0)));
    QTemporaryDir dir;
    ResetPeak();
    for (auto _ : state) {
        pack.xlsxColumns.clear();
        if (!pack.SaveXlsx(dir.path() + "/pack.xlsx"))
            state.SkipWithError("save failed");
    }
    state.counters["peak_MB"] = PeakMB();
    state.counters["file_MB"] = double(QFileInfo(dir.path() + "/pack.xlsx").size()) / (1024 * 1024);
}
BENCHMARK(BM_HcmXlsxSave)->Arg(0)->Arg(18)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HcmXlsxLoad(benchmark::State& state) {
    QTemporaryDir dir;
    {
        HcmPack pack = MakePack(int(state.range(0)));
        if (!pack.SaveXlsx(dir.path() + "/pack.xlsx"))
            state.SkipWithError("save failed");
    }
    const QString path = dir.path() + "/pack.xlsx";
    qint64 sheetBytes = 0;
    double floor = bench::InflateScanMs(path, "xl/worksheets/sheet1.xml", &sheetBytes);
    ResetPeak();
    const double base = CurrentMB();
    const double heapBase = bench::HeapInUseMb();
    double loadMs = 0, packMb = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        HcmPack pack;
        if (!pack.LoadXlsx(path) || pack.GetCount() != kRecords)
            state.SkipWithError("load failed");
        loadMs += bench::Ms(t0);
        packMb = bench::HeapInUseMb() - heapBase; // the loaded pack alone, whatever threads made it
    }
    const double fileMb = double(QFileInfo(path).size()) / (1024 * 1024);
    state.counters["pack_per_file_MB"] = packMb / fileMb;
    state.counters["peak_MB"] = PeakMB();
    state.counters["file_MB"] = fileMb;
    state.counters["sheet_MB"] = double(sheetBytes) / (1024 * 1024);
    state.counters["peak_per_file_MB"] = (PeakMB() - base) / fileMb;
    // Measured again once the file has surely been read: the lower of the two counts.
    floor = std::min(floor, bench::InflateScanMs(path, "xl/worksheets/sheet1.xml"));
    state.counters["floor_ms"] = floor;
    state.counters["x_floor"] = loadMs / double(state.iterations()) / floor;
}
BENCHMARK(BM_HcmXlsxLoad)->Arg(0)->Arg(18)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StationXlsxWrite(benchmark::State& state) {
    const StationFile file = MakeStations();
    QTemporaryDir dir;
    ResetPeak();
    for (auto _ : state)
        if (!WriteStationFileXlsx(dir.path() + "/st.xlsx", file))
            state.SkipWithError("write failed");
    state.counters["peak_MB"] = PeakMB();
}
BENCHMARK(BM_StationXlsxWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StationXlsxToTxt(benchmark::State& state) {
    ScriptedPrompter silent; // answers every box with its first button, showing nothing
    silent.defaultAnswer = 0;
    QTemporaryDir dir;
    if (!WriteStationFileXlsx(dir.path() + "/st.xlsx", MakeStations())) {
        state.SkipWithError("write failed");
        return;
    }
    ResetPeak();
    for (auto _ : state)
        if (!ConvertStationXlsxToTxt(dir.path() + "/st.xlsx", dir.path() + "/st.txt"))
            state.SkipWithError("conversion failed");
    state.counters["peak_MB"] = PeakMB();
}
BENCHMARK(BM_StationXlsxToTxt)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
