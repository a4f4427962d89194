#pragma once
// File helpers shared by every part that persists data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace canopy::FileSystem {

// The whole file, or nullopt when it cannot be opened or read.
[[nodiscard]] std::optional<std::string> ReadFile(const std::string& path);

// What ReadRegularFile found: the bytes, or the error and the reason in words.
struct BoundedRead {
    std::optional<std::string> bytes;
    std::error_code error;  // no_such_file_or_directory when there is nothing at the path
    std::string problem;
};

// The whole file when it is a regular file of at most `maxBytes`. A FIFO, a device or a directory
// by that name is refused without blocking on it, and a file larger than the cap (or one that
// grows past it while being read) is refused with file_too_large, so that no input can hang the
// reader or make it read without end.
[[nodiscard]] BoundedRead ReadRegularFile(const std::string& path, std::uintmax_t maxBytes);

// Replaces the file's contents so that it holds either the old or the new bytes, whatever
// happens midway: the bytes go to a temporary file beside it, are flushed to disk, and the
// temporary file is renamed over the target. Returns an error (and leaves the old file whole)
// when any step fails. The temporary file has one fixed name per target (".NAME.tmp"), so a write
// cut short is replaced by the next one instead of piling up. An existing file keeps its mode; a
// new one is private to the user.
[[nodiscard]] std::error_code WriteFileAtomic(const std::string& path, std::string_view bytes);

// Creates the directory and its parents; true when it exists afterwards.
bool EnsureDirectory(const std::string& path);

// Creates the directory if needed and proves that a file can be made in it (by making and removing
// one); the error otherwise, for instance when the path names a file or a read-only directory.
[[nodiscard]] std::error_code CheckWritableDirectory(const std::string& path);

// `directory` joined with `name` by one separator.
[[nodiscard]] std::string Join(std::string_view directory, std::string_view name);

}  // namespace canopy::FileSystem
