#pragma once
// The "Combine results" tab: which results exist, the limits and status letters, the header of the
// answer file and its stations.
#include "msapp/MainTabPage.h"
#include "msstation/StationFile.h"
#include "uikit/Editors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <array>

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
    // Shows `header` in the header fields, each value trimmed (an empty drop list chooses nothing).
    void ShowHeader(const msstation::StationFileHeader& header);
    // What the form shows, as the answer is saved: the header fields and each row's 13Z remark. A
    // field left as shown gives the header's own bytes back; an edited one its text (the date in the
    // file's DDMMYYYY form).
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
    uikit::EditInt h01;
    uikit::EditString h02;
    uikit::DropList h03;
    uikit::EditString h04, h05, h06, h07, h08;
    uikit::EditInt h09;
    uikit::DropDate h10;
    uikit::DropList h11;
    uikit::EditInt h12;
    uikit::EditString h13, h14;
    QPushButton BtnUpdate;
    QPushButton BtnSaveToFile;
    QPushButton BtnClearTable;
    QTableWidget Table;

private:
    struct HeaderField {
        QByteArray msstation::StationFileHeader::*member;
        QWidget* editor;
    };
    // H01 to H14 with their fields.
    std::array<HeaderField, 14> fields_;

    // The header last shown, and each field's text as it was shown.
    msstation::StationFileHeader shown_;
    QStringList shownTexts_;
};

} // namespace velantra
