/*
 * Gives tests temporary folders, process-wide settings that are undone by scope objects, files of
 * odd kinds, and work run under resource limits. Limited work mostly goes to a child process: a
 * plain fork for one piece of work, a fork and exec of the test program for a list of cases, or a
 * QProcess for another program. The first two share the pipe helpers, and their answer counts only
 * if the child exits with code 0. FileSizeLimitScope instead changes the calling process. Folders,
 * titles, locale, environment and limits belong to the whole process, so scopes of one kind must
 * not overlap carelessly across threads.
 */
#include "tests/common/TestUtil.h"
#include "base/Program.h"
#include "base/SaveFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <QtEndian>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

#include <gtest/gtest.h>

using namespace base;

QString TempFolder::file(const QString& relative) const {
    return dir_.path() + u'/' + relative;
}

// A failed write is recorded against the running test but does not stop it; the path is returned
// either way.
QString TempFolder::write(const QString& relative, const QByteArray& data) const {
    QString p = file(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        ADD_FAILURE() << "cannot write " << p.toStdString();
    return p;
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray TempFolder::read(const QString& relative) const {
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TempProgramFolder::TempProgramFolder() {
    SetProgramFolder(path());
}
// Clears the setting and does not bring back an earlier one, so these objects are not for nesting;
// ExeTitleScope works the same way.
TempProgramFolder::~TempProgramFolder() {
    SetProgramFolder(QString());
}

TempCurrentFolder::TempCurrentFolder() : old_(QDir::currentPath()) {
    QDir::setCurrent(path());
}
// This body runs before members and base classes are destroyed, so the process has left the folder
// before they are torn down.
TempCurrentFolder::~TempCurrentFolder() {
    QDir::setCurrent(old_);
}

ExeTitleScope::ExeTitleScope(const QString& title) {
    SetExeTitle(title);
}
ExeTitleScope::~ExeTitleScope() {
    SetExeTitle(QString());
}

QString TestDataPath(const QString& relative) {
    return QStringLiteral(HCM_TEST_DATA_DIR "/") + relative;
}

QByteArray TestData(const QString& relative) {
    QFile f(TestDataPath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A cell without an item gives an empty string, so an index in the list is still the row number.
QStringList TableColumn(const QTableWidget& table, int column) {
    QStringList cells;
    for (int r = 0; r < table.rowCount(); ++r)
        cells << (table.item(r, column) ? table.item(r, column)->text() : QString());
    return cells;
}

QStringList TableColumn(const QAbstractItemView& view, int column) {
    QStringList cells;
    const QAbstractItemModel* m = view.model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        cells << m->index(r, column).data().toString();
    return cells;
}

// GoogleTest allows one capture of stdout at a time, so `run` must not start another.
QString CapturedStdout(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    return QString::fromStdString(testing::internal::GetCapturedStdout());
}

// Tries the installed locale first, then a compiled copy found through LOCPATH. The current locale
// is put back after each attempt; when the compiled copy serves, LOCPATH stays set for this
// process and for children that inherit its environment.
bool EnsureCommaLocale() {
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    auto loadable = [&saved] {
        const bool ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        std::setlocale(LC_ALL, saved.c_str());
        return ok;
    };
    if (loadable())
        return true;
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty())
        return false;
    // One folder per user, kept between runs: compiling the locale takes a second or two.
    const QString root =
        QDir::temp().filePath(QStringLiteral("hcm-test-locales-%1").arg(QString::number(getuid())));
    const QString target = root + QStringLiteral("/de_DE.UTF-8");
    if (!QFileInfo::exists(target + QStringLiteral("/LC_NUMERIC"))) {
        // Test programs run in parallel: each compiles beside the target and renames into place.
        const QString mine = root + QStringLiteral("/build-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(mine);
        QProcess p;
        p.start(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                            QStringLiteral("UTF-8"), mine + QStringLiteral("/de_DE.UTF-8")});
        p.waitForFinished(60000);
        // If another process has already put its copy in place, this rename fails and that copy is
        // used. The results of the compiler and the rename are not looked at: loading the locale
        // below decides.
        QDir().rename(mine + QStringLiteral("/de_DE.UTF-8"), target);
        QDir(mine).removeRecursively();
    }
    setenv("LOCPATH", QFile::encodeName(root).constData(), 1);
    if (loadable())
        return true;
    unsetenv("LOCPATH");
    return false;
}

namespace {
// A child process with a pipe from it: -1 (and no pipe) when either cannot be made.
pid_t ForkWithPipe(int fds[2]) {
    if (::pipe(fds) != 0)
        return -1;
    // Text left in the stdio buffers would be copied into the child and could be printed twice.
    fflush(stdout);
    fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    return child;
}

// What the child writes until it closes the pipe, then its end; with `seconds`, a child still
// running by then is killed (false).
bool CollectChild(pid_t child, int fds[2], int seconds, QByteArray& out, int& status) {
    ::close(fds[1]);
    // The parent's own write end had to be closed first, or read would never see the end of the
    // pipe.
    char buffer[4096];
    bool killed = false;
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + qint64(seconds) * 1000;
    for (;;) {
        // With `seconds` 0 there is no poll, and read blocks until data or the end comes.
        if (seconds > 0) {
            struct pollfd ready = {fds[0], POLLIN, 0};
            // The wait is worked out anew each round, so neither signals nor steady output extend
            // the time: with 5 seconds allowed and 4200 ms gone, poll waits at most 800 ms. A
            // deadline already past counts as a poll that timed out.
            const qint64 wait = deadline - QDateTime::currentMSecsSinceEpoch();
            const int polled = wait > 0 ? ::poll(&ready, 1, int(wait)) : 0;
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled == 0) {
                ::kill(child, SIGKILL);
                killed = true;
                break;
            }
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, n);
    }
    ::close(fds[0]);
    // A killed child is waited for too, so no zombie stays behind.
    status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return !killed;
}

// The work in a child process, once `limit` has set the child's limit.
LimitedRun RunWithLimit(const std::function<bool()>& limit, const std::function<bool(QString& said)>& work) {
    LimitedRun result;
    int fds[2];
    const pid_t child = ForkWithPipe(fds);
    if (child < 0)
        return result;
    if (child == 0) {
        ::close(fds[0]);
        // The signal as a process starts with it, then set as the programs set it at start: a
        // write past the limit ends the child unless they do.
        ::signal(SIGXFSZ, SIG_DFL);
        base::IgnoreFileSizeSignal();
        // The first byte of the answer: 'x' when the limit could not be set, else '1' or '0' for
        // what the work returned. The text follows as UTF-8, so "1done" is read back as ok with
        // "done".
        char answer = 'x';
        QByteArray said;
        if (limit()) {
            QString text;
            answer = work(text) ? '1' : '0';
            said = text.toUtf8();
        }
        QByteArray out = answer + said;
        const char* p = out.constData();
        qsizetype left = out.size();
        // One write may take only part of the bytes. The file size limit applies to files and not
        // to pipes, so it does not cut the answer short.
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, size_t(left));
            if (n <= 0)
                break;
            p += n;
            left -= n;
        }
        ::_exit(0); // no exit handlers: they belong to the parent
    }
    QByteArray in;
    int status = 0;
    // The pipe is emptied before the wait, since a child with a long answer would block on a full
    // pipe and never exit. The 0 means no time limit.
    CollectChild(child, fds, 0, in, status);
    // A child ended by a signal, or one that could not set its limit, leaves the result
    // unfinished, which differs from work that ran and returned false.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !in.isEmpty() && in[0] != 'x') {
        result.finished = true;
        result.ok = in[0] == '1';
        result.said = QString::fromUtf8(in.mid(1));
    }
    return result;
}

// The address space the process has now, from the kernel's account of it.
rlim_t AddressSpaceNow() {
    // The kernel gives the size in kB: "VmSize: 204800 kB" becomes 209715200 bytes. The result is
    // 0 when the line cannot be read.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                return rlim_t(line.mid(7).trimmed().split(' ').value(0).toLongLong()) * 1024;
    return 0;
}
} // namespace

