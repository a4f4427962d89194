#pragma once
// The library sample's game manager: plays the levels of its level manager in order, starting at
// level 0, and moves on whenever the active level raises its OnFinish event.
//
//   {"name": "Game", "components": [{"type": "QuorvelTools.LevelManager.Example.GameManager",
//                                    "fields": {"m_levelManager": {"ref": 1}}}]}

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "quorvel_tools/level_manager/level_manager.h"

namespace QuorvelTools::LevelManager::Example {

class GameManager : public canopy::Behaviour {
public:
    canopy::Ref<LevelManager> m_levelManager;
    std::int32_t m_levelIndex = 0;

    // Ends the active level through its own OnFinish event; nothing when no sample level is active.
    void NextLevel();

protected:
    void Awake() override;
    // The event bus outlives scenes, so the handler leaves it with its object.
    void OnDestroy() override;

private:
    void OnLevelFinished();

    CANOPY_SERIALIZABLE(GameManager);
};

}  // namespace QuorvelTools::LevelManager::Example
