#pragma once
// Looks a path up without regard to letter case, for data whose names were written on a
// case-blind file system (terrain tiles: E012N45.33E on disk as e012n45.33E).
#include <QString>

// The existing path that equals `path` when letters are compared without regard to case, part
// by part (the exact spelling wins where it exists); `path` itself when there is none.
QString ResolvePathNoCase(const QString& path);
