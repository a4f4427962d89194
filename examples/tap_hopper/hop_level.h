#pragma once
// HopLevel: one level of Tap Hopper, a line of lily pads across a pond. Each child of the level's
// root is a pad: rows follow its z (kRowLength apart, row 0 being the start), its lane its x
// (kLaneWidth apart, lanes -1, 0 and 1). The pad of the last row is the far bank.

#include <vector>

#include "platform/content/type_registry.h"
#include "quorvel_tools/level_manager/levels/prefabs/prefab_level.h"

namespace TapHopper {

class HopLevel : public QuorvelTools::LevelManager::Levels::Prefabs::PrefabLevel {
public:
    static constexpr float kLaneWidth = 1.5f;
    static constexpr float kRowLength = 2.0f;

    // The lane of each row's pad after the start, nearest first; a row without a pad is lane 9,
    // which no hop reaches.
    [[nodiscard]] std::vector<int> Lanes() const;

private:
    CANOPY_SERIALIZABLE(HopLevel);
};

}  // namespace TapHopper