LimitedRun RunWithFileSizeLimit(qint64 limit, const std::function<bool(QString& said)>& work) {
    return RunWithLimit(
        [limit] {
            // Soft and hard limit are both lowered, as the child exits after the work and has
            // nothing to restore.
            const struct rlimit cap = {rlim_t(limit), rlim_t(limit)};
            return ::setrlimit(RLIMIT_FSIZE, &cap) == 0;
        },
        work);
}

// Adapts work that returns a Result: its reason becomes the text and IsOk the answer.
LimitedRun RunWithFileSizeLimit(qint64 limit, const std::function<Result()>& work) {
    return RunWithFileSizeLimit(limit, [&work](QString& said) {
        const Result r = work();
        said = r.Reason();
        return r.IsOk();
    });
}

// Lowers only the soft limit, because an unprivileged process cannot raise a hard limit again.
// When the hard limit is already below `limit`, nothing is changed.
FileSizeLimitScope::FileSizeLimitScope(qint64 limit) {
    struct rlimit now {};
    if (::getrlimit(RLIMIT_FSIZE, &now) != 0 ||
        (now.rlim_max != RLIM_INFINITY && now.rlim_max < rlim_t(limit)))
        return;
    // -1 stands for no limit; the destructor turns it back into RLIM_INFINITY.
    oldLimit_ = qint64(now.rlim_cur == RLIM_INFINITY ? -1 : now.rlim_cur);
    // Ignored before the limit drops, so that a write past it fails with an error instead of
    // ending the test program. If setting the limit fails, the old handler returns at once.
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    now.rlim_cur = rlim_t(limit);
    ok_ = ::setrlimit(RLIMIT_FSIZE, &now) == 0;
    if (!ok_)
        ::signal(SIGXFSZ, oldHandler_);
}

