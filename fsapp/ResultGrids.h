#pragma once
// The result grids of the calculation window: the single-entry row (HSinglCalcCtrl) and the rows of
// a list run (HMultCalcCtrl), and the options every result grid shares, the trigger grid's too.
// A control keeps its grid, with the grid's tool strip, on a host widget that the calculation
// window may move onto the result window; either may be destroyed first.
#include "fscalc/CalcResultRow.h"
#include "fscalc/ResultTableModels.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractItemModel;
class QMenu;
class QTableView;
class QVBoxLayout;
namespace uikit {
class LayoutPlacer;
class WindowState;
} // namespace uikit

namespace korvessa {

// Sets `grid` up over `model`: rows in two colours, the row indicator, captions centred in the
// larger cell-display font, header 10 pixels higher than that font, rows 1.5 times the cell font,
// copying cells, absolute column widths that start at and never go below `minWidths` (pixels, one
// per column) nor their captions' widths, cut cells' whole texts in their tooltips. With a placer, the grid
// fills its host above a strip with only the navigation buttons.
void SetUpResultGrid(QTableView& grid, QAbstractItemModel& model, const std::vector<int>& minWidths,
                     uikit::LayoutPlacer* placer);
// The same with the model's own least widths.
void SetUpResultGrid(QTableView& grid, fscalc::ResultTableModel& model, uikit::LayoutPlacer* placer);

// What the two controls share: the host with the grid, the menu, the double click and the actions.
class ResultGridCtrl : public QWidget {
    Q_OBJECT
public:
    ~ResultGridCtrl() override;

    // Made again when another owner destroyed the one shown before.
    QTableView& grid();
    QWidget& gridHost();
    // Puts the host back into the control after a window showed it elsewhere.
    void ReclaimGrid();

    // "Report .." / separator / "Export to XLS ..", running WhenReport / WhenExport when bound.
    void GridMenu(QMenu& menu);
    void Clear();
    int RowCount() const;
    fscalc::ResultTableModel& Model() const { return *model_; }

    // The column layout (order, widths) in the window state under `key`; a restored width is never
    // below its column's least width.
    void Serialize(uikit::WindowState& state, const QString& key);
    QByteArray SaveColumns();
    bool RestoreColumns(const QByteArray& state);

    std::function<void()> WhenReport, WhenExport;

protected:
    // Takes `model` as its child.
    ResultGridCtrl(fscalc::ResultTableModel* model, QWidget* parent);
    // The row the grid's cursor is on, -1 when none (or the host is gone).
    int CursorRow() const;

private:
    void BuildHost();
    void Report();
    void Export();

    fscalc::ResultTableModel* model_;
    QVBoxLayout* box_;
    QPointer<QWidget> host_;
    QTableView* grid_ = nullptr; // a child of host_
};

class HSinglCalcCtrl : public ResultGridCtrl {
    Q_OBJECT
public:
    explicit HSinglCalcCtrl(QWidget* parent = nullptr);
    ~HSinglCalcCtrl() override;

    // One row, "T_No" 1; the row before is replaced.
    void Fill(const fscalc::SingleCalcResultRow& row);

private:
    fscalc::SingleResultModel* single_;
};

class HMultCalcCtrl : public ResultGridCtrl {
    Q_OBJECT
public:
    explicit HMultCalcCtrl(QWidget* parent = nullptr);
    ~HMultCalcCtrl() override;

    // One grid row per result row, in order, numbered from 1.
    void Fill(const std::vector<fscalc::CalcResultRow>& rows);
    // "T_No" - 1 of the current row: its index into the rows of the last Fill; -1 when none.
    int GetCursorIndex() const;

private:
    fscalc::ListResultModel* list_;
};

} // namespace korvessa
