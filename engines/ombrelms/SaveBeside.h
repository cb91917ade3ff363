#pragma once
// The engine's own writer: it links no Qt, so it cannot use base/SaveFile, and does what that does.
#include <string>

namespace ombrelms {

// Writes data to a new file beside the target and renames it over the target, so a failed write
// (a full disk, the file-size limit, a folder at the path) leaves the old file as it was and nothing
// beside it. A symbolic link is written through: the file it points to is replaced, the link stays.
bool SaveBeside(const std::string& path, const std::string& data);

// The file a save of path replaces: path itself, or where its chain of symbolic links ends.
std::string SaveBesideTarget(const std::string& path);

} // namespace ombrelms
