// The three runs of the main window: the tab's options into the run, its outcome shown.
#include "msapp/MobileService.h"

#include "base/Tr.h"
#include "msengine/BorderRuns.h"
#include "msengine/EngineBinding.h"
#include "uikit/ProgressDialog.h"
#include "uikit/Prompter.h"

using namespace uikit;
using namespace base;

namespace velantra {

namespace {
// Shows why a run ended early; true when it ran to its end and the map and Combine tab follow it.
bool ShowRunEnd(const RunOutcome& outcome) {
    switch (outcome.end) {
    case RunEnd::EntryMissing:
        PromptExclamation(QString::fromLatin1(kEngineMissingText), QString::fromLatin1(kEngineMissingTitle),
                          QStringLiteral("Ok"));
        return false;
    case RunEnd::FolderTooLong:
        PromptExclamation(outcome.message);
        return false;
    case RunEnd::NoStations:
        PromptExclamation(tr_("There are no stations"));
        return false;
    // A cancelled Line or CBR run also ends as Done: its loop stops, and the rows made so far stay
    // and are shown.
    case RunEnd::Done:
        break;
    }
    return true;
}
} // namespace

// The run is called before this method returns, so the callers' lambdas may capture locals such as
// the page by reference. The progress object belongs to this method and dies with it, so a run
// must not keep the pointer.
void MobileService::CalculateRun(const QString& title, const std::function<RunOutcome(Progress*)>& run) {
    std::unique_ptr<Progress> progress = MakeProgress(title);
    progress->SetText(tr_("Calculating ..."));
    // The lambdas ask for their engine entry when they are called, so the binding has to come
    // before the run.
    BindEngine();
    const RunOutcome outcome = run(progress.get());
    // The flag changed even when the run ended early.
    UpdateCombineState();
    // A Line or CBR run that stops for a missing entry or a long folder has not yet cleared
    // debugFiles and lostTraces. Going on would report an earlier run's lost traces.
    if (!ShowRunEnd(outcome))
        return;
    UpdateMapTree();
    // The rows are whole; what could not be kept of the run's traces is told once.
    if (const QString lost = LostTracesText(lostTraces, int(debugFiles.size()), DebugFolderPath());
        !lost.isEmpty())
        PromptExclamation(lost);
}

void MobileService::RunP2p() {
    ResultsLayoutDlgP2p* page = P2pPage();
    if (!page)
        return;
    CalculateRun(tr_("Point to Point"), [&](Progress* progress) {
        P2pOptions options;
        options.modeIndex = page->drlPointToPoint.currentIndex();
        options.permFsText = page->p2pPermFS.text();
        options.depolLossText = page->p2pDepolLoss.text();
        options.annex1 = page->ChBAnnex1PtoP.isChecked();
        // The namespace prefix is needed: inside this method the plain name RunP2p means the
        // method itself.
        return velantra::RunP2p(stationItems, CurrentRunSettings(), options, EnginePointToPoint(),
                                {page->model, runResultLines, debugFiles, hasP2pResults, lostTraces},
                                progress);
    });
}

void MobileService::RunLine() {
    ResultsLayoutDlgLine* page = LinePage();
    if (!page)
        return;
    CalculateRun(tr_("Line"), [&](Progress* progress) {
        LineOptions options;
        // The index follows the order of LineModeTexts: 0 becomes engine mode -9, 1 becomes -10
        // and 2 becomes -11.
        options.modeIndex = page->drlLine.currentIndex();
        options.country = page->lineLandTo.currentText();
        options.crossText = page->lineCross.text();
        options.permFsText = page->linePermFS.text();
        // Unticked, the second line's distance and field strength are still read, but no call uses
        // them. Ticked, a station gives two rows instead of one.
        options.secondLine = page->Line2CheckBox.isChecked();
        options.cross2Text = page->lineCross2.text();
        options.permFs2Text = page->linePermFS2.text();
        options.correction = page->CorrectionCheckBox.isChecked();
        // The model and the results flag are the tab's own; the result lines, debug files and lost
        // traces go to all three runs.
        return velantra::RunLine(stationItems, CurrentRunSettings(), options, EngineLineCalc(),
                                 {page->model, runResultLines, debugFiles, hasLineResults, lostTraces},
                                 progress);
    });
}

void MobileService::RunCbr() {
    ResultsLayoutDlgCbr* page = CbrPage();
    if (!page)
        return;
    CalculateRun(tr_("CBR"), [&](Progress* progress) {
        CbrOptions options;
        options.modeIndex = page->drlCbr.currentIndex();
        // The run carries only the first three characters of this text to the engine.
        options.country = page->cbrLandTo.currentText();
        options.crossText = page->cbrCross.text();
        options.permFsText = page->cbrPermFS.text();
        // Ticked, a station can give a second row, calculated from its receiver's data as an
        // equivalent transmitter.
        options.addEquivalentTx = page->ChBAddEqTx.isChecked();
        options.annex1 = page->ChBAnnex1Cbr.isChecked();
        return velantra::RunCbr(stationItems, CurrentRunSettings(), options, EngineCbrCalc(),
                                {page->model, runResultLines, debugFiles, hasCbrResults, lostTraces},
                                progress);
    });
}

} // namespace velantra
