#pragma once
// Ids for the items of a tree widget, counted in the order the items were added, and the items by
// id; both ways by table, as trees may hold many thousand items.
#include <QHash>
#include <QList>
#include <QString>

class QTreeWidgetItem;

namespace uikit {

class TreeNodeIds {
public:
    // A new item with the next id under `parent`, or a free one for the caller to place when null.
    QTreeWidgetItem* Add(QTreeWidgetItem* parent, const QString& text);
    // -1 for none or an item not added here.
    int Id(const QTreeWidgetItem* item) const;
    // nullptr for an id not given.
    QTreeWidgetItem* Item(int id) const;
    // Forgets the ids; the items belong to their tree.
    void Clear();
    void Reserve(qsizetype count);

private:
    QList<QTreeWidgetItem*> items_;          // index = id
    QHash<const QTreeWidgetItem*, int> ids_; // the other way round
};

} // namespace uikit
