#pragma once
// The column lists of the record tables: the header's ten fields and the entry's 58 columns
// (4C shown as its longitude and latitude parts), and the text a record shows in one column.
#include "fsmodel/FldCVE.h"

#include <QString>
#include <QStringList>

namespace fsviews {

// Codes of the two lists, in display order.
const QStringList& HeaderViewCodes();
const QStringList& EntryViewCodes();

// Fill `list` (emptied first) with the list's codes; names and definitions come from a record
// without values of that kind.
void HeaderViewColumns(fsmodel::OneCveList& list);
void EntryViewColumns(fsmodel::OneCveList& list);

// The text a record shows under `code`: its one value, "[a, b]" for several, "" for none or for a
// code the record lacks.
QString RecordCellText(const HCMFS::HcmData& record, const QString& code);

} // namespace fsviews
