#pragma once
// One antenna radiation pattern (co-polar 9XCPan/9XCPat or cross-polar 9XXPan/9XXPat) as a table of
// points, angle and attenuation. Built editable, its context menu edits, adds and deletes points
// through the point dialog; the pattern is written back only once the user changed it.
#include "fsmodel/CpXpPattern.h"
#include "fsviews/DlgStateMap.h"
#include "uikit/AcceptDialog.h"
#include "uikit/Editors.h"

#include <QLabel>
#include <QPointF>
#include <QPushButton>
#include <QWidget>

class QMenu;
class QTableView;
namespace uikit {
class WindowState;
}

namespace fsviews {

class TextTableModel;

// The point dialog: an angle and an attenuation, shown with one decimal ("Edit...").
class AntCpXpEditDlg : public uikit::AcceptDialog {
    Q_OBJECT
public:
    explicit AntCpXpEditDlg(QWidget* parent = nullptr);
    ~AntCpXpEditDlg() override;

    void SetPoint(const QPointF& point);
    // A field left as it was shown gives the exact value it was set to.
    void GetPoint(QPointF& point) const;
    // The placement under "AntCpXpEditDlg".
    void Serialize(uikit::WindowState& state);

    QPushButton ok;
    QPushButton cancel;
    uikit::EditDouble ed_Angle;
    uikit::EditDouble ed_Attenuation;
    QLabel lb_Angle;
    QLabel lb_Attenuation;

private:
    QPointF given_;
    QString shownAngle_;
    QString shownAttenuation_;
};

class LayGridCpXp : public QWidget {
    Q_OBJECT
public:
    enum Column { T_ANGLE = 0, T_ATTEN = 1 };

    explicit LayGridCpXp(bool edit, QWidget* parent = nullptr);
    ~LayGridCpXp() override;

    // Adds the record's points after those held and shows them; not modified afterwards.
    void ShowRecord(const HCMFS::HcmData& record);
    // Shows `pattern` again after a change.
    void ShowPattern();
    // Edit mode, once the user changed the pattern: writes it into the record.
    void StoreRecord(HCMFS::HcmData& record);
    // Rows and points go.
    void Clear();

    // The context menu: "Edit ..", "Add ..", a separator and "Del .." when editable.
    void GridMenu(QMenu& menu);
    // "Edit .." and "Del .." act on the point of the current row and do nothing without one.
    void EditPoint();
    void AddPoint();
    void DeletePoint();

    bool IsModified() const { return modified; }
    bool IsEdit() const { return edit; }
    // The column layout under `key`.
    void Serialize(uikit::WindowState& state, const QString& key);

    int RowCount() const;
    QString Cell(int row, int column) const;
    // -1 when no row is current.
    int CurrentRow() const;

    QTableView* grid;
    // The point dialog's state between two openings, while the grid lives.
    DlgStateMap dlgState;
    fsmodel::CpXpPattern pattern;

private:
    bool RunPointDialog(QPointF& point);
    void ShowAndKeepRow(int row);

    bool edit;
    bool modified = false;
    TextTableModel* model_;
};

} // namespace fsviews
