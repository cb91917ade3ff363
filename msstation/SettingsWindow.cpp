#include "msstation/SettingsWindow.h"
#include "base/Tr.h"

#include "msstation/SettingsData.h"
#include "uikit/Layout.h"

using namespace uikit;
using namespace base;

namespace msstation {

SettingsWindow::SettingsWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr_("Settings"));
    canvas.setAutoFillBackground(true);
    // The folders are chosen with Browse only; typed text would never be used, so none can be typed.
    // No length limit either: a limit would cut the shown text of a long folder the settings hold
    // whole (Browse refuses what the engine cannot take).
    for (EditString* ed : {&EdTopoPath, &EdMorphoPath, &EdBorderPath})
        ed->setReadOnly(true);
    EdMaxCalcDistKm.SetRange(kMinCalcDistKm, kMaxCalcDistKm);
    EdMaxCalcDistKm.SetMaxChars(3);
    for (QPushButton* b : {&Deny, &Accept}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setAutoDefault(false);
    }

    auto* lay = new LayoutPlacer(this, 628, 176);
    lay->Add(&canvas, HSizePos(4, 4), TopPos(116, 56))
        .Add(&EdTopoPath, LeftPos(112, 420), TopPos(16, 20))
        .Add(&BtnTopoPath, LeftPos(540, 72), TopPos(16, 20))
        .Add(&topoLabel, LeftPos(12, 96), TopPos(16, 19))
        .Add(&EdMorphoPath, LeftPos(112, 420), TopPos(40, 20))
        .Add(&BtnMorphoPath, LeftPos(540, 72), TopPos(40, 20))
        .Add(&morphoLabel, LeftPos(12, 96), TopPos(40, 19))
        .Add(&EdBorderPath, LeftPos(112, 420), TopPos(64, 20))
        .Add(&EdMaxCalcDistKm, LeftPos(540, 72), TopPos(88, 19))
        .Add(&BtnBorderPath, LeftPos(540, 72), TopPos(64, 20))
        .Add(&borderLabel, LeftPos(12, 96), TopPos(64, 19))
        .Add(&Deny, LeftPos(464, 152), TopPos(124, 40))
        .Add(&Accept, LeftPos(304, 152), TopPos(124, 40))
        .Add(&distLabel, LeftPos(12, 520), TopPos(88, 19));
}

} // namespace msstation
