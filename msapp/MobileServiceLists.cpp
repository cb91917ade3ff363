// The Reference and Test lists of the main window: the tables and the seven buttons of each.
#include "msapp/MobileService.h"

#include "msstation/StationEditorActions.h"
#include "msstation/StationRecordOps.h"
#include "msstation/StationReports.h"
#include "uikit/BusyCursor.h"
#include "uikit/FileChooser.h"
#include "uikit/ProgressDialog.h"
#include "uikit/Prompter.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

using namespace uikit;
using namespace base;
using namespace msstation;

namespace velantra {

// Both lists run through the same handlers; only the isRef flag each connection carries tells them
// apart. Call it once: a second call would connect every button again and each click would then
// act twice.
void MobileService::PrepareStationsLists() {
    SetupStationView(refTab.RefTable, &refModel, StationListWidths());
    SetupStationView(testTab.TestTable, &testModel, StationListWidths());

    // The handlers outlive this call, so they copy isRef instead of referring to bind's parameter.
    auto bind = [this](bool isRef, QPushButton& open, QPushButton& save, QPushButton& addNew,
                       QPushButton& clear, QPushButton& append, QPushButton& copy, QPushButton& deleteOne,
                       QTableView& table) {
        connect(&open, &QPushButton::clicked, this, [this, isRef] { ListOpen(isRef); });
        connect(&save, &QPushButton::clicked, this, [this, isRef] { ListSave(isRef); });
        connect(&addNew, &QPushButton::clicked, this, [this, isRef] { ListAddNew(isRef); });
        connect(&clear, &QPushButton::clicked, this, [this, isRef] { ListDeleteAll(isRef); });
        connect(&append, &QPushButton::clicked, this, [this, isRef] { ListAppend(isRef); });
        connect(&copy, &QPushButton::clicked, this, [this, isRef] { ListCopySelected(isRef); });
        connect(&deleteOne, &QPushButton::clicked, this, [this, isRef] { ListDeleteOne(isRef); });
        connect(&table, &QTableView::doubleClicked, this, [this, isRef](const QModelIndex& index) {
            const int row = index.row();
            QStringList touched;
            if (row >= 0) {
                EditListStation(isRef ? kEditorRefList : kEditorTestList, row);
                touched = stationEditor.WrittenFiles();
            }
            // The editor's own writes, and any file changed beside it, are read again.
            RefreshStations(touched);
        });
    };
    bind(true, refTab.BtnOpen, refTab.BtnSave, refTab.BtnNew, refTab.BtnClear, refTab.BtnAppend,
         refTab.BtnCopy, refTab.BtnDelete1, refTab.RefTable);
    bind(false, testTab.BtnOpen, testTab.BtnSave, testTab.BtnNew, testTab.BtnClear, testTab.BtnAppend,
         testTab.BtnCopy, testTab.BtnDelete1, testTab.TestTable);
}

// Replaces the items only. Both models point at stationItems and keep their own start and row
// count in it, so the caller must reset them afterwards, as ReloadStations does.
void MobileService::RebuildStationItems() {
    stationItems = BuildStationItems(refFiles, testFiles);
}

// The full reading, used when the set of files may have changed. The file lists come first, then
// the items built from them, then the stamps and the model ranges; the other tabs are told last,
// when all of these agree.
void MobileService::ReloadStations() {
    BusyCursor busy;
    refFiles.clear();
    testFiles.clear();
    FindStationFiles(refListFolder, QStringLiteral("*.txt"), refFiles);
    FindStationFiles(testListFolder, QStringLiteral("*.txt"), testFiles);
    RebuildStationItems();
    // Emptied first, so that a file no longer listed leaves no stamp behind.
    fileStamps.clear();
    for (const QStringList* files : {&refFiles, &testFiles})
        for (const QString& f : *files)
            fileStamps.insert(f, StampOf(f));

    // Reference items stand before the Test items, so their count is also where the Test list
    // starts. With 3 Reference and 5 Test stations the models get (0, 3) and (3, 5).
    const int refCount = int(std::count_if(stationItems.cbegin(), stationItems.cend(),
                                           [](const StationItem& item) { return item.isRef; }));
    refModel.Reset(0, refCount);
    testModel.Reset(refCount, int(stationItems.size()) - refCount);
    StationItemsChanged();
    ClearAllResults();
}

// A missing file gets size -1, which keeps it apart from an empty one, whose size is 0.
MobileService::FileStamp MobileService::StampOf(const QString& file) {
    const QFileInfo info(file);
    return {info.exists() ? info.size() : -1, info.lastModified().toMSecsSinceEpoch()};
}

// Gives -1 when no row is current. The row counts through the whole list, which can span several
// files, so it is not a record number; ListRecordOfRow turns it into one.
int MobileService::CurrentListRow(bool isRef) const {
    const QTableView& table = isRef ? refTab.RefTable : testTab.TestTable;
    return table.currentIndex().row();
}

void MobileService::RefreshStations(const QStringList& touched, const ListChange& change) {
    BusyCursor busy;
    QStringList ref, test;
    FindStationFiles(refListFolder, QStringLiteral("*.txt"), ref);
    FindStationFiles(testListFolder, QStringLiteral("*.txt"), test);
    // Compared before any rows are updated, because UpdateFileRows finds a file's items by its
    // place in refFiles and testFiles and can do nothing for a file that is not in them.
    if (ref != refFiles || test != testFiles) {
        ReloadStations();
        return;
    }
    for (int list = 0; list < 2; ++list) {
        const bool isRef = list == 0;
        for (const QString& f : isRef ? refFiles : testFiles) {
            const FileStamp stamp = StampOf(f);
            // A write within the same millisecond keeps the time, so the files the action wrote are
            // read again whatever their stamp says.
            const bool wasTouched = std::any_of(touched.cbegin(), touched.cend(), [&](const QString& t) {
                return !t.isEmpty() && SameFilePath(t, f);
            });
            if (!wasTouched && fileStamps.value(f) == stamp)
                continue;
            // The stamp was taken before the rows are read. If the file is written in between, its
            // newer stamp differs at the next refresh and it is read again.
            fileStamps.insert(f, stamp);
            // The change describes one file only. Any other file that needs reading gets a default
            // change, which means a whole reading, since the record number would be meaningless
            // there.
            const bool changed = change.kind != ListChange::Whole && SameFilePath(change.file, f);
            UpdateFileRows(f, isRef, changed ? change : ListChange{});
        }
    }
    // As after a full reading, no row stays chosen: a second Delete One must not take the next row.
    for (QTableView* view : {&refTab.RefTable, &testTab.TestTable}) {
        // Without a current index CurrentListRow gives -1, which is what the copy and delete
        // buttons test for.
        view->setCurrentIndex({});
        view->clearSelection();
    }
    StationItemsChanged();
    ClearAllResults();
}

// Brings one file's items and its table rows up to date by one of three routes: drop one record,
// add the records at the end, or read the whole file again. Each route changes stationItems and,
// for a Reference file, also shifts the start of the Test model, because the Test items stand
// behind it in the same list.
void MobileService::UpdateFileRows(const QString& file, bool isRef, const ListChange& change) {
    // The items stand in file order (Reference files first, each file by record), so a file's
    // items are one run, found by its place in that order.
    QHash<QString, int> order;
    // Numbers the files across both lists: two Reference files get 0 and 1, and the first Test
    // file gets 2.
    for (const QString& f : refFiles)
        order.insert(f, int(order.size()));
    for (const QString& f : testFiles)
        order.insert(f, int(order.size()));
    const int place = order.value(file, -1);
    if (place < 0)
        return;
    auto placeOf = [&order](const StationItem& item) { return order.value(item.file, -1); };
    // A binary search, valid only while stationItems stays sorted by file place. If the items'
    // places are 0, 0, 1, 1, 1, 2 and the file's place is 1, first becomes 2 and oldCount 3. A
    // file without items gives oldCount 0, and first is then where its items belong.
    const auto begin = std::partition_point(stationItems.cbegin(), stationItems.cend(),
                                            [&](const StationItem& item) { return placeOf(item) < place; });
    const auto end = std::partition_point(begin, stationItems.cend(),
                                          [&](const StationItem& item) { return placeOf(item) <= place; });
    const int first = int(begin - stationItems.cbegin());
    const int oldCount = int(end - begin);
    StationListModel& model = ListModel(isRef);
    // Turns the position in stationItems into a row of this list: with the Test list starting at
    // 3, item 5 is row 2.
    const int row = first - model.First();

    // What the action says it did is taken only when the file's length agrees.
    const qint64 size = QFileInfo(file).size();
    // One record length is not counted as a station, so a file of four record lengths holds three.
    // A broken length gives -1, and so does an empty or missing file; neither quick route accepts
    // that, which leaves the whole reading.
    const int newCount = size % StationTxtRecordSize == 0 ? int(size / StationTxtRecordSize) - 1 : -1;
    if (change.kind == ListChange::Removed && newCount == oldCount - 1 && change.record >= 0 &&
        change.record < oldCount) {
        stationItems.removeAt(first + change.record);
        // The file's later stations each moved up one record. With first 2, three old items and
        // record 1 removed, only item 3 is left to correct, and its index goes from 2 to 1.
        for (int i = first + change.record; i < first + newCount; ++i)
            --stationItems[i].index;
        if (isRef)
            testModel.Move(testModel.First() - 1);
        model.RemoveRow(row + change.record);
        return;
    }
    if (change.kind == ListChange::Appended && newCount > oldCount) {
        QList<StationItem> added;
        // Only the records from the old count on are wanted; the earlier items are kept as they
        // are.
        AddStationItems(added, file, isRef, oldCount);
        // Checked before stationItems is touched, so a reading that gives another number of
        // stations is simply dropped and the whole file is read below.
        if (added.size() == newCount - oldCount) {
            for (int i = 0; i < added.size(); ++i)
                stationItems.insert(first + oldCount + i, std::move(added[i]));
            if (isRef)
                testModel.Move(testModel.First() + int(added.size()));
            model.ReplaceRows(row, oldCount, newCount);
            return;
        }
    }

    // Needs nothing from the action, so it also serves files changed outside the program. If no
    // station is read, the file's rows disappear.
    QList<StationItem> fresh;
    AddStationItems(fresh, file, isRef);
    QList<StationItem> items;
    items.reserve(stationItems.size() - oldCount + fresh.size());
    items.append(stationItems.mid(0, first));
    items.append(fresh);
    items.append(stationItems.mid(first + oldCount));
    // The member itself is assigned to, so the pointer both models hold to it stays valid.
    stationItems = std::move(items);

    // The shift may go either way: 4 fresh items in place of 6 move the Test list's start back by
    // 2.
    if (isRef)
        testModel.Move(testModel.First() + int(fresh.size()) - oldCount);
    model.ReplaceRows(row, oldCount, int(fresh.size()));
}

namespace {
void ShowProblem(const QString& text) {
    if (!text.isEmpty())
        PromptError(text);
}
} // namespace

// Cancelling the selector skips the copying and the settings, but the refresh still runs and picks
// up files changed elsewhere. The chosen folder is remembered even when opening failed.
void MobileService::ListOpen(bool isRef) {
    const QString chosen = ChooseOpenFile(QStringLiteral("Open"), settings.stationFolder,
                                          FileTypesToFilters(openStationSel.types));
    if (!chosen.isEmpty()) {
        Result opened;
        {
            // The inner block ends the busy cursor before a message box can appear.
            BusyCursor busy;
            opened = OpenIntoListFile(chosen, ListStationsFile(isRef));
        }
        if (!opened)
            ShowProblem(opened.Reason());
        settings.stationFolder = FolderOfFile(chosen);
        WriteSettings(SettingsWrite::AfterStationFile);
    }
    RefreshStations({ListStationsFile(isRef)});
}

void MobileService::ListSave(bool isRef) {
    QString filter;
    const QString chosen =
        PathWithFilterExtension(ChooseSaveFile(QStringLiteral("Save as"), settings.stationFolder,
                                               FileTypesToFilters(saveStationSel.types), &filter),
                                filter);
    if (!chosen.isEmpty()) {
        Result saved;
        {
            BusyCursor busy;
            // A large list converted to JSON or a workbook shows how far it got.
            std::unique_ptr<Progress> progress;
            // The threshold depends on the chosen file's form. At or below it progress stays null,
            // and the saving is handed that null.
            if (CountStationRecords(ListStationsFile(isRef)) >
                StationsSavedWithProgress(StationFileFormOf(chosen))) {
                progress = MakeProgress(QStringLiteral("Save as"));
                progress->SetText(chosen);
            }
            saved = SaveListFileAs(ListStationsFile(isRef), chosen, progress.get());
            if (progress)
                progress->Close();
        }
        if (!saved)
            ShowProblem(saved.Reason());
        settings.stationFolder = FolderOfFile(chosen);
        WriteSettings(SettingsWrite::AfterStationFile);
    }
    // The saved file may itself lie in a list folder, so it is the one named as touched. After a
    // cancel the name is empty, and RefreshStations passes over it.
    RefreshStations({chosen});
}

void MobileService::ListAddNew(bool isRef) {
    Result added;
    {
        BusyCursor busy;
        added = AppendDefaultStationRecord(ListStationsFile(isRef));
    }
    if (!added)
        ShowProblem(added.Reason());
    // Appended is reported even after a failure: UpdateFileRows compares it with the file's length
    // and reads the whole file if it did not grow.
    RefreshStations({ListStationsFile(isRef)}, {ListChange::Appended, ListStationsFile(isRef)});
}

// Only the list's working file is deleted; stations from other files in the folder come back with
// the reload.
void MobileService::ListDeleteAll(bool isRef) {
    if (const Result deleted = DeleteListFile(ListStationsFile(isRef)); !deleted)
        ShowProblem(deleted.Reason());
    ReloadStations();
}

void MobileService::ListAppend(bool isRef) {
    const QString chosen = ChooseOpenFile(QStringLiteral("Open"), settings.stationFolder,
                                          FileTypesToFilters(saveStationSel.types));
    if (!chosen.isEmpty()) {
        Result appended;
        {
            BusyCursor busy;
            appended = AddStationsFromFile(chosen, ListStationsFile(isRef));
        }
        if (!appended)
            ShowProblem(appended.Reason());
        settings.stationFolder = FolderOfFile(chosen);
        WriteSettings(SettingsWrite::AfterStationFile);
    }
    RefreshStations({ListStationsFile(isRef)}, {ListChange::Appended, ListStationsFile(isRef)});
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
    const int row = CurrentListRow(isRef);
    if (!QFileInfo::exists(stationsTxt) || row < 0)
        return;
    // A negative record means that the chosen row comes from another file of the list, which must
    // not be changed here.
    const int record = ListRecordOfRow(stationItems, isRef, row, stationsTxt);
    if (record < 0) {
        PromptExclamation(NotInWorkingFileText(stationsTxt));
        return;
    }
    Result copied;
    {
        BusyCursor busy;
        copied = DuplicateStationRecord(stationsTxt, record);
    }
    if (!copied)
        ShowProblem(copied.Reason());
    // Relies on the copy being written behind the last record, since only the records past the old
    // count are then read.
    RefreshStations({stationsTxt}, {ListChange::Appended, stationsTxt});
}

// Unlike copying, this refreshes the lists even when no row is chosen.
void MobileService::ListDeleteOne(bool isRef) {
    const QString stationsTxt = ListStationsFile(isRef);
    const int row = CurrentListRow(isRef);
    ListChange change;
    if (row >= 0) {
        const int record = ListRecordOfRow(stationItems, isRef, row, stationsTxt);
        if (record < 0) {
            PromptExclamation(NotInWorkingFileText(stationsTxt));
            return;
        }
        Result deleted;
        {
            BusyCursor busy;
            deleted = DeleteStationRecord(stationsTxt, record);
        }
        // Only a successful deletion is reported as Removed, with the number the record had before
        // it. Otherwise change keeps its default and the working file is read whole.
        if (deleted)
            change = {ListChange::Removed, stationsTxt, record};
        else
            ShowProblem(deleted.Reason());
    }
    RefreshStations({stationsTxt}, change);
}

} // namespace velantra
