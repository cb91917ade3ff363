#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace base {

// Trimming removes only blanks and the control characters 9-13.
bool IsTrimChar(QChar c);
QString TrimBoth(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
QByteArray TrimBoth(const QByteArray& s);
QByteArray TrimLeft(const QByteArray& s);
QByteArray TrimRight(const QByteArray& s);

// Splits one line of the ";"-separated form: every separator ends a value; a double quote anywhere
// opens a quoted stretch in which the separator is literal and "" stands for one quote; CR is
// dropped; the text after the last separator is a value only when something stands there, so
// "a;b;" gives "a" and "b".
QStringList SplitCsvLine(const QString& line, QChar separator = u';');
// Quotes a value for that form only when it must: it holds the separator or a quote.
QString QuoteCsvValue(const QString& value, QChar separator = u';');

// UTF-8 byte widths.
int Utf8Width(const QString& s);
// `bytes` when it fits in `maxBytes`; else its prefix up to the end of the last whole character
// within `maxBytes`, so a cut text never ends in part of a character or in stray continuation bytes.
QByteArray Utf8CutBytes(const QByteArray& bytes, int maxBytes);
// Cut to at most `width` bytes at a character boundary, then pad with blanks to exactly `width`.
QByteArray Utf8FitLeft(const QByteArray& bytes, int width);
QByteArray Utf8FitRight(const QByteArray& bytes, int width);

} // namespace base
