#pragma once
#include <QString>

namespace base {

// The executable's folder ("beside the program"), without a trailing slash. Tests point it at a
// temporary folder with SetProgramFolder.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);
// The executable's name without folder and extension.
QString ExeTitle();
void SetExeTitle(const QString& title);

// Joins path parts with "/" without doubling separators.
QString AppendFileName(const QString& folder, const QString& name);

} // namespace base
