#pragma once
// The strip along the top of Korvessa's working windows: a framed label with icon buttons from
// the left and the exit button at the right edge.
#include "uikit/Layout.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <initializer_list>

namespace korvessa {

// Places the strip and then its buttons over it: `buttons` 40 units apart from the left, `exit`
// `exitRight` units in from the right edge.
void PlaceTopStrip(uikit::LayoutPlacer& placer, QLabel& strip, std::initializer_list<QPushButton*> buttons,
                   QPushButton& exit, int exitRight);

// Gives a strip button its image and tool tip; the buttons take focus only by Tab.
void SetStripButton(QPushButton& button, int image, const QString& tip);

} // namespace korvessa
