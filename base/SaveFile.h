#pragma once
// Every writer goes through here: the data is written beside the target and renamed over it,
// so a failed write leaves the old file as it was.
#include "base/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

class QFile;

namespace base {

// Fails with the system's reason ("No space left on device") when any step fails: creating the file
// beside the target, any write, the sync to disk, closing or the rename. A symbolic link is written
// through: the file it points to is replaced, the link stays. A named pipe, a device or a socket in
// the target's place is never replaced: the save fails with what it is.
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
// The most a whole-file read takes, by kind of file: far above any real file of the kind, so that
// only a wrong file (a device behind a link, a file filled by mistake) meets it, and well within what
// the program can hold in memory.
inline constexpr qint64 kSettingsFileLimit = qint64(1) << 20; // settings.ini, the ini file: lines of paths
inline constexpr qint64 kStateFileLimit = qint64(64) << 20;   // window states
inline constexpr qint64 kListFileLimit = qint64(16) << 20;    // code lists, the country list
inline constexpr qint64 kDataFileLimit = qint64(1) << 30;     // station and HCM data files

// Reads a whole file, to its end whatever size it had when opened (a file being written, or one
// whose size the system does not give). Only a regular file (a link followed) of at most `maxBytes`
// is read: a named pipe, a device or a socket is refused without waiting on it, and so is a larger
// file, each with the reason ("It is a named pipe, not a file"); otherwise it fails with the system's
// reason ("No such file or directory", "Is a directory"). The data files' limit unless another is
// given.
Result ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes = kDataFileLimit);

// Opens `file` (its name set) for reading, `mode` added to ReadOnly, when it is a regular file: a
// named pipe, a device or a socket is refused with what it is and never opened, so a reader cannot
// wait on a pipe for ever nor read a device without end. Otherwise fails with QFile's reason.
Result OpenRegularFile(QFile& file, QIODevice::OpenMode mode = QIODevice::ReadOnly);

// Why the file at `path` is no file to read whole although it is there: a named pipe, a device, a
// socket, or a regular file larger than `maxBytes` (the reasons ReadWholeFile gives). Empty for a
// regular file within the limit, a folder and a path that is not there.
QString OddFileReason(const QString& path, qint64 maxBytes);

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
