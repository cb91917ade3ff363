#include "msengine/BorderRuns.h"

#include "base/Format.h"
#include "base/Progress.h"
#include "msengine/EngineBinding.h"
#include "msengine/EngineInput.h"
#include "msengine/EquivalentTx.h"
#include "msengine/LineFile.h"
#include "msstation/SettingsData.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

using namespace mapview;
using namespace base;
using namespace msstation;

namespace velantra {

namespace {

// A Line or CBR row: no receiver's name, the azimuth the engine gives from the line's point, the
// distance the call was made for, and the correction (Line only).
RowExtras BorderExtras(int km, const MsEngineOutput& out, double correctionDb) {
    RowExtras extras;
    extras.rxAzimuth = FormatFixed(out.rxAzimuth, 2);
    extras.km = QString::number(km);
    extras.correctionDb = correctionDb;
    return extras;
}

// What a call's row adds to the values: the correction (Line only) and the comment.
struct CallNote {
    double correctionDb = 0;
    QString comment;
};

// The fields every call of a Line or CBR run carries, whatever the station.
struct RunFields {
    int mode = -1;
    QByteArray country;
    double depolLossDb = 0;
    const RunSettings* settings = nullptr;
};

void WriteRunFields(MsEngineInput& in, const RunFields& f) {
    in.mode = f.mode;
    CopyEngineText(in.rxCountry, sizeof in.rxCountry, f.country);
    in.depolLossDb = f.depolLossDb;
    in.w = 'W';
    in.constant01 = 0.1;
    CopyEngineText(in.topoFolder, sizeof in.topoFolder, f.settings->topoPath.toUtf8());
    CopyEngineText(in.morphoFolder, sizeof in.morphoFolder, f.settings->morphoPath.toUtf8());
    CopyEngineText(in.borderFolder, sizeof in.borderFolder, f.settings->borderPath.toUtf8());
    in.maxDistanceKm = ClampCalcDistKm(f.settings->maxCalcDistKm);
}

// The start both runs share. An outcome when the run ends here, nothing when it goes on.
std::optional<RunOutcome> StartRun(const QList<StationItem>& stationItems, const RunSettings& settings,
                                   MsEngineEntry entry, RunResults& results, Progress* progress) {
    // Cleared before anything else, so no earlier run's rows count as this kind's results.
    results.hasResults = false;
    results.lines.clear();
    results.table.ClearRows();
    if (results.table.columnCount() == 0)
        AddResultColumns(results.table);
    auto end = [&](RunEnd how, const QString& message = {}) {
        if (progress)
            progress->Close();
        return std::optional<RunOutcome>(RunOutcome{how, message});
    };
    if (!entry)
        return end(RunEnd::EntryMissing);
    if (const QString problem = CheckRunFolders(settings); !problem.isEmpty())
        return end(RunEnd::FolderTooLong, problem);
    QDir().mkpath(settings.debugFolder);
    results.debugFiles.clear();
    results.lostTraces.reasons.clear();
    if (stationItems.isEmpty())
        return end(RunEnd::NoStations);
    return std::nullopt;
}

// One engine call with its debug file and its row: the output cleared before it, the row and, for
// error 0, the blue result line `lineName` after it; an exception gives the error row. True when the
// call succeeded.
bool CallWithRow(MsEngineEntry entry, MsEngineInput& in, int row, const QString& txName, const StationItem& t,
                 const RunSettings& settings, RunResults& results, const QString& lineName,
                 const std::function<CallNote(const MsEngineInput&, const MsEngineOutput&)>& note) {
    QDateTime when;
    QString debugPath;
    MakeDebugFile(when, debugPath, settings.debugFolder, results.debugFiles, in);
    MsEngineOutput out;
    std::memset(&out, 0, sizeof out);
    const int km = in.lineDistanceKm;
    bool rowAdded = false;
    try {
        entry(&in, &out);
        NoteLostTrace(out, results.debugFiles, results.lostTraces);
        const CallNote n = note(in, out);
        QList<QVariant> values = ResultRowValues(row, txName, in, out, BorderExtras(km, out, n.correctionDb));
        values << n.comment << t.file << t.index << QVariant();
        results.table.AddRow(std::move(values));
        rowAdded = true;
        if (out.error != 0)
            return false;
        MapResultLine line;
        line.name = lineName;
        line.points = {QPointF(out.lineLon1, out.lineLat1), QPointF(out.lineLon2, out.lineLat2)};
        line.colour = MapColour{0, 0, 255};
        results.lines.append(line);
        return true;
    } catch (...) {
        if (!rowAdded) {
            QList<QVariant> values = ResultRowValues(row, txName, in, out, BorderExtras(km, out, 0));
            values << QStringLiteral("ERROR IN DLL") << QString() << QString();
            results.table.AddRow(std::move(values));
        }
    }
    return false;
}

int TestStations(const QList<StationItem>& stationItems) {
    return int(std::count_if(stationItems.begin(), stationItems.end(),
                             [](const StationItem& s) { return !s.isRef; }));
}

// The loop both runs share: `each` for every Test station in turn, one progress step before each
// (a cancel ends the loop), then the progress closed. The run went to its end.
RunOutcome EachTestStation(const QList<StationItem>& stationItems, Progress* progress,
                           const std::function<void(const StationItem&)>& each) {
    for (const StationItem& t : stationItems) {
        if (t.isRef)
            continue;
        if (progress && progress->Step())
            break;
        each(t);
    }
    if (progress)
        progress->Close();
    return {RunEnd::Done, {}};
}

RunFields MakeRunFields(int mode, const QString& country, const RunSettings& settings) {
    RunFields fields;
    fields.mode = mode;
    fields.country = country.left(3).toUtf8();
    fields.settings = &settings;
    return fields;
}

} // namespace

int LineEngineMode(int modeIndex) {
    switch (modeIndex) {
    case 0:
        return -9;
    case 1:
        return -10;
    case 2:
        return -11;
    default:
        return -1;
    }
}

int CbrEngineMode(int modeIndex) {
    switch (modeIndex) {
    case 1:
        return -9;
    case 2:
        return -10;
    case 3:
        return -11;
    default:
        return -1;
    }
}

int WholeKm(const QString& text) {
    const double v = TextToReal(text, 0);
    // The fields hold at most three digits; anything beyond the engine's range is refused by it.
    return int(std::trunc(std::clamp(v, -1e6, 1e6)));
}

RunOutcome RunLine(const QList<StationItem>& stationItems, const RunSettings& settings,
                   const LineOptions& options, MsEngineEntry entry, RunResults results, Progress* progress) {
    if (std::optional<RunOutcome> early = StartRun(stationItems, settings, entry, results, progress))
        return *early;
    QStringList drawnKeys;

    const RunFields fields = MakeRunFields(LineEngineMode(options.modeIndex), options.country, settings);
    const int km1 = WholeKm(options.crossText);
    const int km2 = WholeKm(options.cross2Text);
    const double permFs1 = TextToReal(options.permFsText, 0);
    const double permFs2 = TextToReal(options.permFs2Text, 0);
    // The chosen country as the calls carry it.
    MsEngineInput probe = FreshEngineInput();
    WriteRunFields(probe, fields);
    const QString country = EngineFieldText(probe.rxCountry, sizeof probe.rxCountry);

    ShowRunProgress(progress, 1 + TestStations(stationItems));
    StationFileCache files;
    int row = 1;
    QString txName;
    return EachTestStation(stationItems, progress, [&](const StationItem& t) {
        MsEngineInput station = FreshEngineInput();
        if (!files.FillTx(t, station, txName))
            return;
        const QString txCountry = EngineFieldText(station.txCountry, sizeof station.txCountry);

        // The lines themselves, each line file once per run; a refused or missing file draws nothing.
        auto draw = [&](int km) {
            velantra::DrawnLine drawn;
            if (!velantra::DrawLineOnce(drawnKeys, settings.borderPath, txCountry, country, km, drawn))
                return;
            MapResultLine line;
            line.name = drawn.name;
            line.points = drawn.points;
            line.colour = MapColour{255, 0, 0};
            results.lines.append(line);
        };
        draw(km1);
        if (options.secondLine)
            draw(km2);

        auto call = [&](int km, double permFs) {
            // Every call starts from the station's own record and the run's fields: nothing the
            // engine wrote back for an earlier call reaches it.
            MsEngineInput in = station;
            WriteRunFields(in, fields);
            in.lineDistanceKm = km;
            in.permissibleFs = permFs;
            in.annex1 = 0;
            const QString lineName =
                txName + QStringLiteral("->") + country + u' ' + QString::number(km) + QStringLiteral(" km.");
            const bool ok = CallWithRow(entry, in, row, txName, t, settings, results, lineName,
                                        [&](const MsEngineInput& after, const MsEngineOutput& out) {
                                            const velantra::LineCallNote n = velantra::LineCallCorrection(
                                                EngineFieldText(after.txEmission, sizeof after.txEmission),
                                                options.correction, out.error);
                                            return CallNote{n.correctionDb, n.comment};
                                        });
            // Either line's success gives the tab results that Combine can use.
            if (ok)
                results.hasResults = true;
            ++row;
        };
        call(km1, permFs1);
        if (options.secondLine)
            call(km2, permFs2);
    });
}

RunOutcome RunCbr(const QList<StationItem>& stationItems, const RunSettings& settings,
                  const CbrOptions& options, MsEngineEntry entry, RunResults results, Progress* progress) {
    if (std::optional<RunOutcome> early = StartRun(stationItems, settings, entry, results, progress))
        return *early;

    const RunFields fields = MakeRunFields(CbrEngineMode(options.modeIndex), options.country, settings);
    const int range = WholeKm(options.crossText);
    const double permFs = TextToReal(options.permFsText, 0);
    auto writeFields = [&](MsEngineInput& in) {
        WriteRunFields(in, fields);
        in.lineDistanceKm = range;
        in.permissibleFs = permFs;
        in.annex1 = options.annex1 ? 1 : 0;
    };
    auto comment = [](const QString& prefix) {
        return [prefix](const MsEngineInput& after, const MsEngineOutput& out) {
            QString text = prefix;
            if (after.annex1 != 0)
                text += QStringLiteral("Annex1 used. ");
            return CallNote{0, text + QString::number(out.error) + u' ' + EngineErrorText(out.error)};
        };
    };

    ShowRunProgress(progress, TestStations(stationItems));
    StationFileCache files;
    int row = 1;
    QString txName;
    return EachTestStation(stationItems, progress, [&](const StationItem& t) {
        MsEngineInput in = FreshEngineInput();
        if (files.FillTx(t, in, txName)) {
            writeFields(in);
            if (CallWithRow(entry, in, row, txName, t, settings, results,
                            txName + QStringLiteral("-> CBR line"), comment(QString())))
                results.hasResults = true;
            ++row;
        }
        if (!options.addEquivalentTx)
            return;
        // The receiver, read into a record of its own that holds nothing of an earlier station.
        MsEngineInput second = FreshEngineInput();
        if (!files.FillRx(t, second, txName))
            return;
        // The equivalent transmitter starts from a reset record too, so the Tx fields that the
        // receiver does not give (its country comes from the station's 4B) hold no earlier value.
        MsEngineInput eq = FreshEngineInput();
        writeFields(eq);
        ApplyEquivalentTx(eq, second, QByteArray(second.rxCountry, int(qstrnlen(second.rxCountry, 4))));
        if (CallWithRow(entry, eq, row, txName, t, settings, results, txName + QStringLiteral("-> CBR line"),
                        comment(QStringLiteral("Equivalent Tx. "))))
            results.hasResults = true;
        ++row;
    });
}

} // namespace velantra
