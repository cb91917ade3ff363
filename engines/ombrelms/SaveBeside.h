#pragma once
// The engine's own writer: it links no Qt, so it cannot use base/SaveFile, and does what that does.
#include <string>

namespace ombrelms {

// Writes data to a new file beside the target and renames it over the target, so a failed write
// (a full disk, the file-size limit, a folder at the path) leaves the old file as it was and nothing
// beside it. A symbolic link is written through: the file it points to is replaced, the link stays.
// A failure returns false with errno set to the system's reason.
bool SaveBeside(const std::string& path, const std::string& data);

// Writes a trace into the empty file its caller made for it under a new name (or into a new file):
// straight in, with no file beside, no rename and no sync, since there are no old contents to
// protect. A failed write leaves the file empty again (a file this call made is removed). A file
// that already holds something is replaced through SaveBeside, so a failed write leaves it whole.
// A failure returns false with errno set to the system's reason ("No space left on device").
bool WriteTrace(const std::string& path, const std::string& data);

// The file a save of path replaces: path itself, or where its chain of symbolic links ends.
std::string SaveBesideTarget(const std::string& path);

} // namespace ombrelms
