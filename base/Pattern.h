#pragma once
// Pattern tests on field texts: every check trims blanks at both ends first.
#include <QString>

namespace base {

// Searches "(\b" + pattern + "\b)" in the text with blanks trimmed at both ends (not anchored).
bool MatchPattern(const QString& text, const QString& pattern);
// The text, blanks trimmed at both ends, is the pattern and nothing more.
bool MatchWhole(const QString& text, const QString& pattern);
// The text, blanks trimmed, read as an integer (stops at the first non-digit) within lo..hi.
bool NumberInRange(const QString& text, int lo, int hi);

} // namespace base
