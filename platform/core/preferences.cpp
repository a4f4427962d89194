/*
 * Keeps settings of several kinds in one sorted map and moves them to and from a JSON file. Open
 * fills the map, the setters change it and raise dirty_, and Save writes the whole map back when
 * dirty_ is set. The static Preferences calls reach the engine's store through Store(), which
 * calls Open before each use. Opening another directory drops changes not yet saved, so Save has
 * to come first. A file that could not be read sets unreadable_, and Save then refuses to write
 * until another directory is opened.
 */
#include "platform/core/preferences.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"

namespace canopy {
namespace {

constexpr const char* kFileName = "preferences.json";

// Moves a broken file out of the way, so that the next save does not replace it.
void SetAside(const std::string& path) {
    // A failure here is only logged: the store stays writable.
    std::string problem;
    if (const std::optional<std::string> aside = FileSystem::SetAside(path, problem)) {
        Log::Warning("The broken preferences file is kept as '{}'", *aside);
    } else {
        Log::Error("Cannot set the broken preferences file '{}' aside ({}); it will be replaced", path,
                   problem);
    }
}

// The store's kind for a value of the file, or the value kept as it is.
PreferenceStore::Value FromFile(const nlohmann::json& v) {
    if (v.is_string()) {
        return v.get<std::string>();
    }
    // is_number_integer() is also true for unsigned values, hence the second test. The parser
    // stores 5 as unsigned and -5 as signed, so each sign has its own branch.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        const auto n = v.get<std::int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            return static_cast<int>(n);
        }
    } else if (v.is_number_unsigned()) {
        // Compared as 64-bit unsigned, before the cast, so a large number cannot wrap into int's
        // range: 2147483647 becomes an int, 2147483648 is kept as text.
        if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return static_cast<int>(v.get<std::uint64_t>());
        }
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        // Only the range is checked, not the precision: 0.1 is rounded to the nearest float, while
        // 1e39 is beyond float and is kept as text.
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
            return static_cast<float>(d);
        }
    }
    return PreferenceStore::Kept{v.dump()};
}

}  // namespace

void PreferenceStore::Open(const std::string& directory) {
    // Store() comes through here on every access; without this return each one would read the file
    // again and lose the unsaved changes.
    if (opened_ && directory == directory_) {
        return;
    }
    // Reset before reading, so that each early return below leaves an open, empty store with
    // nothing of the previous directory in it.
    values_.clear();
    dirty_ = false;
    unreadable_ = false;
    opened_ = true;
    directory_ = directory;
    const std::string path = FileSystem::Join(directory, kFileName);
    // Not through a link: a link at the name is reported and left alone, like any file that is not
    // a regular one.
    const FileSystem::BoundedRead read = FileSystem::ReadDataFile(path, kMaxFileBytes);
    // unreadable_ stays false, so the first Save with changes may create the file.
    if (read.error == std::errc::no_such_file_or_directory) {
        return;
    }
    // An oversized file is let through to the set-aside branch below; other failed reads stop
    // here.
    if (!read.bytes && read.error != std::errc::file_too_large) {
        Log::Error(
            "Cannot read the preferences file '{}' ({}); starting with empty preferences and "
            "leaving the file as it is",
            path, read.problem);
        unreadable_ = true;
        return;
    }
    // With false as the third argument, parse returns a discarded value instead of throwing. An
    // oversized file gets the same value, so the one is_object() test covers both, as well as
    // valid JSON of another shape, such as a list.
    const nlohmann::json doc = read.bytes ? nlohmann::json::parse(*read.bytes, nullptr, false)
                                          : nlohmann::json(nlohmann::json::value_t::discarded);
    if (!doc.is_object()) {
        // Keep the broken file for inspection rather than overwriting it on the next save.
        Log::Error("Preferences file '{}' is {}; starting with empty preferences", path,
                   read.bytes ? "not a JSON object" : read.problem);
        SetAside(path);
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        Value value = FromFile(it.value());
        if (std::holds_alternative<Kept>(value)) {
            Log::Warning(
                "Preferences file '{}': entry '{}' ({}) is not text, an int or a float; kept as it is", path,
                it.key(), std::get<Kept>(value).json.substr(0, 40));
        }
        values_.emplace(it.key(), std::move(value));
    }
}

