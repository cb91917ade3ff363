#pragma once
// How the field grid's editors see a stored field text, and what storing their values back does.
// An editor shows the stored text in its own form (an integer field holding "7.5" shows 7), so a
// field is written back only when its editor's value moved away from what the editor was given:
// an untouched field keeps its exact text.
#include "fsmodel/HcmFld.h"

#include <QString>

namespace fsviews {

// Input control on and the field's mandatory rule ON (the rules TX, RX and IF never require).
bool FieldRequired(const HCMFS::FldDef& def, bool isInControl);

// A range is set unless both limits are 0.
bool HasFieldRange(const HCMFS::FldDef& def);

// The value an editor of `kind` holds for a stored text, as the text it gives back: INT the
// integer scan in decimal ("" when no number), FLOAT the number scan in FormatDouble form, LIST the
// text trimmed of blanks, others the text unchanged.
QString EditorValueText(HCMFS::FldEditType kind, const QString& stored);

struct StoredValue {
    bool changed = false;
    QString text; // what the field holds afterwards
};
// `stored`: the field's text when shown; `shown`: the editor's value right after showing it;
// `now`: the editor's value at storing.
StoredValue StoreFieldValue(const QString& stored, const QString& shown, const QString& now);

} // namespace fsviews
