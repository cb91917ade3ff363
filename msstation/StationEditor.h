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

namespace msstation {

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
    // Shows why the record's position or bearings are impossible; true when they are possible.
    bool RefuseImpossibleRecord() const;
    // Writes a file of the shown header and record (no control calls it).
    bool WriteEditorFile(const QString& path);

    // The four conversions: file text to the fields and the fields to the texts (failing with the
    // message when a value does not fit its field).
    bool HeaderToEditor(const QByteArray& text);
    bool RecordToEditor(const QByteArray& text, int n);
    base::Result EditorToHeader(QByteArray& out) const;
    base::Result EditorToRecord(QByteArray& out) const;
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
    uikit::LabelBox headerBox{QStringLiteral("Header")};

    uikit::EditInt h01;
    uikit::EditString h02;
    uikit::EditString h03;
    uikit::DropList h04;
    uikit::EditString h05;
    uikit::EditString h06;
    uikit::EditString h07;
    uikit::EditString h08;
    uikit::EditInt h09;
    uikit::DropDate h10;
    uikit::DropList h11;
    uikit::EditInt h12;
    uikit::EditString h13;
    uikit::EditString h14;

    uikit::EditDouble tx1Afreq;
    uikit::DropList tx1Adfreqn;
    uikit::EditDouble tx1Yfreq;
    uikit::DropList tx1Yfreq2;
    uikit::DropList tx1Zfrcat;
    uikit::DropList tx6Aclas;
    uikit::DropList tx6Bnatu;
    uikit::EditString tx6Zcat;
    uikit::DropList tx10Zch;
    uikit::DropList tx8B2ref;
    uikit::DropDate tx2Cdate;
    uikit::DropDate tx2Wdate;
    uikit::DropDate tx2Zdate;
    uikit::DropList tx13Ystat;
    uikit::EditString tx13Zrema;
    uikit::DropList tx13Xcc;
    uikit::EditInt tx13Xzz;
    uikit::EditInt tx13Xpp;
    uikit::EditInt tx13Xff;
    uikit::EditInt tx13Xr;
    uikit::EditInt tx13Xo;

    uikit::EditString tx4Aname;
    uikit::DropList tx4Bcntr;
    uikit::EditString tx4Clong;
    uikit::EditString tx4Clati;
    uikit::EditInt tx4Dradi;
    uikit::EditDouble tx4Zhei;
    uikit::EditString tx7Adesi;
    uikit::EditDouble tx8B1max;
    uikit::EditDouble tx9Aazim;
    uikit::EditDouble tx9Belev;
    uikit::DropList tx9Dpol;
    uikit::EditDouble tx9Ggain;
    uikit::EditDouble tx9Yheit;
    uikit::EditString tx9Xhori;
    uikit::EditString tx9Xvert;

    QWidget bottomPanel;
    QPushButton btnSaveStation{QStringLiteral("Save Station")};
    QPushButton ok{QStringLiteral("CLOSE")};

    void Layout();
    void SetLimits();
    void SetTips();
    void FillFixedList(uikit::DropList& list, EditorList which, int selected);
    void MoveCursor(int row);
    // Set while the editor moves the table's cursor itself, so the row is not shown twice.
    bool movingCursor_ = false;
    QHash<const QWidget*, QLabel*> captions;
};

// Selects the entry of a country list equal to `code`; a code the list lacks (an empty one too)
// is added as its last entry and selected.
void SelectCountry(uikit::DropList& list, const QString& code);

} // namespace msstation
