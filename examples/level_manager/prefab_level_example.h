#pragma once
// PrefabLevelExample: the library sample's template level; raising its OnFinish ends it.

#include "platform/content/serializable.h"
#include "quorvel_tools/core/design_patterns/event_bus.h"
#include "quorvel_tools/level_manager/levels/prefabs/prefab_level.h"

namespace QuorvelTools::LevelManager::Example {

class PrefabLevelExample : public Levels::Prefabs::PrefabLevel {
public:
    class OnFinish : public Core::DesignPatterns::EventBus::EventBusAction<> {};

private:
    CANOPY_SERIALIZABLE(PrefabLevelExample);
};

}  // namespace QuorvelTools::LevelManager::Example
