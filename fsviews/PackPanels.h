#pragma once
// The panels of one HCM data file: the read-only view panel (header and entries on two tabs) and
// the edit panel (editable header above the entries) with its entry actions and file closing,
// saving and validation. The file work itself is in PackFiles.
#include "fsmodel/HcmPack.h"
#include "fsviews/DlgStateMap.h"
#include "fsviews/HcmViews.h"

#include <QIcon>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QWidget>
#include <functional>

class QMenu;
namespace base {
class Progress;
}
namespace uikit {
class WindowState;
}

namespace fsviews {

// The images of the panels' menus come from the program's image list: "VIEW_DATA", "VIEW_TXT",
// "EDIT", "ADD", "CLONE", "DEL". Without one the items have no image.
using PanelIconFn = std::function<QIcon(const QString& name)>;
void SetPanelIcons(PanelIconFn icons);

// Saves `pack` under a busy cursor and a progress window; false, said with the path and the
// reason, when it fails.
bool WritePackShown(fsmodel::HcmPack& pack, const QString& path, fsmodel::HcmFileType type);
// Asks for a new name of a data file, starting at `start`; the chosen filter gives the form (TXT
// when none matches). False when cancelled.
bool ChooseSaveAsPath(const QString& start, QString& path, fsmodel::HcmFileType& form);

class LayHcmPackView : public QWidget {
    Q_OBJECT
public:
    explicit LayHcmPackView(QWidget* parent = nullptr);
    ~LayHcmPackView() override;

    void Setup();
    void SetTitle(const QString& title);
    // By the extension, exactly ".json", ".xlsx" or ".txt"; false, without a message, otherwise
    // or when the file does not load.
    bool OpenFile(const QString& path);
    // What to say of the last OpenFile that failed (OpenFailureText); empty after one that loaded.
    const QString& OpenFailure() const { return openFailure_; }
    void Clear();
    void ClearViews();
    void ShowPack();
    int GetCursorEntry() const;
    bool ValidationReport(QString& text);
    void OpenWithSelector();

    void ViewEntry();
    void ViewHeader();
    void ViewAsTxt();
    void EntriesMenu(QMenu& menu);
    void HeaderMenu(QMenu& menu);

    void Serialize(uikit::WindowState& state, const QString& key);

    LayViewHeadH headH;
    LayViewEntrisH entris;
    QTabWidget tab;
    QLabel label;
    bool loaded = false;
    fsmodel::HcmPack pack;
    DlgStateMap dlgStates;

private:
    QString title_;
    QString openFailure_;
};

class LayHcmPackEdit : public QWidget {
    Q_OBJECT
public:
    explicit LayHcmPackEdit(QWidget* parent = nullptr);
    ~LayHcmPackEdit() override;

    void Setup();
    void EditEntry();
    void AddEntry();
    void CopyEntry();
    void DeleteEntry();
    void EntriesMenu(QMenu& menu);

    // Closes the current file first; false when that was refused or the file does not load.
    bool OpenFile(const QString& path);
    // What to say of the last OpenFile that failed (OpenFailureText); empty after one that loaded.
    const QString& OpenFailure() const { return openFailure_; }
    // Asks to save a changed file. False, with the file and its changes kept, when the save was
    // cancelled or failed; otherwise the pack and the views are emptied.
    bool CloseFile();
    // False when nothing was written (cancelled, failed, or a file without entries).
    bool Save();
    bool SaveAs();
    void OpenWithSelector();
    void ShowPack();
    void ClearViews();
    // CloseFile, then the emptied header on screen; false as CloseFile.
    bool ResetFile();
    // Takes the header edits into the pack; a changed header marks the pack modified.
    void TakeHeaderEdits();
    bool ValidationReport(QString& text, base::Progress* progress = nullptr);
    bool IsModified() const { return modified; }

    void Serialize(uikit::WindowState& state, const QString& key);

    LayHeadV* headV;
    LayViewEntrisH entris;
    QLabel label;
    QSplitter splitter;
    bool loaded = false;
    bool modified = false;
    fsmodel::HcmPack pack;
    DlgStateMap dlgStates;

private:
    bool WriteTo(const QString& path, fsmodel::HcmFileType type);
    void RefillEntries(int currentRow);
    QString openFailure_;
};

} // namespace fsviews
