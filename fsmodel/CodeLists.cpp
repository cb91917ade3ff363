/*
 * Loads lists of code and name pairs from CSV files and keeps a program-wide collection of them by
 * list name. A CodeList is filled by its constructor or a load, then CodeLists::Add stores a copy
 * that Get hands out by reference. Codes are searched from the front, in file order.
 */
#include "fsmodel/CodeLists.h"

#include "base/SaveFile.h"
#include "base/Text.h"

#include <QHash>
#include <memory>

using namespace base;

namespace fsmodel {

CodeList::CodeList(const QString& listName, const QStringList& codes) : name(listName) {
    for (const QString& c : codes)
        if (!HasCode(c))
            items.append({c, c});
}

// LoadFile keeps repeated codes, and the first entry wins. An unknown code gives an empty string,
// as does a code whose name is empty; HasCode tells them apart.
QString CodeList::GetName(const QString& code) const {
    for (const auto& it : items)
        if (it.first == code)
            return it.second;
    return QString();
}

bool CodeList::HasCode(const QString& code) const {
    for (const auto& it : items)
        if (it.first == code)
            return true;
    return false;
}

int CodeList::Load(const QString& path) {
    return LoadFile(path, false);
}
int CodeList::LoadCodes(const QString& path) {
    return LoadFile(path, true);
}

int CodeList::LoadFile(const QString& path, bool codesOnly) {
    // Cleared before reading, so a failed read leaves an empty list and not the old one.
    items.clear();
    QByteArray all;
    if (!ReadWholeFile(path, all, kListFileLimit))
        return 0;
    for (const QByteArray& line : all.split('\n')) {
        // The splitter drops CRs itself.
        if (TrimBoth(line).isEmpty())
            continue;
        QStringList fields = SplitCsvLine(QString::fromUtf8(line));
        if (fields.isEmpty())
            continue;
        const QString& code = fields[0];
        // Fields A and Alpha give {A, Alpha}; a lone A, or any line with codesOnly, gives {A, A}.
        items.append({code, (codesOnly || fields.size() < 2) ? code : fields[1]});
    }
    return int(items.size());
}

namespace {
struct Collection {
    QList<QString> order;
    // Values at fixed addresses, so references handed out stay valid while lists are added.
    QHash<QString, std::shared_ptr<CodeList>> lists;
    std::unique_ptr<CodeList> empty;
};

Collection& TheCollection() {
    static Collection c;
    return c;
}
} // namespace

const CodeList& CodeLists::Get(const QString& name) {
    Collection& c = TheCollection();
    auto it = c.lists.constFind(name);
    if (it != c.lists.constEnd())
        return **it;
    if (!c.empty)
        c.empty = std::make_unique<CodeList>(name);
    return *c.empty;
}

void CodeLists::Add(const CodeList& list) {
    Collection& c = TheCollection();
    // The first list of a name stays; replacing it would destroy an object that Get may have
    // handed out.
    if (c.lists.contains(list.name))
        return;
    c.order.append(list.name);
    c.lists.insert(list.name, std::make_shared<CodeList>(list));
}

bool CodeLists::Has(const QString& name) {
    return TheCollection().lists.contains(name);
}

bool CodeLists::HasCode(const QString& name, const QString& code) {
    auto it = TheCollection().lists.constFind(name);
    return it != TheCollection().lists.constEnd() && (*it)->HasCode(code);
}

QStringList CodeLists::GetNames() {
    return TheCollection().order;
}

// Ends the life of the stored lists, so references from Get must not be used afterwards; only the
// shared empty list remains.
void CodeLists::Clear() {
    Collection& c = TheCollection();
    c.order.clear();
    c.lists.clear();
}

} // namespace fsmodel
