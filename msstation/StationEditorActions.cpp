/*
 * Turns list rows into file positions, checks a file's length before it is shown, and reads,
 * saves, copies or writes records. No state is kept between calls: the path and a record number
 * counted from 0 come in with the call, and sizes and counts are taken from the disk at that
 * moment. Failures come back as a Result, an empty value or false, and the window decides what to
 * show.
 */
#include "msstation/StationEditorActions.h"

#include "msstation/StationFile.h"
#include "msstation/StationRecordOps.h"

#include "base/SaveFile.h"
#include "base/Text.h"
#include "base/Tr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

using namespace base;

namespace msstation {

namespace {
// The header fills the first block of this size, so record n starts at R * (n + 1): record 0 at
// byte 219, record 2 at 657.
constexpr int R = StationTxtRecordSize;
} // namespace

bool FindListStation(const QList<StationItem>& items, int kind, int row, QString& path, int& index) {
    path.clear();
    index = 0;
    if (kind != kEditorRefList && kind != kEditorTestList)
        return false;
    const bool wantRef = kind == kEditorRefList;
    int refCounter = -1;
    int testCounter = -1;
    for (const StationItem& item : items) {
        // An item advances the counter of its own kind alone: for Reference, Test, Reference, row
        // 1 of kind 11 is the third item.
        const int counter = item.isRef ? ++refCounter : ++testCounter;
        if (item.isRef == wantRef && counter == row) {
            path = item.file;
            index = item.index;
            return true;
        }
    }
    return false;
}

QString EditorOpenProblem(const QString& path) {
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile())
        return QStringLiteral("ERROR NO FILE EXISTS ") + path;
    if (fi.size() % R != 0 && fi.size() > R)
        return QStringLiteral("ERROR FILE HAVE NOT CORRECT LENGTH") + path;
    return {};
}

bool EditorFileShowable(const QString& path) {
    const QFileInfo fi(path);
    return !path.isEmpty() && fi.isFile() && (fi.size() % R == 0 || fi.size() < R + 1);
}

QByteArray EditorFileText(const QString& path) {
    QByteArray bytes;
    if (path.isEmpty() || !QFileInfo(path).isFile() || !ReadWholeFile(path, bytes, kDataFileLimit))
        return {};
    return bytes;
}

QByteArray EditorFileHead(const QString& path) {
    QFile f(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return {};
    return f.read(R);
}

QStringList EditorStationNames(const QString& path) {
    const int count = CountStationRecords(path);
    if (count < 1)
        return {};
    const QByteArray text = EditorFileText(path);
    const StationFieldDef& f4A = *FindStationField("4A");
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(TrimBoth(text.mid(qsizetype(R) * (i + 1) + f4A.offset, f4A.width)));
    return names;
}

Result SaveEditorRecord(const QString& path, int n, const QByteArray& header, const QByteArray& record) {
    if (header.size() != R || record.size() != R) {
        // The texts are built to fit; anything else would shift every later record.
        return Result::Fail(tr_("The station was not saved: its text is not %1 bytes long.").arg(R));
    }
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return Result::Fail(SystemErrorText(QFileInfo(path).isDir() ? EISDIR : ENOENT));
    QFile old(path);
    if (!old.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Result::Fail(old.errorString());
    const qint64 size = old.size();
    if (size % R != 0)
        return Result::Fail({});
    // An empty file gives -1 and a lone header 0, so the test below turns down record 0 in both.
    const qint64 count = size / R - 1;
    if (n < 0 || n >= count)
        return Result::Fail({});
    // The other records are copied from the old file, not read into memory.
    const qint64 at = R + qint64(R) * n;
    return SaveFileAtomicWith(path, [&](int fd) {
        // With four blocks and n = 1, at is 438: the new header, old bytes 219 to 437, the new
        // record, then the last 219 bytes from 657.
        return WriteAllTo(fd, header.constData(), R) && CopyFileBytes(old.handle(), R, at - R, fd) &&
               WriteAllTo(fd, record.constData(), R) &&
               CopyFileBytes(old.handle(), at + R, size - at - R, fd);
    });
}

Result CopyEditorRecord(const QString& path, int n, int& copied) {
    copied = -1;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return Result::Fail(SystemErrorText(QFileInfo(path).isDir() ? EISDIR : ENOENT));
    if (const Result duplicated = DuplicateStationRecord(path, n); !duplicated)
        return duplicated;
    const int count = CountStationRecords(path);
    QByteArray prefix("Copy");
    // Counted after the append: with three records before, count is 4 and the new record's number
    // is 3.
    copied = count - 1;
    // The copy stands even when its new name could not be written.
    return PrefixStationRecordName(path, count, prefix);
}

Result WriteEditorFileText(const QString& path, const QByteArray& header, const QByteArray& record) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return SaveFileAtomic(path, header + record);
}

} // namespace msstation
