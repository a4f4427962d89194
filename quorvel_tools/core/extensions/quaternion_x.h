#pragma once

#include "platform/math/quaternion.h"

namespace QuorvelTools::Core::Extensions {

/// Rotation comparison and random rotations.
class QuaternionX {
public:
    QuaternionX() = delete;

    /// The angle between the two rotations is at most |tolerance| degrees.
    [[nodiscard]] static bool IsEqualTo(canopy::Quaternion _quaternion, canopy::Quaternion _other,
                                        float tolerance);
    /// Euler angles (180 u1, 180 u2, 180 u3) degrees, u1, u2, u3 drawn in that order from [-1, 1]
    /// by the engine's global generator.
    [[nodiscard]] static canopy::Quaternion RandomQuaternion();
};

}  // namespace QuorvelTools::Core::Extensions
