/*
 * Runs the engine for each pair of a Reference station as receiver and a Test station as
 * transmitter, and supplies the debug-file and row helpers around that call. RunP2p checks the
 * folders, then reuses one input record: the station parts are filled, MakeDebugFile adds a path,
 * WriteRunFields sets the options, and the entry is called. The output becomes a table row and a
 * map line. Debug files and rows are added in step, one of each per call, so a row's index also
 * finds its debug file; the lookup functions at the end depend on that.
 */
#include "msengine/P2pRun.h"

#include "base/Format.h"
#include "base/Program.h"
#include "base/Progress.h"
#include "base/SaveFile.h"
#include "base/Text.h"
#include "base/Tr.h"
#include "msengine/EngineBinding.h"
#include "msengine/EngineInput.h"
#include "msstation/SettingsData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

using namespace mapview;
using namespace base;
using namespace msstation;

namespace velantra {

namespace {

// A pair's row names its receiver and shows the receiver's azimuth from the record.
RowExtras PairExtras(const QString& rxName, const MsEngineInput& in) {
    RowExtras extras;
    extras.rxName = rxName;
    extras.rxAzimuth = in.rxAzimuth;
    return extras;
}

// The Annex1 prefix follows the flag as the record holds it after the call, not the option the
// user set.
QString CallComment(const MsEngineInput& in, const MsEngineOutput& out) {
    QString comment = in.annex1 != 0 ? QStringLiteral("Annex1 used. ") : QString();
    return comment + QString::number(out.error) + QLatin1Char(' ') + EngineErrorText(out.error);
}

MapResultLine ResultLine(const QString& txName, const QString& rxName, const MsEngineOutput& out) {
    MapResultLine line;
    line.name = txName + QStringLiteral("->") + rxName;
    // Ends the engine did not compute stay at the zero of the cleared record: such a line has no
    // points, so the map draws nothing for it.
    if (out.lineLon1 != 0 || out.lineLat1 != 0 || out.lineLon2 != 0 || out.lineLat2 != 0)
        line.points = {QPointF(out.lineLon1, out.lineLat1), QPointF(out.lineLon2, out.lineLat2)};
    line.colour = MapColour{0, 0, 255};
    return line;
}

// The run's own fields of the record, written before every call so that nothing the engine
// writes back reaches the next pair.
void WriteRunFields(MsEngineInput& in, const RunSettings& settings, const P2pOptions& options) {
    in.mode = P2pEngineMode(options.modeIndex);
    // A field without a readable number counts as 0, here and for the depolarisation loss.
    in.permissibleFs = TextToReal(options.permFsText, 0);
    in.depolLossDb = TextToReal(options.depolLossText, 0);
    in.w = 'W';
    in.constant01 = 0.1;
    in.annex1 = options.annex1 ? 1 : 0;
    // CopyEngineText cuts what does not fit, which is why CheckRunFolders has to refuse long
    // folders before a run reaches this point.
    CopyEngineText(in.topoFolder, sizeof in.topoFolder, settings.topoPath.toUtf8());
    CopyEngineText(in.morphoFolder, sizeof in.morphoFolder, settings.morphoPath.toUtf8());
    CopyEngineText(in.borderFolder, sizeof in.borderFolder, settings.borderPath.toUtf8());
    in.maxDistanceKm = ClampCalcDistKm(settings.maxCalcDistKm);
}

// The longest debug file name: "dd_mm_yyyy_hh_mm_ss_" and up to six digits and ".txt".
constexpr int kDebugNameBytes = 30;

} // namespace

void ShowRunProgress(Progress* progress, int total) {
    if (!progress)
        return;
    progress->SetTotal(total);
    progress->SetPos(0);
    progress->Show();
}

// The trailing slash is needed: MakeDebugFile joins folder and file name without adding a
// separator.
QString DebugFolderPath() {
    return AppendFileName(ProgramFolder(), QStringLiteral("debug")) + QLatin1Char('/');
}

// Index 0, the -1 of an empty choice and unlisted indexes all give mode 0.
int P2pEngineMode(int modeIndex) {
    switch (modeIndex) {
    case 1:
        return 10;
    case 2:
        return 11;
    case 3:
        return 12;
    default:
        return 0;
    }
}

void MakeDebugFile(QDateTime& when, QString& path, const QString& folder, QStringList& debugFiles,
                   MsEngineInput& in) {
    // The local time's text is made once a second; a run makes many names within one.
    static QMutex lock;
    // The static time text, number set and counter are shared by all callers, so the lock is held
    // to the end of the function, file creation included.
    QMutexLocker locked(&lock);
    static qint64 lastSecond = -1;
    static QDateTime lastTime;
    static QString stem;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms / 1000 != lastSecond) {
        lastSecond = ms / 1000;
        // Built from the whole second, so `when` carries no milliseconds and agrees with the time
        // in the file name.
        lastTime = QDateTime::fromMSecsSinceEpoch(lastSecond * 1000);
        const QDate d = lastTime.date();
        const QTime t = lastTime.time();
        stem = FormatC("%02d_%02d_%4d_%02d_%02d_%02d_", d.day(), d.month(), d.year(), t.hour(), t.minute(),
                       t.second());
    }
    when = lastTime;
    // A random free number of the second; the numbers this process took in that second are
    // remembered, so a busy second costs one creation per call, and only when all 1000 are taken do
    // numbers above 999 follow in turn.
    static QString lastStem;
    static QSet<int> taken;
    static int nextNumber = 1000;
    // A new second changes the time part of the name, so all numbers are free again.
    if (stem != lastStem) {
        lastStem = stem;
        taken.clear();
        nextNumber = 1000;
    }
    // This path remains when no file can be created: the loop replaces it only after a successful
    // creation, so the caller still gets a complete name.
    path =
        folder + stem + QString::number(QRandomGenerator::global()->bounded(1000)) + QStringLiteral(".txt");
    for (;;) {
        int n;
        if (taken.size() < 1000) {
            n = int(QRandomGenerator::global()->bounded(1000));
            // Steps upward from the random start and wraps from 999 to 0. It must end, because
            // fewer than 1000 numbers are taken on this branch.
            while (taken.contains(n))
                n = (n + 1) % 1000;
        } else {
            n = nextNumber++;
        }
        // Remembered even if the creation then fails because the name exists, so the next pass
        // moves on to a different number.
        taken.insert(n);
        const QString candidate = folder + stem + QString::number(n) + QStringLiteral(".txt");
        // One system call per name: the run makes a file for every engine call.
        const int fd =
            ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            path = candidate;
            break;
        }
        if (errno != EEXIST)
            break; // cannot be created at all (folder missing or read-only): ignored
    }
    // Appended whether or not the file was created, which keeps the list's indexes equal to the
    // table's rows.
    debugFiles.append(path);
    CopyEngineText(in.debugPath, sizeof in.debugPath, path.toUtf8());
}

