#include "msstation/StationRecordOps.h"

#include "msstation/StationFile.h"

#include "base/SaveFile.h"
#include "base/Text.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {
constexpr int R = StationTxtRecordSize;

// Count from the bytes themselves, with the same rule as CountStationRecords.
qsizetype CountOf(const QByteArray& bytes) {
    return bytes.size() % R ? 0 : bytes.size() / R - 1;
}

// The whole file, or nothing with the reason when it is missing, a folder or unreadable.
bool LoadWhole(const QString& path, QByteArray& bytes, QString* error = nullptr) {
    const QFileInfo info(path);
    if (info.isDir() || !info.exists()) {
        if (error)
            *error = SystemErrorText(info.isDir() ? EISDIR : ENOENT);
        return false;
    }
    return LoadFileBytes(path, bytes, error);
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
    if (n < 0 || QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly))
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

bool DuplicateStationRecord(const QString& path, int n, QString* error) {
    QByteArray bytes;
    if (n < 0 || !LoadWhole(path, bytes, error) || n >= CountOf(bytes))
        return false;
    bytes += StationRecordBytes(bytes, n);
    return SaveFileAtomic(path, bytes, error);
}

bool DeleteStationRecord(const QString& path, int n, QString* error) {
    QByteArray bytes;
    if (n < 0 || !LoadWhole(path, bytes, error))
        return false;
    const qsizetype count = CountOf(bytes);
    if (n >= count || count < 2)
        return false;
    bytes.remove(R + qsizetype(R) * n, R);
    return SaveFileAtomic(path, bytes, error);
}

bool PrefixStationRecordName(const QString& path, int k, QByteArray& prefix, QString* error) {
    QByteArray bytes;
    if (k < 1 || !LoadWhole(path, bytes, error) || k > CountOf(bytes))
        return false;
    const StationFieldDef& f4A = *FindStationField("4A");
    const qsizetype at = qsizetype(R) * k + f4A.offset;
    const QByteArray joined = prefix + '_' + TrimBoth(bytes.mid(at, f4A.width));
    // Right-justified; a longer name loses its end, at a character boundary.
    const QByteArray name = Utf8FitRight(joined, f4A.width);
    bytes.replace(at, f4A.width, name);
    if (!SaveFileAtomic(path, bytes, error))
        return false;
    prefix = name;
    return true;
}

bool AppendDefaultStationRecord(const QString& path, QString* error) {
    QByteArray bytes;
    if (QFileInfo::exists(path) && !LoadWhole(path, bytes, error))
        return false;
    if (bytes.size() % R)
        return false;
    if (bytes.isEmpty())
        bytes = QByteArray(R, ' ');
    bytes += DefaultStationRecord();
    return SaveFileAtomic(path, bytes, error);
}

bool AppendStationRecords(const QString& target, const QString& source, QString* error) {
    QByteArray src;
    const int count = CountStationRecords(source);
    if (count == 0 || (count > 0 && !LoadWhole(source, src, error)))
        return false;
    QByteArray bytes;
    if (QFileInfo::exists(target) && !LoadWhole(target, bytes, error))
        return false;
    if (bytes.isEmpty())
        bytes = QByteArray(R, ' ');
    else if (bytes.size() % R)
        return false;
    // The source is read once; its records are everything after its header.
    if (count > 0)
        bytes += src.mid(R, qsizetype(R) * qMax<qsizetype>(0, CountOf(src)));
    return SaveFileAtomic(target, bytes, error);
}
