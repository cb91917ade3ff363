#pragma once
#include <QString>

// Diagnostics log (the framework's log): lines go to a log file set by the program, or to stderr.
void SetLogFile(const QString& path);
void LogLine(const QString& line);