FileSizeLimitScope::~FileSizeLimitScope() {
    if (!ok_)
        return;
    struct rlimit now {};
    ::getrlimit(RLIMIT_FSIZE, &now);
    // The limit goes back before the handler, so no write meets the low limit with the old handler
    // in place. The hard limit is passed on as just read.
    now.rlim_cur = oldLimit_ < 0 ? RLIM_INFINITY : rlim_t(oldLimit_);
    ::setrlimit(RLIMIT_FSIZE, &now);
    ::signal(SIGXFSZ, oldHandler_);
}

LimitedRun RunWithMemoryLimit(qint64 extra, const std::function<bool(QString& said)>& work) {
    return RunWithLimit(
        [extra] {
            // `extra` counts from the child's size at this moment: 200 MB in use and 50 MB extra
            // give a cap of 250 MB. If the size could not be read it is 0, `most` equals `extra`,
            // and the test below refuses to run the work under so low a cap.
            const rlim_t most = AddressSpaceNow() + rlim_t(extra);
            const struct rlimit cap = {most, most};
            return most > rlim_t(extra) && ::setrlimit(RLIMIT_AS, &cap) == 0;
        },
        work);
}

namespace {
// Whether the process ignores `signal`, from the kernel's account of it.
bool IgnoresSignal(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // SigIgn is a hexadecimal mask in which signal n has bit n - 1: signal 25 is bit 24, so a mask
    // of 1000000 gives true.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}
} // namespace

// Watches a program from outside until it ignores SIGXFSZ, ends, or runs out of time. `ended`
// stays empty when the signal was seen to be ignored, as the program is then killed here on
// purpose.
ProgramStart StartUnderFileSizeLimit(const QString& program, qint64 limit, int seconds) {
    ProgramStart result;
    TempFolder dir;
    // The copy's folder is also the working directory, so files the program writes beside itself
    // or in its current folder land there.
    const QString copy = dir.file(QFileInfo(program).fileName());
    if (!QFile::copy(program, copy)) {
        result.ended = QStringLiteral("not started: cannot copy ") + program;
        return result;
    }
    QProcess process;
    process.setProgram(copy);
    process.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs in the child before exec. An ignored signal stays ignored across exec, so without the
    // reset a test process that ignores SIGXFSZ would make the program seem to do so itself. The
    // limit is also carried across exec.
    process.setChildProcessModifier([limit] {
        ::signal(SIGXFSZ, SIG_DFL);
        const struct rlimit cap = {rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_FSIZE, &cap);
    });
    process.start();
    if (!process.waitForStarted(seconds * 1000)) {
        result.ended = QStringLiteral("not started: ") + process.errorString();
        return result;
    }
    // Counted from the start of the program; the wait for it to start had its own allowance of the
    // same length.
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + qint64(seconds) * 1000;
    while (QDateTime::currentMSecsSinceEpoch() < deadline) {
        if (IgnoresSignal(process.processId(), SIGXFSZ)) {
            result.ignoresFileSizeSignal = true;
            break;
        }
        // Also serves as the pause of up to 10 ms between looks at the signal mask.
        if (process.waitForFinished(10)) {
            // After a crash on Unix, exitCode holds the number of the signal.
            result.ended = process.exitStatus() == QProcess::CrashExit
                               ? QStringLiteral("killed by signal %1").arg(process.exitCode())
                               : QStringLiteral("exit %1").arg(process.exitCode());
            return result;
        }
    }
    if (!result.ignoresFileSizeSignal)
        result.ended = QStringLiteral("still running after %1 s").arg(seconds);
    process.kill();
    process.waitForFinished();
    return result;
}

// Makes three paths where a save must fail, each with the system's error text for it. "missing" is
// deliberately not created, while the last path is itself made as a folder.
QList<FailingSave> FailingSaves(const TempFolder& tmp, const QString& name) {
    const QString file = tmp.write(QStringLiteral("plain-file"), "not a folder");
    QDir().mkpath(tmp.file(QStringLiteral("a-folder/") + name));
    return {
        {"folder is a file", file + u'/' + name, QStringLiteral("Not a directory")},
        {"no such folder", tmp.file(QStringLiteral("missing/") + name),
         QStringLiteral("No such file or directory")},
        {"a folder of that name", tmp.file(QStringLiteral("a-folder/") + name),
         QStringLiteral("Is a directory")},
    };
}

namespace {
// Set by RunCaseInChild and read by ChildCase; it is what tells a child from the parent.
const char* const kChildCaseVariable = "HCM_TEST_CHILD_CASE";
// The leading newline keeps the mark apart from a line of test output that was left unfinished.
const QByteArray kChildMark = "\n@child-said:";

// The case this process is to run when it is such a child (its address space then capped at
// `extra` bytes beyond what it has now), else -1.
int ChildCase(qint64 extra) {
    // Stays false when the variable is unset or not a number, which means an ordinary run of the
    // test.
    bool ok = false;
    const int index = qEnvironmentVariableIntValue(kChildCaseVariable, &ok);
    if (!ok)
        return -1;
        // The sanitizers' shadow memory lies in the address space: they keep the time limit only.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const rlim_t most = AddressSpaceNow() + rlim_t(extra);
    const struct rlimit cap = {most, most};
    if (::setrlimit(RLIMIT_AS, &cap) != 0)
        return -1;
#else
    static_cast<void>(extra);
#endif
    return index;
}

void ReportFromChild(bool ok, const QString& said) {
    // Gives a line such as "@child-said:1text". The flush puts earlier buffered output ahead of
    // it, since write goes past the stdio buffer.
    const QByteArray line = kChildMark + (ok ? '1' : '0') + said.toUtf8() + '\n';
    fflush(stdout);
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.constData(), size_t(line.size()));
}

// The test program again, for the current test and case `index` only, killed after `seconds`.
LimitedRun RunCaseInChild(int index, int seconds) {
    LimitedRun result;
    // Null outside a running test; without its name there is no filter for the child, and the
    // result stays unfinished.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return result;
    // Everything the child needs is made before the fork: only exec follows it there.
    const QByteArray filter = QByteArray("--gtest_filter=") + test->test_suite_name() + '.' + test->name();
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray variable = QByteArray(kChildCaseVariable) + '=' + QByteArray::number(index);
    // An inherited value of the variable is left out below, so the child finds just one.
    std::vector<QByteArray> environment{variable};
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith(QByteArray(kChildCaseVariable) + '='))
            environment.emplace_back(*e);
    std::vector<char*> envp,
        argv{const_cast<char*>(program.constData()), const_cast<char*>(filter.constData()), nullptr};
    // The pointers lead into `environment`, which must stay alive and unchanged until execve. The
    // null added after the loop ends the list, as execve requires.
    for (QByteArray& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    int fds[2];
    const pid_t child = ForkWithPipe(fds);
    if (child < 0)
        return result;
    // The child's stdout becomes the pipe, so test output and report arrive together. If exec
    // fails, code 127 makes the parent treat the case as unfinished.
    if (child == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    QByteArray out;
    int status = 0;
    result.timedOut = !CollectChild(child, fds, seconds, out, status);
    // The last mark counts, as earlier output may contain the same text. GoogleTest prints more
    // after it, so the text ends at the next newline: from "1done" and a newline, ok is true and
    // said is "done". A message with a newline of its own is cut there.
    const qsizetype at = out.lastIndexOf(kChildMark);
    if (!result.timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0 && at >= 0) {
        const qsizetype from = at + kChildMark.size();
        const qsizetype end = out.indexOf('\n', from);
        result.finished = true;
        result.ok = out[from] == '1';
        result.said = QString::fromUtf8(out.mid(from + 1, end < 0 ? -1 : end - from - 1));
    }
    return result;
}
} // namespace

// Parent and children all run the same test body. In a child this call does its one case, reports
// and returns without calling `check`. Code ahead of the call therefore runs in every child too
// and must reach it again. Keep to one such call in a test: a child would answer a second call as
// well, and its last report would win.
void EachCaseInAFreshProcess(int count, qint64 extra, int seconds,
                             const std::function<bool(int, QString&)>& work,
                             const std::function<void(int, const LimitedRun&)>& check) {
    if (const int only = ChildCase(extra); only >= 0) {
        QString said;
        // An index beyond `count` is reported as false without calling `work`.
        const bool ok = only < count && work(only, said);
        ReportFromChild(ok, said);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const LimitedRun run = RunCaseInChild(i, seconds);
        // Expectations that do not stop the loop: `check` also gets runs that timed out or
        // crashed, and must look at `finished` before relying on the answer.
        EXPECT_FALSE(run.timedOut) << "case " << i;
        EXPECT_TRUE(run.finished) << "case " << i;
        check(i, run);
    }
}

const char* OddKindName(OddKind kind) {
    switch (kind) {
    case OddKind::Pipe:
        return "a named pipe";
    case OddKind::DeviceLink:
        return "a link to a device";
    case OddKind::Oversized:
        return "a file too large";
    }
    return "";
}

// Absolute, so the link resolves whatever the current folder is. For "/tmp/a/map.bin" the node is
// "/tmp/a/map.bin.zero".
QString OddDeviceNode(const QString& path) {
    return QFileInfo(path).absoluteFilePath() + QStringLiteral(".zero");
}

bool PlaceOddFile(OddKind kind, const QString& path, qint64 limit) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // mkfifo and symlink both fail on a name that exists. If the path is a link, the link goes and
    // its target stays.
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case OddKind::Pipe:
        return ::mkfifo(name.constData(), 0600) == 0;
    case OddKind::DeviceLink: {
        // A node of /dev/zero's own, so that a save that wrongly renames over the link's target
        // replaces this node and never the system's device.
        const QByteArray node = QFile::encodeName(OddDeviceNode(path));
        const bool own = ::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0;
        // Without the right to make one, the system's: then there is no right to replace it either.
        return ::symlink(own ? node.constData() : "/dev/zero", name.constData()) == 0;
    }
    case OddKind::Oversized: {
        QFile f(path);
        // One byte over is the smallest size that is too large: a limit of 1000 gives a file of
        // 1001 bytes.
        return f.open(QIODevice::WriteOnly) && f.resize(limit + 1);
    }
    }
    return false;
}

