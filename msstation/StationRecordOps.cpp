#include "msstation/StationRecordOps.h"

#include "msstation/StationFile.h"

#include "base/SaveFile.h"
#include "base/Text.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

using namespace base;

namespace msstation {

namespace {
constexpr int R = StationTxtRecordSize;

// Count from the bytes themselves, with the same rule as CountStationRecords.
qsizetype CountOf(const QByteArray& bytes) {
    return bytes.size() % R ? 0 : bytes.size() / R - 1;
}

// A station file read where it lies: the writers copy its unchanged parts straight into the new
// file, so a list of 100,000 stations is never held in memory to change one record.
struct SourceFile {
    QFile file;
    qint64 size = 0;

    // Fails with the reason when it is missing, a folder or unreadable.
    Result Open(const QString& path) {
        const QFileInfo info(path);
        if (info.isDir() || !info.exists())
            return Result::Fail(SystemErrorText(info.isDir() ? EISDIR : ENOENT));
        file.setFileName(path);
        if (const Result opened = OpenRegularFile(file, QIODevice::Unbuffered); !opened)
            return opened;
        size = file.size();
        return Result::Ok();
    }
    qsizetype Count() const { return size % R ? 0 : size / R - 1; }
    QByteArray Read(qint64 at, qint64 length) {
        if (!file.seek(at))
            return {};
        return file.read(length);
    }
    bool CopyTo(int fd, qint64 at, qint64 length) {
        return length <= 0 || CopyFileBytes(file.handle(), at, length, fd);
    }
    Result Failed() const { return Result::Fail(file.errorString()); }
};

// The whole file, or nothing with the reason when it is missing, a folder or unreadable.
Result LoadWhole(const QString& path, QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.isDir() || !info.exists())
        return Result::Fail(SystemErrorText(info.isDir() ? EISDIR : ENOENT));
    return ReadWholeFile(path, bytes, kDataFileLimit);
}
} // namespace

QByteArray DefaultStationRecord() {
    QByteArray r;
    r.reserve(R);
    r += " 1000.00000M";              // 1A
    r += "2";                         // 1Z
    r += "FL";                        // 6A
    r += "OT";                        // 6B
    r += " L";                        // 6Z
    r += "0";                         // 10Z
    r += "01012025";                  // 2C
    r += "         New Station";      // 4A
    r += "ETH";                       // 4B
    r += " 00E000000N0000";           // 4C
    r += "    0";                     // 4D
    r += "    ";                      // 4Z
    r += QByteArray(9, ' ');          // 7A
    r += " 0.000";                    // 8B1
    r += "I";                         // 8B2
    r += " 0.00";                     // 9A
    r += "  0.0";                     // 9B
    r += " M";                        // 9D
    r += "    ";                      // 9G
    r += "   0";                      // 9Y
    r += QByteArray(7, ' ');          // 9XH
    r += QByteArray(7, ' ');          // 9XV
    r += QByteArray(11, ' ') + "M";   // 1Y
    r += QByteArray(50, ' ');         // 13Z
    r += "B";                         // 13Y
    r += "01012025";                  // 2W
    r += QByteArray(8, ' ');          // 2Z
    r += "ETH" + QByteArray(12, ' '); // 13X
    Q_ASSERT(r.size() == R);
    return r;
}

int CountStationRecords(const QString& path) {
    QFileInfo fi(path);
    if (!fi.exists())
        return 0;
    const qint64 size = fi.size();
    return size % R ? 0 : int(size / R - 1);
}

QByteArray StationRecordBytes(const QByteArray& fileBytes, int n) {
    return fileBytes.mid(R + qsizetype(R) * n, R);
}

QByteArray ReadStationRecord(const QString& path, int n) {
    // Only the record itself is read: the Station Editor shows one record of a large file at a time.
    QFile f(path);
    if (n < 0 || QFileInfo(path).isDir() || !OpenRegularFile(f))
        return QByteArray();
    const qint64 size = f.size();
    if (size % R || n >= size / R - 1 || !f.seek(R + qint64(R) * n))
        return QByteArray();
    const QByteArray record = f.read(R);
    return record.size() == R ? record : QByteArray();
}

