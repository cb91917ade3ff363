#pragma once
#include <QString>
#include <QtGlobal>

namespace base {

// Diagnostics log: lines go to a log file set by the program, or to stderr.
// With a size limit, a line that would take the file past it starts the file anew; the full one is
// kept as "<path>.1" (replacing an older copy), so the log never takes more than twice the limit.
void SetLogFile(const QString& path, qint64 sizeLimit = 0);
void LogLine(const QString& line);

} // namespace base
