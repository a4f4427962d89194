#pragma once
// The preference store: string keys to string, integer or float values, persisted as
// "preferences.json" in the persistent data directory.
//
// A value of the file that is none of these kinds (a boolean, null, a list, an integer beyond int,
// a number beyond float) is kept exactly as it was and written back unchanged; reading it as
// another kind gives the fallback.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace canopy {

class PreferenceStore {
public:
    // The JSON text of a value that fits no kind of the store.
    struct Kept {
        std::string json;
    };
    using Value = std::variant<std::string, int, float, Kept>;

    // The largest preferences file read; a bigger one is not ours.
    static constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;

    // Reads the file of `directory` (once per directory). A missing file is an empty store. A
    // malformed (or oversized) one is reported, set aside under a name of its own
    // ("preferences.json.bad", then ".bad.1", ...) and treated as empty. One that cannot be read
    // (no permission, not a regular file, a link, an I/O error) is reported and left alone: the
    // store starts empty and never saves over it. A link is never followed, wherever it points.
    void Open(const std::string& directory);
    [[nodiscard]] bool HasKey(std::string_view key) const;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view fallback = "") const;
    [[nodiscard]] int GetInt(std::string_view key, int fallback = 0) const;
    [[nodiscard]] float GetFloat(std::string_view key, float fallback = 0.0f) const;
    void SetString(std::string_view key, std::string value);
    void SetInt(std::string_view key, int value);
    // A value that is not finite cannot be stored in the file: it is refused with a warning.
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the file if anything changed; false (and an error in the log) when it cannot, or
    // when the file could not be read and so must not be replaced.
    bool Save();

private:
    void Set(std::string_view key, Value v);
    std::map<std::string, Value, std::less<>> values_;
    std::string directory_;
    bool opened_ = false;
    bool dirty_ = false;
    bool unreadable_ = false;  // the file is there but could not be read: keep it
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
