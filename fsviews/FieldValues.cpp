/*
 * Turns stored field texts into the form an editor gives back and decides, from three texts,
 * whether a field must be rewritten.
 */
#include "fsviews/FieldValues.h"

#include "base/Format.h"
#include "base/Null.h"
#include "base/Scan.h"
#include "base/Text.h"

using namespace base;

namespace fsviews {

using HCMFS::FldEditType;

bool FieldRequired(const HCMFS::FldDef& def, bool isInControl) {
    return isInControl && def.mandat == HCMFS::FldMandat::ON;
}

bool HasFieldRange(const HCMFS::FldDef& def) {
    // One limit at 0 still makes a range: 0 to 10 counts as set.
    return !(def.min == 0 && def.max == 0);
}

QString EditorValueText(FldEditType kind, const QString& stored) {
    switch (kind) {
    case FldEditType::INT: {
        const int v = ScanInt(stored);
        return IsNull(v) ? QString() : QString::number(v);
    }
    case FldEditType::FLOAT: {
        const double v = ScanDouble(stored);
        return IsNull(v) ? QString() : FormatDouble(v);
    }
    case FldEditType::LIST:
        return TrimBoth(stored);
    default:
        return stored;
    }
}

StoredValue StoreFieldValue(const QString& stored, const QString& shown, const QString& now) {
    if (now == shown)
        return {false, stored};
    // Stored "7.5" shown as "7" and edited to "8" gives {true, "8"}; a value moved back to exactly
    // the stored text counts as unchanged.
    return {now != stored, now};
}

} // namespace fsviews
