/*
 * Wraps the record tables in widgets that panels can place, and passes their calls on to the table
 * inside. The two table-row views build their column lists once, at construction, and differ in
 * those columns and in what they are given to show. The code/name/value view takes its columns
 * from the caller and hands them to its field grid, which must have them before a record is shown.
 */
#include "fsviews/HcmViews.h"

#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/RecordColumns.h"
#include "uikit/Layout.h"

#include <QTableView>

using namespace uikit;
using namespace fsmodel;

namespace fsviews {

namespace {

// Wraps a filling function into one that returns the list, so a constructor's initialiser list can
// use it.
OneCveList Columns(void (*build)(OneCveList&)) {
    OneCveList list;
    build(list);
    return list;
}

} // namespace

// ---- LayViewHeadH

LayViewHeadH::LayViewHeadH(QWidget* parent)
    : QWidget(parent), table(new LayGridViewH(Columns(HeaderViewColumns), this)) {
    setObjectName(QStringLiteral("LayHcmHeadH"));
    auto* placer = new LayoutPlacer(this, 400, 200, LayoutPlacer::SizeOnly);
    placer->Add(table, HSizePos(0, 0), VSizePos(0, 0));
}

void LayViewHeadH::ShowHeader(const HCMFS::HcmHeader& header) {
    table->ShowRecord(header);
}

void LayViewHeadH::Clear() {
    table->ClearRows();
    table->ClearValues();
}

bool LayViewHeadH::IsHeaderSelected() const {
    // The header is shown as a single record, so its row is entry 0; with no current row the
    // comparison fails.
    return table->GetCursorEntry() == 0;
}

void LayViewHeadH::Serialize(WindowState& state, const QString& key) {
    table->Serialize(state, key);
}

// ---- LayHeadV

LayHeadV::LayHeadV(bool edit, const OneCveList& columns, QWidget* parent)
    : QWidget(parent), grid(new QTableView(this)), cnv(new LayGridCNV(edit, this)), edit_(edit) {
    setObjectName(QStringLiteral("LayHcmHeadV"));
    // Out of sight under the field grid, so no stop of Tab either.
    grid->setFocusPolicy(Qt::NoFocus);
    auto* placer = new LayoutPlacer(this, 400, 200, LayoutPlacer::SizeOnly);
    // Both children share the same area. The field grid was created later, so Qt stacks it above
    // this table, and it spans the full area while this one is inset by 4 units.
    placer->Add(grid, HSizePos(4, 4), VSizePos(4, 4));
    placer->Add(cnv, HSizePos(0, 0), VSizePos(0, 0));
    // ShowRecord loads into this list and makes one row for each of its fields; an empty list
    // leaves the grid empty.
    cnv->fields = columns;
}

void LayHeadV::ShowRecord(const HCMFS::HcmData& record) {
    cnv->ShowRecord(record);
}

void LayHeadV::StoreRecord(HCMFS::HcmData& record) {
    if (edit_)
        cnv->StoreRecord(record);
}

void LayHeadV::Clear() {
    cnv->Clear();
}

bool LayHeadV::IsModified() const {
    return cnv->IsModified();
}

void LayHeadV::Serialize(WindowState& state, const QString& key) {
    cnv->Serialize(state, key);
}

// ---- LayViewEntrisH

LayViewEntrisH::LayViewEntrisH(QWidget* parent)
    : QWidget(parent), table(new LayGridViewH(Columns(EntryViewColumns), this)) {
    setObjectName(QStringLiteral("LayHcmEntris"));
    auto* placer = new LayoutPlacer(this, 588, 352, LayoutPlacer::SizeOnly);
    placer->Add(table, HSizePos(0, 0), VSizePos(0, 0));
}

void LayViewEntrisH::ShowEntries(const HcmPack& pack) {
    table->ShowEntries(pack);
}

int LayViewEntrisH::GetCursorEntry() const {
    return table->GetCursorEntry();
}

void LayViewEntrisH::SelectFirst() {
    // Without rows there is no cell (0, 0) to make current, so the cursor is left alone.
    if (table->RowCount() > 0)
        table->grid->setCurrentIndex(table->grid->model()->index(0, 0));
}

void LayViewEntrisH::Clear() {
    table->ClearRows();
    table->ClearValues();
}

void LayViewEntrisH::Serialize(WindowState& state, const QString& key) {
    table->Serialize(state, key);
}

} // namespace fsviews
