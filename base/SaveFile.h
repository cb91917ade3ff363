#pragma once
// Every writer goes through here: the data is written beside the target and renamed over it,
// so a failed write leaves the old file as it was.
#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace base {

// Fails with the system's reason ("No space left on device") when any step fails: creating the file
// beside the target, any write, the sync to disk, closing or the rename. A symbolic link is written
// through: the file it points to is replaced, the link stays.
Result SaveFileAtomic(const QString& path, const QByteArray& data);
// The same, with the new file's content written by `fill` into its open descriptor (see WriteAllTo
// and CopyFileBytes): a large file is then never held whole in memory. `fill` returns false, with
// errno set, when it could not write; the old file then stays as it was.
Result SaveFileAtomicWith(const QString& path, const std::function<bool(int fd)>& fill);
// Writes all of the bytes to the descriptor; false with errno set.
bool WriteAllTo(int fd, const char* data, qint64 size);
// Copies `length` bytes from `offset` of the file open at `fromFd` to the descriptor `toFd` at its
// position, inside the system where it can; false with errno set (EIO when the file ends early).
bool CopyFileBytes(int fromFd, qint64 offset, qint64 length, int toFd);
// Reads a whole file; fails with the reason when it cannot be opened or read.
Result LoadFileBytes(const QString& path, QByteArray& data);

// Reads a whole file, to its end whatever size it had when opened (a file being written, or one
// whose size the system does not give); fails with the system's reason ("Is a directory").
Result ReadWholeFile(const QString& path, QByteArray& data);

// The file a save of `path` replaces: `path` itself, or where its chain of symbolic links ends
// (which need not exist yet).
QString SaveTargetPath(const QString& path);
// Flushes a finished file to the disk before it is renamed over an old one.
Result SyncFileToDisk(const QString& path);
// The text of a system error number, as the save functions report it.
QString SystemErrorText(int errnum);

// Makes a write past the process's file-size limit (`ulimit -f`) fail with "File too large", as a
// full disk fails, so its save says so and removes what it wrote; by default the system ends the
// program at that write (SIGXFSZ). Each program calls it once at start, before any thread.
void IgnoreFileSizeSignal();

} // namespace base
