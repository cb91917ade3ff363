#include "TestUtil.h"
#include "Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder() { SetProgramFolder(dir_.path()); }
TempProgramFolder::~TempProgramFolder() { SetProgramFolder(QString()); }

QString TempProgramFolder::file(const QString& relative) const { return dir_.path() + u'/' + relative; }

QString TempProgramFolder::write(const QString& relative, const QByteArray& data) const
{
    QString p = file(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
    return p;
}

QByteArray TempProgramFolder::read(const QString& relative) const
{
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString TestDataPath(const QString& relative) { return QStringLiteral(HCM_TEST_DATA_DIR "/") + relative; }

QByteArray TestData(const QString& relative)
{
    QFile f(TestDataPath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
