#pragma once
// CameraState: what a virtual camera asks of the rendering camera for one frame. Blends and mixes
// combine these rather than cameras, so any kind of virtual camera can be blended with any other.

#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace canopy {

// How a blend carries the eye from one shot to the other when both look at a target.
enum class BlendHint : std::int32_t {
    Straight = 0,      // along the straight line between the two eyes
    AroundTarget = 1,  // round the target: the turn about world up, the distance and the height each eased
};

struct CameraState {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;  // vertical, degrees
    // The point the shot aims at (its look-at target and offset), when it has one.
    Vector3 lookAt;
    bool hasLookAt = false;
    // What a blend into or out of this shot should do with the eye; AroundTarget wins when
    // either side asks for it.
    BlendHint blendHint = BlendHint::Straight;

    // A shot from `position` turned by `rotation`, aiming at no point in particular.
    [[nodiscard]] static CameraState At(Vector3 position, Quaternion rotation, float fieldOfView) {
        CameraState s;
        s.position = position;
        s.rotation = rotation;
        s.fieldOfView = fieldOfView;
        return s;
    }

    // Position and field of view lerp, rotation slerps; t is clamped to 0..1. When both shots
    // aim at a point, the blend aims at the point between them, each shot's own lean away from
    // it (a damped aim's lag) blended in, so that the target stays where both frame it rather
    // than slipping off the picture half way; and the eye may swing round it (BlendHint).
    [[nodiscard]] static CameraState Lerp(const CameraState& a, const CameraState& b, float t,
                                          Vector3 worldUp = Vector3::up());
};

}  // namespace canopy
