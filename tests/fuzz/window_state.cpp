// Korvessa's window-state file: a damaged file changes nothing and asks for no more memory than its
// size, whether the damage lies in the stream, in a table header's, splitter's or placement's state,
// in the report window's font or in the texts; texts that load store back to the same bytes. The
// input is also handed to each state check on its own: a state that passes reads in Qt to values
// the widget can take.
#include "base/QtStates.h"
#include "fsapp/KorvessaStart.h"
#include "fscalc/FormReport.h"
#include "tests/fuzz/FuzzCommon.h"
#include "uikit/WindowState.h"

#include <QApplication>
#include <QDataStream>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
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

void CheckSplitter(const QSplitter& splitter) {
    FuzzCheck(splitter.count() == 2 && splitter.orientation() == Qt::Horizontal,
              "the splitter keeps its panes");
    FuzzCheck(splitter.handleWidth() >= 0 && splitter.handleWidth() <= 64,
              "the splitter's handle stays narrow");
    for (int size : splitter.sizes())
        FuzzCheck(size >= 0 && size < QWIDGETSIZE_MAX, "the splitter's sizes are ones a widget takes");
}

// A table's header keeps what it was built as and takes only sort fields it can hold.
void CheckHeader(const QHeaderView& header) {
    FuzzCheck(header.count() == 3 && header.orientation() == Qt::Horizontal, "the table keeps its columns");
    FuzzCheck(header.sortIndicatorOrder() == Qt::AscendingOrder ||
                  header.sortIndicatorOrder() == Qt::DescendingOrder,
              "the header's sort order is one of the two");
    FuzzCheck(header.sortIndicatorSection() >= -1 && header.sortIndicatorSection() < 3,
              "the header sorts by none or one of its sections");
}

// The whole file as the start window restores it, with a table whose header has a state of its
// own, a splitter and the report window.
void CheckWindowState(const QByteArray& bytes) {
    QWidget window;
    QTableWidget table(2, 3, &window);
    QSplitter splitter(&window);
    splitter.addWidget(new QLabel(QStringLiteral("a")));
    splitter.addWidget(new QLabel(QStringLiteral("b")));
    fscalc::FormReport report;
    StateTexts texts{{QStringLiteral("kept"), QStringLiteral("value")}};
    uikit::WindowState state;
    state.AddWindow(QStringLiteral("frmStart"), &window);
    state.AddHeader(QStringLiteral("table"), table.horizontalHeader());
    state.AddSplitter(QStringLiteral("splitter"), &splitter);
    report.Serialize(state, QStringLiteral("report"));
    state.AddCustom(
        QStringLiteral("dlgState"), [&texts] { return StoreStateTexts(texts); },
        [&texts](const QByteArray& b) { return LoadStateTexts(b, texts); });
    const QByteArray before = state.Save();
    if (!state.Restore(bytes))
        FuzzCheck(state.Save() == before, "failed restore left the state");
    CheckHeader(*table.horizontalHeader());
    CheckSplitter(splitter);
    const QFont font = report.de_Report.font();
    FuzzCheck(font.pixelSize() <= 1000 && font.pointSizeF() <= 1000,
              "the report's font has a size it can be read in");
    FuzzCheck(window.width() < QWIDGETSIZE_MAX && report.width() < QWIDGETSIZE_MAX,
              "a window has a size it can take");
}

// The input as one header's, splitter's, placement's or font's state: what passes its check is read
// by Qt.
void CheckStates(const QByteArray& bytes) {
    if (base::HeaderStateFits(bytes, 3, Qt::Horizontal)) {
        QTableWidget table(2, 3);
        FuzzCheck(table.horizontalHeader()->restoreState(bytes), "a header state that fits reads");
        CheckHeader(*table.horizontalHeader());
    }
    if (base::SplitterStateFits(bytes, 2, Qt::Horizontal)) {
        QSplitter splitter;
        splitter.addWidget(new QLabel(QStringLiteral("a")));
        splitter.addWidget(new QLabel(QStringLiteral("b")));
        FuzzCheck(uikit::RestoreSplitterState(splitter, bytes), "a splitter state that fits reads");
        CheckSplitter(splitter);
    }
    if (base::GeometryStateFits(bytes)) {
        // Qt may still refuse one saved for a screen of another width.
        QWidget window;
        static_cast<void>(window.restoreGeometry(bytes));
        FuzzCheck(window.width() < QWIDGETSIZE_MAX && window.height() < QWIDGETSIZE_MAX,
                  "a placement a window takes");
    }
    if (base::FontStateFits(bytes)) {
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_6_0);
        QFont font;
        in >> font;
        FuzzCheck(in.status() == QDataStream::Ok && in.atEnd(), "a font that fits reads to its end");
        FuzzCheck(font.pixelSize() <= 1000 && font.pointSizeF() <= 1000,
                  "a font that fits has a size it can be read in");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckTexts(bytes);
    CheckWindowState(bytes);
    CheckStates(bytes);
    return 0;
}
