#pragma once
// The saved form of a report text and the name the save dialog proposes for it.
#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace fscalc {

// "Report_" and the file-name part of `reportName` (after its last "/", "\" or ":", extension
// kept); "Report_.txt" when `reportName` is empty.
QString ReportDefaultFileName(const QString& reportName);

// The file's bytes: an empty first line, the text in UTF-8, and a closing CR LF.
QByteArray ReportFileBytes(const QString& text);

// Writes the text beside `path` and renames it over the old file; on failure the old file stays
// and the reason names the path.
base::Result SaveReportFile(const QString& path, const QString& text);

} // namespace fscalc
