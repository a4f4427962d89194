#include "scene_level_example.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::LevelManager::Example {

// No fields; registered so that a scene can carry it.
CANOPY_REGISTER_TYPE(SceneLevelExample, "QuorvelTools.LevelManager.Example.SceneLevelExample") {}

}  // namespace QuorvelTools::LevelManager::Example
