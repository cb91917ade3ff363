#pragma once
// Code lists of the LIST fields: each maps a code to its display name, in file or construction order,
// and all of them live in one process-wide collection keyed by the field code they serve.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace uikit {
class DropList;
class DropGrid;
} // namespace uikit

namespace fsmodel {

class CodeList {
public:
    QString name;
    // code -> display name; a code repeated by a file stands twice, lookups find the first.
    QList<QPair<QString, QString>> items;

    CodeList() = default;
    explicit CodeList(const QString& listName) : name(listName) {}
    // A built-in list: every code is its own display name; repeated codes are added once.
    CodeList(const QString& listName, const QStringList& codes);

    // Display name of the first item with exactly this code, or "".
    QString GetName(const QString& code) const;
    bool HasCode(const QString& code) const;
    int GetCount() const { return int(items.size()); }
    const QString& GetCode(int i) const { return items[i].first; }
    const QString& GetValue(int i) const { return items[i].second; }

    // Empties the list and reads "code;name" lines; returns the item count (0 for a missing file).
    int Load(const QString& path);
    // The same for a file of codes only: every item's name is its code.
    int LoadCodes(const QString& path);

    // Appends one entry per item (key = code, shown = name); entries already there stay.
    void FillDropList(uikit::DropList& list) const;
    // The same, shown as "code | name".
    void FillDropListCodeName(uikit::DropList& list) const;
    // Empties the grid (rows, value), shows its clear button and gives it the columns "Code" and
    // "Name", then one row (code, name) per item.
    void FillDropGrid(uikit::DropGrid& grid) const;

private:
    int LoadFile(const QString& path, bool codesOnly);
};

// The process-wide collection, filled once at start-up and only read afterwards (GUI thread).
class CodeLists {
public:
    // The list registered under `name`; an unknown name yields one shared empty list.
    static const CodeList& Get(const QString& name);
    // Registers a copy under list.name; a name already present keeps its first list.
    static void Add(const CodeList& list);
    static bool Has(const QString& name);
    // True when the list registered under `name` holds exactly `code` (case and blanks count).
    static bool HasCode(const QString& name, const QString& code);
    // Registered names in the order they were added.
    static QStringList GetNames();
    // Empties the collection (for a fresh start-up fill, and for tests).
    static void Clear();
};

} // namespace fsmodel
