#pragma once
// The answer panel of the result window: the test file read again as the answer, its contact
// fields in an editable header above the entries, whose co-ordination fields are edited one entry
// at a time and which is saved under a new name.
#include "fsmodel/FldCVE.h"
#include "fsmodel/HcmPack.h"
#include "fsviews/DlgStateMap.h"
#include "fsviews/HcmViews.h"

#include <QIcon>
#include <QLabel>
#include <QSplitter>
#include <QWidget>

class QMenu;
namespace uikit {
class WindowState;
}

namespace fsviews {

// The header fields the answer shows: H03 read-only, then H04 to H08 and H10 editable.
void AnswerHeaderColumns(fsmodel::OneCveList& list);

class LayHcmPackCoEdit : public QWidget {
    Q_OBJECT
public:
    explicit LayHcmPackCoEdit(QWidget* parent = nullptr);
    ~LayHcmPackCoEdit() override;

    void Setup();
    void EntriesMenu(QMenu& menu);

    // Empties the answer, then loads by the exact extension (".json", ".xlsx", ".txt") and marks
    // the header as an answer (H03 "A"). False, without a message, when nothing was loaded.
    bool OpenFile(const QString& path);
    // The co-ordination fields of the current entry in the entry dialog.
    void EditEntry();
    // Writes the answer in the chosen form under a new name; the pack keeps the test file's name
    // and form. False when nothing was written (no entries, cancelled, failed: said with the
    // path and the reason).
    bool SaveAs();
    // The pack, its header values and both tables; no changes are left.
    void Clear();
    void ShowPack();
    // Changes of the answer not saved yet (header edits once taken by SaveAs or AskToKeepChanges).
    bool IsModified() const { return modified; }
    // Before the answer is dropped: a changed answer asks to be saved. True when it may go (no
    // changes, saved, or "No"); false when it is to be kept (Cancel, or the save was cancelled or
    // failed).
    bool AskToKeepChanges();
    // Takes the header edits into the pack; a changed header marks the answer modified.
    void TakeHeaderEdits();

    void Serialize(uikit::WindowState& state, const QString& key);

    LayHeadV* headV;
    LayViewEntrisH entris;
    QLabel label;
    QSplitter splitter;
    bool loaded = false;
    bool modified = false;
    fsmodel::HcmPack pack;
    DlgStateMap dlgStates;
    QIcon editIcon; // the image of "Edit ..", from the program's image list
};

} // namespace fsviews
