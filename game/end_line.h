#pragma once
// EndLine: the finish line. The game flow listens for the finish; the character learns where the
// line is before the run starts, for its progress bar.

#include <functional>
#include <memory>

#include "game/trigger_event.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/services/effect_player.h"

class EndLine : public canopy::Behaviour {
public:
    CANOPY_SERIALIZABLE(EndLine);

    canopy::Ref<TriggerEvent> endLineTrigger;           // editor
    canopy::Ref<canopy::EffectPlayer> finishFeedbacks;  // editor

    void AddFinishListener(std::function<void()> callback);
    template <class T>
    void AddFinishListener(T* object, void (T::*method)()) {
        MakeFinishEvent().Add(object, method);
    }

    void Awake() override;
    void Start() override;

private:
    canopy::Event<>& MakeFinishEvent();
    void OnCrossed(canopy::Collider& other);

    std::unique_ptr<canopy::Event<>> _onFinishEvent;  // made with the first listener
};
