#include "Log.h"

#include <QFile>
#include <QMutex>
#include <cstdio>

namespace {
QMutex logMutex;
QString logPath;
} // namespace

void SetLogFile(const QString& path)
{
    QMutexLocker lock(&logMutex);
    logPath = path;
}

void LogLine(const QString& line)
{
    QMutexLocker lock(&logMutex);
    QByteArray b = line.toUtf8() + '\n';
    if (!logPath.isEmpty()) {
        QFile f(logPath);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            f.write(b);
            return;
        }
    }
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}
