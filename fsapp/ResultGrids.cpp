/*
 * Shows calculation results in grids whose host widget can be moved to another window and rebuilt
 * if that window destroys it. The model belongs to the control and outlives each host, so a
 * rebuilt grid shows the same rows. Code here reaches the grid through grid() or after checking
 * host_, because grid_ is a plain pointer that goes stale with its host. The two derived controls
 * supply their model and fill it; menu and double click run whatever actions the owner has bound.
 */
#include "fsapp/ResultGrids.h"

#include "base/Tr.h"
#include "fsviews/GridSetup.h"
#include "uikit/ImageList.h"
#include "uikit/Layout.h"
#include "uikit/WindowState.h"

#include <QHeaderView>
#include <QMenu>
#include <QPixmap>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace uikit;
using namespace base;

namespace korvessa {

namespace {

// The framework grid's width of a new column, before the least width raises it.
constexpr int kNewColumnWidth = 50;
// "LayCalcResH", in layout units.
constexpr int kLayoutWidth = 736;
constexpr int kLayoutHeight = 108;

// An image that is not registered gives an empty icon, so the menu entry still appears with its
// text.
QIcon MenuIcon(const char* id) {
    const QImage image = RegisteredImage(QStringLiteral("Images"), QString::fromLatin1(id));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

void SetUpResultGrid(QTableView& grid, QAbstractItemModel& model, const std::vector<int>& minWidths,
                     LayoutPlacer* placer) {
    // The model comes first: the header has no columns to size until the view has one.
    grid.setModel(&model);
    fsviews::SetUpRecordGrid(&grid);
    QHeaderView* header = grid.horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    // Set before the least widths, which then raise it where needed: a column with a least width
    // of 70 starts at 70, one with 30 at 50 unless its caption is wider. Columns beyond the end of
    // minWidths get no least width here.
    header->setDefaultSectionSize(kNewColumnWidth);
    // Each column holds at least its least width and its caption's width, dragged or restored.
    for (int c = 0; c < model.columnCount() && c < int(minWidths.size()); ++c)
        fsviews::SetColumnMinWidth(&grid, c, minWidths[size_t(c)]);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (placer)
        fsviews::AddGridToolStrip(placer, &grid, true);
}

void SetUpResultGrid(QTableView& grid, fscalc::ResultTableModel& model, LayoutPlacer* placer) {
    SetUpResultGrid(grid, model, model.MinWidths(), placer);
}

// ---- ResultGridCtrl

ResultGridCtrl::ResultGridCtrl(fscalc::ResultTableModel* model, QWidget* parent)
    : QWidget(parent), model_(model), box_(new QVBoxLayout(this)) {
    // Ownership passes to the control; the model is deleted with its children, after the
    // destructor's body has removed the grid.
    model_->setParent(this);
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(0);
    const QSize size = LayoutPx(QSize(kLayoutWidth, kLayoutHeight));
    resize(size);
    setMinimumSize(size);
    BuildHost();
}

ResultGridCtrl::~ResultGridCtrl() {
    // The host may stand on another window; the grid must not outlive the model.
    delete host_.data();
}

// Needs model_ and box_ in place, and replaces both host_ and grid_. The column layout is not
// carried over from an earlier host.
void ResultGridCtrl::BuildHost() {
    auto* host = new QWidget(this);
    host->setObjectName(QStringLiteral("gridHost"));
    auto* placer = new LayoutPlacer(host, kLayoutWidth, kLayoutHeight, LayoutPlacer::SizeOnly);
    grid_ = new QTableView(host);
    grid_->setObjectName(QStringLiteral("grid"));
    SetUpResultGrid(*grid_, *model_, placer);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu handler captures this local pointer, so it keeps using the grid that sent the
    // signal even if grid_ is later replaced.
    QTableView* grid = grid_;
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        QMenu menu;
        GridMenu(menu);
        menu.exec(grid->viewport()->mapToGlobal(at));
    });
    // Only a data row: a double click on the header or below the rows gives no index.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Report();
    });
    box_->addWidget(host);
    host_ = host;
}

