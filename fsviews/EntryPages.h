#pragma once
// An entry of an HCM data file on tab pages, each a field grid with a fixed list of codes: General,
// Equipment (with the mask points below) and Antenna (with the co-polar and cross-polar patterns on
// two tabs), and the answering country's page, on which only 13Y, 2Z and 13Z can be edited. The
// dialogs reach the grids directly.
#include <QWidget>

class QLabel;
class QSplitter;
class QTabWidget;
namespace uikit {
class WindowState;
}

namespace fsviews {

class LayGridCNV;
class LayGridCpXp;
class LayGridFA;

class LayEntryGeneral : public QWidget {
    Q_OBJECT
public:
    explicit LayEntryGeneral(bool edit, QWidget* parent = nullptr);
    bool IsModified() const;
    void Serialize(uikit::WindowState& state, const QString& key);

    LayGridCNV* cnv;

protected:
    LayEntryGeneral(bool edit, const QStringList& editable, QWidget* parent);

private:
    bool edit_;
};

// The General page's fields, only 13Y, 2Z and 13Z editable.
class LayCoEntry : public LayEntryGeneral {
    Q_OBJECT
public:
    explicit LayCoEntry(bool edit, QWidget* parent = nullptr);
};

class LayEntryEquip : public QWidget {
    Q_OBJECT
public:
    explicit LayEntryEquip(bool edit, QWidget* parent = nullptr);
    bool IsModified() const;
    void Serialize(uikit::WindowState& state, const QString& key);

    QSplitter* splitter;
    QLabel* label; // the caption bar over the mask grid
    LayGridCNV* cnv;
    LayGridFA* fa;

private:
    bool edit_;
};

class LayEntryAnt : public QWidget {
    Q_OBJECT
public:
    explicit LayEntryAnt(bool edit, QWidget* parent = nullptr);
    bool IsModified() const;
    void Serialize(uikit::WindowState& state, const QString& key);

    QSplitter* splitter;
    QTabWidget* tab;
    LayGridCNV* cnv;
    LayGridCpXp* cp;
    LayGridCpXp* xp;

private:
    bool edit_;
};

} // namespace fsviews
