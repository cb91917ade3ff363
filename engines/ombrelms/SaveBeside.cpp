/*
 * Saves data by writing a new file in the target's folder, syncing it and renaming it over the
 * target, so the old content stays in place until the new is complete. Symbolic links are resolved
 * first, so the file behind a link is replaced and the link itself stays. WriteTrace writes
 * directly into a new or empty regular file and otherwise falls back on SaveBeside. Failures
 * return false with the reason in errno.
 */
#include "engines/ombrelms/SaveBeside.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrelms {

namespace {

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

std::string Name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A failure's end: errno holds its reason, whatever the cleaning up after it set.
bool Failed(int error) {
    errno = error;
    return false;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno, so a reason is supplied here; retrying could loop
        // forever.
        if (n == 0)
            return Failed(EIO);
        if (n < 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// A new file beside the target, with a name no other writer uses.
int CreateBeside(const std::string& target, std::string& tempName) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        tempName = Folder(target) + "/." + Name(target) + "." + std::to_string(::getpid()) + "." +
                   std::to_string(counter++) + "." + std::to_string(tick % 1000000);
        // O_EXCL refuses a name that already exists, so another file is never opened by mistake.
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

std::string SaveBesideTarget(const std::string& path) {
    std::string target = path;
    // The same bound on a chain of links as the system's own.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A missing path also ends the walk, so a dangling link yields the name of the file to
        // create.
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char buf[4096];
        const ssize_t n = ::readlink(target.c_str(), buf, sizeof buf - 1);
        if (n <= 0)
            break;
        const std::string next(buf, std::size_t(n));
        // A relative link counts from its own folder: "/a/b" pointing to "c" becomes "/a/c".
        target = next[0] == '/' ? next : Folder(target) + "/" + next;
    }
    return target;
}

bool SaveBeside(const std::string& path, const std::string& data) {
    if (path.empty())
        return Failed(ENOENT);
    const std::string target = SaveBesideTarget(path);
    struct stat old {};
    const bool hadFile = ::stat(target.c_str(), &old) == 0;
    if (hadFile && S_ISDIR(old.st_mode))
        return Failed(EISDIR);
    std::string tempName;
    const int fd = CreateBeside(target, tempName);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, data.data(), data.size());
    // The rename brings the new file's mode with it, so the old permission bits are copied first.
    if (ok && hadFile)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // Synced before the rename, or a crash could leave the target's name on incomplete data.
    if (ok)
        ok = ::fsync(fd) == 0;
    // Kept now, because close and unlink may overwrite errno.
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(tempName.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok)
        return true;
    ::unlink(tempName.c_str());
    return Failed(error);
}

bool WriteTrace(const std::string& path, const std::string& data) {
    if (path.empty())
        return Failed(ENOENT);
    const std::string target = SaveBesideTarget(path);
    bool made = true;
    // Exclusive creation comes first so that `made` tells whether a failure may delete the file.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return errno == EISDIR ? false : SaveBeside(path, data);
    struct stat st {};
    // Opened without O_TRUNC, so existing content is still intact when SaveBeside takes over.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) {
        ::close(fd);
        return SaveBeside(path, data);
    }
    bool ok = WriteAll(fd, data.data(), data.size());
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok)
        return true;
    // Puts back the earlier state: no file, or an empty one.
    if (made)
        ::unlink(target.c_str());
    else
        (void)::truncate(target.c_str(), 0);
    return Failed(error);
}

} // namespace ombrelms
