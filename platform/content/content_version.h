#pragma once
// ContentVersion: a short digest of every file under a content root (names and bytes), so a run
// recorded on some content can tell whether it is being replayed on the same.

#include <string>

namespace canopy {

// 16 hex digits; the same files give the same digest whatever order the directory lists them in.
// Files that cannot be read count by name only, so a digest is always given.
[[nodiscard]] std::string ContentVersion(const std::string& root);

}  // namespace canopy
