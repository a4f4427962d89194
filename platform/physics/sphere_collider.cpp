/*
 * Supplies a sphere's dimensions under a given scale and reports radius changes to the collider
 * base.
 */
#include "platform/physics/sphere_collider.h"
#include "platform/content/type_registry.h"

#include <algorithm>
#include <cmath>

namespace canopy {

void SphereCollider::SetRadius(float value) {
    if (radius_ == value) {
        return;
    }
    radius_ = value;
    ShapeChanged();
}

ColliderShape SphereCollider::Shape(Vector3 scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = Vector3::Scale(center(), scale);
    // Absolute values keep mirrored scales valid: radius 0.5 under scale (1, -3, 2) gives 1.5,
    // while the centre keeps the sign.
    const float k = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    s.radius = std::fabs(radius_) * k;
    return s;
}

CANOPY_REGISTER_TYPE_WITH(SphereCollider, "SphereCollider", [](TypeBuilder<SphereCollider>& type) {
    type.Base<Collider>();
    type.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
});

}  // namespace canopy
