#pragma once
// CameraBrain: sits next to the rendering Camera and, once a frame after all per-frame logic (its
// LateUpdate runs after every other LateUpdate), makes the top-level virtual camera with the
// highest priority live, blends to it from the previous shot, and writes the result into the
// rendering camera: its transform's position and rotation and its field of view. A renderer reads
// them after that, in the render step.
//
// The blend into a new camera is the custom blend for that pair of camera names, if one is set,
// else the default blend. Blends run on game time, or on real time with ignoreTimeScale.

#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/camera/camera_blend.h"
#include "platform/camera/camera_blend_definition.h"
#include "platform/camera/camera_switcher.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/math/vector3.h"

namespace canopy {

class VirtualCameraBase;

class CameraBrain : public Behaviour {
    CANOPY_SERIALIZABLE(CameraBrain);

public:
    // After every ordinary component and manager, so that the targets have moved for this frame.
    static constexpr int kExecutionOrder = 30000;
    [[nodiscard]] int ExecutionOrder() const override { return kExecutionOrder; }

    // A blend used between two cameras by name; "*" stands for any camera.
    static constexpr const char* kAnyCamera = "*";
    struct CustomBlend {
        std::string from = kAnyCamera;
        std::string to = kAnyCamera;
        CameraBlendDefinition blend;
        CANOPY_RECORD(CustomBlend);
    };

    [[nodiscard]] const CameraBlendDefinition& defaultBlend() const { return defaultBlend_; }
    void SetDefaultBlend(const CameraBlendDefinition& blend) { defaultBlend_ = blend; }
    [[nodiscard]] const std::vector<CustomBlend>& customBlends() const { return customBlends_; }
    void SetCustomBlends(std::vector<CustomBlend> blends) { customBlends_ = std::move(blends); }
    // The blend used from `from` to `to` (either may be nullptr).
    [[nodiscard]] const CameraBlendDefinition& BlendBetween(const VirtualCameraBase* from,
                                                            const VirtualCameraBase* to) const;

    // Real time instead of game time for damping and blends.
    [[nodiscard]] bool ignoreTimeScale() const { return ignoreTimeScale_; }
    void SetIgnoreTimeScale(bool value) { ignoreTimeScale_ = value; }
    [[nodiscard]] Vector3 worldUp() const { return worldUp_; }
    void SetWorldUp(Vector3 up) { worldUp_ = up; }

    // The live camera, or nullptr.
    [[nodiscard]] VirtualCameraBase* ActiveVirtualCamera() const { return switcher_.live(); }
    // The running blend (its cameras, duration and time so far, both writable), or nullptr.
    [[nodiscard]] CameraBlend* ActiveBlend() { return switcher_.activeBlend(); }
    [[nodiscard]] bool IsBlending() const { return switcher_.activeBlend() != nullptr; }
    // Whether `camera` takes part in the shot now, directly or as a managed child.
    [[nodiscard]] bool IsLive(const VirtualCameraBase& camera) const;
    // The shot written last.
    [[nodiscard]] const CameraState& CurrentCameraState() const { return switcher_.output(); }
    // The rendering camera on the same object, or nullptr.
    [[nodiscard]] Camera* OutputCamera() const;

    // Called at the end of the brain's work each frame, after the rendering camera was written.
    [[nodiscard]] Event<>& cameraUpdated() { return cameraUpdated_; }

    // Forgets the shot on screen: the next update cuts to the live camera instead of blending
    // from a shot of another place (a new level, for one).
    void Cut() { switcher_.Reset(); }

    // The per-frame work, for callers that drive the brain themselves.
    void ManualUpdate();

protected:
    void OnEnable() override;
    void LateUpdate() override { ManualUpdate(); }

private:
    CameraBlendDefinition defaultBlend_;
    std::vector<CustomBlend> customBlends_;
    bool ignoreTimeScale_ = false;
    Vector3 worldUp_ = Vector3::up();
    CameraSwitcher switcher_;
    mutable Ref<Camera> camera_;
    Event<> cameraUpdated_;
};

}  // namespace canopy