// The order must match the first 21 columns of AddResultColumns; the caller appends the values
// after them. With a correction of 3, a permissible field strength of 20 and a margin of 5 are
// shown as 23 and 2.
QList<QVariant> ResultRowValues(int rowNumber, const QString& txName, const MsEngineInput& in,
                                const MsEngineOutput& out, const RowExtras& extras) {
    return {rowNumber,
            txName,
            EngineFieldText(in.txCountry, sizeof in.txCountry),
            in.txAntennaHeight,
            in.txAzimuth,
            in.txPowerDbw,
            in.txRadiusKm,
            in.txFreqMHz,
            extras.rxName,
            EngineFieldText(in.rxCountry, sizeof in.rxCountry),
            in.rxAntennaHeight,
            extras.rxAzimuth,
            in.rxRadiusKm,
            in.rxFreqMHz,
            QString(),
            extras.km,
            FormatFixed(out.distanceKm, 2),
            FormatFixed(out.azimuth, 1),
            FormatFixed(out.maxFieldStrength, 2),
            FormatFixed(out.permissibleFs + extras.correctionDb, 2),
            FormatFixed(out.margin - extras.correctionDb, 2)};
}

// Tests the folders in turn and reports the first that is too long. Widths are in bytes, not
// characters, because the record's fields have a fixed size in bytes.
QString CheckRunFolders(const RunSettings& settings) {
    for (const QString& folder : {settings.topoPath, settings.morphoPath, settings.borderPath}) {
        if (Utf8Width(folder) > kEngineFolderFieldBytes)
            return tr_("The folder path is too long (%1 bytes); the calculation accepts at most %2 bytes. "
                       "Choose a folder with a shorter path.\n%3")
                .arg(Utf8Width(folder))
                .arg(kEngineFolderFieldBytes)
                .arg(folder);
    }
    // The debug field takes folder and file name together, so a folder of 100 bytes is tested as
    // 130: 20 bytes for the time, 6 for digits and 4 for the extension.
    if (Utf8Width(settings.debugFolder) + kDebugNameBytes > kEngineFolderFieldBytes)
        return tr_("The program's folder path is too long for the calculation's debug files (%1 bytes); "
                   "the calculation accepts at most %2 bytes.\n%3")
            .arg(Utf8Width(settings.debugFolder) + kDebugNameBytes)
            .arg(kEngineFolderFieldBytes)
            .arg(settings.debugFolder);
    return {};
}

