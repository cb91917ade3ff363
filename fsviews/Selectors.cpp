/*
 * Puts the shared open-file chooser, the modal runner and a drop list behind a few calls with
 * fixed texts. An empty start folder is replaced by the program's folder before the chooser sees
 * it.
 */
#include "fsviews/Selectors.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "uikit/Editors.h"
#include "uikit/FileChooser.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"

#include <QDialog>
#include <QLineEdit>

using namespace uikit;
using namespace base;

namespace fsviews {

namespace {

QString StartIn(const QString& folder) {
    return folder.isEmpty() ? ProgramFolder() : folder;
}

} // namespace

QString SelectTxtFile(const QString& startFolder) {
    return ChooseOpenFile(tr_("Open"), StartIn(startFolder), tr_("file TXT: [*.txt] (*.txt)"));
}

QString HcmFileFilters() {
    return tr_("Text files (*.txt);;Excel files (*.xlsx);;Json files (*.json)");
}

QString SelectHcmFile(const QString& startFolder, int* typeIndex) {
    const QString filters = HcmFileFilters();
    QString chosen;
    const QString path = ChooseOpenFile(tr_("Open"), StartIn(startFolder), filters, &chosen);
    if (typeIndex) {
        // The chosen filter is looked up in the very string that was offered, so the index holds
        // in any translation. The second entry gives 1; a text that is not found gives -1 and is
        // stored as 0.
        const int i = int(filters.split(QStringLiteral(";;")).indexOf(chosen));
        *typeIndex = i < 0 ? 0 : i;
    }
    return path;
}

void FillPolarizationList(DropList& list) {
    list.ClearList();
    list.Add(QStringLiteral("Hor"));
    list.Add(QStringLiteral("Vert"));
}

QString AddToListPrompt() {
    QDialog window;
    window.setWindowTitle(tr_("Add to the list..."));
    auto* placer = new LayoutPlacer(&window, 200, 20, LayoutPlacer::SizeOnly);
    auto* edit = new QLineEdit(&window);
    edit->setObjectName(QStringLiteral("ed_Text"));
    placer->Add(edit, HSizePos(0, 0), TopPos(0, 20));
    RunModal(window);
    // The line edit is a child of the local window, so its text has to be taken before this
    // function returns.
    return edit->text();
}

} // namespace fsviews
