#include "base/Allocator.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <clocale>

// A Qt application object exists for code that asks for the program folder and for the views
// measured offscreen; numbers use the C locale; the heap keeps freed memory as the programs' does.
int main(int argc, char** argv) {
    base::KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
