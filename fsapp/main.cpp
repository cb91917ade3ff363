#include "base/Allocator.h"
#include "base/SaveFile.h"
#include "fsapp/KorvessaImages.h"
#include "fsapp/KorvessaMain.h"

#include <QApplication>
#include <clocale>

using namespace korvessa;

int main(int argc, char** argv) {
    base::KeepFreedMemoryForReuse();
    base::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    // QApplication took the numeric locale from the environment; numbers are read and written
    // in the C form everywhere.
    std::setlocale(LC_NUMERIC, "C");
    Images::Register();
    return KorvessaMain();
}
