// The Combine tab's side of the main window: which results exist, the answer built from them, and
// its saving. The status logic is CombineStationStatus (msstation); this file only wires.
#include "base/Tr.h"
#include "msapp/MobileService.h"
#include "msengine/CombineRows.h"
#include "msstation/CombineStatus.h"
#include "msstation/StationDropList.h"
#include "msstation/StationReports.h"
#include "uikit/AcceptDialog.h"
#include "uikit/BusyCursor.h"
#include "uikit/FileChooser.h"
#include "uikit/Prompter.h"

#include <QDate>
#include <QFileInfo>

using namespace uikit;
using namespace base;
using namespace msstation;

namespace velantra {

namespace {
// The answer's own file types, offered only while it is saved.
const char kAnswerFileTypes[] = "Station Txt format (*.txt)\t*.txt\nStation JSON format (*.json)\t*.json\n"
                                "Station Excel (*.xlsx)\t*.xlsx";
} // namespace

ResultLayoutDlgCombine* MobileService::CombinePage() const {
    return dynamic_cast<ResultLayoutDlgCombine*>(TabPage(MainTabSlot::Combine));
}

void MobileService::PrepareResultLayoutCombine() {
    auto page = std::make_unique<ResultLayoutDlgCombine>();
    ResultLayoutDlgCombine& p = *page;
    SetTabPage(MainTabSlot::Combine, std::move(page));
    p.statusLabel.setText(QStringLiteral("Combine results to construct answer"));
    p.statusLabel.setFont(statusFont);
    QPalette ink = p.statusLabel.palette();
    ink.setColor(QPalette::WindowText, statusInk);
    p.statusLabel.setPalette(ink);
    UpdateCombineState();
    // High-resolution scaling is switched off in main(), before the application exists: Qt 6
    // allows it no later.
    for (QDoubleSpinBox* limit : {&p.ExceedP2p, &p.ExceedLine, &p.ExceedCbr})
        limit->setValue(0);
    p.text13YJam.setCurrentIndex(p.text13YJam.count() - 1);
    p.text13YNoJam.setCurrentIndex(2);
    // Without the file the start ends with its own message; the list would only add another box.
    if (QFileInfo(settings.countriesFile).isFile())
        LoadDropListFromFile(settings.countriesFile, p.h11);
    // The header shown is the one "Save to file" writes: before any combine, the empty file's.
    p.ShowHeader(stationFile.header);
    // The page empties its own table on "Clear table".
    connect(&p.BtnSaveToFile, &QPushButton::clicked, this, [this] { SaveCombinedFile(); });
    connect(&p.BtnUpdate, &QPushButton::clicked, this, [this] { CombineResults(); });
}

void MobileService::UpdateCombineState() {
    if (ResultLayoutDlgCombine* page = CombinePage())
        page->UpdateState(hasP2pResults, hasLineResults, hasCbrResults);
}

bool MobileService::LoadAnswerStations() {
    ClearCombineTable();
    if (ReadStationFile(ListStationsFile(false), stationFile))
        return true;
    PromptError(tr_("No stations available"), tr_("Error"), QStringLiteral("Ok"));
    return false;
}

void MobileService::CombineResults() {
    ResultLayoutDlgCombine* page = CombinePage();
    if (!page || !LoadAnswerStations())
        return;
    if (!hasP2pResults && !hasLineResults && !hasCbrResults) {
        // The file just read is what "Save to file" now writes, so its header is what the form shows.
        page->ShowHeader(stationFile.header);
        PromptError(tr_("No calculations were made"), tr_("Error"), QStringLiteral("Ok"));
        return;
    }
    struct Source {
        bool has;
        const QCheckBox& option;
        const QDoubleSpinBox& limit;
        const char* tag;
        const ResultsLayoutBase* results;
    };
    const Source sources[] = {
        {hasP2pResults, page->ChBAddP2p, page->ExceedP2p, "P2P=", P2pPage()},
        {hasLineResults, page->ChBAddLine, page->ExceedLine, "Line=", LinePage()},
        {hasCbrResults, page->ChBAddCrb, page->ExceedCbr, "Cbr=", CbrPage()},
    };
    QList<CombineKind> kinds;
    for (const Source& s : sources) {
        CombineKind kind;
        kind.use = s.has && s.option.isChecked();
        kind.limit = s.limit.value();
        kind.tag = s.tag;
        if (s.results)
            kind.rows = CombineRowsOf(s.results->model);
        kinds.append(kind);
    }
    CombineStationStatus(stationFile, kinds, page->text13YJam.currentText().toUtf8(),
                         page->text13YNoJam.currentText().toUtf8());
    FillCombineTab();
}

bool MobileService::FillCombineTab() {
    if (ResultLayoutDlgCombine* page = CombinePage())
        page->Fill(stationFile, QDate::currentDate());
    return true;
}

void MobileService::SaveCombinedFile() {
    // A header field that cannot be written (a date that is none) is named before a file is chosen.
    if (ResultLayoutDlgCombine* page = CombinePage(); page && !AcceptChecks(page))
        return;
    saveStationSel.types = QString::fromLatin1(kAnswerFileTypes);
    QString filter;
    const QString chosen =
        PathWithFilterExtension(ChooseSaveFile(tr_("Save as"), settings.stationFolder,
                                               FileTypesToFilters(saveStationSel.types), &filter),
                                filter);
    if (!chosen.isEmpty()) {
        Result saved;
        {
            BusyCursor busy;
            const ResultLayoutDlgCombine* page = CombinePage();
            saved = SaveAnswerFile(
                chosen,
                page ? AnswerAsShown(stationFile, page->ShownHeader(), page->ShownRemarks()) : stationFile);
        }
        if (!saved)
            PromptError(saved.Reason());
        else if (StationFileFormOf(chosen) == StationFileForm::Json)
            StationStdout(QStringLiteral("JSON saved to: ") + chosen + u'\n');
        settings.stationFolder = FolderOfFile(chosen);
        WriteSettings(SettingsWrite::AfterStationFile);
    }
    saveStationSel.types = settings.saveTypes;
}

} // namespace velantra
