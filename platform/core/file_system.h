#pragma once
// File helpers shared by every part that persists data.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace canopy::FileSystem {

// The whole file, or nullopt when it cannot be opened or read.
[[nodiscard]] std::optional<std::string> ReadFile(const std::string& path);

// Replaces the file's contents so that it holds either the old or the new bytes, whatever
// happens midway: the bytes go to a temporary file beside it, are flushed to disk, and the
// temporary file is renamed over the target. Returns an error (and leaves the old file whole)
// when any step fails.
[[nodiscard]] std::error_code WriteFileAtomic(const std::string& path, std::string_view bytes);

// Creates the directory and its parents; true when it exists afterwards.
bool EnsureDirectory(const std::string& path);

// `directory` joined with `name` by one separator.
[[nodiscard]] std::string Join(std::string_view directory, std::string_view name);

}  // namespace canopy::FileSystem
