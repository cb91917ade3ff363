/*
 * Checks co-ordinate texts against regular expressions and brings them to fixed-width forms.
 * Split4C first tries a hand-written test for the full 15-character form and returns such a text
 * as it is. Other texts go through a table of shorter forms, whose halves NormLongitude and
 * NormLatitude pad through the shared Normalise. The compiled patterns are kept per thread, so the
 * matching needs no lock.
 */
#include "fsmodel/CoordPatterns.h"

#include "base/Scan.h"
#include "base/Text.h"

#include <QHash>
#include <QRegularExpression>

// The word boundaries keep a short form from matching inside a longer one: two digits plus E are
// not found in 015E2030, because no boundary lies between 0 and 1.
bool MatchPattern(const QString& text, const QString& pattern) {
    // Every entry line of a file goes through here several times; compile each pattern once.
    thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern,
                          QRegularExpression(QStringLiteral("(\\b") + pattern + QStringLiteral("\\b)")));
    return it->match(TrimBoth(text)).hasMatch();
}

bool MatchWhole(const QString& text, const QString& pattern) {
    thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    // anchoredPattern also groups the pattern, so alternatives in it are anchored as a whole.
    if (it == cache.end())
        it = cache.insert(pattern, QRegularExpression(QRegularExpression::anchoredPattern(pattern)));
    return it->match(TrimBoth(text)).hasMatch();
}

bool NumberInRange(const QString& text, int lo, int hi) {
    const int n = ScanInt(TrimBoth(text));
    // The null test must come first, so that an unreadable text is not compared as a number.
    return !IsNull(n) && lo <= n && n <= hi;
}

// A full form out of range ends as "", since the short form cannot match it either. Padding turns
// 15E2030 into 015E2030 and leaves the degrees unchanged.
static QString Normalise(const QString& text, const QString& full, const QString& shortForm, int hi) {
    if (MatchPattern(text, full) && NumberInRange(text, 0, hi))
        return text;
    if (MatchPattern(text, shortForm)) {
        QString padded = u'0' + text;
        if (NumberInRange(padded, 0, hi))
            return padded;
    }
    return QString();
}

QString NormLongitude(const QString& text) {
    static const QString shortForm = QStringLiteral("[0-9]{2}[EeWw][0-9]{4}");
    return Normalise(text, kLongitudeForm, shortForm, 180);
}

QString NormLatitude(const QString& text) {
    static const QString shortForm = QStringLiteral("[0-9]{1}[NnSs][0-9]{4}");
    return Normalise(text, kLatitudeForm, shortForm, 90);
}

// The full form DDDEMMSSDDNMMSS within range, as nearly every file writes it; the patterns below
// give the same answer for it, only slower.
static bool IsPlainFull4C(const QString& t) {
    // The fixed indexes below rely on this length check.
    if (t.size() != 15)
        return false;
    auto digit = [&](int i) { return t[i] >= u'0' && t[i] <= u'9'; };
    auto num = [&](int i, int n) {
        int v = 0;
        for (int k = 0; k < n; k++)
            v = v * 10 + (t[i + k].unicode() - u'0');
        return v;
    };
    for (int i : {0, 1, 2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14})
        if (!digit(i))
            return false;
    const char16_t ew = t[3].unicode(), ns = t[10].unicode();
    if (ew != u'E' && ew != u'e' && ew != u'W' && ew != u'w')
        return false;
    if (ns != u'N' && ns != u'n' && ns != u'S' && ns != u's')
        return false;
    return num(0, 3) <= 180 && num(8, 2) <= 90;
}

QString Split4C(const QString& text, QString& lon, QString& lat) {
    if (IsPlainFull4C(text)) {
        lon = text.left(8);
        lat = text.mid(8, 7);
        return text;
    }
    struct Form {
        const char* pattern;
        int lonStart, lonLength, latStart, latLength;
    };
    // The forms are 15, 14, 14 and 13 characters long, and the offsets count from the start of the
    // text. With the last one, 15E20305N1020 splits into 15E2030 and 5N1020 and returns
    // 015E203005N1020.
    static const Form forms[] = {
        {"[0-9]{3}[EeWw][0-9]{6}[NnSs][0-9]{4}", 0, 8, 8, 7},
        {"[0-9]{2}[EeWw][0-9]{6}[NnSs][0-9]{4}", 0, 7, 7, 7},
        {"[0-9]{3}[EeWw][0-9]{5}[NnSs][0-9]{4}", 0, 8, 8, 6},
        {"[0-9]{2}[EeWw][0-9]{5}[NnSs][0-9]{4}", 0, 7, 7, 6},
    };
    for (const Form& f : forms) {
        if (!MatchPattern(text, QString::fromLatin1(f.pattern)))
            continue;
        lon = NormLongitude(text.mid(f.lonStart, f.lonLength));
        lat = NormLatitude(text.mid(f.latStart, f.latLength));
        if (!lon.isEmpty() && !lat.isEmpty())
            return lon + lat;
    }
    // If no form matched at all, lon and lat still hold what the caller passed in.
    return QString();
}
