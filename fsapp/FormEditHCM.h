#pragma once
// Korvessa's editor window: creates, opens, edits, validates and saves one HCM data file in its
// edit panel, with the validation report beside it.
#include "fscalc/FormReport.h"
#include "fsviews/DlgStateMap.h"
#include "fsviews/PackPanels.h"

#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

class QMenu;
namespace uikit {
class WindowState;
}

namespace korvessa {

class FormEditHCM : public QDialog {
    Q_OBJECT
    // First, so the controls placed on it are destroyed after them.
    QWidget client_;

public:
    explicit FormEditHCM(QWidget* parent = nullptr);
    ~FormEditHCM() override;

    void MainMenu(QMenuBar& bar);
    void FileMenu(QMenu& menu);
    void ToolsMenu(QMenu& menu);

    void NewFile();
    void OpenFile();
    void Validate();
    void Options();
    void About();
    void Exit();

    void Serialize(uikit::WindowState& state);

    QMenuBar menuBar;
    QLabel lb_TopPanel;
    QPushButton btn_New;
    QPushButton btn_Open;
    QPushButton btn_Save;
    QPushButton btn_SaveAs;
    QPushButton btn_Check;
    QPushButton btn_Config;
    QPushButton btn_About;
    QPushButton btn_Exit;
    QWidget pCtrl;
    fsviews::LayHcmPackEdit editPanel;
    fscalc::FormReport reportWnd;
    fsviews::DlgStateMap dlgState;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace korvessa
