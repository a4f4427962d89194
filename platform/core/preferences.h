#pragma once
// The preference store: string keys to string, integer or float values, persisted as
// "preferences.json" in the persistent data directory.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace canopy {

class PreferenceStore {
public:
    using Value = std::variant<std::string, int, float>;

    // Reads the file of `directory` (once per directory). A missing file is an empty store; an
    // unreadable one is reported, set aside as "preferences.json.bad" and treated as empty.
    void Open(const std::string& directory);
    [[nodiscard]] bool HasKey(std::string_view key) const;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view fallback = "") const;
    [[nodiscard]] int GetInt(std::string_view key, int fallback = 0) const;
    [[nodiscard]] float GetFloat(std::string_view key, float fallback = 0.0f) const;
    void SetString(std::string_view key, std::string value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the file if anything changed; false (and an error in the log) when it cannot.
    bool Save();

private:
    void Set(std::string_view key, Value v);
    std::map<std::string, Value, std::less<>> values_;
    std::string directory_;
    bool opened_ = false;
    bool dirty_ = false;
};

// Facade over the current engine's store; opens it in the persistent data directory on first use.
class Preferences {
public:
    [[nodiscard]] static bool HasKey(std::string_view key);
    [[nodiscard]] static std::string GetString(std::string_view key, std::string_view fallback = "");
    [[nodiscard]] static int GetInt(std::string_view key, int fallback = 0);
    [[nodiscard]] static float GetFloat(std::string_view key, float fallback = 0.0f);
    static void SetString(std::string_view key, std::string value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
};

}  // namespace canopy
