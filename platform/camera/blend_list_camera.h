#pragma once
// BlendListCamera: plays a list of child cameras in sequence. Instruction i blends in from the
// previous one over its blend (style and time; the first instruction cuts in), then holds for its
// hold time; the last one stays live unless `loop`, which starts again from the first (then
// blending in by the first instruction's blend). The clock starts when the camera is enabled.

#include <cstddef>
#include <vector>

#include "platform/camera/camera_blend_definition.h"
#include "platform/camera/camera_switcher.h"
#include "platform/camera/virtual_camera_base.h"

namespace canopy {

class BlendListCamera : public VirtualCameraBase {
    CANOPY_SERIALIZABLE(BlendListCamera);

public:
    struct Instruction {
        Ref<VirtualCameraBase> camera;
        float hold = 0.0f;  // seconds
        // How this shot blends in from the previous one; a cut unless content says otherwise.
        CameraBlendDefinition blend{BlendStyle::Cut, 0.0f, {}};
        CANOPY_RECORD(Instruction);
    };
    std::vector<Instruction> instructions;
    bool loop = false;

    // The instruction being played, or -1 before the first update.
    [[nodiscard]] int CurrentInstruction() const { return current_; }
    [[nodiscard]] VirtualCameraBase* LiveChild() const { return switcher_.live(); }
    [[nodiscard]] bool ManagesChildren() const override { return true; }
    [[nodiscard]] bool IsLiveChild(const VirtualCameraBase& camera) const override {
        return &camera == this || switcher_.Contributes(camera);
    }

protected:
    void InternalUpdateCameraState(Vector3 worldUp, float deltaTime) override;
    void OnEnable() override;

private:
    [[nodiscard]] float Hold(std::size_t i) const;
    [[nodiscard]] const CameraBlendDefinition& BlendInto(std::size_t i) const;
    void Enter(std::size_t i, bool cut);

    CameraSwitcher switcher_;
    int current_ = -1;
    float elapsed_ = 0.0f;       // seconds since enabled
    float currentStart_ = 0.0f;  // when the current instruction began blending in
};

}  // namespace canopy
