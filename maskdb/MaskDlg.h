#pragma once
// The mask dialog: the user picks a transmitter spectrum mask or receiver selectivity mask from the
// mask database, and OK copies its points into the dialog's copy of an entry's mask-point fields
// (7Gf<i>/7Ga<i>). The caller takes `fields` and `nodeId` back only after OK.
#include "fsmodel/FldCVE.h"
#include "maskdb/MaskDb.h"

#include <QDialog>
#include <QHash>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

namespace maskdb {

class MaskDlg : public QDialog {
    Q_OBJECT
public:
    // `node` is the tree node id the caller remembered from the last OK (0 at first); its mask is
    // shown opened.
    explicit MaskDlg(const fsmodel::TwoCveList& pairs, int node = 0, QWidget* parent = nullptr);
    ~MaskDlg() override;

    void Setup();
    void OnTreeSel();
    // Copies the points of mask `maskId` into `fields`. On a database error it says so and leaves
    // `fields` as they were; false then.
    bool StorePoints();
    // OK: stores the points and ends the dialog; a disabled OK or a failed store ends nothing.
    void accept() override;

    // The tree item of a node id; nullptr when the tree has none.
    QTreeWidgetItem* ItemOf(int treeId) const { return items.value(treeId); }
    static int TreeIdOf(const QTreeWidgetItem* item);

    QPushButton ok;
    QPushButton cancel;
    QTreeWidget tree;
    fsmodel::TwoCveList fields;

private:
    // The message boxes of opening the database; made before `db`.
    std::unique_ptr<MaskDbPrompts> prompts;

public:
    MaskDb db;
    int maskId = 0;
    int nodeId = 0;

private:
    void SetField(const QString& code, double value);

    QHash<int, QTreeWidgetItem*> items;
};

} // namespace maskdb
