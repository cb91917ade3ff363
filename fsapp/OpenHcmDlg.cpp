/*
 * Lets the user pick a test and a reference file, working directly on the configuration it was
 * given by reference. The constructor shows the configured paths and derives a starting folder
 * from each. SelectTest and SelectRef then run the shared SelectFile and store its result in three
 * places: the configured path, the folder for the next choice and the field. The configuration
 * must outlive the dialog.
 */
#include "fsapp/OpenHcmDlg.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "fsapp/KorvessaImages.h"
#include "fsmodel/AppCFG.h"
#include "fsviews/CellDisplays.h"
#include "fsviews/GridSetup.h"
#include "fsviews/Selectors.h"
#include "uikit/Layout.h"
#include "uikit/WorkWindowKeys.h"

#include <QFileInfo>

using namespace uikit;
using namespace fsviews;
using namespace base;

namespace korvessa {

namespace {

bool FolderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// A path without a file has no folder either.
QString FolderOf(const QString& path) {
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

} // namespace

OpenHcmDlg::OpenHcmDlg(fsmodel::AppCFG& config, QWidget* parent) : QDialog(parent), cfg(config) {
    setWindowTitle(tr_("Choose an HCM data file"));
    lbx_Test.setTitle(tr_(" HCM test data file:"));
    lbx_Ref.setTitle(tr_(" HCM reference data file:"));
    ok.setText(tr_("OK"));
    cancel.setText(tr_("Cancel"));

    const QFont bold = BoldStandardFont(0);
    lbx_Test.setFont(bold);
    lbx_Ref.setFont(bold);
    ed_FileTest.setFont(GetItemGrid().CellFont());
    ed_FileRef.setFont(GetItemGrid().CellFont());
    ok.setFont(LayoutButtonFont());
    cancel.setFont(LayoutButtonFont());
    btn_SelFileTest.setIcon(Images::Icon(Images::I_SEL));
    btn_SelFileRef.setIcon(Images::Icon(Images::I_SEL));

    // The boxes go first so that the fields lie over them.
    auto* placer = new LayoutPlacer(this, 460, 184);
    placer->Add(&lbx_Test, LeftPos(4, 448), TopPos(0, 64));
    placer->Add(&ed_FileTest, LeftPos(12, 384), TopPos(24, 28));
    placer->Add(&btn_SelFileTest, LeftPos(404, 40), TopPos(24, 28));
    placer->Add(&lbx_Ref, LeftPos(4, 448), TopPos(68, 64));
    placer->Add(&ed_FileRef, LeftPos(12, 384), TopPos(96, 28));
    placer->Add(&btn_SelFileRef, LeftPos(404, 40), TopPos(96, 28));
    placer->Add(&ok, HCenterPos(64, 118), TopPos(148, 28));
    placer->Add(&cancel, HCenterPos(64, 190), TopPos(148, 28));

    ok.setDefault(true);
    // Both buttons only end the dialog with a result; nothing is copied from the fields here,
    // because the select handlers have already written the configuration.
    connect(&ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(&cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetDialogKeys(*this);
    connect(&btn_SelFileTest, &QPushButton::clicked, this, &OpenHcmDlg::SelectTest);
    connect(&btn_SelFileRef, &QPushButton::clicked, this, &OpenHcmDlg::SelectRef);

    ed_FileTest.SetValue(cfg.calc.fPackTest);
    ed_FileRef.SetValue(cfg.calc.fPackRef);
    // An empty configured path gives an empty folder, which makes the first SelectFile fall
    // through to the remembered one.
    testFolder = FolderOf(cfg.calc.fPackTest);
    refFolder = FolderOf(cfg.calc.fPackRef);
}

OpenHcmDlg::~OpenHcmDlg() = default;

QString OpenHcmDlg::SelectFile(const QString& folder, bool isTest) {
    const QString& remembered = isTest ? cfg.paths.calc_test_dir : cfg.paths.calc_ref_dir;
    // The program folder is the last resort. If the current file's folder has been deleted but the
    // remembered one still exists, the choice starts in the remembered one.
    QString start = ProgramFolder();
    if (FolderExists(folder))
        start = folder;
    else if (FolderExists(remembered))
        start = remembered;
    const QString path = SelectHcmFile(start);
    // Leaving before the setters keeps the remembered folder unchanged when nothing was chosen.
    if (path.isEmpty())
        return {};
    if (isTest)
        cfg.paths.SetCalcTestDir(FolderOf(path));
    else
        cfg.paths.SetCalcRefDir(FolderOf(path));
    return path;
}

void OpenHcmDlg::SelectTest() {
    // The result is stored as it comes, so a cancelled choice empties the path, the field and
    // testFolder; the next choice then starts from the remembered folder.
    cfg.calc.fPackTest = SelectFile(testFolder, true);
    testFolder = FolderOf(cfg.calc.fPackTest);
    ed_FileTest.SetValue(cfg.calc.fPackTest);
}

void OpenHcmDlg::SelectRef() {
    cfg.calc.fPackRef = SelectFile(refFolder, false);
    refFolder = FolderOf(cfg.calc.fPackRef);
    ed_FileRef.SetValue(cfg.calc.fPackRef);
}

} // namespace korvessa
