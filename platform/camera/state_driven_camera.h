#pragma once
// StateDrivenCamera: the child camera named for the animated target's current state is live.
// `instructions` maps state names to child cameras; in a state without an entry (or without an
// animator) the first enabled child is live. Switches blend by `blend`.

#include <map>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/camera/camera_blend_definition.h"
#include "platform/camera/camera_switcher.h"
#include "platform/camera/virtual_camera_base.h"

namespace canopy {

class StateDrivenCamera : public VirtualCameraBase {
    CANOPY_SERIALIZABLE(StateDrivenCamera);

public:
    StateDrivenCamera() { blend.time = 0.5f; }

    Ref<Animator> animatedTarget;
    std::map<std::string, Ref<VirtualCameraBase>> instructions;
    CameraBlendDefinition blend;

    [[nodiscard]] VirtualCameraBase* LiveChild() const { return switcher_.live(); }
    [[nodiscard]] bool ManagesChildren() const override { return true; }
    [[nodiscard]] bool IsLiveChild(const VirtualCameraBase& camera) const override {
        return &camera == this || switcher_.Contributes(camera);
    }

protected:
    void InternalUpdateCameraState(Vector3 worldUp, float deltaTime) override;
    void OnEnable() override;

private:
    [[nodiscard]] VirtualCameraBase* ChooseChild() const;

    CameraSwitcher switcher_;
    std::vector<VirtualCameraBase*> children_;
};

}  // namespace canopy
