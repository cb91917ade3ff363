#pragma once
// What every harness shares: a stop that the fuzzer reports as a crash, and a private folder for
// readers that take a file name.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

class QCoreApplication;

// The application object every harness runs under: a core one, unless the harness defines this
// itself (one that restores windows needs a QApplication).
QCoreApplication* FuzzMakeApplication(int* argc, char** argv);

// Stops the process with `what` when a property does not hold.
void FuzzCheck(bool holds, const char* what);
// Writes the input to a file of the process's own folder and returns its path.
QString FuzzFile(const uint8_t* data, size_t size, const QString& name);
// A path in that folder, for the files the harness writes itself.
QString FuzzPath(const QString& name);
// A file of the source tree's test data (seed values for the harnesses).
QByteArray FuzzTestData(const QString& relative);
