#pragma once
// The result workbooks of the calculation and trigger windows: one sheet, the row's keys in row 1
// and a row per result below, every cell a text (a shared string) without style, format or width.
#include "base/Progress.h"
#include "base/Result.h"
#include "fscalc/CalcResultRow.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace fscalc {

inline constexpr char kSingleSheet[] = "single calc";
inline constexpr char kListSheet[] = "list to list calc";
inline constexpr char kTriggerSheet[] = "Trigger for Co-ordination";

// A failed write names the path and the reason; the file at the path is then as it was.
base::Result WriteSingleXlsx(const QString& path, const SingleCalcResultRow& row);
// An empty list gives the sheet without any cell. A cancel through `progress` writes nothing.
base::Result WriteListXlsx(const QString& path, const std::vector<CalcResultRow>& rows,
                           base::Progress* progress = nullptr);
// The header row also when there are no rows.
base::Result WriteTriggerXlsx(const QString& path, const std::vector<TriggerResultRow>& rows);

// The cell texts. A double: at most 15 significant digits without trailing zeros (-2222.0 gives
// "-2222"), "" when not finite. A time: DD.MM.YYYY HH:MM:SS, "" when null. An int: decimal, ""
// for the null int.
QString XlsxDoubleText(double v);
QString XlsxTimeText(const QDateTime& t);
QString XlsxIntText(int v);

} // namespace fscalc
