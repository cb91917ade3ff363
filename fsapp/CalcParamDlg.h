#pragma once
// "Set the calculation parameters": the propagation values and the report's filter of a run,
// edited before every calculation and kept in the program's ini file.
#include "uikit/AcceptDialog.h"
#include "uikit/Editors.h"

#include <QLabel>
#include <QPushButton>

namespace fscalc {
struct CalcParams;
}
namespace fsmodel {
class AppCFG;
}

namespace korvessa {

class CalcParamDlg : public uikit::AcceptDialog {
    Q_OBJECT
public:
    // Over the program's configuration (GetAppCFG), whose coMinTD the dialog starts from.
    explicit CalcParamDlg(fscalc::CalcParams& params, QWidget* parent = nullptr);
    CalcParamDlg(fscalc::CalcParams& params, const fsmodel::AppCFG& cfg, QWidget* parent = nullptr);
    ~CalcParamDlg() override;

    // Reads the ini file again into the parameters (LoadCalcParams) and shows them.
    void LoadParams();
    void ParamsToDialog();
    void DialogToParams();
    // DialogToParams, then the nine keys into the ini file; a file that cannot be written is said
    // with its path and the reason.
    void StoreParams();

    uikit::LabelBox lbx_Calc;
    QLabel lb_plz;
    uikit::DropList dl_Plz;
    QLabel lb_tp;
    uikit::EditDoubleNotNull ed_TimePercent;
    QLabel lb_tp2;
    QLabel lb_sp;
    uikit::EditDoubleNotNull ed_Press;
    QLabel lb_sp2;
    QLabel lb_t;
    uikit::EditDoubleNotNull ed_Temp;
    QLabel lb_2;
    uikit::LabelBox lbx_MinTD;
    QLabel lb_MinTD;
    uikit::EditDoubleNotNull ed_MinTD;
    uikit::Option opt_ShowUnCalc;
    QPushButton ok;
    QPushButton cancel;

private:
    fscalc::CalcParams* params;
    const fsmodel::AppCFG* cfg;
};

} // namespace korvessa
