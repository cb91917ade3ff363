#include "fsapp/FormHTrigCalc.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "fsapp/KorvessaImages.h"
#include "fsapp/TopStrip.h"
#if __has_include("fscalc/ResultXlsx.h")
#include "fscalc/ResultXlsx.h"
#define HAVE_TRIGGER_XLSX 1
#endif
#include "fsmodel/ErrorCodes.h"
#include "fsviews/CellDisplays.h"
#include "fsviews/GridSetup.h"
#include "uikit/FileChooser.h"
#include "uikit/Layout.h"
#include "uikit/Prompter.h"
#include "uikit/WindowState.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QVBoxLayout>

using namespace uikit;
using namespace base;
using fscalc::TriggerResultRow;

namespace korvessa {

namespace {

// The grid's rows over a copy of the run's rows; cells are formed when the view asks for them.
class TriggerGridModel : public QAbstractTableModel {
public:
    void SetRows(const std::vector<TriggerResultRow>& rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    void Clear() {
        beginResetModel();
        rows_.clear();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const TriggerResultRow& r = rows_[size_t(index.row())];
        switch (index.column()) {
        case 0:
            return index.row() + 1;
        case 1:
            return r.name;
        case 2:
            return r.reference;
        case 3:
            return r.countries;
        default:
            return fsmodel::GetHcmError(r.error).ToString();
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 5)
            return {};
        static const char* const captions[] = {"№", "NAME", "REFERENCE", "COUNTRIES", "Error"};
        return tr_(captions[section]);
    }

private:
    std::vector<TriggerResultRow> rows_;
};

const int kMinWidths[] = {50, 150, 150, 150, 150};

} // namespace

void AddTriggerStations(const std::vector<TriggerResultRow>& rows, bool isRef, QList<StationRec>& stations) {
    stations.reserve(stations.size() + qsizetype(rows.size()));
    for (const TriggerResultRow& r : rows) {
        StationRec s;
        s.name = r.name;
        s.longitude = r.longitude;
        s.latitude = r.latitude;
        s.azimut = r.azimuth;
        s.heigth = double(r.h_asl);
        s.radius = 0.0;
        s.isRef = isRef;
        stations.append(s);
    }
}

HTrigCalcCtrl::HTrigCalcCtrl(QWidget* parent)
    : QWidget(parent), model_(std::make_unique<TriggerGridModel>()) {
    auto* placer = new LayoutPlacer(this, 564, 464);
    PlaceTopStrip(*placer, lb_TopPanel, {&btn_SaveAs, &btn_Map}, btn_Exit, 8);
    placer->SetPlace(&btn_SaveAs, LeftPos(8, 36), TopPos(8, 28));
    placer->SetPlace(&btn_Map, LeftPos(48, 36), TopPos(8, 28));
    placer->Add(&mainCtrl, HSizePos(4, 4), VSizePos(44, 4));
    SetStripButton(btn_Map, Images::I_MAP, tr_("Show Map"));
    SetStripButton(btn_SaveAs, Images::I_SAVE_AS, tr_("Save as"));
    SetStripButton(btn_Exit, Images::I_EXIT, QStringLiteral("Exit"));

    auto* gridPlacer = new LayoutPlacer(&mainCtrl, 556, 416, LayoutPlacer::NoSize);
    grid.setModel(model_.get());
    fsviews::SetUpRecordGrid(&grid);
    fsviews::AddGridToolStrip(gridPlacer, &grid, true);
    fsviews::ItemGrid& display = fsviews::GetItemGrid();
    grid.setItemDelegate(&display);
    grid.horizontalHeader()->setFont(display.HeaderFont());
    grid.horizontalHeader()->setFixedHeight(display.HeaderRowHeight());
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setDefaultSectionSize(display.DataRowHeight());
    for (int c = 0; c < 5; ++c)
        fsviews::SetColumnMinWidth(&grid, c, kMinWidths[c]);
    connect(&btn_Map, &QPushButton::clicked, this, &HTrigCalcCtrl::ShowMap);
    connect(&btn_SaveAs, &QPushButton::clicked, this, &HTrigCalcCtrl::SaveXlsx);
}

HTrigCalcCtrl::~HTrigCalcCtrl() {
    grid.setModel(nullptr);
}

void HTrigCalcCtrl::Fill(const std::vector<TriggerResultRow>& runRows, const QString& path) {
    fileName = path;
    rows = runRows;
    static_cast<TriggerGridModel&>(*model_).SetRows(rows);
    map.panel.stations.clear();
    AddTriggerStations(rows, false, map.panel.stations);
    map.panel.FillMapTree();
    map.panel.update();
}

void HTrigCalcCtrl::Clear() {
    static_cast<TriggerGridModel&>(*model_).Clear();
}

int HTrigCalcCtrl::GetCursorNo() const {
    const QModelIndex current = grid.currentIndex();
    if (!current.isValid())
        return -1;
    const QVariant no = grid.model()->index(current.row(), 0).data();
    return no.isValid() ? no.toInt() : -1;
}

void HTrigCalcCtrl::ShowMap() {
    map.setWindowTitle(QString());
    if (map.shown) {
        map.raise();
        map.activateWindow();
        return;
    }
    map.panel.LoadMapData();
    map.show();
    map.shown = true;
}

void HTrigCalcCtrl::CloseMap() {
    if (!map.shown)
        return;
    map.shown = false;
    map.close();
}

void HTrigCalcCtrl::SaveXlsx() {
    // The workbook is proposed in the program's folder, named after the text file.
    const QString start = AppendFileName(ProgramFolder(), QFileInfo(fileName).completeBaseName());
    QString path = ChooseSaveFile(tr_("Save as"), start, tr_("Excel files (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
#ifdef HAVE_TRIGGER_XLSX
    const Result written = fscalc::WriteTriggerXlsx(path, rows);
#else
    const Result written = Result::Fail(QStringLiteral("no workbook writer yet"));
#endif
    if (!written)
        PromptExclamation(tr_("The file was not saved:\n%1\n%2").arg(path, written.Reason()));
}

FormHTrigCalc::FormHTrigCalc(QWidget* parent) : QDialog(parent) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(&panel);
    setWindowTitle(QString());
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setSizeGripEnabled(true);
    // The strip's buttons are the panel's; the window binds them to its own handlers.
    disconnect(&panel.btn_Map, nullptr, &panel, nullptr);
    disconnect(&panel.btn_SaveAs, nullptr, &panel, nullptr);
    connect(&panel.btn_Map, &QPushButton::clicked, this, &FormHTrigCalc::OnShowMap);
    connect(&panel.btn_SaveAs, &QPushButton::clicked, this, &FormHTrigCalc::OnSaveAs);
    connect(&panel.btn_Exit, &QPushButton::clicked, this, &FormHTrigCalc::OnClose);
}

FormHTrigCalc::~FormHTrigCalc() = default;

void FormHTrigCalc::OnSaveAs() {
    panel.SaveXlsx();
}

void FormHTrigCalc::OnShowMap() {
    panel.ShowMap();
}

void FormHTrigCalc::OnClose() {
    panel.CloseMap();
    QDialog::done(QDialog::Rejected);
}

void FormHTrigCalc::reject() {
    OnClose();
}

void FormHTrigCalc::closeEvent(QCloseEvent* event) {
    // The close box closes the map window too; done() ends the window without coming back here.
    event->ignore();
    OnClose();
}

void FormHTrigCalc::Serialize(WindowState& state, const QString& key) {
    state.AddWindow(key, this);
    panel.map.Serialize(state, key + QStringLiteral(".map"));
    state.AddHeader(key + QStringLiteral(".grid"), panel.grid.horizontalHeader());
}

} // namespace korvessa
