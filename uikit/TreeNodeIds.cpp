/*
 * Numbers tree items by their position in a list and keeps a hash for the way back; both must
 * change together.
 */
#include "uikit/TreeNodeIds.h"

#include <QTreeWidgetItem>

namespace uikit {

QTreeWidgetItem* TreeNodeIds::Add(QTreeWidgetItem* parent, const QString& text) {
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    // Taken before the append, so the first item gets id 0.
    ids_.insert(item, int(items_.size()));
    items_.append(item);
    return item;
}

int TreeNodeIds::Id(const QTreeWidgetItem* item) const {
    return item ? ids_.value(item, -1) : -1;
}

QTreeWidgetItem* TreeNodeIds::Item(int id) const {
    return id >= 0 && id < items_.size() ? items_[id] : nullptr;
}

// Numbering restarts at 0, so ids kept from before must be dropped.
void TreeNodeIds::Clear() {
    items_.clear();
    ids_.clear();
}

void TreeNodeIds::Reserve(qsizetype count) {
    items_.reserve(count);
    ids_.reserve(count);
}

} // namespace uikit
