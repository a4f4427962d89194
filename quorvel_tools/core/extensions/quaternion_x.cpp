#include "quorvel_tools/core/extensions/quaternion_x.h"

#include "platform/math/random.h"

namespace QuorvelTools::Core::Extensions {

bool QuaternionX::IsEqualTo(canopy::Quaternion _quaternion, canopy::Quaternion _other, float tolerance) {
    const float angle = canopy::Quaternion::Angle(_quaternion, _other);
    return angle * angle <= tolerance * tolerance;
}

canopy::Quaternion QuaternionX::RandomQuaternion() {
    // Separate statements: the order of the draws is part of the contract.
    const float u1 = canopy::Random::Range(-1.0f, 1.0f);
    const float u2 = canopy::Random::Range(-1.0f, 1.0f);
    const float u3 = canopy::Random::Range(-1.0f, 1.0f);
    return canopy::Quaternion::Euler(180.0f * u1, 180.0f * u2, 180.0f * u3);
}

}  // namespace QuorvelTools::Core::Extensions
