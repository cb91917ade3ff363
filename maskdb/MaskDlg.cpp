/*
 * Lets the user choose a mask in a tree and copies its points into a set of entry fields.
 * Constructing the dialog opens the database, and Setup fills the tree through TreeFiller, which
 * records items by node id so that a remembered node can be found again. OnTreeSel keeps maskId,
 * nodeId and the OK button in step with the current item. accept relies on that state and closes
 * the dialog only once StorePoints has succeeded.
 */
#include "maskdb/MaskDlg.h"

#include "base/Tr.h"
#include "uikit/Layout.h"
#include "uikit/ProgressDialog.h"
#include "uikit/Prompter.h"

using namespace uikit;
using namespace fsmodel;
using namespace base;

namespace maskdb {

namespace {

constexpr int kTreeIdRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;

class DialogPrompts : public MaskDbPrompts {
public:
    bool ConfirmCreate(const QString& question) override {
        return PromptYesNo(question, {}, tr_("&Yes"), tr_("&No"));
    }
    void Created(const QString& note) override { PromptOK(note); }
    void Failed(const QString& message) override { PromptExclamation(message); }
    std::unique_ptr<Progress> CreationProgress() override { return MakeProgress(); }
};

// Fills the dialog's tree from the database's nodes and keeps each item findable by its id.
class TreeFiller : public MaskTreeSink {
public:
    TreeFiller(QTreeWidget& tree, QHash<int, QTreeWidgetItem*>& items) : tree_(tree), items_(items) {}
    void AddNode(int parentId, int id, int key, const QString& label, bool openBox) override {
        // Node 0 is never in the hash, so its children get a null parent and become top-level
        // items. A parent has to be added before its children, or they would land there too.
        QTreeWidgetItem* parent = items_.value(parentId);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree_);
        item->setText(0, label);
        item->setData(0, kTreeIdRole, id);
        item->setData(0, kKeyRole, key);
        if (openBox)
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        items_.insert(id, item);
    }

private:
    QTreeWidget& tree_;
    QHash<int, QTreeWidgetItem*>& items_;
};

} // namespace

MaskDlg::MaskDlg(const TwoCveList& pairs, int node, QWidget* parent)
    : QDialog(parent), fields(pairs), prompts(std::make_unique<DialogPrompts>()), db(prompts.get()) {
    setWindowTitle(QStringLiteral("..."));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    ok.setText(tr_("OK"));
    cancel.setText(tr_("Cancel"));
    for (QPushButton* b : {&ok, &cancel}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    ok.setDefault(true);
    ok.setAutoDefault(true);
    // Without autoDefault, Cancel does not become the default button on taking focus, so Enter
    // still goes to OK.
    cancel.setAutoDefault(false);
    tree.setHeaderHidden(true);

    auto* placer = new LayoutPlacer(this, 396, 292);
    placer->Add(&tree, HSizePos(4, 4), VSizePos(4, 40));
    placer->Add(&ok, RightPos(80, 64), BottomPos(8, 28));
    placer->Add(&cancel, RightPos(8, 64), BottomPos(8, 28));

    connect(&ok, &QPushButton::clicked, this, &MaskDlg::accept);
    connect(&cancel, &QPushButton::clicked, this, &MaskDlg::reject);

    maskId = 0;
    // Set before Setup, which reads it to decide what to open.
    nodeId = node;
    Setup();
}

MaskDlg::~MaskDlg() {
    // The items go before the database they were read from.
    tree.clear();
}

int MaskDlg::TreeIdOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kTreeIdRole).toInt() : 0;
}

void MaskDlg::Setup() {
    // The invisible root of QTreeWidget is node 0: the groups are its top-level items.
    TreeFiller filler(tree, items);
    db.FillTree(filler);
    // Connected after the fill, so no change of current item during it reaches OnTreeSel.
    connect(&tree, &QTreeWidget::currentItemChanged, this, &MaskDlg::OnTreeSel);
    ok.setEnabled(false);

    if (nodeId > 0) {
        if (QTreeWidgetItem* item = items.value(nodeId)) {
            // An expanded item stays hidden while an ancestor is collapsed, so the whole chain
            // above it is opened as well.
            for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
                up->setExpanded(true);
            tree.expandRecursively(tree.indexFromItem(item));
        }
    }
}

void MaskDlg::OnTreeSel() {
    QTreeWidgetItem* item = tree.currentItem();
    if (db.nodes.isEmpty() || !item)
        return;
    const int id = TreeIdOf(item);
    if (!db.nodes.contains(id))
        return;
    const MaskTreeNode node = db.nodes.value(id);
    switch (MaskNodeKind(node.kind)) {
    case MaskNodeKind::None:
    case MaskNodeKind::MG:
    case MaskNodeKind::BND:
    case MaskNodeKind::CSP:
        ok.setEnabled(false);
        break;
    case MaskNodeKind::MSK:
        ok.setEnabled(true);
        // Two different numbers: a mask with key 7 shown as node 31 gives maskId 7 and nodeId 31.
        maskId = node.id;
        nodeId = id;
        break;
    case MaskNodeKind::MP: {
        // Choosing a point chooses its mask.
        const int parentId = TreeIdOf(item->parent());
        ok.setEnabled(true);
        maskId = db.nodes.value(parentId).id;
        // The mask's node is remembered, not the point's: point node 32 under node 31 also leaves
        // nodeId at 31.
        nodeId = parentId;
        break;
    }
    }
}

void MaskDlg::SetField(const QString& code, double value) {
    // Find gives a shared placeholder for a code the list lacks; that one is left alone.
    HCMFS::FldCVE& field = fields.Find(code);
    if (field.code == code)
        field.val = value;
}

bool MaskDlg::StorePoints() {
    QList<MPointRow> points;
    db.GetPoints(maskId, points);
    // An empty list could also be a mask without points, so the error text decides.
    if (!db.LastError().isEmpty()) {
        PromptError(tr_("The points of the mask could not be read:\n") + db.LastError());
        return false;
    }
    // Cleared only after a good read, and before writing, so a shorter mask does not keep the tail
    // of a longer one.
    fields.ClearValues();
    for (int i = 0; i < points.size(); ++i) {
        // The entry holds six pairs; the points beyond them find no field and are dropped.
        SetField(QStringLiteral("7Gf%1").arg(i + 1), points[i].MP_FREQ);
        SetField(QStringLiteral("7Ga%1").arg(i + 1), points[i].MP_ATTEN);
    }
    return true;
}

void MaskDlg::accept() {
    // accept can be called without a click, and a group selected after a mask leaves the old
    // maskId in place; the button state keeps that one from being stored.
    if (!ok.isEnabled() || !StorePoints())
        return;
    QDialog::accept();
}

} // namespace maskdb
