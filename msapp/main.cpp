// Velantra: co-ordination of mobile-service stations by the HCM method.
#include "base/Allocator.h"
#include "base/SaveFile.h"
#include "msapp/MobileService.h"
#include "msapp/VelantraImages.h"

#include <QApplication>
#include <clocale>

using namespace velantra;
using namespace mapview;
using namespace uikit;
using namespace base;
using namespace msstation;

int main(int argc, char** argv) {
    KeepFreedMemoryForReuse();
    IgnoreFileSizeSignal();
    // The program draws in device pixels, as its layouts were made: Qt 6 always scales for
    // high-resolution displays and only lets the environment switch that off, before the
    // application exists. A value the user set is kept.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    // QApplication takes the numeric locale from the environment; numbers are read and written in
    // the C form everywhere (files, workbooks, the engine's records).
    std::setlocale(LC_NUMERIC, "C");
    // Qt keeps its texts in UTF-8 already; file names and station texts are decoded as UTF-8.
    QApplication::setApplicationName(QStringLiteral("Velantra"));
    Images::Register();

    MobileService window;
    if (window.StartFailed())
        return 1;
    window.ShowOnScreen();
    return app.exec();
}
