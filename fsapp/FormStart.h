#pragma once
// Korvessa's start window: the buttons and menu that lead to every piece of work, the Setup and
// About dialogs, and the window state kept from one run to the next.
#include "fsapp/KorvessaStart.h"
#include "fscalc/CalcResultRow.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
namespace uikit {
class WindowState;
}

namespace korvessa {

class FormCalcHCM;
class FormEditHCM;
class FormHTrigCalc;

// The About dialog shown by the start window and the working windows.
class AboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit AboutDlg(QWidget* parent = nullptr);

    QPushButton cancel;
    QLabel image;
    QLabel richText;
};

// Runs the About dialog over `parent`.
void RunAbout(QWidget* parent);

class FormStart : public QMainWindow {
    Q_OBJECT
    // First, so the controls placed on it are destroyed before it.
    QWidget client_;

public:
    FormStart();
    ~FormStart() override;

    void MainMenu(QMenuBar& bar);
    void CalcMenu(QMenu& menu);

    void OpenEditor();
    void OpenCalculation();
    void RunTrigger();
    void Options();
    void About();

    // Registers everything the window-state file keeps, in the order it is written.
    void Serialize(uikit::WindowState& state);

    QLabel lb_TopPanel;
    QPushButton btn_Edit;
    QPushButton btn_Calc;
    QPushButton btn_Trigger;
    QPushButton btn_Config;
    QPushButton btn_About;
    QPushButton btn_Exit;

    // The saved dialog states of the editor and calculation windows.
    StateTexts dlgState;

    // The editor window, kept for the life of the start window and shown modally.
    std::unique_ptr<FormEditHCM> frmEdit;
    // The calculation and trigger windows, kept the same way.
    std::unique_ptr<FormCalcHCM> frmCalc;
    std::unique_ptr<FormHTrigCalc> frmTrig;
    // The rows of the last trigger run.
    std::vector<fscalc::TriggerResultRow> trigRows;

    // Menu actions, for the windows that enable them and for tests.
    QAction* act_Edit = nullptr;
    QAction* act_CalcEntry = nullptr;
    QAction* act_Trigger = nullptr;

signals:
    // The window was closed (its event loop ends).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

// Restores the window state (silently keeping the built state when the file is missing or
// damaged), re-reads the ini file, loads the code lists and runs the Setup dialog when a map
// folder is not valid.
void LoadAppState(FormStart& form);
// Saves the window state, then the configuration (keeping keys others wrote to the ini file). Files
// that could not be written are said in one error box, each with its path and the reason.
void StoreAppState(FormStart& form);

} // namespace korvessa
