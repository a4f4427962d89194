/*
 * Keeps linked program binaries in a map by a hash of their sources and carries the map to and
 * from one file. Load fills it, Find, Put and Drop work in memory only, and Save writes when
 * something has changed. Three flags steer saving: dirty_ marks changes the file lacks, damaged_ a
 * file to be moved aside before it is replaced, and writable_ goes false, with nothing here to set
 * it back, once the path cannot be used.
 */
#include "platform/render/gl/gl_program_cache.h"

#include <system_error>
#include <utility>

#include "platform/core/file_system.h"
#include "platform/core/fnv1a.h"
#include "platform/core/log.h"
#include "platform/render/gl/byte_reader.h"

namespace canopy::gl {
namespace {

constexpr std::string_view kMagic = "canopy-shader-cache 1\n";
constexpr std::uint32_t kMostEntries = 64;
constexpr std::uint32_t kMostDriverBytes = 1024;

template <class T>
void Append(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

}  // namespace

GlProgramCache::GlProgramCache(std::string path, std::string driver)
    : path_(std::move(path)), driver_(std::move(driver)) {}

std::uint64_t GlProgramCache::Key(std::string_view vertex, std::string_view fragment) {
    // The separator keeps "ab" + "c" apart from "a" + "bc".
    return Fnv1a::Mix64(Fnv1a::Mix64(Fnv1a::Hash64(vertex), std::string_view("\0", 1)), fragment);
}

// The pointer leads into the map: adding other keys leaves it valid, dropping this one or loading
// again does not.
const GlProgramCache::Binary* GlProgramCache::Find(std::uint64_t key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

void GlProgramCache::Put(std::uint64_t key, Binary binary) {
    // Parse takes an entry of zero bytes as damage, so none may be stored. At 64 entries nothing
    // more is taken until the map shrinks.
    if (binary.bytes.empty() || entries_.size() >= kMostEntries) {
        return;
    }
    entries_[key] = std::move(binary);
    dirty_ = true;
}

void GlProgramCache::Drop(std::uint64_t key) {
    // The erase stands first because || would skip it when dirty_ is already true.
    dirty_ = entries_.erase(key) > 0 || dirty_;
}

std::string GlProgramCache::Serialize() const {
    std::string out(kMagic);
    Append(out, static_cast<std::uint32_t>(driver_.size()));
    out += driver_;
    Append(out, static_cast<std::uint32_t>(entries_.size()));
    for (const auto& [key, binary] : entries_) {
        Append(out, key);
        Append(out, binary.format);
        Append(out, static_cast<std::uint32_t>(binary.bytes.size()));
        out += binary.bytes;
    }
    return out;
}

bool GlProgramCache::Parse(std::string_view bytes, bool& damaged) {
    // Assumed until the end is reached, so each early return before that reports damage.
    damaged = true;
    entries_.clear();
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        return false;
    }
    ByteReader in(bytes.substr(kMagic.size()));
    std::uint32_t length = 0;
    std::string driver;
    if (!in.Get(length) || length > kMostDriverBytes || !in.GetBytes(length, driver)) {
        return false;
    }
    std::uint32_t count = 0;
    if (!in.Get(count) || count > kMostEntries) {
        return false;
    }
    // Filled apart from entries_, so a file that fails halfway adds nothing.
    std::unordered_map<std::uint64_t, Binary> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t key = 0;
        Binary binary;
        if (!in.Get(key) || !in.Get(binary.format) || !in.Get(length) || length == 0 ||
            !in.GetBytes(length, binary.bytes) || entries.count(key) != 0) {
            return false;
        }
        entries.emplace(key, std::move(binary));
    }
    if (!in.done()) {
        return false;
    }
    damaged = false;
    // Compared after the whole file is read, so a damaged file counts as damaged whichever driver
    // it names.
    if (driver != driver_) {
        return false;  // whole, but another driver's: replaced without being kept
    }
    entries_ = std::move(entries);
    return true;
}

void GlProgramCache::Load() {
    entries_.clear();
    dirty_ = false;
    damaged_ = false;
    if (path_.empty()) {
        return;
    }
    FileSystem::BoundedRead read = FileSystem::ReadDataFile(path_, kMostFileBytes);
    if (read.error == std::errc::no_such_file_or_directory) {
        return;
    }
    if (!read.bytes) {
        if (read.error == std::errc::file_too_large) {
            // dirty_ stays false, so the file is left alone until a Put makes a Save due.
            damaged_ = true;
            Log::Warning(
                "The shader cache '{}' is larger than a cache of ours can be; the shaders are compiled",
                path_);
            return;
        }
        // A link, a FIFO, a directory: not ours to read or replace.
        writable_ = false;
        Log::Warning("The shader cache '{}' is not used: {}", path_,
                     read.problem.empty() ? read.error.message() : read.problem);
        return;
    }
    bool damaged = false;
    if (!Parse(*read.bytes, damaged)) {
        damaged_ = damaged;
        // Makes the next Save replace the file even if nothing is Put.
        dirty_ = true;
        if (damaged) {
            Log::Warning("The shader cache '{}' is damaged; the shaders are compiled and it is written again",
                         path_);
        } else {
            Log::Info("The shader cache '{}' is another driver's; it is written again", path_);
        }
    }
}

bool GlProgramCache::Save() {
    if (path_.empty() || !dirty_ || !writable_) {
        // True when there was nothing to write, false when changes exist but cannot be saved.
        return !dirty_;
    }
    if (damaged_) {
        std::string problem;
        if (const std::optional<std::string> aside = FileSystem::SetAside(path_, problem)) {
            Log::Warning("The damaged shader cache is kept as '{}'", *aside);
        } else {
            Log::Warning("The damaged shader cache '{}' cannot be set aside ({}); it is not replaced", path_,
                         problem);
            writable_ = false;
            return false;
        }
        damaged_ = false;
    }
    if (const std::error_code e = FileSystem::WriteFileAtomic(path_, Serialize())) {
        Log::Warning("The shader cache '{}' cannot be written: {}", path_, e.message());
        // Later saves give up at once instead of failing and warning again; the entries stay
        // usable in memory.
        writable_ = false;
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace canopy::gl
