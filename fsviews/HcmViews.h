#pragma once
// The header and the entries of a data file on screen, each a single control the panels and
// dialogs place: the header as one table row (LayViewHeadH), as code/name/value rows (LayHeadV),
// and all entries one row each (LayViewEntrisH).
#include "fsmodel/FldCVE.h"

#include <QWidget>

class QTableView;
namespace fsmodel {
class HcmPack;
}
namespace uikit {
class WindowState;
}

namespace fsviews {

class LayGridCNV;
class LayGridViewH;

class LayViewHeadH : public QWidget {
    Q_OBJECT
public:
    explicit LayViewHeadH(QWidget* parent = nullptr);
    void ShowHeader(const HCMFS::HcmHeader& header);
    void Clear();
    // The header row is the current row.
    bool IsHeaderSelected() const;
    void Serialize(uikit::WindowState& state, const QString& key);

    LayGridViewH* table;
};

class LayHeadV : public QWidget {
    Q_OBJECT
public:
    // `columns`: which fields appear, in which order, and which may be edited.
    LayHeadV(bool edit, const fsmodel::OneCveList& columns, QWidget* parent = nullptr);
    void ShowRecord(const HCMFS::HcmData& record);
    // Only an editable panel writes back.
    void StoreRecord(HCMFS::HcmData& record);
    void Clear();
    bool IsModified() const;
    void Serialize(uikit::WindowState& state, const QString& key);

    QTableView* grid; // lies under cnv, never filled
    LayGridCNV* cnv;

private:
    bool edit_;
};

class LayViewEntrisH : public QWidget {
    Q_OBJECT
public:
    explicit LayViewEntrisH(QWidget* parent = nullptr);
    void ShowEntries(const fsmodel::HcmPack& pack);
    // The record number of the current row, -1 when there is none.
    int GetCursorEntry() const;
    // Makes the first row current when there is one.
    void SelectFirst();
    void Clear();
    void Serialize(uikit::WindowState& state, const QString& key);

    LayGridViewH* table;
};

} // namespace fsviews
