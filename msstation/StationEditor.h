#pragma once
// The Station Editor: one station file's header and one of its records at a time, chosen from
// the table of the file's stations. The window keeps only the path of the file; every action
// reads the file again (StationEditorActions.h) and the field conversions live in
// StationEditorFields.h.
#include "msstation/StationEditorFields.h"
#include "uikit/Editors.h"

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

class StationEditor : public QDialog {
    Q_OBJECT
public:
    explicit StationEditor(QWidget* parent = nullptr);

    // Fills the country lists from the countries file and the fixed lists with their entries.
    void PrepareStationEditor(const QString& countriesFile);
    // Sample header values, shown until a file is opened.
    void FillEditorDefaults();

    // Opens the file at record n: false (after the message) when it is missing or of a wrong length.
    bool OpenStationEditor(const QString& path, int n);
    void LoadEditorHeader();
    void FillEditorTable();
    void ShowEditorStation(int n);
    // Saves the fields over the header and record n; false when nothing was written.
    bool SaveEditorStation(int n);
    void DeleteEditorStation(int n);
    void ResetEditorHeader();
    void ClearEditorHeader();
    void ClearEditorRecord();
    // Writes a file of the shown header and record (no control calls it).
    bool WriteEditorFile(const QString& path);

    // The four conversions: file text to the fields and the fields to the texts (false, with the
    // message in `error`, when a value does not fit its field).
    bool HeaderToEditor(const QByteArray& text);
    bool RecordToEditor(const QByteArray& text, int n);
    bool EditorToHeader(QByteArray& out, QString* error = nullptr) const;
    bool EditorToRecord(QByteArray& out, QString* error = nullptr) const;
    StationEditorHeader HeaderFields() const;
    StationEditorRecord RecordFields() const;
    void SetHeaderFields(const StationEditorHeader& h);
    void SetRecordFields(const StationEditorRecord& r);

    // The button handlers.
    void OnClose();
    void OnSaveStation();
    void OnCopyOrAdd();
    void OnDelete();
    void OnTableRow(int row);

    // The table's cursor row, -1 for none.
    int CursorRow() const { return table.currentRow(); }
    // The caption label of a field, or null.
    QLabel* CaptionOf(const QWidget* field) const { return captions.value(field); }

    // The file the editor shows; empty until a file is opened.
    QString stationEditorFile;
    // The station files written since the editor was last opened, so the lists re-read only those.
    QStringList writtenFiles;

    QPushButton BtnAdd{QStringLiteral("Copy or Add")};
    QPushButton BtnDelete{QStringLiteral("Delete")};
    QTableWidget table;
    LabelBox headerBox{QStringLiteral("Header")};

    EditInt h01;
    EditString h02;
    EditString h03;
    DropList h04;
    EditString h05;
    EditString h06;
    EditString h07;
    EditString h08;
    EditInt h09;
    DropDate h10;
    DropList h11;
    EditInt h12;
    EditString h13;
    EditString h14;

    EditDouble tx1Afreq;
    DropList tx1Adfreqn;
    EditDouble tx1Yfreq;
    DropList tx1Yfreq2;
    DropList tx1Zfrcat;
    DropList tx6Aclas;
    DropList tx6Bnatu;
    EditString tx6Zcat;
    DropList tx10Zch;
    DropList tx8B2ref;
    DropDate tx2Cdate;
    DropDate tx2Wdate;
    DropDate tx2Zdate;
    DropList tx13Ystat;
    EditString tx13Zrema;
    DropList tx13Xcc;
    EditInt tx13Xzz;
    EditInt tx13Xpp;
    EditInt tx13Xff;
    EditInt tx13Xr;
    EditInt tx13Xo;

    EditString tx4Aname;
    DropList tx4Bcntr;
    EditString tx4Clong;
    EditString tx4Clati;
    EditInt tx4Dradi;
    EditDouble tx4Zhei;
    EditString tx7Adesi;
    EditDouble tx8B1max;
    EditDouble tx9Aazim;
    EditDouble tx9Belev;
    DropList tx9Dpol;
    EditDouble tx9Ggain;
    EditDouble tx9Yheit;
    EditString tx9Xhori;
    EditString tx9Xvert;

    QWidget bottomPanel;
    QPushButton btnSaveStation{QStringLiteral("Save Station")};
    QPushButton ok{QStringLiteral("CLOSE")};

private:
    void Layout();
    void SetLimits();
    void SetTips();
    void FillFixedList(DropList& list, EditorList which, int selected);
    void MoveCursor(int row);
    QHash<const QWidget*, QLabel*> captions;
};

// Selects the entry of a country list equal to `code`; a code the list lacks (an empty one too)
// is added as its last entry and selected.
void SelectCountry(DropList& list, const QString& code);
