/*
 * Registers the two test level types under the names that content files use.
 */
#include "tests/quorvel_tools/level_manager/test_levels.h"

namespace QuorvelTools::LevelManager::testing {

CANOPY_REGISTER_TYPE(TestPrefabLevel, "Tests.PrefabLevel") {}
CANOPY_REGISTER_TYPE(TestSceneLevel, "Tests.SceneLevel") {}

}  // namespace QuorvelTools::LevelManager::testing
