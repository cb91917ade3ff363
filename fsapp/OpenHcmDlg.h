#pragma once
// "Choose an HCM data file": the test and the reference data file of a list-to-list run. The
// select buttons write the chosen files and their folders into the configuration at once, so
// they stay chosen also when the dialog is then cancelled.
#include "uikit/Editors.h"

#include <QDialog>
#include <QPushButton>
#include <QString>

namespace fsmodel {
class AppCFG;
}

namespace korvessa {

class OpenHcmDlg : public QDialog {
    Q_OBJECT
public:
    explicit OpenHcmDlg(fsmodel::AppCFG& cfg, QWidget* parent = nullptr);
    ~OpenHcmDlg() override;

    // Asks for a data file, starting in `folder` when it exists, else in the remembered folder of
    // test or reference files, else in the program's folder. The chosen file's folder is
    // remembered; "" when cancelled.
    QString SelectFile(const QString& folder, bool isTest);
    void SelectTest();
    void SelectRef();

    QString testFolder;
    QString refFolder;

    uikit::LabelBox lbx_Test;
    uikit::EditString ed_FileTest;
    QPushButton btn_SelFileTest;
    uikit::LabelBox lbx_Ref;
    uikit::EditString ed_FileRef;
    QPushButton btn_SelFileRef;
    QPushButton ok;
    QPushButton cancel;

private:
    fsmodel::AppCFG& cfg;
};

} // namespace korvessa
