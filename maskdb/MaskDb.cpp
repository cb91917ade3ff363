/*
 * Opens or creates the mask database, fills a new one from text files, and lays its contents out
 * as a tree five levels deep. Errors travel through the connection: the steps set or clear its
 * error, and callers look there after a call. FillTree first measures the label columns, then
 * FillNode descends from groups to points, while AddNode records which row each tree node stands
 * for.
 */
#include "maskdb/MaskDb.h"

#include "base/Format.h"
#include "base/Program.h"
#include "base/Progress.h"
#include "base/Text.h"
#include "base/Tr.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

using namespace base;

namespace maskdb {

// Takes a plain int, as MaskTreeNode stores it; a number outside the known kinds gives NONE.
QString MaskNodeKindText(int kind) {
    switch (MaskNodeKind(kind)) {
    case MaskNodeKind::MG:
        return QStringLiteral("MG");
    case MaskNodeKind::BND:
        return QStringLiteral("BND");
    case MaskNodeKind::CSP:
        return QStringLiteral("CSP");
    case MaskNodeKind::MSK:
        return QStringLiteral("MSK");
    case MaskNodeKind::MP:
        return QStringLiteral("MP");
    default:
        return QStringLiteral("NONE");
    }
}

QString MaskTreeNode::ToString() const {
    return QStringLiteral("node: [%1, %2]").arg(id).arg(MaskNodeKindText(kind));
}

MaskDb::MaskDb(MaskDbPrompts* prompts) : path_(AppendFileName(ProgramFolder(), QLatin1String(kMaskDbFile))) {
    if (QFileInfo::exists(path_)) {
        // A damaged or foreign file is told and left as it is: it may be the user's only copy.
        const Result opened = OpenMaskFile(connection, path_);
        // Success clears whatever error opening may have left behind, so that an error after
        // construction means a real failure. Without prompts the reason is still kept in the
        // connection.
        if (opened) {
            openStatus_ = OpenResult::Opened;
            connection.ClearError();
        } else {
            connection.SetError(opened.Reason());
            if (prompts)
                prompts->Failed(tr_("Can't open database file: ") + path_ + u'\n' + opened.Reason());
        }
        return;
    }
    const QString csv = AppendFileName(ProgramFolder(), QLatin1String(kMaskCsvFolder));
    // The prompts may be null: the question is then answered with no and there is no progress
    // display. The callbacks borrow local variables, so they must not be kept after OpenOrCreate
    // returns.
    const OpenResult opened = OpenOrCreate(
        connection, path_, [prompts](const QString& q) { return prompts && prompts->ConfirmCreate(q); },
        [prompts] { return prompts ? prompts->CreationProgress() : nullptr; },
        [this, &csv] { return ImportTextFiles(csv); });
    openStatus_ = opened.status;
    if (opened.status == OpenResult::Failed) {
        connection.SetError(opened.error);
        if (prompts)
            prompts->Failed(tr_("Can't create database file: ") + path_ + u'\n' + opened.error);
        return;
    }
    // Reached for every status but Failed, so these leave no error behind; only a newly created
    // file brings the restart note.
    connection.ClearError();
    if (opened.status == OpenResult::Created && prompts)
        prompts->Created(RestartNote());
}

MaskDb::~MaskDb() = default;

Result MaskDb::ImportTextFiles(const QString& folder) {
    // The text files are optional: without their folder the import succeeds and adds nothing.
    if (!QFileInfo(folder).isDir())
        return Result::Ok();
    auto importInto = [&](const auto& table, const char* file) {
        // The first error stops all later imports, and a table that already has rows is left
        // alone, so a repeated import does not double them.
        if (connection.HasError() || !table.SelectAll(connection).isEmpty())
            return;
        table.Import(connection, AppendFileName(folder, QLatin1String(file)), true);
    };
    connection.ClearError();
    // The linked tables come parent first, in the order FillNode walks them: groups, their bands,
    // the channels of those, masks, points.
    importInto(maskGroupTable, "maskgroup.txt");
    importInto(bandTable, "bands.txt");
    importInto(chSpacingTable, "channel_spacing.txt");
    importInto(bitrateTable, "bitrate.txt");
    importInto(classTable, "class.txt");
    importInto(mgBndTable, "cband.txt");
    importInto(mgBndCspTable, "cchannel.txt");
    importInto(maskTable, "cmask.txt");
    importInto(mPointTable, "mpoints.txt");
    if (connection.HasError())
        return Result::Fail(connection.LastError());
    return Result::Ok();
}

// With the database closed, the list stays as it was and its present size is returned, so the
// count alone does not show the failure; the connection's error does.
int MaskDb::GetPoints(int maskId, QList<MPointRow>& points) {
    connection.ClearError();
    if (!connection.IsOpen()) {
        connection.SetError(tr_("The mask database is not open."));
        return int(points.size());
    }
    return mPointTable.SelectByParent(connection, maskId, points);
}

// Node ids restart at 1, leaving 0 as the parent of the top level. The sink is not emptied here.
// The widths must be ready before FillNode, because MaskLabel pads with them; an empty table gives
// a width of 1.
void MaskDb::FillTree(MaskTreeSink& tree) {
    nodes.clear();
    nextNodeId_ = 1;
    // Widths in bytes of UTF-8, as the labels were always measured.
    QList<BitrateRow> bitrates;
    bitrateTable.AppendAll(connection, bitrates);
    int widest = 0;
    for (const BitrateRow& r : bitrates)
        widest = std::max(widest, Utf8Width(r.BTR_BITRARE));
    bitrateWidth = widest + 1;

    QList<ClassRow> classes;
    classTable.AppendAll(connection, classes);
    widest = 0;
    for (const ClassRow& r : classes)
        widest = std::max(widest, Utf8Width(r.CLA_NAME));
    classWidth = widest + 1;

    FillNode(0, 0, 1, tree);
}

// Rows of different tables can share a key, so each node gets a running id of its own, and `nodes`
// leads from that id back to key and kind.
int MaskDb::AddNode(MaskTreeSink& tree, int parentId, int key, int kind, const QString& label, bool openBox) {
    const int id = nextNodeId_++;
    tree.AddNode(parentId, id, key, label, openBox);
    nodes.insert(id, MaskTreeNode{key, kind});
    return id;
}

// Goes depth first: a node is added, then its children with the next level. `parentId` is the
// tree's id and `parentKey` the database key the children are selected by; the two must not be
// mixed up. A parent without rows simply stays without children.
void MaskDb::FillNode(int parentId, int parentKey, int level, MaskTreeSink& tree) {
    switch (level) {
    case 1: {
        QList<MaskGroupRow> rows;
        maskGroupTable.AppendAll(connection, rows);
        for (const MaskGroupRow& r : rows) {
            const int id = AddNode(tree, parentId, r.MG_ID, int(MaskNodeKind::MG), r.MG_NAME, true);
            FillNode(id, r.MG_ID, 2, tree);
        }
        break;
    }
    case 2: {
        QList<MgBndRow> rows;
        mgBndTable.SelectByParent(connection, parentKey, rows);
        for (const MgBndRow& r : rows) {
            const int id = AddNode(tree, parentId, r.MGB_ID, int(MaskNodeKind::BND), r.BND_NAME, true);
            FillNode(id, r.MGB_ID, 3, tree);
        }
        break;
    }
    case 3: {
        QList<MgBndCspRow> rows;
        mgBndCspTable.SelectByParent(connection, parentKey, rows);
        for (const MgBndCspRow& r : rows) {
            // The node is recorded under CSP_ID, but its masks are selected by MBC_ID, the link
            // between this band and the spacing. The same spacing under two bands thus gives equal
            // keys with different masks below.
            const int id =
                AddNode(tree, parentId, r.CSP_ID, int(MaskNodeKind::CSP), SpacingLabel(r.CSP_MHZ), true);
            FillNode(id, r.MBC_ID, 4, tree);
        }
        break;
    }
    case 4: {
        QList<MaskRow> rows;
        maskTable.SelectByParent(connection, parentKey, rows);
        for (const MaskRow& r : rows) {
            const int id = AddNode(tree, parentId, r.MSK_ID, int(MaskNodeKind::MSK), MaskLabel(r), true);
            FillNode(id, r.MSK_ID, 5, tree);
        }
        break;
    }
    case 5: {
        QList<MPointRow> rows;
        mPointTable.SelectByParent(connection, parentKey, rows);
        // Points end the descent, and they alone are added with `openBox` false.
        for (const MPointRow& r : rows)
            AddNode(tree, parentId, r.MP_ID, int(MaskNodeKind::MP), PointLabel(r), false);
        break;
    }
    default:
        break;
    }
}

namespace {
// Pads with blanks to `width` bytes of UTF-8.
QString PadTo(const QString& text, int width) {
    // Counts bytes, not letters: a two-byte letter padded to 5 gets 3 blanks. Text already too
    // wide is returned whole, never cut.
    const int blanks = width - Utf8Width(text);
    return blanks > 0 ? text + QString(blanks, u' ') : text;
}
} // namespace

// Depends on the widths FillTree measured. If the widest bitrate text has 8 bytes, bitrateWidth is
// 9 and the first column is padded to 13.
QString MaskDb::MaskLabel(const MaskRow& row) const {
    return PadTo(row.BTR_BITRARE, bitrateWidth + 4) + QStringLiteral("\t|\t") +
           PadTo(row.CLA_NAME, classWidth) + QStringLiteral("\t|\t") + row.MSK_REMARK;
}

// Uses no measured width, so unlike MaskLabel it does not need FillTree to have run.
QString MaskDb::PointLabel(const MPointRow& row) {
    return FormatDouble(row.MP_FREQ) + QStringLiteral("\t   ") + FormatDouble(row.MP_ATTEN);
}

QString MaskDb::SpacingLabel(double mhz) {
    return FormatDouble(mhz) + QStringLiteral(" MHz");
}

} // namespace maskdb
