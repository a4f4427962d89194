/*
 * Blends the shots of several child cameras into one by weight. Each update gathers the children
 * afresh, brings them up to date and adds up weighted sums, which are divided by the total weight
 * at the end. The child list of the latest update is kept, and the liveness query reads it
 * together with the current weights.
 */
#include "platform/camera/mixing_camera.h"

#include <algorithm>

#include "platform/content/type_registry.h"

namespace canopy {

CANOPY_REGISTER_TYPE(MixingCamera, "MixingCamera") {
    type.Base<VirtualCameraBase>()
        .Field("weight0", &MixingCamera::weight0)
        .Field("weight1", &MixingCamera::weight1)
        .Field("weight2", &MixingCamera::weight2)
        .Field("weight3", &MixingCamera::weight3)
        .Field("weight4", &MixingCamera::weight4)
        .Field("weight5", &MixingCamera::weight5)
        .Field("weight6", &MixingCamera::weight6)
        .Field("weight7", &MixingCamera::weight7);
}

float* MixingCamera::WeightSlot(int index) {
    float* slots[kMaxChildren] = {&weight0, &weight1, &weight2, &weight3,
                                  &weight4, &weight5, &weight6, &weight7};
    // Null outside 0..7, which GetWeight turns into 0 and SetWeight into a call without effect.
    return index >= 0 && index < kMaxChildren ? slots[index] : nullptr;
}

float MixingCamera::GetWeight(int index) const {
    const float* slot = const_cast<MixingCamera*>(this)->WeightSlot(index);
    return slot ? *slot : 0.0f;
}

void MixingCamera::SetWeight(int index, float weight) {
    if (float* slot = WeightSlot(index)) {
        *slot = weight;
    }
}

bool MixingCamera::IsLiveChild(const VirtualCameraBase& camera) const {
    if (&camera == this) {
        return true;
    }
    const int count = std::min<int>(static_cast<int>(children_.size()), kMaxChildren);
    for (int i = 0; i < count; ++i) {
        if (children_[static_cast<std::size_t>(i)] == &camera) {
            return GetWeight(i) > 0.0f;
        }
    }
    return false;
}

void MixingCamera::InternalUpdateCameraState(Vector3 worldUp, float deltaTime) {
    CollectChildCameras(children_);
    const int count = std::min<int>(static_cast<int>(children_.size()), kMaxChildren);
    float total = 0.0f;
    Vector3 position;
    float fieldOfView = 0.0f;
    Quaternion rotation;
    for (int i = 0; i < count; ++i) {
        VirtualCameraBase* child = children_[static_cast<std::size_t>(i)];
        // Updated before the weight is looked at, so a child with no weight keeps its damping
        // running and does not jump when its weight rises.
        child->UpdateCameraState(worldUp, deltaTime);
        const float w = GetWeight(i);
        // The negated test also skips a NaN weight, which "w <= 0" would let through.
        if (!(w > 0.0f)) {
            continue;
        }
        const CameraState& s = child->state();
        // Must grow before the slerp below divides by it: weights 1, 1 and 2 give the first
        // rotation whole, then factors of 1/2 and 2/4.
        total += w;
        position += s.position * w;
        fieldOfView += s.fieldOfView * w;
        // Slerping each rotation in by its share of the weight so far gives a weighted mean.
        rotation = total == w ? s.rotation : Quaternion::Slerp(rotation, s.rotation, w / total);
    }
    if (total > 0.0f) {
        // Dividing by the total means the weights need not add up to 1.
        state_ = CameraState::At(position / total, rotation, fieldOfView / total);
    } else if (count > 0) {
        state_ = children_.front()->state();
    } else {
        state_ = CameraState::At(transform().position(), transform().rotation(), state_.fieldOfView);
    }
}

}  // namespace canopy
