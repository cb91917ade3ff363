// Korvessa's window-state file: a damaged file changes nothing and asks for no more memory than its
// size, whether the damage lies in the stream, in a table header's state or in the texts; texts that
// load store back to the same bytes.
#include "fsapp/KorvessaStart.h"
#include "tests/fuzz/FuzzCommon.h"
#include "uikit/WindowState.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

using namespace korvessa;

// A widget application loads the system's font configuration, which keeps its own caches until
// the process ends: the leak checker is told of that library only, never of the project's memory.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

QCoreApplication* FuzzMakeApplication(int* argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(*argc, argv);
}

namespace {

void CheckTexts(const QByteArray& bytes) {
    StateTexts texts;
    texts.insert(QStringLiteral("kept"), QStringLiteral("value"));
    const StateTexts before = texts;
    if (!LoadStateTexts(bytes, texts)) {
        FuzzCheck(texts == before, "failed load left the texts");
        return;
    }
    const QByteArray stored = StoreStateTexts(texts);
    StateTexts again;
    FuzzCheck(LoadStateTexts(stored, again) && again == texts, "load -> store -> load stable");
    FuzzCheck(StoreStateTexts(again) == stored, "stored form fixed");
}

// The whole file as the start window restores it, with a table whose header has a state of its own.
void CheckWindowState(const QByteArray& bytes) {
    QWidget window;
    QTableWidget table(2, 3, &window);
    StateTexts texts{{QStringLiteral("kept"), QStringLiteral("value")}};
    uikit::WindowState state;
    state.AddWindow(QStringLiteral("frmStart"), &window);
    state.AddHeader(QStringLiteral("table"), table.horizontalHeader());
    state.AddCustom(
        QStringLiteral("dlgState"), [&texts] { return StoreStateTexts(texts); },
        [&texts](const QByteArray& b) { return LoadStateTexts(b, texts); });
    const QByteArray before = state.Save();
    if (!state.Restore(bytes))
        FuzzCheck(state.Save() == before, "failed restore left the state");
    FuzzCheck(table.horizontalHeader()->count() == 3, "the table keeps its columns");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckTexts(bytes);
    CheckWindowState(bytes);
    return 0;
}
