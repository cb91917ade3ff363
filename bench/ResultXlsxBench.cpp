// The list export of 100,000 result rows (names, countries, values, dates as a list run leaves them)
// through WriteListXlsx with the program's progress window, against its floor: the same cells,
// formatted beforehand, put through XlsxWriter::SetText alone. "file_MB" is the workbook's size.
// Run one benchmark per process (--benchmark_filter): its first repetition is the first export of
// the process, which also grows the heap by the writer's cells (about 290 MB); the later ones
// reuse it.
#include "base/XlsxWriter.h"
#include "fscalc/ResultXlsx.h"
#include "uikit/ProgressDialog.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

using namespace fscalc;

namespace {

constexpr int kRows = 100000;

std::vector<CalcResultRow> MakeRows() {
    static const char* countries[] = {"HRV", "SVN", "AUT", "HUN", "ITA", "BIH", "SRB", "MNE"};
    static const char* places[] = {"Zagreb",    "Split",   "Rijeka", "Osijek",
                                   "Ljubljana", "Maribor", "Graz",   "Pecs"};
    const QDateTime start(QDate(2026, 12, 17), QTime(9, 0));
    std::vector<CalcResultRow> rows(kRows);
    for (int n = 0; n < kRows; ++n) {
        CalcResultRow& r = rows[size_t(n)];
        const int test = n / 40, ref = (n * 7919) % 25000;
        r.id = n + 1;
        r.uid = int(0x9E3779B9u * unsigned(test + 1));
        r.date = start.addMSecs(qint64(n) * 37); // a run fills about 27 rows a second
        const bool passive = n % 5 == 4;
        r.txTestName = QStringLiteral("%1 %2 TX").arg(QLatin1StringView(places[test % 8])).arg(test);
        r.rxRefName = QStringLiteral("%1 %2 RX").arg(QLatin1StringView(places[ref % 8])).arg(ref);
        if (passive) {
            r.prxTestName = QStringLiteral("Repeater %1 A").arg(test);
            r.ptxTestName = QStringLiteral("Repeater %1 B").arg(test);
            r.prCountry = QLatin1StringView(countries[test % 8]);
        }
        r.txCountry = QLatin1StringView(countries[test % 8]);
        r.rxCountry = QLatin1StringView(countries[ref % 8]);
        const bool failed = n % 97 == 0;
        if (failed) {
            r.error = 1062;
            r.msgError = QStringLiteral("Equal positions of the stations");
        } else {
            r.td = 0.5 + (n % 4000) * 0.01234567;
            r.i = -160.0 + (n % 7919) * 0.0097;
            r.o_area = 1.0 / (1 + n % 113);
            r.nfd = (n % 61) * 0.25;
            r.md = (n % 17) * 0.5;
            r.a_tot = 120.0 + (n % 1009) * 0.0731;
            r.msgError = QStringLiteral("There are no errors");
        }
    }
    return rows;
}

const std::vector<CalcResultRow>& Rows() {
    static const std::vector<CalcResultRow> rows = MakeRows();
    return rows;
}

void Report(benchmark::State& state, const QString& path) {
    state.counters["rows"] = kRows;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

void BM_ResultListXlsx(benchmark::State& state) {
    const std::vector<CalcResultRow>& rows = Rows();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    for (auto _ : state) {
        std::unique_ptr<base::Progress> progress;
        if (state.range(0))
            progress = uikit::MakeProgress(QStringLiteral("Export"));
        const base::Result written = WriteListXlsx(path, rows, progress.get());
        if (!written)
            state.SkipWithError(written.Reason().toUtf8().constData());
    }
    Report(state, path);
}
// Argument: 1 with the progress window, 0 without.
BENCHMARK(BM_ResultListXlsx)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(4);

// The floor: the cells' texts made beforehand, then only the writer's work.
void BM_ResultListXlsxFloor(benchmark::State& state) {
    const std::vector<CalcResultRow>& rows = Rows();
    std::vector<QString> header;
    rows.front().XlsxHeader(header);
    std::vector<std::vector<QString>> cells(rows.size());
    for (size_t n = 0; n < rows.size(); ++n)
        rows[n].XlsxValues(cells[n]);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    for (auto _ : state) {
        base::XlsxWriter book(path, QString::fromLatin1(kListSheet));
        for (size_t c = 0; c < header.size(); ++c)
            book.SetText(0, int(c), header[c]);
        for (size_t n = 0; n < cells.size(); ++n)
            for (size_t c = 0; c < cells[n].size(); ++c)
                book.SetText(int(n) + 1, int(c), cells[n][c]);
        const base::Result written = book.Save();
        if (!written)
            state.SkipWithError(written.Reason().toUtf8().constData());
    }
    Report(state, path);
}
BENCHMARK(BM_ResultListXlsxFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(4);

// The row formatting alone, for the difference between the two.
void BM_ResultListXlsxTexts(benchmark::State& state) {
    const std::vector<CalcResultRow>& rows = Rows();
    std::vector<QString> texts;
    for (auto _ : state) {
        for (const CalcResultRow& r : rows) {
            r.XlsxValues(texts);
            benchmark::DoNotOptimize(texts.data());
        }
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_ResultListXlsxTexts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(4);

} // namespace
