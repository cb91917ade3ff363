#pragma once
// Helpers shared by the record validation and the cell converters.
#include <QDate>
#include <QString>

namespace HCMFS {

// " [code] name phrase": the form of every field check message.
QString FieldMessage(const QString& code, const QString& name, const QString& phrase);

// The program's date reading, day first: numbers (a month also by its English name or its
// first three letters) separated by other characters; parts left out come from `today`; a
// two-digit year below 35 is 20xx, 35..99 is 19xx; the day must exist. Text after the year is
// ignored. False for an empty text.
bool ScanDayFirstDate(const QString& text, int& day, int& month, int& year, const QDate& today);

// The parts of a 20-character co-ordination reference (13X), read by byte position: 0 when all
// meet their requirements, otherwise the number (1..6) of the first that fails: country code in
// the "4B" list, year 1901..next year, process identification of 7 characters, then frequency
// order number, number of associated records and order number, each a number.
int CoRefCheck(const QString& text);
// The phrase of a failed part (leading blank), "" for 0.
QString CoRefPhrase(int failedPart);

} // namespace HCMFS
