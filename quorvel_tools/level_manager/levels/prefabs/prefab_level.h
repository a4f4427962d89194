#pragma once

#include "quorvel_tools/level_manager/levels/level.h"

namespace QuorvelTools::LevelManager::Levels::Prefabs {

/// A level built by copying a template object under the level manager's object.
class PrefabLevel : public Level {
protected:
    PrefabLevel() = default;
};

}  // namespace QuorvelTools::LevelManager::Levels::Prefabs
