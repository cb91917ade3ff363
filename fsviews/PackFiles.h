#pragma once
// The file work of the data file panels: opening by extension or by chosen type, saving with the
// rules the editor keeps, deleting an entry and the validation text. Every load and save of a
// pack made by the panels goes through here.
#include "base/Result.h"
#include "fsmodel/HcmPack.h"

#include <QString>
#include <optional>

namespace base {
class Progress;
}

namespace fsviews {

// The text from the last "." of the file-name part to its end, the dot included; empty when the
// name has no dot.
QString PathExtension(const QString& path);
// The form of exactly ".txt", ".json" or ".xlsx" (case-sensitive); none for any other.
std::optional<fsmodel::HcmFileType> HcmTypeOfExtension(const QString& extension);
// The type index of the file selectors (0 text, 1 XLSX, 2 JSON) as a form; none when out of range.
std::optional<fsmodel::HcmFileType> HcmTypeOfIndex(int index);
// ".txt", ".json" or ".xlsx".
QString HcmExtension(fsmodel::HcmFileType type);

// Loads `path` in the form its extension names; an extension of no form fails without loading.
base::Result OpenPackFile(fsmodel::HcmPack& pack, const QString& path, base::Progress* progress = nullptr);
// Loads `path` in the form `type`, whatever its extension.
base::Result LoadPackFile(fsmodel::HcmPack& pack, const QString& path, fsmodel::HcmFileType type,
                          base::Progress* progress = nullptr);
// Writes `pack` to `path` in the form `type`. A pack without entries is not written: a text file
// without entries would not open again.
base::Result SavePackFile(fsmodel::HcmPack& pack, const QString& path, fsmodel::HcmFileType type,
                          base::Progress* progress = nullptr);
// The path a save-as writes: a name typed without an extension takes the chosen form's.
QString SaveAsPath(const QString& typed, fsmodel::HcmFileType type);

// The reason shown for a pack without entries that would be saved.
QString NoEntriesText();
// 'Error opening file: "<path>"' with the line that it is not an hcm data file.
QString OpenErrorText(const QString& path);
// What the windows say of a file that did not load in the form `type`: OpenErrorText, and for a
// workbook the reader's reason, which names the file, on the next line.
QString OpenFailureText(const QString& path, fsmodel::HcmFileType type, const base::Result& loaded);

// Removes the entry with that record number; those behind it take the numbers one lower, so the
// numbers stay consecutive from 0 in file order. False when the pack has no such entry.
bool DeletePackEntry(fsmodel::HcmPack& pack, int number);

// Packs from this many entries show their progress window while saved and validated.
inline constexpr int kLargeEntryCount = 20000;

// The station name of an entry: the value of 4A, its values as "[A, B]" when it has several.
QString EntryStationName(const HCMFS::HcmData& entry);
// "Header:\n" with the header's messages, then a line "<kind> \"<name>\":\n" with the messages
// of each entry in record order.
QString PackValidationText(fsmodel::HcmPack& pack, base::Progress* progress = nullptr);
// True when the pack passes one of the three structure checks.
bool PassesStructureCheck(const fsmodel::HcmPack& pack);
// What the windows say of a pack that passes none of them.
QString NotValidatedText();

} // namespace fsviews
