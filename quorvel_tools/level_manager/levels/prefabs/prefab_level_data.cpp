/*
 * Creates and removes a level that is an instance of a template. Load copies the template, checks
 * that the root of the copy carries a PrefabLevel, then ties level, data and manager together
 * before it calls finish, all within the one call. Unload destroys the object of the level that
 * Load recorded.
 */
#include "quorvel_tools/level_manager/levels/prefabs/prefab_level_data.h"

#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "quorvel_tools/level_manager/level_manager.h"
#include "quorvel_tools/level_manager/levels/prefabs/prefab_level.h"

namespace QuorvelTools::LevelManager::Levels::Prefabs {

CANOPY_REGISTER_TYPE(PrefabLevelData, "PrefabLevelData") {
    // Content files name the field by this string, so renaming it cuts off values already written.
    type.Base<LevelData>().Field("m_levelRef", &PrefabLevelData::m_levelRef);
}

void PrefabLevelData::Load(ProgressCallback /*_onProgressLoadCallback*/, Callback _onFinishLoadCallback) {
    canopy::SceneTemplate* levelRef = m_levelRef.Get();
    if (!levelRef) {
        canopy::Log::Error("[LevelManager] ({}) : no level template is set (m_levelRef)", name());
        return;
    }
    // Without a manager in the scene the level still builds, at the root of the active scene.
    LevelManager* manager = LevelManager::Instance();
    canopy::SceneObject& root = levelRef->Instantiate(manager ? &manager->transform() : nullptr);
    auto* level = root.GetComponent<PrefabLevel>();
    if (!level) {
        canopy::Log::Error("[LevelManager] ({}) : the root of the template '{}' carries no PrefabLevel",
                           name(), levelRef->path());
        // The copy already stands in the scene here, so it is removed again; finish is not called.
        canopy::Object::Destroy(root);
        return;
    }
    SetLevel(level);
    level->SetLevelData(this);
    if (manager) {
        manager->SetActiveLevelData(this);
    }
    if (_onFinishLoadCallback) {
        _onFinishLoadCallback();
    }
}

void PrefabLevelData::Unload(Callback _onFinishUnloadCallback) {
    // With no level recorded there is nothing to destroy, yet finish still runs.
    if (Levels::Level* level = Level()) {
        canopy::Object::Destroy(level->sceneObject());
    }
    if (_onFinishUnloadCallback) {
        _onFinishUnloadCallback();
    }
}

}  // namespace QuorvelTools::LevelManager::Levels::Prefabs
