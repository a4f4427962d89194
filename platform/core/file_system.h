#pragma once
// File helpers shared by every part that persists data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace canopy::FileSystem {

// Errors of ours, beside the system's: what stands at a path where a regular file is wanted. Their
// messages name the kind ("a FIFO is there, not a regular file"), so a caller's report says it.
enum class FileKindError {
    kDirectory = 1,
    kSymlink,
    kFifo,
    kCharacterDevice,
    kBlockDevice,
    kSocket,
    kOther,
    kTemporaryBlocked,  // the write's temporary name is taken by what it may not sweep
};
[[nodiscard]] const std::error_category& FileKindCategory();
// Found by argument-dependent lookup, so a FileKindError converts to an error_code.
[[nodiscard]] std::error_code make_error_code(FileKindError e);

// The error for a file of mode `mode` (as lstat or fstat gives it) where a regular file is wanted;
// no error for a regular file.
[[nodiscard]] std::error_code CheckRegularFileMode(unsigned mode);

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
//
// A link at the path is read through: content folders may link their files. The files the game
// keeps in its data folder are read with ReadDataFile instead.
[[nodiscard]] BoundedRead ReadRegularFile(const std::string& path, std::uintmax_t maxBytes);

// As ReadRegularFile, for a file the game writes and reads in its data folder (a save, the
// preferences): a link at the path is never followed, wherever it points (another file, a device,
// nothing), and is refused with FileKindError::kSymlink, so that what the game reads is what it
// would write.
[[nodiscard]] BoundedRead ReadDataFile(const std::string& path, std::uintmax_t maxBytes);

// Replaces the file's contents so that it holds either the old or the new bytes, whatever
// happens midway: the bytes go to a temporary file beside it, are flushed to disk, and the
// temporary file is renamed over the target. Returns an error (and leaves the old file whole)
// when any step fails. The temporary file has one fixed name per target (".NAME.tmp"), so a write
// cut short is replaced by the next one instead of piling up. An existing file keeps its mode; a
// new one is private to the user. Only a regular file (or nothing) is ever replaced: a directory,
// a link, a FIFO or a device at the path is refused with a FileKindError and left as it is. A link
// or an empty directory left at the temporary name is swept first; anything else there is refused.
[[nodiscard]] std::error_code WriteFileAtomic(const std::string& path, std::string_view bytes);

// Appends the bytes to a regular file, creating it (private to the user) when it is absent. Opened
// without following a link and without blocking, so that a link, a FIFO or a device by that name
// is refused (with a FileKindError) instead of written through or waited on.
[[nodiscard]] std::error_code AppendToRegularFile(const std::string& path, std::string_view bytes);

// Creates the directory and its parents; true when it exists afterwards.
bool EnsureDirectory(const std::string& path);

// Creates the directory if needed and proves that a file can be made in it (by making and removing
// one); the error otherwise, for instance when the path names a file or a read-only directory.
[[nodiscard]] std::error_code CheckWritableDirectory(const std::string& path);

// Renames what stands at `path` (a damaged file, or a FIFO or a device by a file's name) to the
// first free name of "PATH.bad", "PATH.bad.1", ... "PATH.bad.999", never replacing anything there.
// A link is not ours to move: it is left where it is, with the reason in `problem`. The new name,
// or nullopt with the reason in `problem`.
[[nodiscard]] std::optional<std::string> SetAside(const std::string& path, std::string& problem);

// `directory` joined with `name` by one separator.
[[nodiscard]] std::string Join(std::string_view directory, std::string_view name);

// Creates a new, empty directory of this user's alone (mode 0700) in the system's temporary
// directory ($TMPDIR, else /tmp), named "PREFIX-" and six random characters, and puts its path in
// `path`; the error otherwise. The caller removes it.
[[nodiscard]] std::error_code MakeTemporaryDirectory(std::string_view prefix, std::string& path);

}  // namespace canopy::FileSystem

template <>
struct std::is_error_code_enum<canopy::FileSystem::FileKindError> : std::true_type {};
