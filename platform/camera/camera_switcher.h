#pragma once
// CameraSwitcher: keeps one live camera among several and blends when it changes. The brain uses
// it for the top-level cameras, and the cameras that manage children use it for their children.

#include "platform/camera/camera_blend.h"
#include "platform/camera/camera_blend_definition.h"
#include "platform/camera/camera_state.h"
#include "platform/core/ref.h"
#include "platform/math/vector3.h"

namespace canopy {

class VirtualCameraBase;

class CameraSwitcher {
public:
    // Makes `next` live. With a shot on screen and a definition that takes time, blends from that
    // shot (from the blended shot, frozen, when a blend was running); otherwise cuts. The blend's
    // clock starts at 0 in this frame.
    void Select(VirtualCameraBase* next, const CameraBlendDefinition& definition);
    // Updates the cameras that make up the shot, advances the blend and returns the shot; false
    // when there is no live camera (the shot is then left as it was).
    bool Update(Vector3 worldUp, float deltaTime);

    [[nodiscard]] VirtualCameraBase* live() const { return live_.Get(); }
    [[nodiscard]] const CameraState& output() const { return output_; }
    [[nodiscard]] bool hasOutput() const { return hasOutput_; }
    // The running blend, or nullptr when none runs.
    [[nodiscard]] CameraBlend* activeBlend() { return blend_.IsComplete() ? nullptr : &blend_; }
    [[nodiscard]] const CameraBlend* activeBlend() const { return blend_.IsComplete() ? nullptr : &blend_; }
    // Whether `camera` takes part in the shot now (live, or the live side of a running blend).
    [[nodiscard]] bool Contributes(const VirtualCameraBase& camera) const;
    void Reset();

private:
    Ref<VirtualCameraBase> live_;
    CameraBlend blend_;
    CameraState output_;
    bool hasOutput_ = false;
    bool blendJustStarted_ = false;
};

}  // namespace canopy
