#pragma once
// Levels of the tests' own: the least a template level and a scene level can be.
//   content: {"type": "Tests.PrefabLevel"}, {"type": "Tests.SceneLevel"}

#include "platform/content/type_registry.h"
#include "quorvel_tools/level_manager/levels/prefabs/prefab_level.h"
#include "quorvel_tools/level_manager/levels/scenes/scene_level.h"

namespace QuorvelTools::LevelManager::testing {

class TestPrefabLevel : public Levels::Prefabs::PrefabLevel {
    CANOPY_SERIALIZABLE(TestPrefabLevel);
};

class TestSceneLevel : public Levels::Scenes::SceneLevel {
    CANOPY_SERIALIZABLE(TestSceneLevel);
};

}  // namespace QuorvelTools::LevelManager::testing
