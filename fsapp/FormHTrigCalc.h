#pragma once
// Korvessa's trigger window: the trigger for co-ordination of every station of a text file in a
// grid, the stations on the map window and the rows saved as a workbook.
#include "base/StationRec.h"
#include "fsapp/LayGisMap.h"
#include "fscalc/CalcResultRow.h"
#include "fscalc/ResultTableModels.h"

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QTableView>
#include <vector>

namespace uikit {
class WindowState;
}

namespace korvessa {

// Appends one station per row (height from h_asl, radius 0) to `stations`.
void AddTriggerStations(const std::vector<fscalc::TriggerResultRow>& rows, bool isRef,
                        QList<base::StationRec>& stations);

// The working part of the trigger window: its top strip, the grid and the map window.
class HTrigCalcCtrl : public QWidget {
    Q_OBJECT
public:
    explicit HTrigCalcCtrl(QWidget* parent = nullptr);
    ~HTrigCalcCtrl() override;

    // Shows the rows of a run of the file at `path`: grid, map stations; earlier content replaced.
    void Fill(const std::vector<fscalc::TriggerResultRow>& rows, const QString& path);
    // Saves the rows as a workbook under the name the user chooses; a failed write is shown.
    void SaveXlsx();
    // Opens the map window, or brings it forward while it is open.
    void ShowMap();
    // The map window closes with the trigger window.
    void CloseMap();
    // The "T_No" of the grid's current row; -1 when there is none.
    int GetCursorNo() const;
    // Removes all grid rows.
    void Clear();

    QLabel lb_TopPanel;
    QPushButton btn_SaveAs;
    QPushButton btn_Map;
    QPushButton btn_Exit;
    QWidget mainCtrl;
    // Before the grid, which must not outlive it.
    fscalc::TriggerResultModel model;
    QTableView grid;
    FormMap map;
    QString fileName;
    std::vector<fscalc::TriggerResultRow> rows;
};

// Run modally by the start window after each trigger run.
class FormHTrigCalc : public QDialog {
    Q_OBJECT
public:
    explicit FormHTrigCalc(QWidget* parent = nullptr);
    ~FormHTrigCalc() override;

    HTrigCalcCtrl panel;

    void OnSaveAs();
    void OnShowMap();
    // Closes the map window and then this one, ending its modal run.
    void OnClose();

    // The window's and the map window's placement and the grid's columns.
    void Serialize(uikit::WindowState& state, const QString& key = QStringLiteral("frmHTrigCalc"));

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace korvessa
