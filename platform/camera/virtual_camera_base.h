#pragma once
// VirtualCameraBase: a shot that the brain can make live. It has a priority (the brain makes the
// enabled camera with the highest priority live, the most recently enabled among equals), a follow
// target and a look-at target, and computes a CameraState once a frame.
//
// A virtual camera on a direct child object of a camera that manages children (clear shot,
// state-driven, mixing, blend list) belongs to that camera: the brain never makes it live on its
// own, and it inherits its parent's follow and look-at targets when it has none. The parent is
// found when the camera is enabled.

#include <cstdint>
#include <vector>

#include "platform/camera/camera_state.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"

namespace canopy {

class VirtualCameraBase : public Behaviour {
    CANOPY_SERIALIZABLE(VirtualCameraBase);

public:
    [[nodiscard]] int priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }

    // The targets as set on this camera.
    [[nodiscard]] Transform* follow() const { return follow_.Get(); }
    void SetFollow(Transform* target) { follow_ = target; }
    [[nodiscard]] Transform* lookAt() const { return lookAt_.Get(); }
    void SetLookAt(Transform* target) { lookAt_ = target; }
    // The targets in use: this camera's own, else its parent camera's.
    [[nodiscard]] Transform* effectiveFollow() const;
    [[nodiscard]] Transform* effectiveLookAt() const;

    // What a blend into or out of this camera does with the eye (see BlendHint).
    [[nodiscard]] BlendHint blendHint() const { return blendHint_; }
    void SetBlendHint(BlendHint hint) { blendHint_ = hint; }

    // The shot as of the latest update.
    [[nodiscard]] const CameraState& state() const { return state_; }
    // Brings the shot up to date; a second call in the same frame does nothing. A negative
    // deltaTime means no damping: the shot jumps to where it wants to be.
    void UpdateCameraState(Vector3 worldUp, float deltaTime);
    // Forgets the previous frame, so the next update jumps rather than damps.
    void InvalidatePreviousState() { previousStateIsValid_ = false; }

    // The camera that manages this one, or nullptr for a top-level camera.
    [[nodiscard]] VirtualCameraBase* parentCamera() const { return parent_.Get(); }
    // Increases every time a camera is enabled: the larger, the more recently activated.
    [[nodiscard]] std::uint64_t activationIndex() const { return activationIndex_; }
    // True for the kinds whose child objects' cameras belong to them.
    [[nodiscard]] virtual bool ManagesChildren() const { return false; }
    // Whether `camera` is this one or, through managed children, contributes to its shot now.
    [[nodiscard]] virtual bool IsLiveChild(const VirtualCameraBase& camera) const { return &camera == this; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Computes state_ for this frame. previousStateIsValid() tells whether state_ and the
    // transform still hold last frame's shot.
    virtual void InternalUpdateCameraState(Vector3 worldUp, float deltaTime) = 0;
    [[nodiscard]] bool previousStateIsValid() const { return previousStateIsValid_; }
    // The enabled cameras on this camera's direct child objects, in child order (out is cleared
    // first; its storage is reused from frame to frame).
    void CollectChildCameras(std::vector<VirtualCameraBase*>& out) const;

    CameraState state_;

private:
    int priority_ = 10;
    BlendHint blendHint_ = BlendHint::Straight;
    Ref<Transform> follow_;
    Ref<Transform> lookAt_;
    Ref<VirtualCameraBase> parent_;
    std::uint64_t activationIndex_ = 0;
    std::int64_t updatedFrame_ = -1;
    bool previousStateIsValid_ = false;
};

}  // namespace canopy
