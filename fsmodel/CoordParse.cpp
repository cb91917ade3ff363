/*
 * Cuts the text at its first hemisphere letter into degrees, two digits of minutes and two of
 * seconds, range-checks the degrees and joins the parts into a signed value, so 015W3000 gives
 * -15.5.
 */
#include "fsmodel/CoordParse.h"

#include "base/Scan.h"

static bool HasAny(const QString& text, const char* letters) {
    for (const char* p = letters; *p; p++)
        if (text.contains(QChar::fromLatin1(*p)))
            return true;
    return false;
}

int ParseCoordinateDeg(const QString& text, double& value) {
    // Cleared first, so each error return below leaves 0 behind.
    value = 0;
    qsizetype mark = -1;
    for (qsizetype i = 0; i < text.size() && mark < 0; i++) {
        switch (text[i].unicode()) {
        case 'N':
        case 'S':
        case 'W':
        case 'E':
        case 'n':
        case 's':
        case 'w':
        case 'e':
            mark = i;
            break;
        default:
            break;
        }
    }
    if (mark < 0)
        return 101;
    const int degrees = ScanInt(text.left(mark));
    const int minutes = ScanInt(text.mid(mark + 1, 2));
    const int seconds = ScanInt(text.mid(mark + 3, 2));
    if (IsNull(degrees) || IsNull(minutes) || IsNull(seconds))
        return 101;
    const bool isLongitude = HasAny(text, "EeWw");
    if (!isLongitude && degrees > 90)
        return 102;
    // East degrees 181 to 360 are accepted and wrapped below: 190E0000 passes here and becomes
    // -170. The sign flip for S and W comes after the wrap, so 190W0000 ends as 170.
    if (isLongitude && degrees > 360)
        return 103;
    // Seconds into minutes into degrees: this order fixes the last bit of every result.
    double v = (seconds / 60.0 + minutes) / 60.0 + degrees;
    // Only the whole degrees decide the wrap: 180E3000 stays 180.5 east.
    if (isLongitude && degrees > 180)
        v -= 360;
    if (HasAny(text, "SsWw"))
        v = -v;
    value = v;
    return 0;
}
