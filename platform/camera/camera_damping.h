#pragma once
// Frame-rate independent damping. Each call closes a share 1 - e^(-k dt / dampTime) of the gap,
// with k chosen so that 99% of a gap closes in dampTime; n frames of dt close the same share as one
// step of n dt, so a shot does not depend on the frame rate.

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace canopy::CameraDamping {

// The share of the gap to close this frame. A damp time of 0 or less, or a negative deltaTime (no
// previous frame to damp from), closes all of it.
[[nodiscard]] float Share(float dampTime, float deltaTime);

// The next position, each axis with its own damp time.
[[nodiscard]] Vector3 Position(Vector3 current, Vector3 desired, Vector3 dampTimes, float deltaTime);
[[nodiscard]] Quaternion Rotation(Quaternion current, Quaternion desired, float dampTime, float deltaTime);

}  // namespace canopy::CameraDamping
