/*
 * Turns a Character-layer collider entering the trigger into a finish event, then plays the
 * feedbacks. Awake hooks up the trigger; Start hands this object to the GameManager as a source of
 * the finish and gives the player the line's position. All listeners share one event, created on
 * first use.
 */
#include "game/end_line.h"

#include "game/game_manager.h"
#include "game/player_controller.h"
#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

void EndLine::Awake() {
    if (TriggerEvent* trigger = endLineTrigger.Get()) {
        // Character is a layer index here, so the shift turns it into a mask with that single bit
        // set.
        trigger->SetTriggerWithLayers(canopy::LayerMask(1u << canopy::LayerMask::Character));
        trigger->AddOnTriggerEnterListener(this, &EndLine::OnCrossed);
    } else {
        canopy::Log::Error("EndLine '{}' has no endLineTrigger: the level cannot be won", name());
    }
}

void EndLine::Start() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->AddFinishListener(*this);
    }
    if (PlayerController* player = PlayerController::Instance()) {
        player->SetEndLinePos(transform().position());
    }
}

canopy::Event<>& EndLine::MakeFinishEvent() {
    if (!_onFinishEvent) {
        _onFinishEvent = std::make_unique<canopy::Event<>>();
    }
    return *_onFinishEvent;
}

void EndLine::AddFinishListener(std::function<void()> callback) {
    MakeFinishEvent().Add(std::move(callback));
}

void EndLine::OnCrossed(canopy::Collider& other) {
    if (other.sceneObject().layer() != canopy::LayerMask::Character) {
        return;
    }
    // Null until the first AddFinishListener; a crossing without listeners still plays the
    // feedbacks.
    if (_onFinishEvent) {
        _onFinishEvent->Invoke();
    }
    if (canopy::EffectPlayer* feedbacks = finishFeedbacks.Get()) {
        feedbacks->PlayFeedbacks();
    }
}

CANOPY_REGISTER_TYPE(EndLine, "EndLine") {
    type.Field("endLineTrigger", &EndLine::endLineTrigger)
        .Field("finishFeedbacks", &EndLine::finishFeedbacks);
}
