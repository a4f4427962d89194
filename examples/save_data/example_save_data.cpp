/*
 * Fills, alters and prints the sample record in memory; none of these three methods touches a
 * file.
 */
#include "example_save_data.h"

#include <fmt/format.h>

namespace QuorvelTools::Core::Save {

void ExampleSaveData::CreateDefault() {
    score = 0;
    playerName = "Player";
    levels = std::vector<Level>(5);
}

void ExampleSaveData::ChangeData() {
    score = 10;
    // The list may be empty, for instance before CreateDefault has run, and levels[0] needs an
    // element.
    if (levels.empty()) {
        levels.emplace_back();
    }
    levels[0].isDone = true;
    levels[0].duration = 20.0f;
}

std::string ExampleSaveData::ToText() const {
    std::string text = playerName + "\nscore = " + std::to_string(score) + "\n";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0) {
            text += "\n";
        }
        text += fmt::format("Achieved ({}), Duration = {}", levels[i].isDone ? "True" : "False",
                            levels[i].duration);
    }
    return text;
}

}  // namespace QuorvelTools::Core::Save
