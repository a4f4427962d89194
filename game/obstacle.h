#pragma once
// Obstacle: an obstacle zone between an enter volume and an exit volume. Entering either volume
// is what counts: the zone begins when the character enters the first and ends when it enters the
// second, so the zone's length is wherever the designer puts the exit.

#include "game/obstacle_definition.h"
#include "game/trigger_event.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/layers.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"

class Obstacle : public canopy::Behaviour {
public:
    CANOPY_SERIALIZABLE(Obstacle);

    canopy::Ref<ObstacleDefinition> obstacleDefinition;  // editor
    canopy::Ref<TriggerEvent> onEnterTriggerEvent;       // editor: the volume at the zone's start
    canopy::Ref<TriggerEvent> onExitTriggerEvent;        // editor: the volume at the zone's end

    [[nodiscard]] ObstacleDefinition* Definition() const { return obstacleDefinition.Get(); }

    // Runs when the character leaves the zone, after the obstacle's own exit handler.
    template <class T, class C>
    void AddOnTriggerExitListener(T* object, void (C::*method)(canopy::Collider&)) {
        if (TriggerEvent* exit = onExitTriggerEvent.Get()) {
            exit->SetTriggerWithLayers(CharacterMask());
            exit->AddOnTriggerEnterListener(object, method);
        }
    }

    void Awake() override;

private:
    [[nodiscard]] static canopy::LayerMask CharacterMask();
    void OnEnter(canopy::Collider& other);
    void OnExit(canopy::Collider& other);

    bool _entered = false;  // a character entered and has not left: its exit is owed a LeaveObstacle
};
