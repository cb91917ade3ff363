#pragma once
// The rows of the small grids of the entry pages (mask points, antenna patterns): fixed columns,
// each with its id, caption and alignments, and a text per cell.
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

namespace fsviews {

class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString id;
        QString caption;
        Qt::Alignment cell;
        Qt::Alignment captionAlign;
    };
    explicit TextTableModel(QList<Column> columns, QObject* parent = nullptr);

    QString ColumnId(int column) const;
    int FindColumn(const QString& id) const;

    // Appends a row and returns its index.
    int AppendRow(const QStringList& cells);
    // All rows at once, in one reset.
    void SetRows(QList<QStringList> rows);
    void ClearRows();
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Column> columns_;
    QList<QStringList> rows_;
};

} // namespace fsviews
