#pragma once
// Korvessa's calculation window: a Testing and a Reference data file side by side, the single-entry
// and list-to-list runs, their result window, reports, workbook exports, validation and map.
#include "base/Result.h"
#include "fsapp/FormCalcRes.h"
#include "fsapp/LayGisMap.h"
#include "fsapp/ResultGrids.h"
#include "fscalc/CalcLists.h"
#include "fscalc/CalcParams.h"
#include "fscalc/CalcResultRow.h"
#include "fscalc/FormReport.h"
#include "fscalc/ListCalculation.h"
#include "fsviews/DlgStateMap.h"
#include "fsviews/PackPanels.h"

#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <vector>

class QAction;
class QMenu;
namespace uikit {
class WindowState;
}

namespace korvessa {

class FormCalcHCM : public QDialog {
    Q_OBJECT
    // First, so the controls placed on it are destroyed after them.
    QWidget client_;

public:
    explicit FormCalcHCM(QWidget* parent = nullptr);
    ~FormCalcHCM() override;

    void MainMenu(QMenuBar& bar);
    void FileMenu(QMenu& menu);
    void CalcMenu(QMenu& menu);
    void ToolsMenu(QMenu& menu);

    void RunCalcSingle();
    void RunCalcList();
    void ShowSingleReport();
    void ShowListReport();
    void ExportSingleXlsx();
    void ExportListXlsx();
    void Validate();
    void ShowMap();
    void Options();
    void About();
    void Exit();

    void Serialize(uikit::WindowState& state);
    // Restores the window from `map[key]`, then reads the parameters from the ini file again.
    void LoadState(const QString& key, const fsviews::DlgStateMap& map);
    // Saves the parameters into the ini file, then the window's state under `key`. Fails, with the
    // text the user is shown, when the ini file could not be written; the state is stored all the same.
    base::Result StoreState(const QString& key, fsviews::DlgStateMap& map);

    QMenuBar menuBar;
    QLabel lb_TopPanel;
    QPushButton btn_CalcSingle;
    QPushButton btn_CalcList;
    QPushButton btn_Check;
    QPushButton btn_Map;
    QPushButton btn_Config;
    QPushButton btn_About;
    QPushButton btn_Exit;
    QWidget mainCtrl;
    QSplitter splitter;
    fsviews::LayHcmPackView testView;
    fsviews::LayHcmPackView refView;
    HSinglCalcCtrl singleCtrl;
    HMultCalcCtrl multCtrl;
    fsviews::DlgStateMap dlgState;
    fscalc::FormReport reportWnd;
    FormMap mapWnd;
    FormCalcRes resWnd;
    fscalc::CalcParams params;
    fscalc::SingleCalcResultRow singleRow;
    std::vector<fscalc::CalcResultRow> rows;
    // What the rows of the last list run were made from: a row's report is made again from it.
    fscalc::ListRunBasis listBasis;
    fscalc::ListReportMaker reportMaker;

    QAction* act_CalcList = nullptr;
    QAction* act_CalcSingle = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Steps both runs share before their parameters: the views, map and grids emptied or refilled.
    void ShowTestStations(bool withReference);
    void ClearResults();
    // The last run's rows, grids and grid actions together: nothing is left to report or export.
    void DropResults();
    bool RunParamsDialog();
    void OpenResultWindow(const QString& title);
    void OpenChild(QWidget& window, bool& flag);
};

} // namespace korvessa
