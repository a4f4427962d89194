/*
 * Plays levels one after another, with the event bus as the only trigger for moving on. Waking
 * loads index 0 and subscribes one handler to the finish events of both level kinds; that handler
 * bumps the index and loads again. NextLevel loads nothing itself: it raises the event that
 * matches the active level, so it takes the same path as a level that finishes on its own.
 */
#include "game_manager.h"

#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "prefab_level_example.h"
#include "quorvel_tools/core/design_patterns/event_bus.h"
#include "scene_level_example.h"

namespace QuorvelTools::LevelManager::Example {

using Core::DesignPatterns::EventBus;

CANOPY_REGISTER_TYPE(GameManager, "QuorvelTools.LevelManager.Example.GameManager") {
    type.Field("m_levelManager", &GameManager::m_levelManager)
        .Field("m_levelIndex", &GameManager::m_levelIndex);
}

void GameManager::Awake() {
    // The index is a serialized field, so a value stored in the scene is overwritten here and play
    // starts at level 0.
    m_levelIndex = 0;
    if (LevelManager* manager = m_levelManager.Get()) {
        manager->LoadLevel(0, {}, {}, {}, true);
    } else {
        canopy::Log::Error(
            "[LevelManager] ({}) : the example game manager has no level manager (m_levelManager)",
            sceneObject().name());
    }
    EventBus::Get<PrefabLevelExample::OnFinish>().AddListener(this, &GameManager::OnLevelFinished);
    EventBus::Get<SceneLevelExample::OnFinish>().AddListener(this, &GameManager::OnLevelFinished);
}

void GameManager::OnDestroy() {
    EventBus::Get<PrefabLevelExample::OnFinish>().RemoveListener(this, &GameManager::OnLevelFinished);
    EventBus::Get<SceneLevelExample::OnFinish>().RemoveListener(this, &GameManager::OnLevelFinished);
}

void GameManager::NextLevel() {
    LevelManager* manager = m_levelManager.Get();
    if (!manager) {
        return;
    }
    if (manager->GetActiveLevel<PrefabLevelExample>()) {
        EventBus::Get<PrefabLevelExample::OnFinish>().Invoke();
    } else if (manager->GetActiveLevel<SceneLevelExample>()) {
        EventBus::Get<SceneLevelExample::OnFinish>().Invoke();
    }
}

void GameManager::OnLevelFinished() {
    // Counts on without wrapping, and even with no level manager; turning a large index into a
    // level is left to LoadLevel.
    ++m_levelIndex;
    if (LevelManager* manager = m_levelManager.Get()) {
        manager->LoadLevel(m_levelIndex, {}, {}, {}, true);
    }
}

}  // namespace QuorvelTools::LevelManager::Example
