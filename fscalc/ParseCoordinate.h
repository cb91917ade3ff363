#pragma once
// The calculation's coordinate reader: the field model's reading of one 4C half, with the verdict
// also given as an HcmError (code 0 "There are no errors" on success).
#include "fsmodel/ErrorCodes.h"

#include <QString>

namespace fscalc {

// Returns 0, 101, 102 or 103; `degrees` is 0 on failure.
int ParseCoordinate(const QString& text, double& degrees, fsmodel::HcmError& error);

} // namespace fscalc
