#include "platform/core/preferences.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"

namespace canopy {
namespace {

constexpr const char* kFileName = "preferences.json";

}  // namespace

void PreferenceStore::Open(const std::string& directory) {
    if (opened_ && directory == directory_) {
        return;
    }
    values_.clear();
    dirty_ = false;
    opened_ = true;
    directory_ = directory;
    const std::string path = FileSystem::Join(directory, kFileName);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return;
    }
    const auto text = FileSystem::ReadFile(path);
    nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false)
                              : nlohmann::json(nlohmann::json::value_t::discarded);
    if (!doc.is_object()) {
        // Keep the broken file for inspection rather than overwriting it on the next save.
        Log::Error("Preferences file '{}' is not a JSON object; starting with empty preferences", path);
        std::filesystem::rename(path, path + ".bad", ec);
        return;
    }
    for (const auto& [key, v] : doc.items()) {
        if (v.is_string()) {
            values_[key] = v.get<std::string>();
        } else if (v.is_number_integer()) {
            values_[key] = v.get<int>();
        } else if (v.is_number()) {
            values_[key] = v.get<float>();
        } else {
            Log::Warning("Preferences file '{}': entry '{}' is neither text nor a number; ignored", path,
                         key);
        }
    }
}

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

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<float>(it->second)) {
        return fallback;
    }
    return std::get<float>(it->second);
}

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
    Set(key, value);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool PreferenceStore::Save() {
    if (!opened_ || !dirty_) {
        return true;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& entry : values_) {
        // Not a structured binding: clang 14 cannot capture one in a lambda.
        std::visit([&](const auto& x) { doc[entry.first] = x; }, entry.second);
    }
    if (!FileSystem::EnsureDirectory(directory_)) {
        Log::Error("Cannot create the preferences directory '{}'", directory_);
        return false;
    }
    const std::string path = FileSystem::Join(directory_, kFileName);
    if (const std::error_code ec = FileSystem::WriteFileAtomic(path, doc.dump()); ec) {
        Log::Error("Cannot write preferences file '{}': {}", path, ec.message());
        return false;
    }
    dirty_ = false;
    return true;
}

namespace {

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
