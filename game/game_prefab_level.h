#pragma once
// GamePrefabLevel: the class of the game's level templates. It adds nothing to a template level;
// the game flow checks for it to tell its own levels from any other.

#include "platform/content/serializable.h"
#include "quorvel_tools/level_manager/levels/prefabs/prefab_level.h"

class GamePrefabLevel : public QuorvelTools::LevelManager::Levels::Prefabs::PrefabLevel {
public:
    CANOPY_SERIALIZABLE(GamePrefabLevel);
};
