/*
 * Shows a run's grid on one tab and the editable answer on another. The grid is lent by the
 * caller: ShowOnReportPage swaps it in and takes the former one off without deleting it. The
 * answer can be dropped only after the user has been asked, and both ways of closing, Exit and the
 * close box, go through DropAnswer for that.
 */
#include "fsapp/FormCalcRes.h"

#include "base/Tr.h"
#include "fsapp/KorvessaImages.h"
#include "fsapp/TopStrip.h"
#include "fscalc/AnswerStatus.h"
#include "fsmodel/CodeLists.h"
#include "uikit/Layout.h"
#include "uikit/ScreenFit.h"
#include "uikit/WindowState.h"
#include "uikit/WorkWindowKeys.h"

#include <QCloseEvent>
#include <QDate>
#include <QVBoxLayout>

using namespace uikit;
using namespace base;

namespace korvessa {

FormCalcRes::FormCalcRes() : QWidget(nullptr) {
    // With CustomizeWindowHint only the listed parts of the frame are requested, so there are no
    // minimize or maximize buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* placer = new LayoutPlacer(this, 936, 264);
    PlaceTopStrip(*placer, lb_TopPanel, {}, btn_Exit, 8);
    placer->Add(&btn_SaveAs, LeftPos(8, 36), TopPos(8, 28));
    placer->Add(&tab, HSizePos(4, 4), VSizePos(44, 4));
    setWindowTitle(QString());

    auto* page = new QVBoxLayout(&reportPage);
    page->setContentsMargins(0, 0, 0, 0);
    tab.addTab(&reportPage, tr_("Calculation report"));
    tab.addTab(&coEdit, tr_("Result of coordination"));
    // The least size stays the layout's; the first one is tall enough for both tables of the answer.
    resize(width(), LayoutPx(500));
    FitFirstPlacement(*this);
    coEdit.editIcon = Images::Icon(Images::I_EDIT);

    SetStripButton(btn_SaveAs, Images::I_SAVE_AS, tr_("Save VOR FS file as"));
    SetStripButton(btn_Exit, Images::I_EXIT, QStringLiteral("Exit"));
    connect(&btn_SaveAs, &QPushButton::clicked, this, &FormCalcRes::SaveAs);
    connect(&btn_Exit, &QPushButton::clicked, this, [this] { Exit(); });
    SetWorkWindowKeys(*this);
}

FormCalcRes::~FormCalcRes() {
    // The pages are members, not the tab control's.
    tab.removeTab(1);
    // Removed last to first, so that the index of the remaining page does not shift.
    tab.removeTab(0);
    // removeTab neither deletes a page nor clears its parent, so the tie is cut here, before the
    // members are destroyed.
    coEdit.setParent(nullptr);
    reportPage.setParent(nullptr);
}

void FormCalcRes::SetAnswerStatus(const std::vector<fscalc::CalcResultRow>& rows,
                                  const fscalc::CalcParams& params) {
    if (coEdit.pack.GetCount() == 0)
        return;
    fscalc::MarkAnswer(coEdit.pack, rows, params, fsmodel::CodeLists::Get(QStringLiteral("13Y")),
                       QDate::currentDate());
    coEdit.ShowPack();
}

void FormCalcRes::SaveAs() {
    coEdit.SaveAs();
}

// A refusal returns before anything is touched, so the answer stays whole.
bool FormCalcRes::DropAnswer() {
    if (!coEdit.AskToKeepChanges())
        return false;
    coEdit.Clear();
    coEdit.loaded = false;
    return true;
}

bool FormCalcRes::Exit() {
    if (!DropAnswer())
        return false;
    shown = false;
    // close() delivers its event before it returns. The flag lets closeEvent accept without asking
    // a second time, and can be reset straight after.
    closing_ = true;
    close();
    closing_ = false;
    return true;
}

void FormCalcRes::closeEvent(QCloseEvent* event) {
    // Exit closes after its own steps; the close box takes the same steps here.
    if (closing_ || DropAnswer()) {
        shown = false;
        event->accept();
        return;
    }
    event->ignore();
}

void FormCalcRes::ShowOnReportPage(QWidget& gridHost) {
    QLayout* page = reportPage.layout();
    // Only direct children are taken off: a deeper search would also pull apart the contents of
    // the grid host.
    for (QWidget* child : reportPage.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == &gridHost)
            continue;
        page->removeWidget(child);
        child->hide();
        child->setParent(nullptr);
    }
    // Two runs of the same kind bring the same host, which is then already on the page and must
    // not be added twice.
    if (page->indexOf(&gridHost) < 0)
        page->addWidget(&gridHost);
    // Needed for a host that an earlier call hid when it took it off the page.
    gridHost.show();
}

void FormCalcRes::Serialize(WindowState& state, const QString& key) {
    // The key is used as it comes: "resWnd." names the window itself and gives "resWnd..coEdit."
    // for the answer, and both dots belong to the stored name.
    state.AddWindow(key, this);
    coEdit.Serialize(state, key + QStringLiteral(".coEdit."));
}

} // namespace korvessa
