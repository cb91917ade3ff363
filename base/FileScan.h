#pragma once
// File masks and recursive folder scans, as both programs' lists and loaders use them.
#include <QString>
#include <QStringList>

namespace base {

// True when the file name matches the mask: "*" any run, "?" one character, several masks
// separated by ";", "," or blanks, letters compared without regard to case; "*.*" matches every
// name, with or without a dot.
bool MatchesFileMask(const QString& name, const QString& mask);

enum class FileScanOrder {
    AsListed, // the order the file system gives
    ByName,   // name order without regard to case, ties in byte order: the same everywhere
};

// Appends the full path of every file under `folder`, at any depth, whose name matches `mask`; a
// sub-folder's files stand where the sub-folder stands. Hidden entries count. Symbolic links to
// folders are not followed, so a link loop cannot hang the scan or lead out of the folder. `out`
// is not cleared.
void FindFilesRecursive(const QString& folder, const QString& mask, FileScanOrder order, QStringList& out);

} // namespace base
