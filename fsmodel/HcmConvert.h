#pragma once
// The converter behind one grid cell editor of the data views: the co-ordinates, the designation
// of emission and the co-ordination reference have their own checks; every other field is held
// to its length and, while input control is on, a mandatory field to a value.
#include "fsmodel/FldCVE.h"
#include "fsmodel/HcmConverters.h"

namespace HCMFS {

class HcmConvert {
public:
    HcmConvert() = default;
    // `required` follows the configuration's input-control option as it is now: editors made
    // later see a change of it, this one does not.
    HcmConvert(const FldCVE& field, HcmEntity kind);
    HcmConvert(const FldCVE& field, HcmEntity kind, bool isInControl);
    virtual ~HcmConvert() = default;

    // The text back, unchanged, or a refusal with the message for the user.
    virtual ConvValue Scan(const QString& text) const;

    bool TooLong(const QString& text) const;

    bool required = false;
    HcmEntity entity = HcmEntity::None;
    FldCVE fld;
};

} // namespace HCMFS
