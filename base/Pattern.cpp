/*
 * Trims a field text, then tests it against a regular expression kept compiled per thread under
 * its pattern text, or against a number range.
 */
#include "base/Pattern.h"

#include "base/Null.h"
#include "base/Scan.h"
#include "base/Text.h"

#include <QHash>
#include <QRegularExpression>

namespace base {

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
    // Kept apart from MatchPattern's cache: the same pattern text compiles to a different,
    // anchored expression here.
    thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, QRegularExpression(QRegularExpression::anchoredPattern(pattern)));
    return it->match(TrimBoth(text)).hasMatch();
}

bool NumberInRange(const QString& text, int lo, int hi) {
    const int n = ScanInt(TrimBoth(text));
    // The null value is itself an int, so it is ruled out before the bounds, both inclusive.
    return !IsNull(n) && lo <= n && n <= hi;
}

} // namespace base
