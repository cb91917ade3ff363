#pragma once
// The Reference and Test list tabs: a table and seven buttons each. The main window wires them.
#include "msstation/StationLists.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTableWidget>
#include <QWidget>

class QResizeEvent;

namespace uikit {
class LayoutPlacer;
}

namespace msstation {

// Reference list tab (layout 897 x 424).
class StationsTabDlg : public QWidget {
    Q_OBJECT
public:
    explicit StationsTabDlg(QWidget* parent = nullptr);

    QTableView RefTable;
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

    QTableView TestTable;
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
// The same for a model: the row's background and text colour for those roles, null for the others.
QVariant StationRowStyle(int row, int role);

// The rows of one list over the program's items, which stay where they are: the list's items are
// `count` items from `first` on. Cells are made when the view asks for them, so a list of 100,000
// stations costs no more than the items themselves.
class StationListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StationListModel(const QList<StationItem>* items, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int First() const { return first_; }
    // The items were replaced as a whole.
    void Reset(int first, int count);
    // The items moved without a change of this list (the list before it changed length).
    void Move(int first) { first_ = first; }
    // Rows `row` .. `row + oldCount - 1` became `newCount` rows; the rows after them are renumbered.
    void ReplaceRows(int row, int oldCount, int newCount);
    // Row `row` went; the rows after it move up and are renumbered.
    void RemoveRow(int row);

private:
    const QList<StationItem>* items_;
    int first_ = 0;
    int count_ = 0;
};

// Sets up a station list view over `model` as SetupStationTable does for a table.
void SetupStationView(QTableView& view, QAbstractItemModel* model, const QList<int>& widths);

// Sets up a station table: read-only, whole rows selected one at a time, the given headers, and
// columns that keep the given relative widths as the table is resized.
void SetupStationTable(QTableWidget& table, const QStringList& headers, const QList<int>& widths);
// Appends a row of texts with the list colours.
void AppendStationRow(QTableWidget& table, const QStringList& cells);

} // namespace msstation
