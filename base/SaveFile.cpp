#include "base/SaveFile.h"

#include "base/Tr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace {

Result Fail(int errnum) {
    return Result::Fail(SystemErrorText(errnum));
}

// Whether a transfer loop goes on after a call returned n: after bytes moved, or after an interrupt
// (n < 0 with EINTR: the call is made again). An error stops it, and so does a call that moved
// nothing (errno EIO), which would otherwise repeat for ever.
bool MayGoOn(ssize_t n) {
    if (n == 0)
        errno = EIO;
    return n > 0 || errno == EINTR;
}

// Writes all of data, resuming after interrupts and short writes; errno tells why it stopped.
bool WriteAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qint64>(size, 1 << 30)));
        if (!MayGoOn(n))
            return false;
        if (n > 0) {
            data += n;
            size -= n;
        }
    }
    return true;
}

// A new file beside the target, with a name no one else uses.
int CreateBeside(const QString& target, QByteArray& tempName) {
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' +
                             QString::number(QRandomGenerator::global()->generate(), 36);
        tempName = QFile::encodeName(name);
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// What a path that is neither a regular file nor a folder is, as a reason for not reading or
// replacing it.
QString KindReason(mode_t mode) {
    if (S_ISFIFO(mode))
        return tr_("It is a named pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return tr_("It is a device, not a file");
    if (S_ISSOCK(mode))
        return tr_("It is a socket, not a file");
    return tr_("It is not a regular file");
}

QString TooLargeReason(qint64 size, qint64 maxBytes) {
    return tr_("The file is too large: %1 bytes, where at most %2 are read").arg(size).arg(maxBytes);
}

// Why a file in this state is not read whole; empty when it may be.
QString RefusalOf(const struct stat& st, qint64 maxBytes) {
    if (S_ISDIR(st.st_mode))
        return SystemErrorText(EISDIR);
    if (!S_ISREG(st.st_mode))
        return KindReason(st.st_mode);
    if (qint64(st.st_size) > maxBytes)
        return TooLargeReason(qint64(st.st_size), maxBytes);
    return QString();
}

} // namespace

QString SystemErrorText(int errnum) {
    return qt_error_string(errnum);
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

QString SaveTargetPath(const QString& path) {
    QString target = path;
    // The same bound on a chain of links as the system's own (ELOOP beyond it).
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        const QString next = info.symLinkTarget();
        if (next.isEmpty())
            break;
        target = next;
    }
    return target;
}

Result SyncFileToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail(errno);
    const bool synced = ::fsync(fd) == 0;
    const int why = errno;
    ::close(fd);
    return synced ? Result::Ok() : Fail(why);
}

bool WriteAllTo(int fd, const char* data, qint64 size) {
    return WriteAll(fd, data, size);
}

bool CopyFileBytes(int fromFd, qint64 offset, qint64 length, int toFd) {
    off_t from = off_t(offset);
    bool inKernel = true;
    QByteArray buffer;
    while (length > 0) {
        const size_t chunk = size_t(qMin<qint64>(length, 1 << 30));
        ssize_t n;
        if (inKernel) {
            n = ::copy_file_range(fromFd, &from, toFd, nullptr, chunk, 0);
            if (n < 0 && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP)) {
                // Not between these files: through a buffer instead.
                inKernel = false;
                continue;
            }
        } else {
            if (buffer.isEmpty())
                buffer.resize(1 << 20);
            n = ::pread(fromFd, buffer.data(), size_t(qMin<qint64>(length, buffer.size())), from);
            if (n > 0 && !WriteAll(toFd, buffer.constData(), n))
                return false;
            if (n > 0)
                from += n;
        }
        if (!MayGoOn(n))
            return false;
        if (n > 0)
            length -= n;
    }
    return true;
}

Result SaveFileAtomic(const QString& path, const QByteArray& data) {
    return SaveFileAtomicWith(path, [&data](int fd) { return WriteAll(fd, data.constData(), data.size()); });
}

Result SaveFileAtomicWith(const QString& path, const std::function<bool(int fd)>& fill) {
    if (path.isEmpty())
        return Fail(ENOENT);
    const QString target = SaveTargetPath(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool hadFile = ::stat(targetName.constData(), &old) == 0;
    if (hadFile && S_ISDIR(old.st_mode))
        return Fail(EISDIR);
    // Renaming over a pipe or a device would take it away from whatever else uses it.
    if (hadFile && !S_ISREG(old.st_mode))
        return Result::Fail(KindReason(old.st_mode));

    QByteArray tempName;
    const int fd = CreateBeside(target, tempName);
    if (fd < 0)
        return Fail(errno);
    // Every step is checked: a buffered write that fails late would otherwise leave a cut file to
    // be renamed over the old one.
    bool ok = fill(fd);
    // The new file keeps the old one's permissions; a new file gets those the umask allows.
    if (ok && hadFile)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (ok)
        ok = ::fsync(fd) == 0;
    int why = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok && std::rename(tempName.constData(), targetName.constData()) != 0) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        ::unlink(tempName.constData());
        return Fail(why);
    }
    // The rename itself reaches the disk with the folder; its failure cannot lose the old data.
    const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Result::Ok();
}

Result OpenRegularFile(QFile& file, QIODevice::OpenMode mode) {
    struct stat st {};
    if (::stat(QFile::encodeName(file.fileName()).constData(), &st) == 0 && !S_ISDIR(st.st_mode) &&
        !S_ISREG(st.st_mode))
        return Result::Fail(KindReason(st.st_mode));
    if (!file.open(QIODevice::ReadOnly | mode))
        return Result::Fail(file.errorString());
    return Result::Ok();
}

QString OddFileReason(const QString& path, qint64 maxBytes) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return QString();
    return RefusalOf(st, maxBytes);
}

Result ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes) {
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened, so a device is never opened at all; the open itself does not
    // wait for a writer to come to a pipe put there in between, and what was opened is looked at again.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return Fail(errno);
    if (const QString refused = RefusalOf(st, maxBytes); !refused.isEmpty())
        return Result::Fail(refused);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const int why = errno;
        if (fd >= 0)
            ::close(fd);
        return Fail(why);
    }
    if (const QString refused = RefusalOf(st, maxBytes); !refused.isEmpty()) {
        ::close(fd);
        return Result::Fail(refused);
    }
    QByteArray bytes;
    int why = 0;
    bool tooLarge = false;
    try {
        // One byte more than the size given, so that a file of that size ends without growing.
        bytes = QByteArray(qsizetype(st.st_size) + 1, Qt::Uninitialized);
        qsizetype got = 0;
        for (;;) {
            if (got > maxBytes) {
                // A file that grows while it is read stops at the limit as a large one does.
                tooLarge = true;
                break;
            }
            if (got == bytes.size())
                bytes.resize(std::min<qsizetype>(std::max<qsizetype>(4096, 2 * bytes.size()), maxBytes + 1));
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                why = errno;
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        bytes.truncate(got);
    } catch (const std::bad_alloc&) {
        why = ENOMEM;
    }
    ::close(fd);
    if (tooLarge)
        return Result::Fail(tr_("The file is too large: more than %1 bytes").arg(maxBytes));
    if (why)
        return Fail(why);
    data = std::move(bytes);
    return Result::Ok();
}

} // namespace base
