/*
 * Sends each request for a file or folder path through one replaceable chooser. The Choose
 * functions pack their arguments into a ChooseRequest and pass it to CurrentFileChooser(), which
 * yields the installed chooser or, while g_current is null, the Qt dialogs behind RealChooser. The
 * choice is made at each call, so a newly installed chooser serves the next request.
 */
#include "uikit/FileChooser.h"

#include <QApplication>
#include <QFileDialog>

namespace uikit {

namespace {

class RealChooser : public FileChooser {
public:
    QString Choose(const ChooseRequest& r, QString* chosenFilter) override {
        QWidget* parent = QApplication::activeWindow();
        // Qt reads this as the filter to preselect and overwrites it with the user's choice. The
        // folder dialog takes no filter, so there the requested one is handed back unchanged.
        QString filter = r.selectedFilter;
        QString path;
        switch (r.kind) {
        case ChooseKind::OpenFile:
            path = QFileDialog::getOpenFileName(parent, r.title, r.start, r.filters, &filter);
            break;
        case ChooseKind::SaveFile:
            path = QFileDialog::getSaveFileName(parent, r.title, r.start, r.filters, &filter);
            break;
        case ChooseKind::Folder:
            path = QFileDialog::getExistingDirectory(parent, r.title, r.start);
            break;
        }
        if (chosenFilter)
            *chosenFilter = filter;
        return path;
    }
};

RealChooser g_real;
FileChooser* g_current = nullptr;

} // namespace

FileChooser& CurrentFileChooser() {
    return g_current ? *g_current : g_real;
}

// Passing the returned pointer back later restores the earlier state, null included.
FileChooser* SetFileChooser(FileChooser* chooser) {
    FileChooser* old = g_current;
    g_current = chooser;
    return old;
}

QString ChooseOpenFile(const QString& title, const QString& startFolder, const QString& filters,
                       QString* chosenFilter, const QString& selectedFilter) {
    return CurrentFileChooser().Choose({ChooseKind::OpenFile, title, startFolder, filters, selectedFilter},
                                       chosenFilter);
}

QString ChooseSaveFile(const QString& title, const QString& startPath, const QString& filters,
                       QString* chosenFilter, const QString& selectedFilter) {
    return CurrentFileChooser().Choose({ChooseKind::SaveFile, title, startPath, filters, selectedFilter},
                                       chosenFilter);
}

QString ChooseFolder(const QString& title, const QString& startFolder) {
    return CurrentFileChooser().Choose({ChooseKind::Folder, title, startFolder, {}, {}});
}

} // namespace uikit
