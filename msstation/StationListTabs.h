#pragma once
// The Reference and Test list tabs: a table and seven buttons each. The main window wires them.
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

class LayoutPlacer;
class QResizeEvent;

// Reference list tab (layout 897 x 424).
class StationsTabDlg : public QWidget {
    Q_OBJECT
public:
    explicit StationsTabDlg(QWidget* parent = nullptr);

    QTableWidget RefTable;
    QWidget canvas; // the strip behind the buttons
    QPushButton BtnOpen{QStringLiteral("Open")};
    QPushButton BtnSave{QStringLiteral("Save")};
    QPushButton BtnNew{QStringLiteral("Add New")};
    QPushButton BtnCopy{QStringLiteral("Copy Selected")};
    QPushButton BtnAppend{QStringLiteral("Add stations from file")};
    QPushButton BtnClear{QStringLiteral("Delete All")};
    QPushButton BtnDelete1{QStringLiteral("Delete One")};

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Test list tab (layout 919 x 424).
class StationsTestDlg : public QWidget {
    Q_OBJECT
public:
    explicit StationsTestDlg(QWidget* parent = nullptr);

    QTableWidget TestTable;
    QWidget canvas;
    QPushButton BtnNew{QStringLiteral("Add New")};
    QPushButton BtnCopy{QStringLiteral("Copy Selected")};
    QPushButton BtnDelete1{QStringLiteral("Delete One")};
    QPushButton BtnOpen{QStringLiteral("Open")};
    QPushButton BtnAppend{QStringLiteral("Add stations from file")};
    QPushButton BtnSave{QStringLiteral("Save")};
    QPushButton BtnClear{QStringLiteral("Delete All")};

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Rows of the list tables alternate between these backgrounds, with black text.
QColor StationRowColor(int row);

// Sets up a station table: read-only, whole rows selected one at a time, the given headers, and
// columns that keep the given relative widths as the table is resized.
void SetupStationTable(QTableWidget& table, const QStringList& headers, const QList<int>& widths);
// Appends a row of texts with the list colours.
void AppendStationRow(QTableWidget& table, const QStringList& cells);
