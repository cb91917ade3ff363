/*
 * Passes the text to ParseCoordinateDeg and looks up the HcmError for whatever code it returns,
 * success included.
 */
#include "fscalc/ParseCoordinate.h"

#include "base/Coord.h"

using namespace fsmodel;
using namespace base;

namespace fscalc {

int ParseCoordinate(const QString& text, double& degrees, HcmError& error) {
    const int code = ParseCoordinateDeg(text, degrees);
    error = ErrorCodes::Instance().Get(code);
    return code;
}

} // namespace fscalc
