#pragma once
// SceneLevelExample: the library sample's scene level; raising its OnFinish ends it.

#include "platform/content/serializable.h"
#include "quorvel_tools/core/design_patterns/event_bus.h"
#include "quorvel_tools/level_manager/levels/scenes/scene_level.h"

namespace QuorvelTools::LevelManager::Example {

class SceneLevelExample : public Levels::Scenes::SceneLevel {
public:
    class OnFinish : public Core::DesignPatterns::EventBus::EventBusAction<> {};

private:
    CANOPY_SERIALIZABLE(SceneLevelExample);
};

}  // namespace QuorvelTools::LevelManager::Example
