// The drop-list side of CodeList, kept apart so the list logic itself needs no widgets.
#include "CodeLists.h"
#include "Editors.h"

void CodeList::FillDropList(DropList& list) const
{
    for (const auto& it : items)
        list.Add(it.first, it.second);
}

void CodeList::FillDropListCodeName(DropList& list) const
{
    for (const auto& it : items)
        list.Add(it.first, it.first + QStringLiteral(" | ") + it.second);
}