// The reason expected for each kind that PlaceOddFile makes; the size named for the large file is
// the same limit + 1.
QString OddFileReasonText(OddKind kind, qint64 limit) {
    switch (kind) {
    case OddKind::Pipe:
        return QStringLiteral("It is a named pipe, not a file");
    case OddKind::DeviceLink:
        return QStringLiteral("It is a device, not a file");
    case OddKind::Oversized:
        return QStringLiteral("The file is too large: %1 bytes, where at most %2 are read")
            .arg(limit + 1)
            .arg(limit);
    }
    return QString();
}

bool OddFileIntact(OddKind kind, const QString& path, qint64 limit) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case OddKind::Pipe:
        // lstat neither follows a link nor opens the pipe, which could block; a regular file put
        // in its place is noticed.
        return ::lstat(name.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    case OddKind::DeviceLink: {
        // Checks the link and what it leads to: it must still name one of the two possible
        // devices, and stat, which follows it, must find device 1,5 there.
        const QString target = QFileInfo(path).symLinkTarget();
        return (target == OddDeviceNode(path) || target == QStringLiteral("/dev/zero")) &&
               ::stat(name.constData(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 5);
    }
    case OddKind::Oversized:
        // Looks at type and size, not at the contents.
        return ::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && qint64(st.st_size) == limit + 1;
    }
    return false;
}

