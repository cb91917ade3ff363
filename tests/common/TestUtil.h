#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder that also serves as the program folder for the test's lifetime.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const;
    // Writes `data` to `relative`, creating folders on the way.
    QString write(const QString& relative, const QByteArray& data) const;
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir dir_;
};

// Reads a file of tests/data; fails the test when it is missing.
QByteArray TestData(const QString& relative);
QString TestDataPath(const QString& relative);

// Makes the decimal-comma locale de_DE.UTF-8 loadable: where the system has not generated it, it is
// compiled once with localedef into a folder of ours and LOCPATH points there. False when neither works.
bool EnsureCommaLocale();
