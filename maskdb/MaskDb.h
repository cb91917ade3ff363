#pragma once
// The mask database of one mask dialog: opens mask.db beside the program (creating it from the
// text files in CSV/ when it is missing and the user agrees), and hands the mask hierarchy to a tree
// as nodes with ids of our own, numbered in the order they are added, so the same database gives
// every node the same id in every dialog.
#include "base/Progress.h"
#include "base/Result.h"
#include "maskdb/MaskRows.h"
#include "maskdb/MaskTables.h"
#include "maskdb/Sqlite3Session.h"

#include <QMap>
#include <QString>
#include <memory>

namespace maskdb {

enum class MaskNodeKind : int { None = 0, MG = 1, BND = 2, CSP = 3, MSK = 4, MP = 5 };

// "NONE", "MG", "BND", "CSP", "MSK", "MP"; any other value is "NONE".
QString MaskNodeKindText(int kind);

struct MaskTreeNode {
    int id = 0;   // the row's key in its table (for CSP the CHSPACING key)
    int kind = 0; // a MaskNodeKind
    // "node: [id, KIND]", for diagnostics.
    QString ToString() const;
};

// The tree control as the database sees it. Node 0 is the (hidden) root.
class MaskTreeSink {
public:
    virtual ~MaskTreeSink() = default;
    // Adds node `id` under `parentId` with the row key and label; `openBox` shows it as openable
    // even when it has no children.
    virtual void AddNode(int parentId, int id, int key, const QString& label, bool openBox) = 0;
};

// What opening the database asks of the user and tells them. The mask dialog answers with message
// boxes; without one (nullptr) a missing database is not created.
class MaskDbPrompts {
public:
    virtual ~MaskDbPrompts() = default;
    virtual bool ConfirmCreate(const QString& question) = 0;
    // After a successful creation: the restart note.
    virtual void Created(const QString& note) = 0;
    // mask.db could not be opened or created.
    virtual void Failed(const QString& message) = 0;
    // A progress window for the creation, or nullptr for none; asked for only after the user agreed.
    virtual std::unique_ptr<base::Progress> CreationProgress() { return nullptr; }
};

class MaskDb {
public:
    // Opens ProgramFolder()/mask.db; see the class comment. A failure leaves the session closed
    // (every query then returns nothing) and is told through `prompts`.
    explicit MaskDb(MaskDbPrompts* prompts = nullptr);
    ~MaskDb();
    MaskDb(const MaskDb&) = delete;
    MaskDb& operator=(const MaskDb&) = delete;

    // Measures the label widths and adds the whole hierarchy under node 0, depth first.
    void FillTree(MaskTreeSink& tree);
    // Adds the children of one node (levels 1 to 5: groups, bands, spacings, masks, points).
    void FillNode(int parentId, int parentKey, int level, MaskTreeSink& tree);
    // Fills every empty table from its text file in `folder`. A missing folder imports nothing; a
    // file of an empty table that is missing or cannot be read, or a database failure, fails with
    // the reason (the tables imported before it keep their rows).
    base::Result ImportTextFiles(const QString& folder);
    // Appends the points of mask `maskId`; returns the list's count. A failed read leaves its reason
    // in LastError().
    int GetPoints(int maskId, QList<MPointRow>& points);

    // The label of a mask node: bit rate and class padded so they line up in columns.
    QString MaskLabel(const MaskRow& row) const;
    static QString PointLabel(const MPointRow& row);
    static QString SpacingLabel(double mhz);

    bool IsOpen() const { return connection.IsOpen(); }
    QString Path() const { return path_; }
    QString LastError() const { return connection.LastError(); }
    // How the opening ended.
    OpenResult::Status OpenStatus() const { return openStatus_; }

    // Tree node id -> the row and level it stands for; filled by FillTree.
    QMap<int, MaskTreeNode> nodes;
    int bitrateWidth = 0;
    int classWidth = 0;
    Sqlite3Session connection;

    MaskGroupTable maskGroupTable;
    BandTable bandTable;
    ChSpacingTable chSpacingTable;
    BitrateTable bitrateTable;
    ClassTable classTable;
    MgBndTable mgBndTable;
    MgBndCspTable mgBndCspTable;
    MaskTable maskTable;
    MPointTable mPointTable;

private:
    int AddNode(MaskTreeSink& tree, int parentId, int key, int kind, const QString& label, bool openBox);

    QString path_;
    OpenResult::Status openStatus_ = OpenResult::Failed;
    int nextNodeId_ = 1;
};

} // namespace maskdb
