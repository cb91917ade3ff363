#pragma once
// The Settings window (layout 628 x 176, title "Settings"). It holds the controls only; the main
// window binds its buttons and fills its fields.
#include "uikit/Editors.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace msstation {

class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget* parent = nullptr);

    QWidget canvas; // the strip behind the two buttons
    uikit::EditString EdTopoPath;
    QPushButton BtnTopoPath{QStringLiteral("Browse")};
    QLabel topoLabel{QStringLiteral("Topopath")};
    uikit::EditString EdMorphoPath;
    QPushButton BtnMorphoPath{QStringLiteral("Browse")};
    QLabel morphoLabel{QStringLiteral("Morphopath")};
    uikit::EditString EdBorderPath;
    uikit::EditInt EdMaxCalcDistKm;
    QPushButton BtnBorderPath{QStringLiteral("Browse")};
    QLabel borderLabel{QStringLiteral("Borderpath")};
    QPushButton Deny{QStringLiteral("CANCEL")};
    QPushButton Accept{QStringLiteral("OK")};
    QLabel distLabel{QStringLiteral("Maximum calculation distance [km] (200km ... 999km)")};
};

} // namespace msstation
