/*
 * Links a built level to its data copy and passes activation on to the scene's root objects.
 */
#include "quorvel_tools/level_manager/levels/level.h"

#include "platform/core/scene_object.h"
#include "quorvel_tools/level_manager/levels/level_data.h"

namespace QuorvelTools::LevelManager::Levels {

void Level::SetLevelData(Levels::LevelData* data) {
    levelData_ = data;
}

void Level::SetActive(bool value) {
    for (const canopy::Ref<canopy::SceneObject>& root : rootSceneObjects_) {
        // Roots whose reference gives nullptr are skipped; the value is recorded regardless.
        if (canopy::SceneObject* object = root.Get()) {
            object->SetActive(value);
        }
    }
    isActivated_ = value;
}

}  // namespace QuorvelTools::LevelManager::Levels
