#pragma once
// Path pieces as the save files use them. Paths are plain strings split at '/', so that names
// such as ".hidden" or "name." split the same way on every platform and "dir/name.ext" always
// rebuilds to itself.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelTools::Core::Save::SavePaths {

/// The part before the last separator: "a/b.save" -> "a", "/b.save" -> "/", "b.save" -> "".
[[nodiscard]] std::string DirectoryName(std::string_view path);
/// The part after the last separator.
[[nodiscard]] std::string FileName(std::string_view path);
/// The extension with its dot ("a/b.save" -> ".save"); "" when the name has none or ends in a dot.
[[nodiscard]] std::string Extension(std::string_view path);
[[nodiscard]] std::string FileNameWithoutExtension(std::string_view path);
/// `directory` joined with `name`: a separator is added where needed, an empty side yields the
/// other, and a rooted `name` replaces `directory`. A plain join: ".." steps stay as they are, so it
/// decides nothing about where a path leads (FileConfiguration keeps saves in the data folder).
[[nodiscard]] std::string Combine(std::string_view directory, std::string_view name);
/// The relative path `path` written without "." steps, empty steps or a trailing separator, each
/// ".." taking away the name before it ("a/./b//../c/" -> "a/c", "" -> ""). nullopt when `path` is
/// rooted or a ".." climbs above where the path starts ("..", "a/../.."), even if it comes back.
[[nodiscard]] std::optional<std::string> NormalizeRelative(std::string_view path);
/// True when a regular file is there; false on any error (a directory or a device is no save file).
[[nodiscard]] bool FileExists(const std::string& path);

}  // namespace QuorvelTools::Core::Save::SavePaths
