#pragma once
// HopSave: Tap Hopper's progress, "Hopper.save" in the data folder: the level to play next and
// how many levels have been won in all.

#include <tuple>

#include "quorvel_tools/core/save/save_data.h"

namespace TapHopper {

class HopSave : public QuorvelTools::Core::Save::SaveData<HopSave> {
public:
    int levelIndex = 0;
    int wins = 0;

    static constexpr auto SaveFields() {
        using QuorvelTools::Core::Save::Field;
        return std::tuple{Field("levelIndex", &HopSave::levelIndex), Field("wins", &HopSave::wins)};
    }
};

}  // namespace TapHopper
