#pragma once
// ClearShot: of its child cameras, the one with the best shot is live. A shot is good when the
// look-at target is inside the camera's field of view and no collider on `collideAgainst` stands
// between them (a ray cast); among good shots, the one whose distance to the target is closest to
// `optimalTargetDistance` wins (0: any distance is fine), then the higher priority, then the
// earlier child. While no child has a good shot the live one stays. Switches blend by `blend`.

#include <vector>

#include "platform/camera/camera_blend_definition.h"
#include "platform/camera/camera_switcher.h"
#include "platform/camera/virtual_camera_base.h"
#include "platform/core/layers.h"

namespace canopy {

class ClearShot : public VirtualCameraBase {
    CANOPY_SERIALIZABLE(ClearShot);

public:
    ClearShot() { blend.time = 0.5f; }

    float optimalTargetDistance = 0.0f;
    LayerMask collideAgainst{LayerMask::kDefaultRaycastLayers};
    CameraBlendDefinition blend;

    // 0 for a shot that does not see the target; otherwise in (0, 1], higher is better. A child
    // without a look-at target scores 1.
    [[nodiscard]] float ShotQuality(const VirtualCameraBase& child) const;
    [[nodiscard]] VirtualCameraBase* LiveChild() const { return switcher_.live(); }
    [[nodiscard]] bool ManagesChildren() const override { return true; }
    [[nodiscard]] bool IsLiveChild(const VirtualCameraBase& camera) const override {
        return &camera == this || switcher_.Contributes(camera);
    }

protected:
    void InternalUpdateCameraState(Vector3 worldUp, float deltaTime) override;
    void OnEnable() override;

private:
    CameraSwitcher switcher_;
    std::vector<VirtualCameraBase*> children_;
};

}  // namespace canopy
