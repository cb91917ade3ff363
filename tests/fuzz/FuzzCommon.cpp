/*
 * Prepares the process before the first input and serves the harnesses with files and checks.
 * FuzzFile and FuzzPath work in one temporary folder, and a file that cannot be written or read
 * stops the run through FuzzCheck.
 */
#include "tests/fuzz/FuzzCommon.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {
QTemporaryDir& Folder() {
    // Made on first use and removed at a normal exit; an abort leaves it behind.
    static QTemporaryDir dir;
    return dir;
}
} // namespace

// Weak, so a harness's own definition wins at link time.
__attribute__((weak)) QCoreApplication* FuzzMakeApplication(int* argc, char** argv) {
    return new QCoreApplication(*argc, argv);
}

// Readers use Qt's file and text classes; they want an application object and the C number locale.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication* app = nullptr;
    if (!app)
        app = FuzzMakeApplication(argc, *argv);
    // Must follow the application, whose constructor may set the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    return 0;
}

void FuzzCheck(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

QString FuzzPath(const QString& name) {
    return Folder().filePath(name);
}

QString FuzzFile(const uint8_t* data, size_t size, const QString& name) {
    const QString path = FuzzPath(name);
    QFile f(path);
    FuzzCheck(f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                  f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
              "cannot write the input file");
    return path;
}

QByteArray FuzzTestData(const QString& relative) {
    QFile f(QStringLiteral(HCM_TEST_DATA_DIR "/") + relative);
    FuzzCheck(f.open(QIODevice::ReadOnly), "test data missing");
    return f.readAll();
}
