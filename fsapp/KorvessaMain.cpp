#include "fsapp/KorvessaMain.h"

#include "base/Log.h"
#include "fsapp/FormStart.h"
#include "fsapp/KorvessaStart.h"
#include "fsmodel/AppCFG.h"
#include "uikit/Editors.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocale>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

using namespace uikit;
using namespace fsmodel;
using namespace base;

namespace korvessa {

int KorvessaMain(const std::function<void(FormStart&)>& whenShown) {
    const QString log = LogFileName();
    SetLogFile(StartLogFile(log) ? log : QString(), LogSizeLimit);
    LogLine(QStringLiteral("Korvessa %1 started").arg(QString::fromLatin1(ProgramVersion)));

    // English texts and number display; strings are Unicode and every file is read and written
    // as UTF-8 by its own reader.
    QLocale english(QLocale::English, QLocale::UnitedStates);
    // Grouped digits ("1,234.5") would read back as another number.
    english.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(english);
    // Date fields show and read day.month.year.
    SetDateFieldFormat(u'.', "dmy");

    // The grids and layouts are drawn for light colours: a dark desktop gets the light standard look.
    if (IsDarkColor(QApplication::palette().color(QPalette::Base))) {
        if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
            QApplication::setStyle(style);
            QApplication::setPalette(style->standardPalette());
        }
    }

    GetAppCFG().LoadIni();

    int result = 0;
    {
        FormStart form;
        LoadAppState(form);
        QEventLoop loop;
        QObject::connect(&form, &FormStart::closed, &loop, &QEventLoop::quit);
        form.show();
        if (whenShown)
            whenShown(form);
        if (form.isVisible())
            result = loop.exec();
        StoreAppState(form);
    }
    LogLine(QStringLiteral("Korvessa ended"));
    return result;
}

} // namespace korvessa
