/*
 * Tells a character which obstacle zone it is in. Awake subscribes OnEnter and OnExit to two
 * separate trigger volumes, and both handlers look for the ObstacleZoneListener at or above the
 * collider that came in. _entered links them, so LeaveObstacle follows only a recorded entry.
 */
#include "game/obstacle.h"

#include <utility>

#include "game/obstacle_zone_listener.h"
#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

canopy::LayerMask Obstacle::CharacterMask() {
    return canopy::LayerMask(1u << canopy::LayerMask::Character);
}

void Obstacle::Awake() {
    if (!obstacleDefinition) {
        canopy::Log::Error("Obstacle '{}' has no obstacleDefinition", name());
    }
    // Each volume is wired on its own, so a missing one is logged and the other still works.
    if (TriggerEvent* enter = onEnterTriggerEvent.Get()) {
        enter->SetTriggerWithLayers(CharacterMask());
        enter->AddOnTriggerEnterListener(this, &Obstacle::OnEnter);
    } else {
        canopy::Log::Error("Obstacle '{}' has no onEnterTriggerEvent", name());
    }
    if (TriggerEvent* exit = onExitTriggerEvent.Get()) {
        exit->SetTriggerWithLayers(CharacterMask());
        exit->AddOnTriggerEnterListener(this, &Obstacle::OnExit);
    } else {
        canopy::Log::Error("Obstacle '{}' has no onExitTriggerEvent", name());
    }
}

void Obstacle::OnEnter(canopy::Collider& other) {
    if (other.sceneObject().layer() != canopy::LayerMask::Character) {
        return;
    }
    if (auto* character = other.GetComponentInParent<ObstacleZoneListener>()) {
        _entered = true;
        character->SetCurrentObstacle(this);
    }
}

void Obstacle::OnExit(canopy::Collider& other) {
    if (other.sceneObject().layer() != canopy::LayerMask::Character) {
        return;
    }
    if (auto* character = other.GetComponentInParent<ObstacleZoneListener>()) {
        character->SetCurrentObstacle(nullptr);
        // Reads and clears the flag in one step: a second collider of the same character reaching
        // the exit volume causes no second LeaveObstacle until there is a new entry.
        if (std::exchange(_entered, false)) {
            character->LeaveObstacle(*this);
        }
    }
}

CANOPY_REGISTER_TYPE(Obstacle, "Obstacle") {
    type.Field("obstacleDefinition", &Obstacle::obstacleDefinition)
        .Field("onEnterTriggerEvent", &Obstacle::onEnterTriggerEvent)
        .Field("onExitTriggerEvent", &Obstacle::onExitTriggerEvent);
}
