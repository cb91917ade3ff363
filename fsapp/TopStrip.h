#pragma once
// The strip along the top of Korvessa's working windows: a framed label with icon buttons from
// the left and the exit button at the right edge.
#include "uikit/Layout.h"

#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <initializer_list>

namespace korvessa {

// Places the strip and then its buttons over it: `buttons` 40 units apart from the left, `exit`
// `exitRight` units in from the right edge.
void PlaceTopStrip(uikit::LayoutPlacer& placer, QLabel& strip, std::initializer_list<QPushButton*> buttons,
                   QPushButton& exit, int exitRight);

// Lays out a working window: `menuBar` above `client`, which holds the top strip (exit 12 units in)
// and `content` filling the rest; the window gets `title`, the minimize and maximize buttons and a
// size grip; Enter and Escape stay with its cells (SetWorkWindowKeys); its first placement keeps its
// frame on the screen (FitFirstPlacement). Returns the margin-less layout that fills `content`.
QVBoxLayout& PlaceWorkWindow(QDialog& window, QMenuBar& menuBar, QWidget& client, QLabel& strip,
                             std::initializer_list<QPushButton*> buttons, QPushButton& exit, QWidget& content,
                             const QString& title);

// Gives a strip button its image and tool tip; the buttons take focus only by Tab.
void SetStripButton(QPushButton& button, int image, const QString& tip);

} // namespace korvessa