// Swaps the first occurrence of `blob` and rewrites the four-byte big-endian length just before
// it. For a 3-byte blob at 10, bytes 0 to 5 are kept, the new length takes 6 to 9, `patched`
// starts at 10, and the rest follows from old byte 13. An index below 4 means not found or no room
// for a length, and gives an empty array.
QByteArray WithBlob(const QByteArray& state, const QByteArray& blob, const QByteArray& patched) {
    const qsizetype at = state.indexOf(blob);
    if (at < 4)
        return {};
    QByteArray size(4, '\0');
    qToBigEndian<quint32>(quint32(patched.size()), size.data());
    return state.left(at - 4) + size + patched + state.mid(at + blob.size());
}

// Changes its own copy, so the caller's bytes stay as they were. `at` must leave room for four
// bytes.
QByteArray WithWord(QByteArray bytes, qsizetype at, quint32 value) {
    qToBigEndian<quint32>(value, bytes.data() + at);
    return bytes;
}

// Lets a `work` function end with one return that hands over both the answer and its reason.
bool Said(const Result& result, QString& said) {
    said = result.Reason();
    return result.IsOk();
}

// Hidden and System bring in dot files, pipes, devices and broken links, so leftovers of a save
// show up as well.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// An archive that does not open, a missing part and an empty part all give an empty array.
QByteArray PartText(const QString& path, const char* part) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return QByteArray();
    QByteArray out;
    if (zip_file_t* f = zip_fopen(z, part, 0)) {
        char buf[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, qsizetype(n));
        zip_fclose(f);
    }
    // Closes the archive without writing anything back.
    zip_discard(z);
    return out;
}

bool SettleShown(QWidget& window) {
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // Handling an event can post further ones, such as layout and paint requests; several passes
    // let these follow-ups run.
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
    return true;
}

// A rectangle 640 wide and 480 high at x 10, y 20 gives "640x480 at 10,20".
std::string PlaceText(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) +
           "," + std::to_string(r.y());
}
