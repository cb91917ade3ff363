#pragma once
// Number scanners: leading blanks, optional sign, "." or "," as decimal point, optional exponent,
// stop at the first other character. No number gives the null.
#include "base/Null.h"
#include <QByteArray>
#include <QString>

namespace base {

// `end` (optional) receives the index just past the number, or the start index when none was read.
double ScanDouble(const char* text, int length, int* end = nullptr);
double ScanDouble(const QByteArray& text, int* end = nullptr);
double ScanDouble(const QString& text, int* end = nullptr);

// Leading blanks, optional sign, decimal digits; a value outside 32 bits gives the null too.
int ScanInt(const char* text, int length, int* end = nullptr);
int ScanInt(const QByteArray& text, int* end = nullptr);
int ScanInt(const QString& text, int* end = nullptr);

} // namespace base
