#pragma once
// A drop-down list whose popup is a grid of several columns (code and name); the first column is
// the key and the shown text. Like DropList it may hold no value.
#include "uikit/Editors.h"

#include <QComboBox>
#include <QStringList>

class QStandardItemModel;
class QToolButton;
class QTreeView;

namespace uikit {

class DropGrid : public QComboBox, public CheckedEditor {
    Q_OBJECT
public:
    explicit DropGrid(QWidget* parent = nullptr);

    // A visible column with that caption, of default width.
    void AddColumn(const QString& caption);
    int ColumnCount() const;
    QString ColumnCaption(int column) const;
    // One row; values beyond the columns are dropped.
    void AddRow(const QStringList& values);
    void Add(const QString& code, const QString& name) { AddRow({code, name}); }
    int RowCount() const { return count(); }
    QString Cell(int row, int column) const;
    // Removes the rows and the chosen value; the columns stay.
    void ClearRows();
    // Removes rows, columns and value.
    void Reset();

    // A small button at the right end that takes the chosen value away.
    void SetClearButton(bool on = true);
    bool HasClearButton() const;

    QVariant Key() const;
    QString KeyText() const { return Key().toString(); }
    void SetKey(const QVariant& key); // not listed: no value
    void ClearValue() { setCurrentIndex(-1); }
    bool HasValue() const { return currentIndex() >= 0; }
    QString Refusal() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showPopup() override;

private:
    QStandardItemModel* model_;
    QTreeView* view_;
    QToolButton* clear_;
};

} // namespace uikit