QList<QByteArray> ReadStationRecords(const QString& path) {
    QByteArray bytes;
    QList<QByteArray> records;
    if (!LoadWhole(path, bytes))
        return records;
    const qsizetype count = CountOf(bytes);
    for (int n = 0; n < count; n++)
        records.append(StationRecordBytes(bytes, n));
    return records;
}

Result DuplicateStationRecord(const QString& path, int n) {
    SourceFile src;
    if (n < 0)
        return Result::Fail({});
    if (const Result opened = src.Open(path); !opened)
        return opened;
    if (n >= src.Count())
        return Result::Fail({});
    const QByteArray record = src.Read(R + qint64(R) * n, R);
    if (record.size() != R)
        return src.Failed();
    return SaveFileAtomicWith(
        path, [&](int fd) { return src.CopyTo(fd, 0, src.size) && WriteAllTo(fd, record.constData(), R); });
}

Result DeleteStationRecord(const QString& path, int n) {
    SourceFile src;
    if (n < 0)
        return Result::Fail({});
    if (const Result opened = src.Open(path); !opened)
        return opened;
    const qsizetype count = src.Count();
    if (n >= count || count < 2)
        return Result::Fail({});
    const qint64 at = R + qint64(R) * n;
    return SaveFileAtomicWith(
        path, [&](int fd) { return src.CopyTo(fd, 0, at) && src.CopyTo(fd, at + R, src.size - at - R); });
}

Result PrefixStationRecordName(const QString& path, int k, QByteArray& prefix) {
    SourceFile src;
    if (k < 1)
        return Result::Fail({});
    if (const Result opened = src.Open(path); !opened)
        return opened;
    if (k > src.Count())
        return Result::Fail({});
    const StationFieldDef& f4A = *FindStationField("4A");
    const qint64 at = qint64(R) * k + f4A.offset;
    const QByteArray old = src.Read(at, f4A.width);
    if (old.size() != f4A.width)
        return src.Failed();
    const QByteArray joined = prefix + '_' + TrimBoth(old);
    // Right-justified; a longer name loses its end, at a character boundary.
    const QByteArray name = Utf8FitRight(joined, f4A.width);
    const Result saved = SaveFileAtomicWith(path, [&](int fd) {
        return src.CopyTo(fd, 0, at) && WriteAllTo(fd, name.constData(), name.size()) &&
               src.CopyTo(fd, at + f4A.width, src.size - at - f4A.width);
    });
    if (saved)
        prefix = name;
    return saved;
}

Result AppendToStationFile(const QString& path, const std::function<bool(int fd)>& writeRecords) {
    SourceFile old;
    if (QFileInfo::exists(path))
        if (const Result opened = old.Open(path); !opened)
            return opened;
    if (old.size % R)
        return Result::Fail({});
    const QByteArray header = old.size == 0 ? QByteArray(R, ' ') : QByteArray();
    return SaveFileAtomicWith(path, [&](int fd) {
        return WriteAllTo(fd, header.constData(), header.size()) && old.CopyTo(fd, 0, old.size) &&
               writeRecords(fd);
    });
}

Result AppendDefaultStationRecord(const QString& path) {
    const QByteArray record = DefaultStationRecord();
    return AppendToStationFile(path,
                               [&](int fd) { return WriteAllTo(fd, record.constData(), record.size()); });
}

Result AppendStationRecords(const QString& target, const QString& source) {
    const int count = CountStationRecords(source);
    if (count == 0)
        return Result::Fail({});
    SourceFile src;
    if (count > 0)
        if (const Result opened = src.Open(source); !opened)
            return opened;
    // The source's records are everything after its header.
    const qint64 records = count > 0 && src.size % R == 0 ? src.size - R : 0;
    return AppendToStationFile(target, [&](int fd) { return records == 0 || src.CopyTo(fd, R, records); });
}

} // namespace msstation
