#pragma once

#include "quorvel_tools/level_manager/levels/level.h"

namespace QuorvelTools::LevelManager::Levels::Scenes {

/// A level that is a whole scene, loaded next to the running ones. The component sits
/// on an object of that scene; the level's root objects are the scene's.
class SceneLevel : public Level {
protected:
    SceneLevel() = default;
};

}  // namespace QuorvelTools::LevelManager::Levels::Scenes
