/*
 * Puts HCM records into a table by handing them to a RecordTableModel, which holds the columns and
 * rows; the panel adds the view, its tool strip, the sizes and the saving of the column layout.
 * The view tells which row is current, while the record number of that row comes from the model.
 */
#include "fsviews/LayGridViewH.h"

#include "base/Null.h"
#include "fsviews/GridSetup.h"
#include "fsviews/RecordTableModel.h"
#include "uikit/Layout.h"
#include "uikit/WindowState.h"

#include <QHeaderView>
#include <QTableView>

using namespace uikit;
using namespace fsmodel;
using namespace base;

namespace fsviews {

LayGridViewH::LayGridViewH(const OneCveList& columns, QWidget* parent)
    : QWidget(parent), grid(new QTableView(this)), model_(new RecordTableModel(columns, this)) {
    auto* placer = new LayoutPlacer(this, 448, 268, LayoutPlacer::SizeOnly);
    AddGridToolStrip(placer, grid, false);
    // Measured after the tool strip is in place, since this difference is what HeightForRows adds
    // to the height of the rows.
    besideGrid_ = height() - grid->height();
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(model_);
    SetUpRecordGrid(grid);
    SetColumnMinWidth(grid, 0, 50);
    for (int c = 1; c < model_->columnCount(); ++c)
        SetColumnMinWidth(grid, c, 150);
    // The owners give the grid its menu.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
}

LayGridViewH::~LayGridViewH() = default;

void LayGridViewH::ShowRecord(const HCMFS::HcmData& record) {
    model_->ShowRecord(record);
}

void LayGridViewH::ShowEntries(const HcmPack& pack) {
    model_->ShowEntries(pack);
}

// The number comes from the model and not from the position in the table: a row numbered 5 gives 4
// wherever it stands. An empty table, no current cell and a row with a null number all give -1.
int LayGridViewH::GetCursorEntry() const {
    if (model_->rowCount() == 0)
        return -1;
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return -1;
    const int number = model_->RowNumber(current.row());
    return IsNull(number) ? -1 : number - 1;
}

void LayGridViewH::ClearRows() {
    model_->ClearRows();
}

void LayGridViewH::ClearValues() {
    model_->ClearValues();
}

int LayGridViewH::RowCount() const {
    return model_->rowCount();
}

int LayGridViewH::HeightForRows(int rows) const {
    return besideGrid_ + GridHeightForRows(grid, rows);
}

void LayGridViewH::Serialize(WindowState& state, const QString& key) {
    state.AddHeader(key, grid->horizontalHeader());
}

QByteArray LayGridViewH::SaveColumns() const {
    return grid->horizontalHeader()->saveState();
}

bool LayGridViewH::RestoreColumns(const QByteArray& state) {
    return RestoreHeaderState(*grid->horizontalHeader(), state);
}

const OneCveList& LayGridViewH::Columns() const {
    return model_->Columns();
}

} // namespace fsviews
