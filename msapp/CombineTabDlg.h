#pragma once
// The "Combine results" tab: which results exist, the limits and status letters, the header of the
// answer file and its stations.
#include "msapp/MainTabPage.h"
#include "msstation/StationFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

namespace velantra {

class ResultLayoutDlgCombine : public QWidget, public MainTabPage {
    Q_OBJECT
public:
    explicit ResultLayoutDlgCombine(QWidget* parent = nullptr);

    QWidget& Page() override { return *this; }
    // The results are out of date: the answer shown goes.
    void ClearResults() override { ClearTable(); }

    // Shows which of the three result tables hold results and checks their options.
    void UpdateState(bool p2p, bool line, bool cbr);
    // Shows `file` as the answer: its header with the two countries exchanged, contents code "A",
    // today's date (`today`), and one row per station.
    void Fill(const msstation::StationFile& file, const QDate& today);
    // What the form shows, as the answer is saved: the header fields and each row's 13Z remark.
    msstation::StationFileHeader ShownHeader() const;
    QStringList ShownRemarks() const;
    // Empties the table; its columns stay.
    void ClearTable();

    QLabel statusLabel;
    QCheckBox ChBAddP2p;
    QCheckBox ChBAddLine;
    QCheckBox ChBAddCrb;
    QLabel ImgP2pResultsExists;
    QLabel ImgLineResultsExists;
    QLabel ImgCbrResultsExists;
    QDoubleSpinBox ExceedP2p;
    QDoubleSpinBox ExceedLine;
    QDoubleSpinBox ExceedCbr;
    QComboBox text13YJam;
    QComboBox text13YNoJam;
    QLineEdit h01, h02;
    QComboBox h03;
    QLineEdit h04, h05, h06, h07, h08, h09, h10;
    QComboBox h11;
    QLineEdit h12, h13, h14;
    QPushButton BtnUpdate;
    QPushButton BtnSaveToFile;
    QPushButton BtnClearTable;
    QTableWidget Table;
};

} // namespace velantra
