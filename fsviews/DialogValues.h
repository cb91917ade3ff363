#pragma once
// What the entry dialogs decide without widgets: which mask point texts a store writes, how the
// point dialog shows and reads back its numbers, and the antenna pattern edits by row.
#include "fsmodel/CpXpPattern.h"
#include "fsviews/FieldValues.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fsviews {

// The text a mask point field holds for a value of a pair list: the list's text, a double in its
// shortest form, and nothing for a number that is not finite (a null from the mask database).
QString PointValueText(const QVariant& value);

// One mask point at storing. `stored`: the record's text; `given`: the text the grid showed
// (the record's, or a point chosen from the mask database); `shown`: the editor's value right after
// it was given; `now`: the editor's value. An untouched editor stands for `given` exactly, so a
// stored "7.50" or a text that is no number stays as it is, while a chosen point still differs.
StoredValue StorePointValue(const QString& stored, const QString& given, const QString& shown,
                            const QString& now);

// The point dialog's number form: one decimal; the null shows as "0.0".
namespace ConvDouble {
QString Format(double value);
double Scan(const QString& text);
} // namespace ConvDouble

// A point dialog field read back: the value it was given while its text is still the one shown
// for it (2.34 stays 2.34 though it shows 2.3), otherwise what the text says (the null when empty).
double PointFieldValue(double given, const QString& shown, const QString& now);

// The pattern edits of the grid's menu, by the row of the point: rows list the points in order, so
// of two points with one angle the chosen one changes. False, and nothing changes, for a row that
// holds no point.
bool ReplacePatternRow(fsmodel::CpXpPattern& pattern, int row, const QPointF& point);
bool RemovePatternRow(fsmodel::CpXpPattern& pattern, int row);

// The field codes of the entry pages in display order: General (also the answering country's
// page), Equipment and Antenna.
const QStringList& GeneralPageCodes();
const QStringList& EquipPageCodes();
const QStringList& AntPageCodes();
// The fields the answering country edits on its page.
const QStringList& CoEntryEditCodes();

} // namespace fsviews
