/*
 * Decides whether the text typed into one cell can be stored, choosing the check by field code
 * and, for 7A, by the kind of record. Scan hands the specially coded fields to the shared
 * converters and holds the others to the length and presence rules of their definition.
 */
#include "fsmodel/HcmConvert.h"

#include "base/Text.h"
#include "base/Tr.h"
#include "fsmodel/AppCFG.h"

using namespace base;

namespace HCMFS {

HcmConvert::HcmConvert(const FldCVE& field, HcmEntity kind)
    : HcmConvert(field, kind, fsmodel::GetAppCFG().edit.isInControl) {}

HcmConvert::HcmConvert(const FldCVE& field, HcmEntity kind, bool isInControl)
    : required(isInControl && field.def.mandat == FldMandat::ON), entity(kind), fld(field) {}

// The limit counts UTF-8 bytes, not characters: a length of 20 holds ten Cyrillic letters of two
// bytes each. A length of 0 means no limit.
bool HcmConvert::TooLong(const QString& text) const {
    return fld.def.length > 0 && Utf8Width(text) > fld.def.length;
}

ConvValue HcmConvert::Scan(const QString& text) const {
    if (fld.code == QLatin1String("4C1"))
        return ConvLongitude(text);
    if (fld.code == QLatin1String("4C2"))
        return ConvLatitude(text);
    if (fld.code == QLatin1String("13X"))
        return ConvCoRef(text);
    // For a kind that matches neither test, 7A falls through to the general length and presence
    // rules below.
    if (fld.code == QLatin1String("7A")) {
        if (entity == HcmEntity::PRX || entity == HcmEntity::PTX)
            return ConvEmissionPassive(text);
        if (entity == HcmEntity::TX || entity == HcmEntity::RX)
            return ConvEmissionTxRx(text);
    }
    if (TooLong(text))
        return ConvValue::Refuse(tr_("Please enter a value that is no more than %d characters long.")
                                     .replace(QLatin1String("%d"), QString::number(fld.def.length)));
    if (required && fld.def.mandat == FldMandat::ON && text.isEmpty())
        return ConvValue::Refuse(tr_("Please enter a value. The field must not be empty."));
    return ConvValue::Accept(text);
}

} // namespace HCMFS
