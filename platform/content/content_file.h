#pragma once
// Naming and reading one content file: paths kept inside the content folder; bounded, regular files only,
// parsed as JSON under a nesting limit. Every problem becomes one ContentError naming the file; nothing else
// is thrown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/content/type_registry_fwd.h"

namespace canopy::ContentFile {

// The largest content file read.
inline constexpr std::uintmax_t kMaxBytes = 64u * 1024u * 1024u;
// The deepest JSON nesting of a file (lists and objects). Scene objects nest two levels each
// ({"children": [{...}]}), so this is well above the object limit below.
inline constexpr int kMaxJsonDepth = 1024;
// The deepest nesting of scene objects in a file.
inline constexpr int kMaxObjectDepth = 256;

// "a/./b//c.json" -> "a/b/c.json"; nullopt for empty, absolute or escaping paths, which would let
// content name files outside its folder.
[[nodiscard]] std::optional<std::string> Normalize(std::string_view path);

// The file name without folder and extension: the name of what the file holds.
[[nodiscard]] std::string Stem(std::string_view path);

// The JSON of `path` (relative to `root`); throws ContentError.
[[nodiscard]] Json Read(const std::string& root, const std::string& path);

// True when `path` (relative to `root`) names a regular file.
[[nodiscard]] bool Exists(const std::string& root, const std::string& path);

}  // namespace canopy::ContentFile
