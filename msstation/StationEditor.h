#pragma once
// The Station Editor: one station file's header and one of its records at a time, chosen from
// the table of the file's stations. The window keeps the path of the file and the names of its
// stations for the table; every action reads what it needs of the file again
// (StationEditorActions.h) and the field conversions live in StationEditorFields.h.
#include "msstation/StationEditorFields.h"
#include "uikit/Editors.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

// The editor's table: the running number and the trimmed name (4A) of every station of a file.
// The names are kept as the file's 20-byte fields, and cells are made when the view asks, so a
// file of 100,000 stations fills the table at once.
class EditorNamesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The names of the file's records from one read of it; no rows when it has none.
    void Load(const QString& path);
    void Clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QByteArray names_; // the 4A fields, one after the other
    int count_ = 0;
};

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
    // The station files written since the editor was last opened, so the lists re-read only those.
    const QStringList& WrittenFiles() const { return writtenFiles; }

private:
    // The tests reach the fields, the table and the steps through this one type.
    friend struct StationEditorTestAccess;
    // The table of (field, widget, conversion) the copies between fields and widgets go through.
    struct Bindings;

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
    int CursorRow() const { return table.currentIndex().row(); }
    // The caption label of a field, or null.
    QLabel* CaptionOf(const QWidget* field) const { return captions.value(field); }

    // The file the editor shows; empty until a file is opened.
    QString stationEditorFile;
    // The station files written since the editor was last opened, so the lists re-read only those.
    QStringList writtenFiles;

    QPushButton BtnAdd{QStringLiteral("Copy or Add")};
    QPushButton BtnDelete{QStringLiteral("Delete")};
    EditorNamesModel names; // before the table, which shows it
    QTableView table;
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

    void Layout();
    void SetLimits();
    void SetTips();
    void FillFixedList(DropList& list, EditorList which, int selected);
    void MoveCursor(int row);
    // Set while the editor moves the table's cursor itself, so the row is not shown twice.
    bool movingCursor_ = false;
    QHash<const QWidget*, QLabel*> captions;
};

// Selects the entry of a country list equal to `code`; a code the list lacks (an empty one too)
// is added as its last entry and selected.
void SelectCountry(DropList& list, const QString& code);
