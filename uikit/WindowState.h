#pragma once
// Window state: placement of windows, widths of table columns, splitter positions and any
// value a window wants to keep, written with QDataStream. Reading checks the whole stream
// first; a damaged or foreign state changes nothing, so the windows keep the state they were
// built with.
#include "base/Result.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;
class QHeaderView;
class QSplitter;

namespace uikit {

// Restores a header's saved state (QHeaderView::saveState) when it fits the header's sections and
// orientation (base::HeaderStateFits), then holds its columns' least widths (HoldLeastWidths); false,
// the header unchanged, when it does not fit or Qt refuses it. For the windows that keep a header's
// state themselves, and for WindowState's headers.
bool RestoreHeaderState(QHeaderView& header, const QByteArray& state);

// A pane's least size along its splitter, as the splitter holds it while laying out: the pane's
// minimum size where one is set, otherwise its minimumSizeHint; 0 for a hidden pane.
int PaneLeastSize(const QSplitter& splitter, int pane);

// Restores a splitter's saved state when it fits the splitter's panes and orientation
// (base::ReadSplitterState), so that no pane comes back below its least size or out of view. A state
// saved before its panes were laid out (a size of -1) brings back the handle and the collapsing but
// keeps the sizes the splitter was built with; one that would leave a shown pane below its least size
// (or at 0 px) raises that pane to it, and the others give way when the splitter is laid out; any
// other state is restored as Qt restores it; what the splitter saves next always fits again (the
// panes that gave way to a raised one keep the sizes within what a widget takes). False, the splitter
// unchanged, when the state does not fit. For WindowState's splitters and any other restored splitter.
bool RestoreSplitterState(QSplitter& splitter, const QByteArray& state);

class WindowState {
public:
    // Placement (geometry, maximised) of a top-level window.
    void AddWindow(const QString& key, QWidget* window);
    // Column widths and order of a table's or tree's header.
    void AddHeader(const QString& key, QHeaderView* header);
    void AddSplitter(const QString& key, QSplitter* splitter);
    // Any other value: `save` gives its bytes, `restore` applies them and returns false when
    // they do not read (then it must leave its state alone).
    void AddCustom(const QString& key, std::function<QByteArray()> save,
                   std::function<bool(const QByteArray&)> restore);

    QByteArray Save() const;
    // False when the stream is damaged or not ours; nothing is changed then. Keys missing from
    // the stream, and items whose own data do not read, keep their state: a header's state is
    // checked against the header before Qt reads it (RestoreHeaderState), a splitter's
    // against its panes and orientation (RestoreSplitterState), a placement against what a window
    // can take (base/QtStates.h).
    bool Restore(const QByteArray& data);

    // File forms: written atomically; a missing or damaged file leaves every window as built.
    base::Result SaveToFile(const QString& path) const;
    bool RestoreFromFile(const QString& path);

private:
    enum class Kind : quint8 { Window = 1, Header = 2, Splitter = 3, Custom = 4 };
    struct Item {
        QString key;
        Kind kind;
        QPointer<QWidget> widget;
        std::function<QByteArray()> save;
        std::function<bool(const QByteArray&)> restore;
    };
    QList<Item> items_;
};

} // namespace uikit
