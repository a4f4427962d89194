#pragma once
// VirtualCamera: the plain shot. Its body keeps an offset from the follow target, damped per axis;
// its aim turns it towards the look-at target (plus an offset), damped. Without a follow target it
// stays where its transform is; without a look-at target it keeps its transform's rotation. The
// shot is written back to its own transform, so its position is where the shot is taken from.

#include <cstdint>

#include "platform/camera/virtual_camera_base.h"

namespace canopy {

class VirtualCamera : public VirtualCameraBase {
    CANOPY_SERIALIZABLE(VirtualCamera);

public:
    enum class OffsetSpace : std::int32_t {
        World = 0,   // the offset is in world axes
        Target = 1,  // the offset turns with the follow target
    };

    Vector3 followOffset{0.0f, 2.0f, -10.0f};
    OffsetSpace offsetSpace = OffsetSpace::World;
    Vector3 positionDamping{1.0f, 1.0f, 1.0f};  // seconds per world axis
    Vector3 trackedObjectOffset;                // aimed at: look-at target + this, in world axes
    float aimDamping = 0.5f;                    // seconds
    float fieldOfView = 60.0f;

protected:
    void InternalUpdateCameraState(Vector3 worldUp, float deltaTime) override;
};

}  // namespace canopy
