#pragma once
// The "Setup" dialog: map-data folders, list-calculation limits and the input-check option of
// the configuration.
#include "uikit/AcceptDialog.h"
#include "uikit/Editors.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

namespace fsmodel {

class AppCFG;
struct PathCfg;
struct CalcCfg;

// The page of the three map-data folders.
class CfgPathCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CfgPathCtrl(QWidget* parent = nullptr);

    void SetPaths(const PathCfg& paths);
    // Folders that are blank or do not exist are dropped; the configuration keeps its own.
    void GetPaths(PathCfg& paths);
    // Asks for a folder, starting at `path` (or the program's folder), or at the last folder
    // chosen on the page; a cancelled choice gives the start folder back.
    QString SelectDir(const QString& path, const QString& name);

    uikit::EditString ed_Topo;
    QLabel lb_Topo;
    QPushButton btn_Topo;
    uikit::EditString ed_Morpho;
    QLabel lb_Morpho;
    QPushButton btn_Morpho;
    uikit::EditString ed_Border;
    QLabel lb_Border;
    QPushButton btn_Border;

    QString lastDir;
    QString topoPath;
    QString morphoPath;
    QString borderPath;
};

// The page of the list-calculation limits.
class CfgCalcPage : public QWidget {
    Q_OBJECT
public:
    explicit CfgCalcPage(QWidget* parent = nullptr);

    QLabel lb_FreqDif;
    uikit::LabelBox lbx_Calc;
    QLabel lb_CoMinTD;
    // Whole numbers; an empty distance is refused, since it would pair no station at all.
    uikit::EditIntNotNull ed_DistPTxRx;
    QLabel lb_DistPTxRx;
    QLabel lb_DistPTxRxV;
    uikit::EditIntNotNull ed_DistTxRx;
    QLabel lb_DistTxRx;
    QLabel lb_DistTxRxV;
    QLabel lb_FreqV;
    uikit::EditDoubleNotNull ed_FreqDif;
    uikit::EditDoubleNotNull ed_CoMinTD;
};

// The page of the editor options.
class CfgEditPage : public QWidget {
    Q_OBJECT
public:
    explicit CfgEditPage(QWidget* parent = nullptr);

    uikit::LabelBox lbx_Calc;
    uikit::Option op_InControl;
};

void SetCfgCalc(CfgCalcPage& page, const CalcCfg& calc);
void GetCfgCalc(const CfgCalcPage& page, CalcCfg& calc);
void SetCfgEdit(CfgEditPage& page, bool isInControl);
bool GetCfgEdit(const CfgEditPage& page);

class CfgDlg : public uikit::AcceptDialog {
    Q_OBJECT
public:
    // Re-reads the ini file into `cfg` (keeping what the program changed and has not written yet)
    // and shows it.
    explicit CfgDlg(AppCFG& cfg, QWidget* parent = nullptr);

    void LoadValues();
    void ShowValues();
    void TakeValues();
    // Takes the pages into the configuration and saves it; a failed save is shown to the user.
    bool SaveValues();

    // The whole use of the dialog: open over the configuration, run, and save on OK.
    // True when the user pressed OK.
    static bool Execute(AppCFG& cfg, QWidget* parent = nullptr);

    QTabWidget tab;
    QPushButton ok;
    QPushButton cancel;
    CfgPathCtrl pathPage;
    CfgCalcPage calcPage;
    CfgEditPage editPage;

private:
    AppCFG* cfg;
};

} // namespace fsmodel
