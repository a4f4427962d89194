#include "prefab_level_example.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::LevelManager::Example {

// No fields; registered so that a template can carry it.
CANOPY_REGISTER_TYPE(PrefabLevelExample, "QuorvelTools.LevelManager.Example.PrefabLevelExample") {}

}  // namespace QuorvelTools::LevelManager::Example
