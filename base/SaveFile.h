#pragma once
// Every writer goes through here: the data is written beside the target and renamed over it,
// so a failed write leaves the old file as it was.
#include <QByteArray>
#include <QString>

namespace base {

// False with the system's reason ("No space left on device") when any step fails: creating the file
// beside the target, any write, the sync to disk, closing or the rename. A symbolic link is written
// through: the file it points to is replaced, the link stays.
bool SaveFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);
// Reads a whole file; false when it cannot be opened or read.
bool LoadFileBytes(const QString& path, QByteArray& data, QString* error = nullptr);

// The file a save of `path` replaces: `path` itself, or where its chain of symbolic links ends
// (which need not exist yet).
QString SaveTargetPath(const QString& path);
// Flushes a finished file to the disk before it is renamed over an old one; false with the reason.
bool SyncFileToDisk(const QString& path, QString* error = nullptr);
// The text of a system error number, as the save functions report it.
QString SystemErrorText(int errnum);

} // namespace base
