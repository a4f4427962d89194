#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace QuorvelTools::Core::BuildHelpers {

/// The JSON form of the build setting, as the build tooling writes and reads it:
/// {"BuildType":"Development"}, the value being the name of a BuildTypes value.
struct BuildSettingJSON {
    /// The name of a BuildTypes value.
    std::string BuildType = "Development";
};

inline void to_json(nlohmann::json& j, const BuildSettingJSON& s) {
    j = nlohmann::json{{"BuildType", s.BuildType}};
}

/// A missing or non-text "BuildType" leaves the default.
inline void from_json(const nlohmann::json& j, BuildSettingJSON& s) {
    if (j.is_object()) {
        if (auto it = j.find("BuildType"); it != j.end() && it->is_string()) {
            s.BuildType = it->get<std::string>();
        }
    }
}

}  // namespace QuorvelTools::Core::BuildHelpers
