#pragma once
// The three result tabs of the main window: the options their runs read, the Calculate button, a
// status line, the result table and the export and clear buttons. The tabs hold controls only; the
// main window wires them to the runs.
#include "msapp/MainTabPage.h"
#include "msengine/ResultTable.h"
#include "uikit/Editors.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

namespace uikit {
class LayoutPlacer;
}

namespace velantra {

// What the three tabs share: table, status line, buttons, separators.
class ResultsLayoutBase : public QWidget, public MainTabPage {
    Q_OBJECT
public:
    explicit ResultsLayoutBase(int jsonRight);
    QWidget& Page() override { return *this; }
    // Removes every row; the columns stay.
    void ClearResults() override { model.ClearRows(); }

    // The status line's look and its first text.
    void PrepareStatus(const QFont& font, const QColor& ink);
    // Fits the shown columns to the table's width by their relative widths.
    void FitColumns();

    ResultTableModel model;
    QTableView table;
    QLabel statusLabel;
    QPushButton BtnSaveToExcel;
    QPushButton BtnClearTable;
    QPushButton BtnSaveToJson;
    QFrame separator1;
    QFrame separator2;

protected:
    void resizeEvent(QResizeEvent* e) override;
    uikit::LayoutPlacer* lay;
};

class ResultsLayoutDlgP2p : public ResultsLayoutBase {
    Q_OBJECT
public:
    ResultsLayoutDlgP2p();
    uikit::DropList drlPointToPoint;
    uikit::Option ChBAnnex1PtoP;
    QLabel permFsLabel;
    uikit::EditDoubleSpin p2pPermFS;
    QLabel depolLossLabel;
    uikit::EditDoubleSpin p2pDepolLoss;
    QPushButton BtnPtoP;
};

class ResultsLayoutDlgLine : public ResultsLayoutBase {
    Q_OBJECT
public:
    ResultsLayoutDlgLine();
    uikit::DropList drlLine;
    QLabel countryLabel;
    uikit::DropList lineLandTo;
    uikit::Option CorrectionCheckBox;
    QLabel crossLabel;
    uikit::EditIntSpin lineCross;
    uikit::Option Line2CheckBox;
    uikit::EditIntSpin lineCross2;
    QLabel permFsLabel;
    uikit::EditDoubleSpin linePermFS;
    QLabel Label2Caption;
    uikit::EditDoubleSpin linePermFS2;
    QPushButton BtnLine;
};

class ResultsLayoutDlgCbr : public ResultsLayoutBase {
    Q_OBJECT
public:
    ResultsLayoutDlgCbr();
    uikit::DropList drlCbr;
    QLabel crossLabel;
    uikit::EditIntSpin cbrCross;
    uikit::Option ChBAddEqTx;
    QLabel permFsLabel;
    uikit::EditDoubleSpin cbrPermFS;
    QLabel countryLabel;
    uikit::DropList cbrLandTo;
    uikit::Option ChBAnnex1Cbr;
    QPushButton BtnCbr;
};

// The mode lists of the three tabs, in their order.
QStringList P2pModeTexts();
QStringList LineModeTexts();
QStringList CbrModeTexts();

} // namespace velantra
