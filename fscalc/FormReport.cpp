/*
 * Sets up a resizable report window around one read-only editor and turns its placement and font
 * into bytes the owner can store. ShowReport fills the editor, then opens the window or brings it
 * forward; Save and SelectFont work on what the editor holds at that moment. ShowReport sets flag
 * after opening the window and done clears it, so the next ShowReport opens it again.
 */
#include "fscalc/FormReport.h"

#include "base/Program.h"
#include "base/QtStates.h"
#include "base/Tr.h"
#include "fscalc/ReportFile.h"
#include "fsmodel/FontSelect.h"
#include "uikit/FileChooser.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"
#include "uikit/Prompter.h"
#include "uikit/WindowState.h"
#include "uikit/WorkWindowKeys.h"

#include <QDataStream>
#include <QIODevice>
#include <QVBoxLayout>

using namespace uikit;
using namespace fsmodel;
using namespace base;

namespace fscalc {

namespace {
// Change this number whenever the layout written by SaveState changes: RestoreState refuses any
// other number, so older bytes are dropped whole instead of misread.
constexpr qint32 kStateVersion = 5;
}

FormReport::FormReport(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString());
    // Resizable, a close box but no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    de_Report.setReadOnly(true);
    // Read-only still lets the user select and copy.
    de_Report.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Report lines are aligned with padding and tabs, which wrapping would break up.
    de_Report.setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* placer = new LayoutPlacer(&client_, 728, 492, LayoutPlacer::SizeAndMinimum);
    placer->Add(&de_Report, HSizePos(4, 4), VSizePos(4, 4));

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->setMenuBar(&menuBar);
    box->addWidget(&client_);
    MainMenu(menuBar);
    // Escape leaves the report open: closing is Exit and the close box.
    SetWorkWindowKeys(*this);
}

FormReport::~FormReport() = default;

void FormReport::MainMenu(QMenuBar& bar) {
    FileMenu(*bar.addMenu(tr_("File")));
    SetupMenu(*bar.addMenu(tr_("Setup")));
}

void FormReport::FileMenu(QMenu& menu) {
    act_Save = menu.addAction(tr_("Save"), this, &FormReport::Save);
    menu.addSeparator();
    act_Exit = menu.addAction(tr_("Exit"), this, [this] {
        flag = false;
        close();
    });
}

void FormReport::SetupMenu(QMenu& menu) {
    act_Font = menu.addAction(tr_("Font"), this, &FormReport::SelectFont);
}

void FormReport::OnClose() {
    flag = false;
    close();
}

// Every way of closing (close box, Escape, Exit, the end of a modal run) ends here.
void FormReport::done(int result) {
    // Cleared before the base call, which hides the window and emits finished: a slot that calls
    // ShowReport from there finds the flag down and opens it again.
    flag = false;
    QDialog::done(result);
}

QString FormReport::DefaultFileName() const {
    return ReportDefaultFileName(reportName);
}

void FormReport::Save() {
    const QString path = ChooseSaveFile(tr_("Save as"), AppendFileName(ProgramFolder(), DefaultFileName()),
                                        tr_("file TXT: [*.txt]") + QStringLiteral(" (*.txt)"));
    if (path.isEmpty())
        return;
    if (const Result r = SaveReportFile(path, de_Report.toPlainText()); !r)
        PromptError(r.Reason());
}

void FormReport::SelectFont() {
    FontSelect dlg(this);
    dlg.Set(de_Report.font());
    if (RunModal(dlg) == 1)
        de_Report.setFont(dlg.Get());
}

void FormReport::ShowReport(const QString& title, const QString& text) {
    setWindowTitle(title);
    de_Report.setPlainText(text);
    if (!flag) {
        show();
        flag = true;
    }
    raise();
    activateWindow();
}

QByteArray FormReport::SaveState() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // The stream puts a 4-byte length before the placement bytes, which RestoreState reads by
    // hand: 66 bytes of placement start at offset 8 and the font at 74.
    out << kStateVersion << saveGeometry() << de_Report.font();
    return bytes;
}

bool FormReport::RestoreState(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 version = 0;
    quint32 length = 0;
    in >> version >> length;
    const qint64 at = in.device()->pos();
    // The length is compared in 64 bits, so even 0xFFFFFFFF, which Qt writes for a null array, is
    // refused here rather than wrapping.
    if (in.status() != QDataStream::Ok || version != kStateVersion || length > bytes.size() - at)
        return false;
    // The placement, then the font to the end; Qt sees either only when both fit.
    const QByteArray geometry = bytes.mid(at, length);
    const QByteArray fontState = bytes.mid(at + length);
    if (!GeometryStateFits(geometry) || !FontStateFits(fontState))
        return false;
    QDataStream fontIn(fontState);
    fontIn.setVersion(QDataStream::Qt_6_0);
    QFont font;
    fontIn >> font;
    // The placement is applied only once the font has decoded, and the font is set last, so a
    // refusal here leaves the editor's font as it was.
    if (fontIn.status() != QDataStream::Ok || !restoreGeometry(geometry))
        return false;
    de_Report.setFont(font);
    return true;
}

void FormReport::Serialize(WindowState& state, const QString& key) {
    // Both callbacks hold this, so they must not run after the window is destroyed.
    state.AddCustom(
        key, [this] { return SaveState(); }, [this](const QByteArray& bytes) { return RestoreState(bytes); });
}

} // namespace fscalc
