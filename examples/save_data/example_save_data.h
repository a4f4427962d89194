#pragma once
// A sample record showing nested records and lists in a save; nothing else depends on it.

#include <string>
#include <tuple>
#include <vector>

#include "quorvel_tools/core/save/save_data.h"

namespace QuorvelTools::Core::Save {

class ExampleSaveData : public SaveData<ExampleSaveData> {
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
    void CreateDefault();
    // Some progress to show a save changing: score 10, the first level done in 20 seconds.
    void ChangeData();
    // The record as lines of text, for display.
    [[nodiscard]] std::string ToText() const;

    static constexpr auto SaveFields() {
        return std::tuple{Field("score", &ExampleSaveData::score),
                          Field("playerName", &ExampleSaveData::playerName),
                          Field("levels", &ExampleSaveData::levels)};
    }
};

}  // namespace QuorvelTools::Core::Save
