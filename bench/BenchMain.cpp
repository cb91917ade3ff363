#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <clocale>

// A Qt application object exists for code that asks for the program folder; numbers use the C locale.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