RunOutcome RunP2p(const QList<StationItem>& stationItems, const RunSettings& settings,
                  const P2pOptions& options, MsEngineEntry entry, RunResults results, Progress* progress) {
    results.lines.clear();
    results.table.ClearRows();
    // ClearRows leaves the columns alone, so they are added only the first time a table is used.
    if (results.table.columnCount() == 0)
        AddResultColumns(results.table);
    // Each return below calls this first, so a finished or refused run does not leave the progress
    // open.
    auto close = [&] {
        if (progress)
            progress->Close();
    };
    if (!entry) {
        close();
        return {RunEnd::EntryMissing, {}};
    }
    if (const QString problem = CheckRunFolders(settings); !problem.isEmpty()) {
        close();
        return {RunEnd::FolderTooLong, problem};
    }

    // The result is not tested, since MakeDebugFile copes with a folder that does not exist.
    QDir().mkpath(settings.debugFolder);
    results.debugFiles.clear();
    results.lostTraces.reasons.clear();
    results.hasResults = false;
    MsEngineInput in = FreshEngineInput();
    MsEngineOutput out;

    if (stationItems.isEmpty()) {
        close();
        return {RunEnd::NoStations, {}};
    }

    int refs = 0;
    for (const StationItem& s : stationItems)
        refs += s.isRef ? 1 : 0;
    // Two Reference stations among five give 2 * 3 = 6 pairs.
    const int pairs = refs * int(stationItems.size() - refs);
    ShowRunProgress(progress, pairs);

    // Each station file is read once per run; every pair is filled from its bytes.
    StationFileCache files;
    auto fill = [&](const StationItem& s, QString& name, bool receiver) {
        return receiver ? files.FillRx(s, in, name) : files.FillTx(s, in, name);
    };

    int row = 1;
    QDateTime when;
    QString debugPath;
    QString txName, rxName;
    bool canceled = false;
    for (const StationItem& r : stationItems) {
        if (canceled)
            break;
        if (!r.isRef)
            continue;
        // The receiver part is filled once per Reference station and stays in the shared record
        // while the inner loop changes the transmitter. If it fails, all its pairs are skipped,
        // and the progress moves on by their number so that the total can still be reached.
        if (!fill(r, rxName, true)) {
            if (progress)
                progress->SetPos(progress->Pos() + int(stationItems.size() - refs));
            continue;
        }
        for (const StationItem& t : stationItems) {
            if (t.isRef)
                continue;
            // A cancel ends the run before the next pair; the rows made stay.
            if (progress && progress->Step()) {
                // The break leaves only the inner loop; the flag stops the outer one on its next
                // pass.
                canceled = true;
                break;
            }
            // The step is already counted, but a transmitter that cannot be filled gets no debug
            // file, no row and no row number. Making the debug file before this test would shift
            // the files against the rows.
            if (!fill(t, txName, false))
                continue;
            MakeDebugFile(when, debugPath, settings.debugFolder, results.debugFiles, in);
            WriteRunFields(in, settings, options);
            // Fields the engine leaves alone must read as zero: ResultLine takes zero ends as no
            // line, and NoteLostTrace takes a zero trace error as a written file.
            std::memset(&out, 0, sizeof out);
            bool rowAdded = false;
            try {
                entry(&in, &out);
                // Has to come before the next MakeDebugFile, while this call's file is still the
                // last in the list.
                NoteLostTrace(out, results.debugFiles, results.lostTraces);
                QList<QVariant> values = ResultRowValues(row, txName, in, out, PairExtras(rxName, in));
                values << CallComment(in, out) << t.file << t.index << QVariant();
                results.table.AddRow(std::move(values));
                // Set as soon as the row is in the table, so an exception from the steps after it
                // does not add a second row for the same pair.
                rowAdded = true;
                results.lines.append(ResultLine(txName, rxName, out));
                if (out.error == 0)
                    results.hasResults = true;
            } catch (...) {
                // A pair whose call threw still gets a row, with whatever the records hold by
                // then, so that rows and debug files stay in step. It carries no station file or
                // index.
                if (!rowAdded) {
                    QList<QVariant> values = ResultRowValues(row, txName, in, out, PairExtras(rxName, in));
                    values << QStringLiteral("ERROR IN DLL") << QString() << QString();
                    results.table.AddRow(std::move(values));
                }
            }
            ++row;
        }
    }
    close();
    return {RunEnd::Done, {}};
}