// Also true for a Kept entry, for which the typed getters all give their fallback.
bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) {
        return std::string(fallback);
    }
    return std::get<std::string>(it->second);
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) {
        return fallback;
    }
    return std::get<int>(it->second);
}

// Kinds are not converted: 3 in the file is an int and gives the fallback here, while 3.0 is read
// as a float.
float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<float>(it->second)) {
        return fallback;
    }
    return std::get<float>(it->second);
}

// The new value may be of another kind than the old one, and it replaces a Kept entry too. dirty_
// is raised even when the value is the same.
void PreferenceStore::Set(std::string_view key, Value v) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(v));
    } else {
        it->second = std::move(v);
    }
    dirty_ = true;
}

void PreferenceStore::SetString(std::string_view key, std::string value) {
    Set(key, std::move(value));
}
void PreferenceStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    // JSON has no number for NaN or infinity; the library would write null, which the next Open
    // would read as Kept. The key's earlier value stays.
    if (!std::isfinite(value)) {
        Log::Warning("Preferences: '{}' cannot hold {}; the value is not stored", key, value);
        return;
    }
    Set(key, value);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

// The file itself is not removed: the next Save writes an empty object over it.
void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool PreferenceStore::Save() {
    // Nothing to write counts as success, even for an unreadable file, as long as no change was
    // made.
    if (!opened_ || !dirty_) {
        return true;
    }
    const std::string path = FileSystem::Join(directory_, kFileName);
    if (unreadable_) {
        Log::Error("Preferences are not saved: '{}' could not be read and is left as it is", path);
        return false;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& entry : values_) {
        nlohmann::json& slot = doc[entry.first];
        std::visit(
            [&slot](const auto& x) {
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, Kept>) {
                    // The text came from dump() in FromFile, so it parses again; assigning it as a
                    // string would put quotes around it and change its kind.
                    slot = nlohmann::json::parse(x.json);
                } else {
                    // The kind survives the round trip: the int 3 is written as 3 and the float 3
                    // as 3.0.
                    slot = x;
                }
            },
            entry.second);
    }
    if (!FileSystem::EnsureDirectory(directory_)) {
        Log::Error("Cannot create the preferences directory '{}'", directory_);
        return false;
    }
    // Text that is not valid UTF-8 is written with replacement characters rather than failing.
    const std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (const std::error_code ec = FileSystem::WriteFileAtomic(path, text); ec) {
        Log::Error("Cannot write preferences file '{}': {}", path, ec.message());
        return false;
    }
    // Cleared only after the write has succeeded; after each failure above dirty_ stays set and a
    // later Save tries again.
    dirty_ = false;
    return true;
}

namespace {

// The path is asked for on each call, so a changed data directory takes effect at the next access.
PreferenceStore& Store() {
    PreferenceStore& store = Engine::Current().preferences();
    store.Open(Application::persistentDataPath());
    return store;
}

}  // namespace

bool Preferences::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
    return Store().GetString(key, fallback);
}
int Preferences::GetInt(std::string_view key, int fallback) {
    return Store().GetInt(key, fallback);
}
float Preferences::GetFloat(std::string_view key, float fallback) {
    return Store().GetFloat(key, fallback);
}
void Preferences::SetString(std::string_view key, std::string value) {
    Store().SetString(key, std::move(value));
}
void Preferences::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}
void Preferences::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void Preferences::DeleteAll() {
    Store().DeleteAll();
}
bool Preferences::Save() {
    return Store().Save();
}

}  // namespace canopy
