// Filling the mask-point table of a new mask.db from a text file of 100,000 points (one transaction),
// and opening a mask.db of that many points: the plain open (the floor) against the open with the
// check of the tables, their columns and their pages.
#include "maskdb/MaskSchema.h"
#include "maskdb/MaskTables.h"
#include "maskdb/Sqlite3Session.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace maskdb;

namespace {

constexpr int kPoints = 100000;

void BM_MaskPointImport(benchmark::State& state) {
    QTemporaryDir dir;
    const QString text = dir.filePath("mpoints.txt");
    {
        QByteArray data = "MP_ID;MSK_ID;MP_FREQ;MP_ATTEN\r\n";
        // Mask numbers grow by one every six points: point 5 is 5;1;17.5;50 and point 6 starts
        // mask 2 with 6;2;0;0. Mask 1 has only five points because the ids start at 1.
        for (int i = 1; i <= kPoints; ++i)
            data += QByteArray::number(i) + ';' + QByteArray::number(1 + i / 6) + ';' +
                    QByteArray::number((i % 6) * 3.5) + ';' + QByteArray::number((i % 6) * 10) + "\r\n";
        // The file closes at the end of this block, which writes out what QFile still buffers
        // before the import reads it.
        QFile f(text);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
            state.SkipWithError("cannot write the point file");
            return;
        }
    }
    Sqlite3Session session;
    if (!CreateSchema(session, dir.filePath("mask.db")).ok) {
        state.SkipWithError("cannot create mask.db");
        return;
    }
    MPointTable points;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration reads the same ids, so the table is emptied first, with the clock stopped
        // to keep the deletion out of the figure.
        QSqlQuery(session.Db()).exec("DELETE FROM MPOINT");
        state.ResumeTiming();
        const int n = points.Import(session, text, true);
        if (n != kPoints)
            state.SkipWithError("not every point was read");
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_MaskPointImport)->Unit(benchmark::kMillisecond);

void BM_MaskDbOpen(benchmark::State& state) {
    const bool checked = state.range(0) != 0;
    QTemporaryDir dir;
    const QString path = dir.filePath("mask.db");
    {
        Sqlite3Session session;
        // One transaction around all the inserts spares a commit for each of the 100,000 rows.
        if (!CreateSchema(session, path).ok || !session.Begin()) {
            state.SkipWithError("cannot create mask.db");
            return;
        }
        MPointTable points;
        // The rows hold the same values as the text file of the import benchmark.
        for (int i = 1; i <= kPoints; ++i)
            points.Insert(session, {i, 1 + i / 6, (i % 6) * 3.5, (i % 6) * 10.0});
        if (!session.Commit()) {
            state.SkipWithError("cannot fill mask.db");
            return;
        }
    }
    for (auto _ : state) {
        // The session is made and destroyed inside the loop, so both variants also time its
        // closing. What the check costs is the difference between checked:1 and checked:0.
        Sqlite3Session session;
        const bool opened = checked ? bool(OpenMaskFile(session, path)) : session.Open(path);
        if (!opened)
            state.SkipWithError("cannot open mask.db");
    }
}
BENCHMARK(BM_MaskDbOpen)->ArgName("checked")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
