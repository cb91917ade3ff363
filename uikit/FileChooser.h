#pragma once
// File and folder choosers. The programs ask the current FileChooser; tests install a scripted
// double (TestSeams.h) that records the requests and answers with prepared paths.
#include <QString>

namespace uikit {

enum class ChooseKind { OpenFile, SaveFile, Folder };

struct ChooseRequest {
    ChooseKind kind = ChooseKind::OpenFile;
    QString title;
    QString start;          // start folder, or start file for saving
    QString filters;        // Qt filter string "Station files (*.txt);;All files (*)"; empty for folders
    QString selectedFilter; // the filter chosen first (empty: the first one)
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen path, or an empty text when the user cancelled. `chosenFilter` (optional)
    // receives the filter that was active when the user confirmed.
    virtual QString Choose(const ChooseRequest& request, QString* chosenFilter = nullptr) = 0;
};

FileChooser& CurrentFileChooser();
// Installs a chooser (not owned); nullptr returns to the real one (QFileDialog). Returns the
// previous one (nullptr when it was the real one).
FileChooser* SetFileChooser(FileChooser* chooser);

QString ChooseOpenFile(const QString& title, const QString& startFolder, const QString& filters,
                       QString* chosenFilter = nullptr, const QString& selectedFilter = {});
QString ChooseSaveFile(const QString& title, const QString& startPath, const QString& filters,
                       QString* chosenFilter = nullptr, const QString& selectedFilter = {});
QString ChooseFolder(const QString& title, const QString& startFolder);

} // namespace uikit
