/*
 * Pairs an origin with a unit direction and finds points along it by distance.
 */
#pragma once

#include "platform/math/vector3.h"

namespace canopy {

// A half-line; the direction is always normalised.
class Ray {
public:
    Ray() = default;
    Ray(Vector3 origin, Vector3 direction) : origin_(origin), direction_(direction.normalized()) {}

    [[nodiscard]] Vector3 origin() const { return origin_; }
    [[nodiscard]] Vector3 direction() const { return direction_; }
    void SetOrigin(Vector3 o) { origin_ = o; }
    // A direction of length 1e-5 or less becomes zero, after which GetPoint returns the origin for
    // any finite distance.
    void SetDirection(Vector3 d) { direction_ = d.normalized(); }
    [[nodiscard]] Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

private:
    Vector3 origin_{};
    Vector3 direction_{0.0f, 0.0f, 1.0f};
};

}  // namespace canopy
