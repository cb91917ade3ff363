/*
 * Appends diagnostic lines to a size-limited file, or to stderr when no file is set or it cannot
 * be opened. The file is opened anew for each line.
 */
#include "base/Log.h"

#include <QFile>
#include <QMutex>
#include <cstdio>

namespace base {

namespace {
// Guards the path and the limit, and keeps rotation and write together as one step between
// threads.
QMutex logMutex;
QString logPath;
qint64 logLimit = 0;
} // namespace

void SetLogFile(const QString& path, qint64 sizeLimit) {
    QMutexLocker lock(&logMutex);
    logPath = path;
    logLimit = sizeLimit;
}

void LogLine(const QString& line) {
    QMutexLocker lock(&logMutex);
    QByteArray b = line.toUtf8() + '\n';
    if (!logPath.isEmpty()) {
        QFile f(logPath);
        // An empty file takes even a line longer than the limit.
        if (logLimit > 0 && f.size() > 0 && f.size() + b.size() > logLimit) {
            const QString previous = logPath + QStringLiteral(".1");
            QFile::remove(previous);
            if (!QFile::rename(logPath, previous))
                QFile::remove(logPath);
        }
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            f.write(b);
            return;
        }
    }
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

} // namespace base
