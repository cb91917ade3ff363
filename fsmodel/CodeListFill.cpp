// The drop-list side of CodeList, kept apart so the list logic itself needs no widgets.
#include "fsmodel/CodeLists.h"
#include "uikit/DropGrid.h"
#include "uikit/Editors.h"

using namespace uikit;

namespace fsmodel {

void CodeList::FillDropList(DropList& list) const {
    for (const auto& it : items)
        list.Add(it.first, it.second);
}

void CodeList::FillDropListCodeName(DropList& list) const {
    for (const auto& it : items)
        list.Add(it.first, it.first + QStringLiteral(" | ") + it.second);
}

void CodeList::FillDropGrid(DropGrid& grid) const {
    // Columns are laid anew too, so filling a grid again does not add a second pair of them.
    grid.Reset();
    grid.SetClearButton(true);
    grid.AddColumn(QStringLiteral("Code"));
    grid.AddColumn(QStringLiteral("Name"));
    for (const auto& it : items)
        grid.Add(it.first, it.second);
}

} // namespace fsmodel
