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

// Reads a file in steps into one buffer of the size the file had when opened, so that other
// threads can work on the bytes that have arrived while the rest is read. Not copyable; the buffer
// never moves once made.
class FileInSteps {
public:
    FileInSteps() = default;
    FileInSteps(const FileInSteps&) = delete;
    FileInSteps& operator=(const FileInSteps&) = delete;
    ~FileInSteps();

    // Opens the file and makes room for it; fails with the system's reason.
    Result Open(const QString& path);
    // The file's size when it was opened.
    qint64 size() const { return qint64(bytes_.size()); }
    const char* data() const { return bytes_.constData(); }
    // The room for the whole file; only the first `got()` bytes are the file's.
    const QByteArray& bytes() const { return bytes_; }
    // The bytes read, once reading has ended.
    QByteArray Take();
    // Reads up to `step` more bytes; false once the file has ended or failed. The first `got()`
    // bytes are final.
    bool Next(qint64 step);
    qint64 got() const { return got_; }
    // The file could not be read (the reason in `error()`), or was longer than when it was opened
    // (read again: the bytes here are not the whole file).
    bool failed() const { return !error_.isEmpty(); }
    bool grew() const { return grew_; }
    const QString& error() const { return error_; }

private:
    int fd_ = -1;
    QByteArray bytes_;
    qint64 got_ = 0;
    bool ended_ = false, grew_ = false;
    QString error_;
};

// The file a save of `path` replaces: `path` itself, or where its chain of symbolic links ends
// (which need not exist yet).
QString SaveTargetPath(const QString& path);
// Flushes a finished file to the disk before it is renamed over an old one.
Result SyncFileToDisk(const QString& path);
// The text of a system error number, as the save functions report it.
QString SystemErrorText(int errnum);

} // namespace base
