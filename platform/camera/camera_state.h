#pragma once
// CameraState: what a virtual camera asks of the rendering camera for one frame. Blends and mixes
// combine these rather than cameras, so any kind of virtual camera can be blended with any other.

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace canopy {

struct CameraState {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;  // vertical, degrees

    // Position and field of view lerp, rotation slerps; t is clamped to 0..1.
    [[nodiscard]] static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

}  // namespace canopy