// Tests host_, which becomes null by itself when the host is destroyed; grid_ would still hold the
// old address.
QTableView& ResultGridCtrl::grid() {
    if (!host_)
        BuildHost();
    return *grid_;
}

QWidget& ResultGridCtrl::gridHost() {
    if (!host_)
        BuildHost();
    return *host_;
}

// A destroyed host is built anew, one standing elsewhere is taken back, since adding it to the
// layout also makes it a child again, and one already here is left alone.
void ResultGridCtrl::ReclaimGrid() {
    if (!host_)
        BuildHost();
    else if (host_->parentWidget() != this)
        box_->addWidget(host_);
}

void ResultGridCtrl::Report() {
    // A copy: the action may bind the grid's actions anew while it runs.
    if (const std::function<void()> action = WhenReport)
        action();
}

// Copied before the call for the same reason as in Report; an unbound action does nothing.
void ResultGridCtrl::Export() {
    if (const std::function<void()> action = WhenExport)
        action();
}

void ResultGridCtrl::GridMenu(QMenu& menu) {
    connect(menu.addAction(MenuIcon("REPORT"), tr_("Report ..")), &QAction::triggered, this,
            [this] { Report(); });
    menu.addSeparator();
    connect(menu.addAction(MenuIcon("EXPORT_XLS"), tr_("Export to XLS ..")), &QAction::triggered, this,
            [this] { Export(); });
}

void ResultGridCtrl::Clear() {
    model_->Clear();
}

int ResultGridCtrl::RowCount() const {
    return model_->rowCount();
}

// Unlike grid(), this does not build a missing host, as a new grid would have no cursor to report.
// The row is also checked against the model's current count.
int ResultGridCtrl::CursorRow() const {
    if (!host_)
        return -1;
    const QModelIndex current = grid_->currentIndex();
    return current.isValid() && current.row() < model_->rowCount() ? current.row() : -1;
}

// The window state keeps these callbacks and may call them after the control is gone. The guarded
// pointer then makes saving return no bytes and restoring report failure.
void ResultGridCtrl::Serialize(WindowState& state, const QString& key) {
    QPointer<ResultGridCtrl> self(this);
    state.AddCustom(
        key, [self] { return self ? self->SaveColumns() : QByteArray(); },
        [self](const QByteArray& data) { return self && self->RestoreColumns(data); });
}

QByteArray ResultGridCtrl::SaveColumns() {
    return grid().horizontalHeader()->saveState();
}

bool ResultGridCtrl::RestoreColumns(const QByteArray& state) {
    return RestoreHeaderState(*grid().horizontalHeader(), state);
}

// ---- HSinglCalcCtrl

HSinglCalcCtrl::HSinglCalcCtrl(QWidget* parent)
    : ResultGridCtrl(new fscalc::SingleResultModel, parent),
      single_(static_cast<fscalc::SingleResultModel*>(&Model())) {}

HSinglCalcCtrl::~HSinglCalcCtrl() = default;

void HSinglCalcCtrl::Fill(const fscalc::SingleCalcResultRow& row) {
    single_->SetRow(row);
}

// ---- HMultCalcCtrl

HMultCalcCtrl::HMultCalcCtrl(QWidget* parent)
    : ResultGridCtrl(new fscalc::ListResultModel, parent),
      list_(static_cast<fscalc::ListResultModel*>(&Model())) {}

HMultCalcCtrl::~HMultCalcCtrl() = default;

void HMultCalcCtrl::Fill(const std::vector<fscalc::CalcResultRow>& rows) {
    list_->SetRows(rows);
}

// The grid sits directly on the model without a sorting proxy, so the view's row is also the
// model's row.
int HMultCalcCtrl::GetCursorIndex() const {
    return CursorRow();
}

} // namespace korvessa
