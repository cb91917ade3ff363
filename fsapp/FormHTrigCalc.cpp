/*
 * Shows the rows of a trigger run in a grid, draws the same stations on a map window and writes
 * the rows to a workbook. Fill is the entry point: it keeps its own copy of the rows and the
 * source path, which the grid, the map and SaveXlsx then draw on. The panel works as a widget of
 * its own, with its own button handlers; the dialog takes the buttons over so that clicks pass
 * through it. Closing always goes through OnClose, which takes the map window down before the
 * dialog.
 */
#include "fsapp/FormHTrigCalc.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "fsapp/KorvessaImages.h"
#include "fsapp/ResultGrids.h"
#include "fsapp/TopStrip.h"
#include "fscalc/ResultXlsx.h"
#include "uikit/FileChooser.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"
#include "uikit/Prompter.h"
#include "uikit/WindowState.h"
#include "uikit/WorkWindowKeys.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QVBoxLayout>

using namespace uikit;
using namespace base;
using fscalc::TriggerResultRow;

namespace korvessa {

void AddTriggerStations(const std::vector<TriggerResultRow>& rows, bool isRef, QList<StationRec>& stations) {
    // The list may already hold stations, since rows are appended: 3 present and 5 rows reserve
    // room for 8. A caller that wants a fresh list clears it first, as Fill does.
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

HTrigCalcCtrl::HTrigCalcCtrl(QWidget* parent) : QWidget(parent) {
    auto* placer = new LayoutPlacer(this, 564, 464);
    PlaceTopStrip(*placer, lb_TopPanel, {&btn_SaveAs, &btn_Map}, btn_Exit, 8);
    placer->SetPlace(&btn_SaveAs, LeftPos(8, 36), TopPos(8, 28));
    placer->SetPlace(&btn_Map, LeftPos(48, 36), TopPos(8, 28));
    placer->Add(&mainCtrl, HSizePos(4, 4), VSizePos(44, 4));
    SetStripButton(btn_Map, Images::I_MAP, tr_("Show Map"));
    SetStripButton(btn_SaveAs, Images::I_SAVE_AS, tr_("Save as"));
    SetStripButton(btn_Exit, Images::I_EXIT, QStringLiteral("Exit"));

    auto* gridPlacer = new LayoutPlacer(&mainCtrl, 556, 416, LayoutPlacer::NoSize);
    SetUpResultGrid(grid, model, gridPlacer);
    connect(&btn_Map, &QPushButton::clicked, this, &HTrigCalcCtrl::ShowMap);
    connect(&btn_SaveAs, &QPushButton::clicked, this, &HTrigCalcCtrl::SaveXlsx);
}

HTrigCalcCtrl::~HTrigCalcCtrl() = default;

void HTrigCalcCtrl::Fill(const std::vector<TriggerResultRow>& runRows, const QString& path) {
    fileName = path;
    rows = runRows;
    model.SetRows(rows);
    // The station list is emptied before the new rows are appended, or stations of the previous
    // run would stay on the map. The tree is filled only after the list is complete.
    map.panel.stations.clear();
    AddTriggerStations(rows, false, map.panel.stations);
    map.panel.FillMapTree();
    map.panel.update();
}

void HTrigCalcCtrl::Clear() {
    model.Clear();
}

// The number is read from column 0 of the current row, whichever column the cursor is in: with the
// cursor at row 4, column 7, the cell at row 4, column 0 is taken.
int HTrigCalcCtrl::GetCursorNo() const {
    const QModelIndex current = grid.currentIndex();
    if (!current.isValid())
        return -1;
    const QVariant no = grid.model()->index(current.row(), 0).data();
    return no.isValid() ? no.toInt() : -1;
}

void HTrigCalcCtrl::ShowMap() {
    map.setWindowTitle(QString());
    // The map data is loaded only when the window goes from closed to open; an open window is just
    // brought to the front.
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
    // The flag is cleared before close(), so the window already counts as closed while it handles
    // its close event.
    map.shown = false;
    map.close();
}

void HTrigCalcCtrl::SaveXlsx() {
    // The workbook is proposed in the program's folder, named after the text file.
    const QString start = AppendFileName(ProgramFolder(), QFileInfo(fileName).completeBaseName());
    QString path = ChooseSaveFile(tr_("Save as"), start, tr_("Excel files (*.xlsx)"));
    if (path.isEmpty())
        return;
    // The extension is added only when the name has none: "run" becomes "run.xlsx", while "run.v2"
    // is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    // The reason names the file.
    const Result written = fscalc::WriteTriggerXlsx(path, rows);
    if (!written)
        PromptExclamation(written.Reason());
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
    // The panel connected these buttons to itself in its constructor; with both connections in
    // place, one click would ask for a file name twice.
    disconnect(&panel.btn_SaveAs, nullptr, &panel, nullptr);
    connect(&panel.btn_Map, &QPushButton::clicked, this, &FormHTrigCalc::OnShowMap);
    connect(&panel.btn_SaveAs, &QPushButton::clicked, this, &FormHTrigCalc::OnSaveAs);
    connect(&panel.btn_Exit, &QPushButton::clicked, this, &FormHTrigCalc::OnClose);
    OwnWindow(panel.map, *this);
    SetWorkWindowKeys(*this);
}

FormHTrigCalc::~FormHTrigCalc() = default;

void FormHTrigCalc::OnSaveAs() {
    panel.SaveXlsx();
}

void FormHTrigCalc::OnShowMap() {
    panel.ShowMap();
}

// Both the Exit button and Esc end here. The dialog is kept by its owner and shown again, so the
// map must not stay open after it.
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
    // A restored column is never narrower than its least width.
    QPointer<QTableView> grid(&panel.grid);
    state.AddCustom(
        key + QStringLiteral(".grid"),
        [grid] { return grid ? grid->horizontalHeader()->saveState() : QByteArray(); },
        [grid](const QByteArray& bytes) {
            return grid && RestoreHeaderState(*grid->horizontalHeader(), bytes);
        });
}

} // namespace korvessa
