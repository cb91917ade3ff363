/*
 * Checks the typed texts of co-ordinates, emission designations and co-ordination references. The
 * functions keep no state: each runs its test, turns a failure into a translated message and
 * otherwise returns the input as it came.
 */
#include "fsmodel/HcmConverters.h"

#include "base/Coord.h"
#include "base/Text.h"
#include "base/Tr.h"
#include "fsmodel/HcmValidate.h"

using namespace base;

namespace HCMFS {

namespace {

// The format goes through the translation lookup; the inserted text does not.
QString Fill(const char* format, const QString& inserted) {
    QString f = tr_(format);
    // Only the first placeholder is replaced, and the inserted text is not searched again, so a
    // "%s" inside it would stay as it is.
    const qsizetype at = f.indexOf(QLatin1String("%s"));
    if (at >= 0)
        f.replace(at, 2, inserted);
    return f;
}

// The trimmed text is used for measuring only; an accepted value goes back with its blanks. "
// 28M0F7W " counts as 7 bytes and is returned with both spaces. The callers differ only in whether
// an empty text passes.
ConvValue Emission(const QString& v, bool emptyAccepted) {
    const QString t = TrimBoth(v);
    if (t.isEmpty())
        return emptyAccepted ? ConvValue::Accept(v)
                             : ConvValue::Refuse(Fill("Designation of emission %s.", " is missing"));
    const int bytes = Utf8Width(t);
    if (bytes >= 7 && bytes <= 9)
        return ConvValue::Accept(v);
    return ConvValue::Refuse(Fill("Designation of emission %s.", " has incorrect number of characters"));
}

} // namespace

// The form is judged apart from the range, so the user learns whether to retype the text or
// correct the number.
ConvValue ConvLongitude(const QString& v) {
    switch (CheckTypedLongitude(v)) {
    case DmsTyped::BadForm:
        return ConvValue::Refuse(Fill("Please enter the Longitude in the format %s.", "9(3)X9(2)9(2)9(2)"));
    case DmsTyped::OutOfRange:
        return ConvValue::Refuse(tr_("Please enter the valid Longitude"));
    case DmsTyped::Ok:
        break;
    }
    return ConvValue::Accept(v);
}

ConvValue ConvLatitude(const QString& v) {
    switch (CheckTypedLatitude(v)) {
    case DmsTyped::BadForm:
        return ConvValue::Refuse(Fill("Please enter the Latitude in the format %s.", "9(2)X9(2)9(2)9(2)"));
    case DmsTyped::OutOfRange:
        return ConvValue::Refuse(tr_("Please enter the valid Latitude"));
    case DmsTyped::Ok:
        break;
    }
    return ConvValue::Accept(v);
}

ConvValue ConvEmissionTxRx(const QString& v) {
    return Emission(v, false);
}

ConvValue ConvEmissionPassive(const QString& v) {
    return Emission(v, true);
}

ConvValue ConvCoRef(const QString& v) {
    const QString t = TrimBoth(v);
    if (t.isEmpty())
        return ConvValue::Accept(v);
    // Zero means that the reference passed; another number tells CoRefPhrase which failure to put
    // into words.
    const int failed = CoRefCheck(t);
    if (failed)
        return ConvValue::Refuse(Fill("[13X] Co-ordination  reference %s.", CoRefPhrase(failed)));
    return ConvValue::Accept(v);
}

} // namespace HCMFS
