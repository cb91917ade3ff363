/*
 * Edits the caller's calculation parameters in a modal dialog. Construction lays out the controls
 * and ends by reading the ini file into the record and showing it, so the dialog opens on the
 * stored values. Between record and controls the values pass through a ShownCalcParams, one way in
 * ParamsToDialog and the other in DialogToParams. Accepting the dialog writes nothing by itself:
 * the code that ran it calls StoreParams afterwards.
 */
#include "fsapp/CalcParamDlg.h"

#include "base/Tr.h"
#include "fscalc/CalcParams.h"
#include "fsmodel/AppCFG.h"
#include "fsviews/CellDisplays.h"
#include "fsviews/GridSetup.h"
#include "fsviews/Selectors.h"
#include "uikit/Layout.h"
#include "uikit/Prompter.h"
#include "uikit/WorkWindowKeys.h"

#include <limits>

using namespace uikit;
using namespace fsviews;
using namespace base;

namespace korvessa {

CalcParamDlg::CalcParamDlg(fscalc::CalcParams& p, QWidget* parent)
    : CalcParamDlg(p, fsmodel::GetAppCFG(), parent) {}

// Both the record and the configuration are kept as pointers, so they must outlive the dialog.
CalcParamDlg::CalcParamDlg(fscalc::CalcParams& p, const fsmodel::AppCFG& config, QWidget* parent)
    : AcceptDialog(parent), params(&p), cfg(&config) {
    setWindowTitle(tr_("Set the calculation parameters"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    lbx_Calc.setTitle(tr_("Propagation model options"));
    lb_plz.setText(tr_("Polarization"));
    lb_tp.setText(tr_(" Required time percentage"));
    lb_tp2.setText(tr_(" %"));
    lb_sp.setText(tr_(" Surface pressure"));
    lb_sp2.setText(tr_(" hPa"));
    lb_t.setText(tr_(" Surface temperature "));
    lb_2.setText(tr_(" *C"));
    lbx_MinTD.setTitle(tr_("Report:"));
    lb_MinTD.setText(tr_(" Show station if TD >"));
    opt_ShowUnCalc.setText(tr_("Show Uncalculated"));
    ok.setText(tr_("OK"));
    cancel.setText(tr_("Cancel"));

    const QFont bold = BoldStandardFont(0);
    for (QWidget* w : std::initializer_list<QWidget*>{&lbx_Calc, &lb_plz, &lb_tp, &lb_tp2, &lb_sp, &lb_sp2,
                                                      &lb_t, &lb_2, &lbx_MinTD, &lb_MinTD, &ed_TimePercent,
                                                      &ed_Press, &ed_Temp, &opt_ShowUnCalc})
        w->setFont(bold);
    ed_MinTD.setFont(GetItemGrid().CellFont());
    ok.setFont(LayoutButtonFont());
    cancel.setFont(LayoutButtonFont());
    dl_Plz.setItemDelegate(&GetItemDisplay());

    ed_TimePercent.SetRange(fscalc::kMinTimePercentage, fscalc::kMaxTimePercentage);
    // Only the lower bound limits the user here: the TD threshold may not be negative.
    ed_MinTD.SetRange(0.0, std::numeric_limits<double>::max());

    // The boxes go first so that the rows lie over them.
    auto* placer = new LayoutPlacer(this, 384, 280);
    // The four rows of this box start 36 apart (20, 56, 92, 128) and are 28 high, so the last ends
    // at 156, inside the box's 168.
    placer->Add(&lbx_Calc, LeftPos(8, 368), TopPos(0, 168));
    placer->Add(&lb_plz, LeftPos(20, 168), TopPos(20, 28));
    placer->Add(&dl_Plz, LeftPos(212, 100), TopPos(20, 28));
    placer->Add(&lb_tp, LeftPos(20, 168), TopPos(56, 28));
    placer->Add(&ed_TimePercent, LeftPos(212, 100), TopPos(56, 28));
    placer->Add(&lb_tp2, LeftPos(320, 40), TopPos(56, 28));
    placer->Add(&lb_sp, LeftPos(20, 168), TopPos(92, 28));
    placer->Add(&ed_Press, LeftPos(212, 100), TopPos(92, 28));
    placer->Add(&lb_sp2, LeftPos(320, 40), TopPos(92, 28));
    placer->Add(&lb_t, LeftPos(20, 168), TopPos(128, 28));
    placer->Add(&ed_Temp, LeftPos(212, 100), TopPos(128, 28));
    placer->Add(&lb_2, LeftPos(320, 40), TopPos(128, 28));
    placer->Add(&lbx_MinTD, HSizePos(8, 8), TopPos(176, 60));
    // Of the 384 width, 20 is left free on the left and 240 on the right: the label ends at 144,
    // just before the editor at 148.
    placer->Add(&lb_MinTD, HSizePos(20, 240), TopPos(196, 28));
    placer->Add(&ed_MinTD, LeftPos(148, 64), TopPos(196, 28));
    // Of the 280 height, 196 above and 56 below leave 28, the height of the other controls in the
    // row.
    placer->Add(&opt_ShowUnCalc, LeftPos(236, 124), VSizePos(196, 56));
    placer->Add(&ok, LeftPos(240, 64), TopPos(244, 28));
    placer->Add(&cancel, LeftPos(312, 64), TopPos(244, 28));
    SetOkButton(&ok);
    SetCancelButton(&cancel);
    SetDialogKeys(*this);

    LoadParams();
}

CalcParamDlg::~CalcParamDlg() = default;

// Rewrites the caller's record at once, so cancelling the dialog does not bring back what the
// record held before it opened.
void CalcParamDlg::LoadParams() {
    fscalc::LoadCalcParams(*params, cfg->calc.coMinTD);
    ParamsToDialog();
}

void CalcParamDlg::ParamsToDialog() {
    const fscalc::ShownCalcParams shown = fscalc::ShowCalcParams(*params);
    // The list is filled before the key is set, so that the key has an entry to select.
    FillPolarizationList(dl_Plz);
    dl_Plz.SetKey(fscalc::PolarizationKey(shown.plz));
    ed_TimePercent.SetValue(shown.time_percentage);
    ed_Press.SetValue(shown.press);
    ed_Temp.SetValue(shown.temp);
    ed_MinTD.SetValue(shown.minTD);
    opt_ShowUnCalc.Set(shown.isShowUnCalc);
}

void CalcParamDlg::DialogToParams() {
    fscalc::ShownCalcParams shown;
    // The list gives back the key that PolarizationKey supplied, which is turned into the
    // polarization again.
    shown.plz = fscalc::PolarizationFromKey(dl_Plz.KeyText());
    shown.time_percentage = ed_TimePercent.Value();
    shown.press = ed_Press.Value();
    shown.temp = ed_Temp.Value();
    shown.minTD = ed_MinTD.Value();
    shown.isShowUnCalc = opt_ShowUnCalc.Get();
    fscalc::TakeCalcParams(*params, shown);
}

// Reads the controls itself, so the caller needs no DialogToParams first. A failed write is told
// to the user but not returned, and the calculation goes on.
void CalcParamDlg::StoreParams() {
    DialogToParams();
    // SaveIni reloads the file first, so the configuration's keys saved meanwhile stay in it. The
    // values stay in the record for the run; the user learns they are not in the file.
    if (!params->SaveIni())
        PromptError(tr_("The calculation parameters could not be saved to \"%1\":\n%2")
                        .arg(params->ini.FullPath(), params->ini.LastError()));
}

} // namespace korvessa
