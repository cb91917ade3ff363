/*
 * Builds the common frame of the working windows. PlaceWorkWindow stacks the menu bar over the
 * client area, has PlaceTopStrip put the strip and buttons there, and returns the layout for the
 * caller's own content.
 */
#include "fsapp/TopStrip.h"

#include "fsapp/KorvessaImages.h"
#include "uikit/ScreenFit.h"
#include "uikit/WorkWindowKeys.h"

#include <QFrame>

using namespace uikit;

namespace korvessa {

void PlaceTopStrip(LayoutPlacer& placer, QLabel& strip, std::initializer_list<QPushButton*> buttons,
                   QPushButton& exit, int exitRight) {
    placer.Add(&strip, HSizePos(4, 4), TopPos(4, 36));
    int left = 12;
    for (QPushButton* button : buttons) {
        placer.Add(button, LeftPos(left, 36), TopPos(8, 28));
        // Lefts run 12, 52, 92; with buttons 36 wide this leaves gaps of 4.
        left += 40;
    }
    placer.Add(&exit, RightPos(exitRight, 36), TopPos(8, 28));
    strip.setFrameStyle(QFrame::Box | QFrame::Plain);
    strip.setLineWidth(1);
}

QVBoxLayout& PlaceWorkWindow(QDialog& window, QMenuBar& menuBar, QWidget& client, QLabel& strip,
                             std::initializer_list<QPushButton*> buttons, QPushButton& exit, QWidget& content,
                             const QString& title) {
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->setMenuBar(&menuBar);
    box->addWidget(&client);
    auto* placer = new LayoutPlacer(&client, 936, 484);
    PlaceTopStrip(*placer, strip, buttons, exit, 12);
    // The strip ends at 4 + 36 = 40, so starting at 44 leaves a gap of 4 below it.
    placer->Add(&content, HSizePos(4, 4), VSizePos(44, 4));
    auto* inner = new QVBoxLayout(&content);
    inner->setContentsMargins(0, 0, 0, 0);
    window.setWindowTitle(title);
    // Changing the flags hides a window that is already visible, so this belongs before the first
    // show.
    window.setWindowFlags(window.windowFlags() | Qt::WindowMinMaxButtonsHint);
    window.setSizeGripEnabled(true);
    SetWorkWindowKeys(window);
    // Wider than a small screen at its least size: at least its title bar's left end stays on it.
    FitFirstPlacement(window);
    return *inner;
}

void SetStripButton(QPushButton& button, int image, const QString& tip) {
    button.setIcon(Images::Icon(image));
    button.setIconSize(QSize(LayoutPx(24), LayoutPx(24)));
    button.setToolTip(tip);
    // A click on the button leaves the focus where it was, for example in a cell.
    button.setFocusPolicy(Qt::TabFocus);
}

} // namespace korvessa
