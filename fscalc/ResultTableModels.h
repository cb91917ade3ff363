#pragma once
// The tables of the result grids: the single-entry row, the rows of a list run and the trigger
// rows. Each keeps its own copy of what it shows and forms the cell texts only when a view asks
// for them, so a table of 100,000 rows fills in one pass over the rows.
#include "fscalc/CalcResultRow.h"

#include <QAbstractTableModel>
#include <QString>
#include <span>
#include <vector>

namespace fscalc {

// The column's id ("T_No", "T_TD", ...) from headerData of a horizontal section.
inline constexpr int kColumnIdRole = Qt::UserRole + 1;
// The column's width at construction, which is also its least width, in pixels.
inline constexpr int kMinWidthRole = Qt::UserRole + 2;

struct ResultColumn {
    const char* id;
    const char* caption; // translated when shown
    int minWidth;
    Qt::Alignment cell;
};

// The columns of the three grids, in their order.
std::span<const ResultColumn> SingleResultColumns();
std::span<const ResultColumn> ListResultColumns();
std::span<const ResultColumn> TriggerResultColumns();

// "%.4f" of a value, -2222 included; the error's code, ": " and its message.
QString ResultValueText(double v);
QString ResultErrorText(int code);

// Fixed columns with ids, centred captions and the cell alignments; rows from the subclass.
class ResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ResultTableModel(std::span<const ResultColumn> columns, QObject* parent);

    QString ColumnId(int column) const;
    // -1 when no column has the id.
    int FindColumn(const QString& id) const;
    std::vector<int> MinWidths() const;
    // No rows; the columns stay.
    virtual void Clear() = 0;
    // The text a cell shows ("" outside the table).
    virtual QString CellText(int row, int column) const = 0;

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::span<const ResultColumn> columns_;
};

// One row, "T_No" always 1.
class SingleResultModel : public ResultTableModel {
    Q_OBJECT
public:
    explicit SingleResultModel(QObject* parent = nullptr);

    void SetRow(const SingleCalcResultRow& row);
    void Clear() override;

    QString CellText(int row, int column) const override;
    int rowCount(const QModelIndex& parent = {}) const override;

private:
    SingleCalcResultRow row_;
    bool shown_ = false;
};

// Rows kept as what the grid shows of them, replaced as a whole.
template <class Shown> class ShownRowsModel : public ResultTableModel {
public:
    using ResultTableModel::ResultTableModel;

    void Clear() override {
        beginResetModel();
        rows_.clear();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }

protected:
    // The rows become show(r) of each of `rows`, in their order.
    template <class Row, class Show> void Fill(const std::vector<Row>& rows, Show show) {
        beginResetModel();
        rows_.clear();
        rows_.reserve(rows.size());
        for (const Row& r : rows)
            rows_.push_back(show(r));
        endResetModel();
    }
    // nullptr outside the rows.
    const Shown* RowAt(int row) const {
        return row >= 0 && row < int(rows_.size()) ? &rows_[size_t(row)] : nullptr;
    }

private:
    std::vector<Shown> rows_;
};

// What a list grid row shows of a result row.
struct ListGridRow {
    QString names[8]; // Tx, Prx, Ptx, Rx of the test file, then of the reference file
    QString txCountry, prCountry, rxCountry;
    double values[6]; // td, i, o_area, nfd, md, a_tot
    int error;
};

// One row per result row in the given order, "T_No" running from 1 whatever the rows' ids.
class ListResultModel : public ShownRowsModel<ListGridRow> {
    Q_OBJECT
public:
    explicit ListResultModel(QObject* parent = nullptr);

    void SetRows(const std::vector<CalcResultRow>& rows);
    QString CellText(int row, int column) const override;
};

struct TriggerGridRow {
    QString name, reference, countries;
    int error;
};

// One row per trigger row, "T_No" running from 1.
class TriggerResultModel : public ShownRowsModel<TriggerGridRow> {
    Q_OBJECT
public:
    explicit TriggerResultModel(QObject* parent = nullptr);

    void SetRows(const std::vector<TriggerResultRow>& rows);
    QString CellText(int row, int column) const override;
};

} // namespace fscalc
