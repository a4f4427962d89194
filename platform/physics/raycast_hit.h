#pragma once

#include "platform/core/ref.h"
#include "platform/math/vector3.h"

namespace canopy {

class Collider;
class Rigidbody;
class Transform;

// One hit of a ray cast.
struct RaycastHit {
    Vector3 point{};
    Vector3 normal{};  // unit surface normal at the hit, facing the ray's origin
    float distance = 0.0f;
    Ref<Collider> collider;

    [[nodiscard]] Rigidbody* rigidbody() const;
    [[nodiscard]] Transform* transform() const;
};

// Whether a query sees trigger volumes; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

}  // namespace canopy
