#pragma once
// Path pieces as the save files use them. Paths are plain strings split at '/', so that names
// such as ".hidden" or "name." split the same way on every platform and "dir/name.ext" always
// rebuilds to itself.

#include <string>
#include <string_view>

namespace QuorvelTools::Core::Save::SavePaths {

// The part before the last separator: "a/b.save" -> "a", "/b.save" -> "/", "b.save" -> "".
[[nodiscard]] std::string DirectoryName(std::string_view path);
// The part after the last separator.
[[nodiscard]] std::string FileName(std::string_view path);
// The extension with its dot ("a/b.save" -> ".save"); "" when the name has none or ends in a dot.
[[nodiscard]] std::string Extension(std::string_view path);
[[nodiscard]] std::string FileNameWithoutExtension(std::string_view path);
// `directory` joined with `name`: a separator is added where needed, an empty side yields the
// other, and a rooted `name` replaces `directory`.
[[nodiscard]] std::string Combine(std::string_view directory, std::string_view name);
// True when a regular file is there; false on any error (a directory or a device is no save file).
[[nodiscard]] bool FileExists(const std::string& path);

}  // namespace QuorvelTools::Core::Save::SavePaths
