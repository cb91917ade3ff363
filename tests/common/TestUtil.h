#pragma once
#include "base/Result.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>

class QAbstractItemView;
class QRect;
class QTableWidget;
class QWidget;

// A temporary folder with helpers to reach, write and read its files.
class TempFolder {
public:
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const;
    // Writes `data` to `relative`, creating folders on the way; a file that cannot be written fails the test.
    QString write(const QString& relative, const QByteArray& data) const;
    // The file's bytes; empty when it cannot be read.
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir dir_;
};

// A temporary folder that also serves as the program folder for the test's lifetime.
class TempProgramFolder : public TempFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
};

// A temporary folder that is the current folder for the test's lifetime: files opened by a bare
// name land in it.
class TempCurrentFolder : public TempFolder {
public:
    TempCurrentFolder();
    ~TempCurrentFolder();

private:
    QString old_;
};

// The executable's title for the scope's lifetime (files named after it: state, log).
class ExeTitleScope {
public:
    explicit ExeTitleScope(const QString& title);
    ~ExeTitleScope();
};

// Reads a file of tests/data; empty when it is missing.
QByteArray TestData(const QString& relative);
QString TestDataPath(const QString& relative);

// The texts of one column of a table, top to bottom ("" for a cell without an item).
QStringList TableColumn(const QTableWidget& table, int column);
// The same for a view over a model: the model's display texts.
QStringList TableColumn(const QAbstractItemView& view, int column);

// What `run` printed to stdout.
QString CapturedStdout(const std::function<void()>& run);

// Makes the decimal-comma locale de_DE.UTF-8 loadable: where the system has not generated it, it is
// compiled once with localedef into a folder of ours and LOCPATH points there. False when neither works.
bool EnsureCommaLocale();

// What a piece of work reported when it ran in a child process whose files may grow to at most
// `limit` bytes. SIGXFSZ starts there at its default and is then set as both programs set it at start
// (base::IgnoreFileSizeSignal), so a write past the limit fails with "File too large" as a full disk
// fails with "No space left on device", instead of ending the child.
struct LimitedRun {
    bool finished = false; // the child ran the work to its end and reported
    bool ok = false;       // what the work returned
    QString said;          // the text the work reported
    bool timedOut = false; // the child was still running at its time limit and was killed
};
LimitedRun RunWithFileSizeLimit(qint64 limit, const std::function<bool(QString& said)>& work);
// The same for file code: `said` is the result's reason.
LimitedRun RunWithFileSizeLimit(qint64 limit, const std::function<base::Result()>& work);
// The same in a child whose address space may grow by at most `extra` bytes beyond what it has at
// the start: an allocation past that fails instead of taking the machine's memory.
LimitedRun RunWithMemoryLimit(qint64 extra, const std::function<bool(QString& said)>& work);

// For its lifetime the files of this process may grow to at most `limit` bytes, with SIGXFSZ
// ignored: a write past it fails with "File too large" as a full disk fails, in a window test that
// cannot run in a child process. Only the soft limit is lowered, so the old one comes back.
class FileSizeLimitScope {
public:
    explicit FileSizeLimitScope(qint64 limit);
    ~FileSizeLimitScope();
    bool ok() const { return ok_; }

private:
    qint64 oldLimit_ = -1;
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

// How `program` starts from a shell whose `ulimit -f` is `limit` bytes and which leaves SIGXFSZ at its
// default. The program is copied into a folder of its own first, so nothing beside the real one
// changes, started there offscreen and ended (SIGKILL) once it has set the signal aside, once it
// ended by itself, or after `seconds`.
struct ProgramStart {
    bool ignoresFileSizeSignal = false; // it runs with SIGXFSZ ignored
    QString ended;                      // how it ended before that ("killed by signal 25", "exit 1")
};
ProgramStart StartUnderFileSizeLimit(const QString& program, qint64 limit, int seconds);

// Places in `tmp` where saving a file named `name` fails, each with the system's reason: in a
// "folder" that is a regular file, in a folder that does not exist, and over a folder. Unlike a
// read-only folder, these fail for root too.
struct FailingSave {
    const char* what;
    QString path;
    QString reason;
};
QList<FailingSave> FailingSaves(const TempFolder& tmp, const QString& name);

// Runs `work(i, said)` for each of `count` cases in a fresh process of the test program (this test
// only; a forked one would share the parent's threads, and painting there waits for ones that do
// not exist), whose address space may grow by `extra` bytes and which is killed after `seconds`.
// The parent expects each to end in time and hands what it reported to `check(i, run)`.
void EachCaseInAFreshProcess(int count, qint64 extra, int seconds,
                             const std::function<bool(int, QString&)>& work,
                             const std::function<void(int, const LimitedRun&)>& check);

// What may stand in a settings or state file's place and is no file to read whole: a named pipe, a
// symbolic link to a device that reads as /dev/zero does (a node of its own beside the file,
// OddDeviceNode, where the test may make one), and a regular file one byte larger than the reader's
// `limit` (sparse).
enum class OddKind { Pipe, DeviceLink, Oversized };
inline constexpr OddKind kOddKinds[] = {OddKind::Pipe, OddKind::DeviceLink, OddKind::Oversized};
const char* OddKindName(OddKind kind);
QString OddDeviceNode(const QString& path);
// Puts one at `path` (creating its folder); false when it could not be made.
bool PlaceOddFile(OddKind kind, const QString& path, qint64 limit);
// The reason the readers give for it (base::ReadWholeFile, base::OddFileReason).
QString OddFileReasonText(OddKind kind, qint64 limit);
// Whether it is still there as placed: the pipe a pipe, the link to /dev/zero, the large file its size.
bool OddFileIntact(OddKind kind, const QString& path, qint64 limit);

// `state` with the bytes of `blob`, stored inside it with its length before it (as QDataStream
// writes a byte array), replaced by `patched`; empty when `blob` is not in it.
QByteArray WithBlob(const QByteArray& state, const QByteArray& blob, const QByteArray& patched);
// `bytes` with the big-endian 32-bit word at `at` replaced by `value`.
QByteArray WithWord(QByteArray bytes, qsizetype at, quint32 value);

// Whether file code succeeded, with its reason put in `said` (empty on success).
bool Said(const base::Result& result, QString& said);

// Whether a file operation succeeded, its reason (empty on success) put into `reason`.
inline bool Succeeded(const base::Result& result, QString* reason) {
    if (reason)
        *reason = result.Reason();
    return result.IsOk();
}

// The names of the files in `folder` (hidden ones too), sorted.
QStringList FilesIn(const QString& folder);

// The unpacked text of one part of a workbook (or any zip archive); empty when it cannot be read.
QByteArray PartText(const QString& path, const char* part);

// Waits until the shown `window` is exposed, then lets the events that follow and the checks they
// ask for (a window's first placement, uikit::FitFirstPlacement) run out; false when it is never exposed.
bool SettleShown(QWidget& window);
// `r` as "W x H at X,Y", for messages about a window's place.
std::string PlaceText(const QRect& r);
