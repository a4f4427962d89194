#pragma once
// CameraBlend: a running blend from one shot to another. The outgoing side is a live camera while
// it exists and is not itself mid-blend; a blend that interrupts another starts from a frozen copy
// of the shot on screen at that moment (so the picture never jumps), and keeps the camera it was
// leaving as CamA for those who ask.

#include "platform/camera/camera_blend_definition.h"
#include "platform/camera/camera_state.h"
#include "platform/core/ref.h"
#include "platform/math/vector3.h"

namespace canopy {

class VirtualCameraBase;

class CameraBlend {
public:
    // Starts a blend to `to` by `definition`. `from` is followed live unless `freezeFrom`; `fromState`
    // is the shot used when it is frozen or gone.
    void Start(VirtualCameraBase* from, const CameraState& fromState, bool freezeFrom, VirtualCameraBase* to,
               const CameraBlendDefinition& definition);
    void Clear();

    [[nodiscard]] bool IsActive() const { return active_; }
    [[nodiscard]] VirtualCameraBase* CamA() const { return camA_.Get(); }
    [[nodiscard]] VirtualCameraBase* CamB() const { return camB_.Get(); }
    // Whether CamA is followed live rather than frozen: it must still be enabled.
    [[nodiscard]] bool FollowsCamA() const;

    // Seconds, both; writable so that a running blend can be stretched or shortened.
    [[nodiscard]] float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    [[nodiscard]] float TimeInBlend() const { return timeInBlend_; }
    void SetTimeInBlend(float seconds) { timeInBlend_ = seconds; }
    [[nodiscard]] bool IsComplete() const { return !active_ || !(timeInBlend_ < duration_); }
    // The weight of CamB, by the blend's style.
    [[nodiscard]] float BlendWeight() const;
    [[nodiscard]] BlendStyle Style() const { return style_; }

    void Advance(float deltaTime) { timeInBlend_ += deltaTime; }
    // The blended shot; call after both cameras were updated this frame.
    [[nodiscard]] CameraState State(Vector3 worldUp = Vector3::up());

private:
    Ref<VirtualCameraBase> camA_;
    Ref<VirtualCameraBase> camB_;
    CameraState fromState_;
    CameraState lastB_;
    BlendStyle style_ = BlendStyle::Cut;
    AnimationCurve curve_;
    float duration_ = 0.0f;
    float timeInBlend_ = 0.0f;
    bool frozen_ = false;
    bool active_ = false;
};

}  // namespace canopy
