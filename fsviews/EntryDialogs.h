#pragma once
// The modal dialogs of one record of a data file: the header shown read-only, an entry shown
// read-only or edited on its three pages (with a mask copied from the mask database), and the
// answering country's fields of an entry. Each keeps its state in its owner's DlgStateMap through
// LoadDlgState/StoreDlgState (DlgState.h).
#include "fsviews/DlgStateMap.h"
#include "uikit/AcceptDialog.h"

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

namespace HCMFS {
class HcmData;
class HcmHeader;
} // namespace HCMFS
namespace uikit {
class WindowState;
}

namespace fsviews {

class LayCoEntry;
class LayEntryAnt;
class LayEntryEquip;
class LayEntryGeneral;
class LayHeadV;

class PackHeadViewDlg : public QDialog {
    Q_OBJECT
public:
    explicit PackHeadViewDlg(QWidget* parent = nullptr);
    ~PackHeadViewDlg() override;
    void ShowHeader(const HCMFS::HcmHeader& header);
    void Clear();
    // The column widths only: the header dialog opens at its layout size every time.
    void Serialize(uikit::WindowState& state);

    QPushButton ok;
    QWidget parentCtrl;
    LayHeadV* headV;
};

class EntryViewDlg : public QDialog {
    Q_OBJECT
public:
    explicit EntryViewDlg(QWidget* parent = nullptr);
    ~EntryViewDlg() override;
    void ShowEntry(const HCMFS::HcmData& entry);
    void Clear();
    // The pages' column widths, splitters and tab, then the placement.
    void Serialize(uikit::WindowState& state);

    QTabWidget tab;
    QPushButton ok;
    LayEntryGeneral* general;
    LayEntryEquip* equip;
    LayEntryAnt* ant;
    DlgStateMap dlgState;
};

class EntryEditDlg : public uikit::AcceptDialog {
    Q_OBJECT
public:
    explicit EntryEditDlg(bool edit, QWidget* parent = nullptr);
    ~EntryEditDlg() override;
    void ShowEntry(const HCMFS::HcmData& entry);
    void Clear();
    // Writes what the user changed into the record; a read-only dialog writes nothing.
    void StoreRecord(HCMFS::HcmData& record);
    bool UpdateModified();
    // "Select Mask ...": the mask dialog over the mask grid's points, opened at the node chosen
    // last in this dialog; its OK shows the chosen points in the grid.
    void SelectMask();
    void ClearModify() { modified = false; }
    bool IsModified() const { return modified; }
    bool IsEdit() const { return edit; }
    void Serialize(uikit::WindowState& state);

    QTabWidget tab;
    QPushButton ok;
    QPushButton cancel;
    int lastMaskNode = 0;
    LayEntryGeneral* general;
    LayEntryEquip* equip;
    LayEntryAnt* ant;
    DlgStateMap dlgState;

private:
    bool GridsModified() const;

    bool edit;
    bool modified = false;
};

class CoEntryEditDlg : public uikit::AcceptDialog {
    Q_OBJECT
public:
    explicit CoEntryEditDlg(bool edit, QWidget* parent = nullptr);
    ~CoEntryEditDlg() override;
    void ShowEntry(const HCMFS::HcmData& entry);
    void Clear();
    void StoreRecord(HCMFS::HcmData& record);
    bool UpdateModified();
    void ClearModify() { modified = false; }
    bool IsModified() const { return modified; }
    void Serialize(uikit::WindowState& state);

    QTabWidget tab;
    QPushButton ok;
    QPushButton cancel;
    LayCoEntry* coEntry;
    DlgStateMap dlgState;

private:
    bool edit;
    bool modified = false;
};

} // namespace fsviews
