#pragma once
// Umbrella: how far the character's umbrella is open, how big it is and whether it is broken, shown
// through two blend shapes of its mesh (0: broken, 1: closed) and the scale of canopy and stick.

#include "game/e_umbrella_state.h"
#include "platform/animation/skinned_mesh_renderer.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/services/effect_player.h"
#include "platform/tween/tween.h"

class Umbrella : public canopy::Behaviour {
public:
    CANOPY_SERIALIZABLE(Umbrella);

    static constexpr int kBrokenShape = 0;  // 0 intact, 100 broken
    static constexpr int kClosedShape = 1;  // 0 open, 100 closed

    canopy::Ref<canopy::Transform> umbrella;       // editor: the canopy, scaled (size, size, size)
    canopy::Ref<canopy::Transform> umbrellaStick;  // editor: the stick, scaled (1, size, 1)
    canopy::Ref<canopy::SkinnedMeshRenderer> umbrellaSkinnedMeshRenderer;
    float minSize = 0.5f;
    float maxSize = 1.5f;
    canopy::Ref<canopy::EffectPlayer> openFeedbacks;
    canopy::Ref<canopy::EffectPlayer> closeFeedbacks;
    canopy::Ref<canopy::EffectPlayer> increaseFeedbacks;
    canopy::Ref<canopy::EffectPlayer> decreaseFeedbacks;
    canopy::Ref<canopy::EffectPlayer> breakFeedbacks;

    [[nodiscard]] bool IsBroken() const { return _broken; }
    [[nodiscard]] bool IsMinSize() const { return _size <= minSize; }
    [[nodiscard]] EUmbrellaState State() const { return _state; }
    [[nodiscard]] float TargetOpenVal() const { return _targetOpenVal; }
    [[nodiscard]] float OpenVal() const { return _openVal; }
    [[nodiscard]] float Size() const { return _size; }

    void Open();
    void Close();
    void SetOpenVal(float val, bool updateState);
    void DecreaseSize(float amount, bool forceClosed, bool tween);
    void IncreaseSize(float amount);
    void Repair();

    void Start() override;
    void Update() override;

private:
    void Break();
    void UpdateSize();
    [[nodiscard]] float ShapeWeight(int index) const;
    void SetShapeWeight(int index, float weight);
    canopy::Tween TweenShape(int index, float to, float duration);
    static void Play(const canopy::Ref<canopy::EffectPlayer>& feedbacks);

    EUmbrellaState _state = EUmbrellaState::Closed;
    float _targetOpenVal = 0.0f;
    float _openVal = 0.0f;
    float _openVelocity = 0.0f;
    float _size = 1.0f;
    canopy::Sequence _sizeTween;
    bool _canPlayDecreaseFeedback = true;
    bool _broken = false;
};
