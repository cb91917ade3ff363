#pragma once
// One HCM fixed-service data file in memory: header, entries by record number, the file it came
// from and the entry column codes of its XLSX sheet.
#include "base/Coord.h"
#include "base/Progress.h"
#include "base/Result.h"
#include "base/StationRec.h"
#include "fsmodel/HcmData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace fsmodel {

// How a data file is read. Reading gives the same pack whatever the options.
struct HcmReadOptions {
    // Threads reading the file at once: 0 chooses by the file's size and the cores.
    int workers = 0;
};

// Entries written between two reports to the progress of a save.
inline constexpr int kEntriesPerStep = 1024;

enum class HcmFileType : std::int32_t { TXT = 0, JSON = 1, XLSX = 2 };

using HcmEntryMap = HcmOrderedMap<HCMFS::HcmEntry>;

class HcmPack {
public:
    HcmFileType fileType = HcmFileType::TXT;
    QString fileName;
    HCMFS::HcmHeader header;
    QStringList xlsxColumns;
    // Record number -> entry, in insertion order. Adding or removing entries may move them, so a
    // reference from GetEntry lasts until the next change of the entry list.
    HcmEntryMap entries;

    // TXT, no name, header without values, no column codes, no entries.
    void Clear();

    // The entry with that number; a fresh default entry (full table, no values), which belongs to
    // no pack, when there is none. Changes made to that default never reach a pack.
    HCMFS::HcmEntry& GetEntry(int number);
    const HCMFS::HcmEntry& GetEntry(int number) const;
    int GetCount() const { return int(entries.size()); }

    // The others keep their numbers and order; false when there is no such entry.
    bool RemoveEntry(int number);
    // Appends a fresh entry (or a copy, messages dropped) under the lowest free record number,
    // which is returned.
    int AddEntry();
    int AddEntryCopy(const HCMFS::HcmEntry& entry);

    // Structure checks that gate a single-entry calculation.
    bool IsSingleTxRx() const;
    bool IsTxRxPairs() const;
    bool IsPassiveChains() const;

    // 13Y and 13Z of one entry; nothing when there is no such entry.
    void SetCoStatus(int number, const QString& status, const QString& remarks);
    // 13Y = status and 2Z = today in every entry.
    void SetCoStatusAll(const QString& status);

    // Appends one map marker per entry, in map order.
    void GetStations(bool isRef, QList<base::StationRec>& list) const;

    // Each form's loader and saver reports to `progress`, when given, on the calling thread: over
    // the pieces of a file read or the entries written. A cancelled load leaves the pack as it was,
    // a cancelled save the old file; either fails with the reason "Cancelled".
    //
    // Text form. LoadTxt succeeds when at least one entry line was read. A file that cannot be
    // read leaves the pack as it was; a readable one without entry lines gives its header and
    // fails with the reason "<file> holds no entries".
    base::Result LoadTxt(const QString& fileName, base::Progress* progress = nullptr,
                         const HcmReadOptions& options = {});
    // Written atomically; fails (old file untouched) when it cannot be written or a value holds a
    // line break, which the text form cannot store. The pack is not changed.
    base::Result SaveTxt(const QString& fileName, base::Progress* progress = nullptr) const;
    // The bytes SaveTxt writes; fails with the reason when a value cannot be stored, or with
    // "Cancelled" when the progress was cancelled (`out` then empty).
    base::Result ToTxtBytes(QByteArray& out, base::Progress* progress = nullptr) const;

    // XLSX and JSON forms, defined with those forms. LoadXlsx fails with "<file> holds no rows" for
    // a workbook without rows, having taken what it holds.
    base::Result LoadXlsx(const QString& fileName, base::Progress* progress = nullptr,
                          const HcmReadOptions& options = {});
    base::Result SaveXlsx(const QString& fileName, base::Progress* progress = nullptr);
    base::Result LoadJson(const QString& fileName, base::Progress* progress = nullptr,
                          const HcmReadOptions& options = {});
    base::Result SaveJson(const QString& fileName, base::Progress* progress = nullptr) const;
    // The JSON form's whole document: "Header", then "Entry" with the entries in map order. Reading
    // takes the header and the entries, numbered 0, 1, 2 ... in array order; on any failure the
    // pack is left exactly as it was and `in` says why. The file name and type are not touched.
    // With a progress over the entries, false (nothing written) when it was cancelled.
    bool Jsonize(QByteArray& out, base::Progress* progress = nullptr) const;
    bool Jsonize(HcmJsonIn& in);

private:
    int LowestFreeNumber() const;
};

// True when the text, upper-cased, is exactly TX, RX, PRX or PTX (no trimming).
bool IsEntryKind(const QString& text);
// TX, RX, PRX or PTX.
bool IsEntryKind(HCMFS::HcmEntity kind);

} // namespace fsmodel
