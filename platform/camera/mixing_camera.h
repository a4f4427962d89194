#pragma once
// MixingCamera: a weighted mix of its first eight enabled child cameras (in child order): position
// and field of view are weighted means, rotations are slerped in by their share of the weight.
// Children with a weight of 0 or less take no part; with no positive weight the first child's
// shot is used.

#include <vector>

#include "platform/camera/virtual_camera_base.h"

namespace canopy {

class MixingCamera : public VirtualCameraBase {
    CANOPY_SERIALIZABLE(MixingCamera);

public:
    static constexpr int kMaxChildren = 8;

    float weight0 = 0.5f;
    float weight1 = 0.5f;
    float weight2 = 0.5f;
    float weight3 = 0.5f;
    float weight4 = 0.5f;
    float weight5 = 0.5f;
    float weight6 = 0.5f;
    float weight7 = 0.5f;

    // The weight of the child at `index` (0..7); 0 outside.
    [[nodiscard]] float GetWeight(int index) const;
    void SetWeight(int index, float weight);

    [[nodiscard]] bool ManagesChildren() const override { return true; }
    [[nodiscard]] bool IsLiveChild(const VirtualCameraBase& camera) const override;

protected:
    void InternalUpdateCameraState(Vector3 worldUp, float deltaTime) override;

private:
    [[nodiscard]] float* WeightSlot(int index);

    std::vector<VirtualCameraBase*> children_;
};

}  // namespace canopy
