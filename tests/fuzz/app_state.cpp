// Korvessa's whole window-state file restored at start through the start window (LoadAppState): a
// damaged file neither hangs (the fuzzer's time limit), nor asks for more memory than its size, nor
// changes what the windows are built of; the splitters and the report's font keep to what the
// widgets can take.
#include "base/Program.h"
#include "fsapp/FormCalcHCM.h"
#include "fsapp/FormStart.h"
#include "fsapp/KorvessaStart.h"
#include "fsmodel/IniCfg.h"
#include "tests/fuzz/FuzzCommon.h"
#include "uikit/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSplitter>
#include <QTableView>

using namespace korvessa;

// A widget application loads the system's font configuration, which keeps its own caches until
// the process ends: the leak checker is told of that library only, never of the project's memory.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    FuzzCheck(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size(),
              "cannot write the program's files");
}

// A start with nothing to ask: no box is ever shown while the state is restored.
class NoPrompts : public uikit::Prompter {
public:
    int Ask(uikit::PromptKind, const QString&, const QString& text, const QStringList&) override {
        FuzzCheck(false, qPrintable(QStringLiteral("a box at start: ") + text));
        return -1;
    }
};

// A program folder that is the current folder, with the data files and map folders a start needs.
void LayOutProgramFolder() {
    const QString folder = FuzzPath(QStringLiteral("program"));
    QDir().mkpath(folder);
    base::SetProgramFolder(folder);
    QDir::setCurrent(folder);
    for (const char* name : {"FreqCategory", "CategoryOfUse", "Countries", "MaxCapacitLink", "StatusOfCoo"})
        Write(folder + QStringLiteral("/Data/") + QLatin1String(name), "A;a\n");
    QByteArray ini;
    for (auto [key, name] :
         {std::pair{"topo_path", "TOPO"}, {"morpho_path", "MORPHO"}, {"border_path", "BORDER"}}) {
        const QString path = folder + QStringLiteral("/maps/") + QLatin1String(name);
        QDir().mkpath(path);
        ini += QByteArray(key) + '=' + path.toUtf8() + '\n';
    }
    Write(folder + QLatin1Char('/') + fsmodel::IniCfg::DefaultFileName(), ini);
    static NoPrompts prompts;
    uikit::SetPrompter(&prompts);
}

void CheckSplitter(const QSplitter& splitter, int panes, Qt::Orientation orientation) {
    FuzzCheck(splitter.count() == panes && splitter.orientation() == orientation,
              "a splitter keeps its panes");
    FuzzCheck(splitter.handleWidth() >= 0 && splitter.handleWidth() <= 64,
              "a splitter's handle stays narrow");
    for (int size : splitter.sizes())
        FuzzCheck(size >= 0 && size < QWIDGETSIZE_MAX, "a splitter's sizes are ones a widget takes");
}

} // namespace

QCoreApplication* FuzzMakeApplication(int* argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* app = new QApplication(*argc, argv);
    LayOutProgramFolder();
    return app;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Write(WindowStateFile(), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    FormStart form;
    FormCalcHCM& calc = *form.frmCalc;
    const int gridColumns = calc.multCtrl.grid().horizontalHeader()->count();
    const int panes = calc.splitter.count();
    const Qt::Orientation orientation = calc.splitter.orientation();
    LoadAppState(form);
    CheckSplitter(calc.splitter, panes, orientation);
    CheckSplitter(calc.resWnd.coEdit.splitter, 2, Qt::Vertical);
    FuzzCheck(calc.multCtrl.grid().horizontalHeader()->count() == gridColumns,
              "the result grid keeps its columns");
    const QFont font = calc.reportWnd.de_Report.font();
    FuzzCheck(font.pixelSize() <= 1000 && font.pointSizeF() <= 1000,
              "the report's font has a size it can be read in");
    for (const QWidget* window :
         {static_cast<const QWidget*>(&form), static_cast<const QWidget*>(&calc),
          static_cast<const QWidget*>(&calc.resWnd), static_cast<const QWidget*>(&calc.reportWnd)})
        FuzzCheck(window->width() < QWIDGETSIZE_MAX && window->height() < QWIDGETSIZE_MAX,
                  "a window has a size it can take");
    return 0;
}
