#pragma once
// The open-file selectors of Korvessa's windows, the polarisation drop list and the one-line
// prompt behind the add button of the field editors' drop lists.
#include <QString>

namespace uikit {
class DropList;
}

namespace fsviews {

// The chosen path, "" when cancelled. An empty start folder starts in the program's folder.
QString SelectTxtFile(const QString& startFolder);
// As SelectTxtFile with the types text, Excel and JSON; `typeIndex` (optional) receives the type
// that was active on confirmation: 0 text, 1 XLSX, 2 JSON.
QString SelectHcmFile(const QString& startFolder, int* typeIndex = nullptr);
// The file types SelectHcmFile offers, in order.
QString HcmFileFilters();

// Leaves exactly "Hor" and "Vert" in the list.
void FillPolarizationList(uikit::DropList& list);

// What the user typed into the "Add to the list..." window, however it was closed.
QString AddToListPrompt();

} // namespace fsviews
