#pragma once
// The unsigned angle between two vectors, in degrees, as the swipe and pinch measures need it.
//
// The arc cosine is taken in double precision and the result scaled in float: with a float arc
// cosine a diagonal swipe reads 44.999996 degrees and falls into the wrong quarter, while this
// form gives exactly 45, 135, 225 and 315 on the diagonals.

#include <algorithm>
#include <cmath>

#include "platform/math/vector2.h"

namespace QuorvelTools::TouchInput::detail {

inline float UnsignedAngle(canopy::Vector2 from, canopy::Vector2 to) {
    const auto denominator =
        static_cast<float>(std::sqrt(static_cast<double>(from.sqrMagnitude() * to.sqrMagnitude())));
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    const float dot = std::clamp(canopy::Vector2::Dot(from, to) / denominator, -1.0f, 1.0f);
    return static_cast<float>(std::acos(static_cast<double>(dot))) * 57.29578f;
}

}  // namespace QuorvelTools::TouchInput::detail
