/*
 * Lists the regular files under the root, sorts their relative paths, then folds each name and its
 * contents into one running 64-bit hash, so every step depends on all the files before it.
 */
#include "platform/content/content_version.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/core/file_system.h"
#include "platform/core/fnv1a.h"

namespace canopy {

namespace {

// Content files are small; a larger one counts by name only rather than being read whole.
constexpr std::uintmax_t kMaxHashedBytes = 64u << 20;

void Mix(std::uint64_t& h, std::string_view bytes) {
    h = Fnv1a::Mix64(h, bytes);
}

}  // namespace

std::string ContentVersion(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(fs::relative(it->path(), root, ec).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    std::uint64_t h = Fnv1a::kBasis64;
    for (const std::string& name : files) {
        Mix(h, name);
        // A path cannot hold a zero byte, so this marks where the name ends.
        Mix(h, std::string_view("\0", 1));
        const FileSystem::BoundedRead read = FileSystem::ReadRegularFile(root + "/" + name, kMaxHashedBytes);
        if (read.bytes) {
            // The length goes first: a file holding "abc" adds "3:abc", and an empty one adds
            // "0:", which keeps it distinct from a file that could not be read.
            Mix(h, fmt::format("{}:", read.bytes->size()));
            Mix(h, *read.bytes);
        }
    }
    return fmt::format("{:016x}", h);
}

}  // namespace canopy
