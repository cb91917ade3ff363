#include "fscalc/ListCalculation.h"

#include "base/Tr.h"
#include "fscalc/EngineDll.h"
#include "fsmodel/HcmPack.h"
#include "terrain/TileCache.h"

using namespace fsmodel;
using base::tr_;

namespace fscalc {

namespace {

// Frees the library when the run ends, however it ends; the next run binds it again.
struct ReleaseEngine {
    ~ReleaseEngine() { GetEngineDll().Free(); }
};

void Show(const ErrorBox& box, const QString& text) {
    if (box)
        box(text);
}

// The runs cannot stop half-way (a stopped run would leave entries it never reached agreed), so
// their windows offer no cancel.
std::unique_ptr<base::Progress> Make(const ProgressMaker& makeProgress, const char* title) {
    std::unique_ptr<base::Progress> progress = makeProgress ? makeProgress(tr_(title)) : nullptr;
    if (progress)
        progress->SetCancellable(false);
    return progress;
}

} // namespace

QString NoCalculationText(const QString& path) {
    return tr_("There is no way to perform calculation, file:\n\"%1\"\n is not an hcm data file").arg(path);
}

QString TriggerFileErrorText(const QString& path) {
    return tr_("Error opening file: \"%1\"\nThe selected file is not an hcm data file").arg(path);
}

QString ListStationFault(const ListRunBasis& basis, const ListRunInput& in) {
    const struct {
        const CalcLists& lists;
        const HcmPack* pack;
        const QString& path;
    } files[] = {{basis.test, in.test, in.testPath}, {basis.ref, in.ref, in.refPath}};
    for (const auto& f : files) {
        const CalcStation* s = f.lists.FirstFaultyStation();
        if (!s)
            continue;
        QString name;
        if (f.pack && s->entryNo >= 1 && s->entryNo <= f.pack->GetCount()) {
            const HCMFS::HcmFld* fld = f.pack->entries.valueAt(s->entryNo - 1).FindFld(HCMFS::EntryFld::F4A);
            name = fld ? fld->GetText() : QString();
        }
        return StationFaultText(f.path, s->entryNo, name, s->tError) + u'\n' +
               tr_("No path of the run was calculated: every row carries this error.");
    }
    return QString();
}

ListRunEnd RunListCalculation(std::vector<CalcResultRow>& rows, ListRunBasis& basis, const ListRunInput& in,
                              const CalcParams& params, const AppCFG& cfg, const ProgressMaker& makeProgress,
                              const ErrorBox& showError, QStringList* notices) {
    rows.clear();
    if (notices)
        notices->clear();
    basis.Start(params, cfg, in.testPath);
    const ReleaseEngine release;
    if (!GetEngineDll().IsBound()) {
        Show(showError, QString::fromLatin1(kEngineLoadError));
        return ListRunEnd::LibraryMissing;
    }
    if (in.test)
        basis.test.LoadPack(*in.test);
    if (in.ref)
        basis.ref.LoadPack(*in.ref);
    if (!basis.test.IsValid()) {
        Show(showError, NoCalculationText(in.testPath));
        return ListRunEnd::TestNotValid;
    }
    if (!basis.ref.IsValid()) {
        Show(showError, NoCalculationText(in.refPath));
        return ListRunEnd::RefNotValid;
    }
    // The runs take the lists and parameters the basis keeps: a row's report is made from the same.
    const CalcLists& test = basis.test;
    const CalcLists& ref = basis.ref;
    // Each run shows its window at once and closes it at its end.
    CalcPassiveList(rows, test, ref, basis.params, cfg, Make(makeProgress, kPassiveProgressTitle).get());
    CalcTxList(rows, test, ref, basis.params, cfg, Make(makeProgress, kTxProgressTitle).get());
    CalcRxList(rows, test, ref, basis.params, cfg, Make(makeProgress, kRxProgressTitle).get());
    if (notices) {
        const QString fault = ListStationFault(basis, in);
        if (!fault.isEmpty())
            notices->append(fault);
        // A station error calls no engine, so terrain is missed only by a run without one.
        const QString terrain = ListTerrainNotice(rows, basis);
        if (!terrain.isEmpty())
            notices->append(terrain);
    }
    return ListRunEnd::Done;
}

ListReportMaker::ListReportMaker() : tiles_(std::make_shared<terrain::TileCache>()) {}

QString ListReportMaker::Report(const CalcResultRow& row, const ListRunBasis& basis) {
    const ReleaseEngine release;
    if (!GetEngineDll().IsBound())
        return QString::fromLatin1(kEngineLoadError);
    return ListRowReport(row, basis, tiles_);
}

TriggerRunEnd RunTriggerCalculation(std::vector<TriggerResultRow>& rows, const QString& path,
                                    const AppCFG& cfg, const ProgressMaker& makeProgress,
                                    const ErrorBox& showError) {
    rows.clear();
    CalcLists lists;
    if (!lists.LoadTxt(path)) {
        Show(showError, TriggerFileErrorText(path));
        return TriggerRunEnd::NotLoaded;
    }
    // Bound here so that a missing library opens no progress window; CalcTrigger reports it and
    // releases the library either way.
    const bool bound = GetEngineDll().IsBound();
    const std::unique_ptr<base::Progress> progress =
        bound ? Make(makeProgress, kTriggerProgressTitle) : nullptr;
    CalcTrigger(rows, lists, cfg, progress.get(), showError);
    return bound ? TriggerRunEnd::Done : TriggerRunEnd::LibraryMissing;
}

} // namespace fscalc
