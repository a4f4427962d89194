#pragma once
// ProfileRecord: a save record with a nested record type and a list of them, for the tests of the
// save library (and its fuzz targets).

#include <fmt/format.h>

#include <string>
#include <tuple>
#include <vector>

#include "quorvel_tools/core/save/save_data.h"

namespace QuorvelTools::Core::Save::testing {

class ProfileRecord : public SaveData<ProfileRecord> {
public:
    struct Level {
        bool isDone = false;
        float duration = 0.0f;

        static constexpr auto SaveFields() {
            return std::tuple{Field("isDone", &Level::isDone), Field("duration", &Level::duration)};
        }
    };

    int score = 0;
    std::string playerName;
    std::vector<Level> levels;

    // A fresh profile: no score, a placeholder name, five levels not done.
    void CreateDefault() {
        score = 0;
        playerName = "Player";
        levels = std::vector<Level>(5);
    }
    // Some progress: score 10, the first level done in 20 seconds.
    void ChangeData() {
        score = 10;
        if (levels.empty()) {
            levels.emplace_back();
        }
        levels[0].isDone = true;
        levels[0].duration = 20.0f;
    }
    [[nodiscard]] std::string ToText() const {
        std::string text = playerName + "\nscore = " + std::to_string(score) + "\n";
        for (std::size_t i = 0; i < levels.size(); ++i) {
            text += fmt::format("{}Achieved ({}), Duration = {}", i > 0 ? "\n" : "",
                                levels[i].isDone ? "True" : "False", levels[i].duration);
        }
        return text;
    }

    static constexpr auto SaveFields() {
        return std::tuple{Field("score", &ProfileRecord::score),
                          Field("playerName", &ProfileRecord::playerName),
                          Field("levels", &ProfileRecord::levels)};
    }
};

}  // namespace QuorvelTools::Core::Save::testing
