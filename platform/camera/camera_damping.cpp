/*
 * Closes an exponential share of the gap between a value and its goal, with Share as the one
 * formula behind both position and rotation.
 */
#include "platform/camera/camera_damping.h"

#include <cmath>

namespace canopy::CameraDamping {
namespace {

// ln(100): after one damp time 1% of the gap is left.
constexpr float kLogResidual = 4.60517019f;

}  // namespace

float Share(float dampTime, float deltaTime) {
    if (!(dampTime > 0.0f) || deltaTime < 0.0f) {
        return 1.0f;
    }
    // With a damp time of 1, a step of 0.5 closes 90% and a second one leaves 0.1 * 0.1 = 1%. A
    // deltaTime of 0 moves nothing.
    return 1.0f - std::exp(-kLogResidual * deltaTime / dampTime);
}

Vector3 Position(Vector3 current, Vector3 desired, Vector3 dampTimes, float deltaTime) {
    const Vector3 gap = desired - current;
    return {current.x + gap.x * Share(dampTimes.x, deltaTime),
            current.y + gap.y * Share(dampTimes.y, deltaTime),
            current.z + gap.z * Share(dampTimes.z, deltaTime)};
}

Quaternion Rotation(Quaternion current, Quaternion desired, float dampTime, float deltaTime) {
    return Quaternion::Slerp(current, desired, Share(dampTime, deltaTime));
}

}  // namespace canopy::CameraDamping