void NoteLostTrace(const MsEngineOutput& out, const QStringList& debugFiles, LostTraces& lost) {
    // The key is the zero-based position of the last file, so a loss in the third call is stored
    // under 2.
    if (out.traceError != 0 && !debugFiles.isEmpty())
        lost.reasons.insert(int(debugFiles.size() - 1), SystemErrorText(out.traceError));
}

QString LostTracesText(const LostTraces& lost, int calls, const QString& folder) {
    if (lost.isEmpty())
        return {};
    QStringList reasons;
    // The map is walked in row order and repeats are dropped: the same reason on rows 4 and 9
    // counts as two files but is named once.
    for (const QString& reason : lost.reasons)
        if (!reasons.contains(reason))
            reasons << reason;
    return tr_("%1 of the %2 debug files of this run could not be written in %3: %4")
        .arg(QString::number(lost.Count()), QString::number(calls), folder,
             reasons.join(QStringLiteral("; ")));
}

QString LostTraceText(const LostTraces& lost, const QStringList& debugFiles, int row) {
    const auto it = lost.reasons.constFind(row);
    if (it == lost.reasons.cend() || row < 0 || row >= debugFiles.size())
        return {};
    return tr_("The debug file of this row could not be written: %1\n%2").arg(*it, debugFiles[row]);
}

QString DebugFileToOpen(const QStringList& debugFiles, int row, const QString& folder) {
    if (row < 0 || row >= debugFiles.size())
        return {};
    // canonicalFilePath resolves links and dot segments and gives an empty text for a missing
    // file, which the test below turns into "nothing to open".
    const QString file = QFileInfo(debugFiles[row]).canonicalFilePath();
    // The resolved folder has no trailing slash, so the comparison adds one; otherwise a file in
    // "debug2" would pass as lying in "debug".
    const QString dir = QFileInfo(folder).canonicalFilePath();
    if (file.isEmpty() || dir.isEmpty() || !QFileInfo(file).isFile())
        return {};
    // Only what the runs put there: a path in the list that leads elsewhere is not opened.
    if (!file.startsWith(dir + QLatin1Char('/')))
        return {};
    return file;
}

} // namespace velantra
