// The Reference and Test lists of the main window: the tables and the seven buttons of each.
#include "msapp/MobileService.h"

#include "msstation/StationEditorActions.h"
#include "msstation/StationRecordOps.h"
#include "msstation/StationReports.h"
#include "uikit/FileChooser.h"
#include "uikit/Prompter.h"

#include <QFileInfo>

namespace velantra {

void MobileService::PrepareStationsLists() {
    SetupStationTable(refTab.RefTable, StationListHeaders(), StationListWidths());
    SetupStationTable(testTab.TestTable, StationListHeaders(), StationListWidths());

    auto bind = [this](bool isRef, QPushButton& open, QPushButton& save, QPushButton& addNew,
                       QPushButton& clear, QPushButton& append, QPushButton& copy, QPushButton& deleteOne,
                       QTableWidget& table) {
        connect(&open, &QPushButton::clicked, this, [this, isRef] { ListOpen(isRef); });
        connect(&save, &QPushButton::clicked, this, [this, isRef] { ListSave(isRef); });
        connect(&addNew, &QPushButton::clicked, this, [this, isRef] { ListAddNew(isRef); });
        connect(&clear, &QPushButton::clicked, this, [this, isRef] { ListDeleteAll(isRef); });
        connect(&append, &QPushButton::clicked, this, [this, isRef] { ListAppend(isRef); });
        connect(&copy, &QPushButton::clicked, this, [this, isRef] { ListCopySelected(isRef); });
        connect(&deleteOne, &QPushButton::clicked, this, [this, isRef] { ListDeleteOne(isRef); });
        connect(&table, &QTableWidget::cellDoubleClicked, this, [this, isRef](int row, int) {
            if (row >= 0)
                EditListStation(isRef ? kEditorRefList : kEditorTestList, row);
            // The editor may have changed any station file of the lists.
            ReloadStations();
        });
    };
    bind(true, refTab.BtnOpen, refTab.BtnSave, refTab.BtnNew, refTab.BtnClear, refTab.BtnAppend,
         refTab.BtnCopy, refTab.BtnDelete1, refTab.RefTable);
    bind(false, testTab.BtnOpen, testTab.BtnSave, testTab.BtnNew, testTab.BtnClear, testTab.BtnAppend,
         testTab.BtnCopy, testTab.BtnDelete1, testTab.TestTable);
}

void MobileService::RebuildStationItems() {
    stationItems = BuildStationItems(refFiles, testFiles);
}

void MobileService::ReloadStations() {
    refFiles.clear();
    testFiles.clear();
    FindStationFiles(refListFolder, QStringLiteral("*.txt"), refFiles);
    FindStationFiles(testListFolder, QStringLiteral("*.txt"), testFiles);
    RebuildStationItems();

    refTab.RefTable.setRowCount(0);
    testTab.TestTable.setRowCount(0);
    int refRows = 0;
    int testRows = 0;
    for (const StationItem& item : stationItems) {
        int& counter = item.isRef ? refRows : testRows;
        AppendStationRow(ListTable(item.isRef), StationListRow(item, ++counter));
    }
    UpdateMapTree();
    ClearAllResults();
}

namespace {
void ShowProblem(const QString& text) {
    if (!text.isEmpty())
        PromptOK(text);
}
} // namespace

void MobileService::ListOpen(bool isRef) {
    const QString chosen = ChooseOpenFile(QStringLiteral("Open"), settings.stationFolder,
                                          FileTypesToFilters(openStationSel.types));
    if (!chosen.isEmpty()) {
        QString problem;
        if (!OpenIntoListFile(chosen, ListStationsFile(isRef), &problem))
            ShowProblem(problem);
        settings.stationFolder = FolderOfFile(chosen);
        SaveSettings(settings);
    }
    ReloadStations();
}

void MobileService::ListSave(bool isRef) {
    const QString chosen = ChooseSaveFile(QStringLiteral("Save as"), settings.stationFolder,
                                          FileTypesToFilters(saveStationSel.types));
    if (!chosen.isEmpty()) {
        QString problem;
        if (!SaveListFileAs(ListStationsFile(isRef), chosen, &problem))
            ShowProblem(problem);
        settings.stationFolder = FolderOfFile(chosen);
        SaveSettings(settings);
    }
    ReloadStations();
}

void MobileService::ListAddNew(bool isRef) {
    QString problem;
    if (!AppendDefaultStationRecord(ListStationsFile(isRef), &problem))
        ShowProblem(problem);
    ReloadStations();
}

void MobileService::ListDeleteAll(bool isRef) {
    QString problem;
    if (!DeleteListFile(ListStationsFile(isRef), &problem))
        ShowProblem(problem);
    ReloadStations();
}

void MobileService::ListAppend(bool isRef) {
    const QString chosen = ChooseOpenFile(QStringLiteral("Open"), settings.stationFolder,
                                          FileTypesToFilters(saveStationSel.types));
    if (!chosen.isEmpty()) {
        QString problem;
        if (!AppendStationRecords(ListStationsFile(isRef), chosen, &problem))
            ShowProblem(problem);
        settings.stationFolder = FolderOfFile(chosen);
        SaveSettings(settings);
    }
    ReloadStations();
}

namespace {
QString NotInWorkingFileText(const QString& stationsTxt) {
    return QStringLiteral("The selected station is not in the list's working file ") + stationsTxt +
           QStringLiteral(". Only its stations can be copied or deleted here; open the station's own file in "
                          "the Station Editor (double click) instead.");
}
} // namespace

void MobileService::ListCopySelected(bool isRef) {
    const QString stationsTxt = ListStationsFile(isRef);
    const int row = ListTable(isRef).currentRow();
    if (!QFileInfo::exists(stationsTxt) || row < 0)
        return;
    const int record = ListRecordOfRow(stationItems, isRef, row, stationsTxt);
    if (record < 0) {
        PromptOK(NotInWorkingFileText(stationsTxt));
        return;
    }
    QString problem;
    if (!DuplicateStationRecord(stationsTxt, record, &problem))
        ShowProblem(problem);
    ReloadStations();
}

void MobileService::ListDeleteOne(bool isRef) {
    const QString stationsTxt = ListStationsFile(isRef);
    const int row = ListTable(isRef).currentRow();
    if (row >= 0) {
        const int record = ListRecordOfRow(stationItems, isRef, row, stationsTxt);
        if (record < 0) {
            PromptOK(NotInWorkingFileText(stationsTxt));
            return;
        }
        QString problem;
        if (!DeleteStationRecord(stationsTxt, record, &problem))
            ShowProblem(problem);
    }
    ReloadStations();
}

} // namespace velantra
